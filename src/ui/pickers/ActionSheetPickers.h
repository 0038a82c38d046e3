#pragma once
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "platform/ui/views/Pickers.h"
#include "ui/pickers/KQSheetParts.h"

namespace platform { class Button; class Label; }

// The action-sheet picker: a bottom sheet with a bar ("取消", the title, "完成") over a picker
// that a subclass supplies. "完成" hands the subclass's value and the origin view to the target's
// success action; cancelling ("取消" or a tap on the dimmed area) hands an empty value and the
// origin view to its cancel action. Each is sent only while the target lives and the action is
// set, and exactly one of them per sheet, as the sheet starts closing.
class AbstractActionSheetPicker : public KQSheetControl {
    Q_OBJECT
public:
    using Action = std::function<void(const QVariant& value, QWidget* origin)>;
    AbstractActionSheetPicker(QObject* target, Action successAction, Action cancelAction, QWidget* origin,
                              QWidget* parent = nullptr);

    // Builds the picker through the subclass's hook, then shows the sheet.
    void showActionSheetPicker();
    void doneAction();     // "完成"
    void cancelAction();   // "取消" and the dimmed area
    bool isShown() const { return shown_; }

    QString title;
    QWidget* pickerView() const { return pickerView_; }
    QWidget* origin() const { return origin_; }
    platform::Button* doneButton() const { return doneButton_; }
    platform::Button* cancelButton() const { return cancelButton_; }
    QWidget* panel() const { return panel_; }

    static constexpr double kBarHeight = 40;
    static constexpr double kPickerHeight = 216;

protected:
    // The picker, made for a sheet of the given width, placed at (0, 40) in the panel.
    virtual QWidget* configuredPickerView(double width) = 0;
    // The value handed to the target on "完成".
    virtual QVariant selectedValue() = 0;
    // The custom-button hook: no buttons of their own.
    virtual QWidget* customButtonsView() { return nullptr; }
    void backgroundTapped() override { cancelAction(); }

private:
    void close();
    QPointer<QObject> target_;
    Action successAction_, cancelAction_;
    QPointer<QWidget> origin_;
    QWidget* panel_ = nullptr;
    QWidget* pickerView_ = nullptr;
    platform::Button* doneButton_ = nullptr;
    platform::Button* cancelButton_ = nullptr;
    bool shown_ = false;
};

// One column of whole numbers from smallNumber to bigNumber, the end number included; hands the
// chosen number (a qint64) to the target.
class ActionSheetNumberPicker : public AbstractActionSheetPicker,
                                public platform::PickerViewDataSource,
                                public platform::PickerViewDelegate {
    Q_OBJECT
public:
    static ActionSheetNumberPicker* showPickerWithTitle(const QString& title, qint64 selectedNumber, qint64 smallNumber,
                                                        qint64 maxNumber, QObject* target, Action action,
                                                        QWidget* origin);
    ActionSheetNumberPicker(const QString& title, qint64 selectedNumber, qint64 smallNumber, qint64 maxNumber,
                            QObject* target, Action action, QWidget* origin);

    qint64 selectedNumber() const { return selectedNumber_; }
    void setSelectedNumber(qint64 v) { selectedNumber_ = v; }
    qint64 smallNumber() const { return smallNumber_; }
    void setSmallNumber(qint64 v) { smallNumber_ = v; }
    qint64 bigNumber() const { return bigNumber_; }
    void setBigNumber(qint64 v) { bigNumber_ = v; }
    platform::PickerView* picker() const { return picker_; }

    int numberOfComponents(platform::PickerView&) override { return 1; }
    int numberOfRowsInComponent(platform::PickerView&, int) override;
    QString titleForRow(platform::PickerView&, int row, int) override;
    double widthForComponent(platform::PickerView& p, int) override { return p.width() - 30; }
    double rowHeightForComponent(platform::PickerView&, int) override { return 40; }

protected:
    QWidget* configuredPickerView(double width) override;
    QVariant selectedValue() override;

private:
    qint64 selectedNumber_, smallNumber_, bigNumber_;
    platform::PickerView* picker_ = nullptr;
};

// One column per digit; hands the number to the target as a text without leading zeros.
class NumberActionSheetPickerView : public AbstractActionSheetPicker,
                                    public platform::PickerViewDataSource,
                                    public platform::PickerViewDelegate {
    Q_OBJECT
public:
    static NumberActionSheetPickerView* showPickerWithTitle(const QString& title, qint64 digits,
                                                            const QString& selectNumber, QObject* target,
                                                            Action action, QWidget* origin);
    NumberActionSheetPickerView(const QString& title, qint64 digits, const QString& selectNumber, QObject* target,
                                Action action, QWidget* origin);

    qint64 digits() const { return digits_; }
    void setDigits(qint64 d) { digits_ = d; }
    QString selectNumber() const { return selectNumber_; }
    void setSelectNumber(const QString& s) { selectNumber_ = s; }
    platform::PickerView* picker() const { return picker_; }

    int numberOfComponents(platform::PickerView&) override { return int(digits_); }
    int numberOfRowsInComponent(platform::PickerView&, int) override { return 10; }
    QString titleForRow(platform::PickerView&, int row, int) override { return QString::number(row); }
    double widthForComponent(platform::PickerView& p, int) override { return (p.width() - 30) / double(digits_); }
    double rowHeightForComponent(platform::PickerView&, int) override { return 44; }
    // The selected digit of each column is drawn in the app's green.
    QColor textColorForRow(platform::PickerView& p, int row, int component) override;

    static constexpr qint64 kMaxDigits = 18;

protected:
    QWidget* configuredPickerView(double width) override;
    QVariant selectedValue() override;

private:
    qint64 digits_;
    QString selectNumber_;
    platform::PickerView* picker_ = nullptr;
};

// A view with a 0.5-point grey line along its top and its bottom edge, full width
// (KQUtils::addBottomAndTopLineForView).
class LinedView : public QWidget {
    Q_OBJECT
public:
    explicit LinedView(QWidget* parent = nullptr);
};

// Adds nothing to its base.
class TimeAndNumberActionSheetPickerView : public QWidget {
    Q_OBJECT
public:
    explicit TimeAndNumberActionSheetPickerView(QWidget* parent = nullptr) : QWidget(parent) {}
};
