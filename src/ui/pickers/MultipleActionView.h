#pragma once
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "ui/pickers/KQSheetParts.h"
#include "ui/pickers/PickerSelection.h"

namespace platform { class Button; class Label; }
class MultipleActionView;

class MultipleActionViewDelegate {
public:
    virtual ~MultipleActionViewDelegate() = default;
    virtual void selectViewDatas(const QStringList& datas, MultipleActionView* view, QWidget* superView) {
        (void)datas; (void)view; (void)superView;
    }
    virtual void dismissMultipleActionView() {}
};

// The multiple-choice sheet: options with check boxes over the dimmed window; a bar under the
// list holds "取消", the title with "(多选)" and "确定". Taps toggle options; "确定" reports the
// checked titles in option order and closes.
class MultipleActionView : public KQSheetControl, public KQSheetStyle {
    Q_OBJECT
public:
    MultipleActionView(const QString& title, const QStringList& titles, QWidget* parent = nullptr);
    static MultipleActionView* withModels(const QString& title, const QVariantList& models);

    void show();
    void dismiss();
    void selectComplete();
    // Checks the options equal to these titles (titles no longer offered are skipped).
    void setSelectArray(const QStringList& titles);
    QStringList selectArray() const { return selectArray_; }
    // Toggles option `index` as a tap would.
    void toggleOption(int index);
    bool isOptionChecked(int index) const { return flags_.isChecked(index); }

    std::function<void(const QStringList&)> actionBlock;
    QStringList titleArray;
    QVariantList modelArray;
    QString title;
    QStringList detailTitleArray;
    QPointer<QWidget> fromView;

    void setDelegate(MultipleActionViewDelegate* d) { delegate_ = d; }
    MultipleActionViewDelegate* delegate() const { return delegate_; }

    KQOptionTable* tableView() const { return tableView_; }
    QWidget* toolView() const { return toolView_; }
    platform::Label* titleLabel() const { return titleLabel_; }
    platform::Label* markerLabel() const { return markerLabel_; }
    platform::Button* cancelButton() const { return cancelButton_; }
    platform::Button* confirmButton() const { return confirmButton_; }

protected:
    void backgroundTapped() override { dismiss(); }

private:
    void build();
    void paintRow(QPainter& p, int row, const QRectF& r);

    MultipleActionViewDelegate* delegate_ = nullptr;
    MultipleSelectionFlags flags_;
    QStringList selectArray_;
    KQOptionTable* tableView_ = nullptr;
    QWidget* toolView_ = nullptr;
    platform::Label* titleLabel_ = nullptr;
    platform::Label* markerLabel_ = nullptr;
    platform::Button* cancelButton_ = nullptr;
    platform::Button* confirmButton_ = nullptr;
    QPixmap checkedImage_, uncheckedImage_;
};
