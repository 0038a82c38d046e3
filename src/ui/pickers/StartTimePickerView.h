#pragma once
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "platform/ui/views/Pickers.h"
#include "ui/pickers/KQSheetParts.h"

namespace platform { class Button; class Label; class RoundedView; }
class StartTimePickerView;

class StartTimePickerViewDelegate {
public:
    virtual ~StartTimePickerViewDelegate() = default;
    virtual void selectViewData(const QString& data, StartTimePickerView* view, QWidget* superView) {
        (void)data; (void)view; (void)superView;
    }
    virtual void dismissStartTimePickerView() {}
};

// Asks for an amount with a unit ("3小时"): a rounded panel with a unit column and a number
// column above a bar with "取消", an optional title and "确定". The first unit stands for no
// duration and, like the number 0, gives the empty text.
class StartTimePickerView : public KQSheetControl, public KQSheetStyle,
                            public platform::PickerViewDataSource,
                            public platform::PickerViewDelegate {
    Q_OBJECT
public:
    StartTimePickerView(const QString& title, const QStringList& titles, qint64 lowNum, qint64 highNum,
                        QWidget* parent = nullptr);

    void show();
    void dismiss();
    void selectComplete();
    // The text "确定" would report now.
    QString currentResult() const;

    std::function<void(const QString&)> actionBlock;
    QStringList titleArray;
    qint64 lowNum = 0, highNum = 0;
    QString title;
    QPointer<QWidget> fromView;

    void setDelegate(StartTimePickerViewDelegate* d) { delegate_ = d; }
    StartTimePickerViewDelegate* delegate() const { return delegate_; }
    platform::RoundedView* backgroundView() const { return backgroundView_; }
    platform::PickerView* pickerView() const { return pickerView_; }
    QWidget* toolView() const { return toolView_; }
    platform::Label* titleLabel() const { return titleLabel_; }
    platform::Button* cancelButton() const { return cancelButton_; }
    platform::Button* confirmButton() const { return confirmButton_; }

    // Picker data source and delegate.
    int numberOfComponents(platform::PickerView&) override { return 2; }
    int numberOfRowsInComponent(platform::PickerView&, int component) override;
    QString titleForRow(platform::PickerView&, int row, int component) override;
    double widthForComponent(platform::PickerView&, int) override { return 120; }
    double rowHeightForComponent(platform::PickerView&, int) override { return subViewHeight; }

protected:
    void backgroundTapped() override { dismiss(); }

private:
    void build();
    StartTimePickerViewDelegate* delegate_ = nullptr;
    platform::RoundedView* backgroundView_ = nullptr;
    platform::PickerView* pickerView_ = nullptr;
    QWidget* toolView_ = nullptr;
    platform::Label* titleLabel_ = nullptr;
    platform::Button* cancelButton_ = nullptr;
    platform::Button* confirmButton_ = nullptr;
};
