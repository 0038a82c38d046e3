#pragma once
// The action-sheet date picker and string picker, built on the shared action-sheet base (its sheet,
// bar with "取消", title and "完成", and presentation): they add only the picker and its value.
// Done blocks run after "完成"; the cancel block (may be empty) after "取消" or a tap on the
// dimmed area, as the sheet starts closing; one of them at most, once.
#include "ui/pickers/ActionSheetPickers.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

class ActionSheetDatePicker : public AbstractActionSheetPicker {
    Q_OBJECT
public:
    using DoneBlock = std::function<void(ActionSheetDatePicker* picker, const QDateTime& selectedDate)>;
    using CancelBlock = std::function<void(ActionSheetDatePicker* picker)>;

    // Limits may be invalid (none). The origin view anchors the sheet; the sheet does nothing when
    // the origin is gone before "完成".
    static ActionSheetDatePicker* showPickerWithTitle(const QString& title, platform::DatePicker::Mode mode,
                                                      const QDateTime& selectedDate, const QDateTime& minimumDate,
                                                      const QDateTime& maximumDate, DoneBlock doneBlock,
                                                      CancelBlock cancelBlock, QWidget* origin);
    // The sheet on display (nullptr when none).
    static ActionSheetDatePicker* current();

    platform::DatePicker* datePicker() const { return m_picker; }

protected:
    QWidget* configuredPickerView(double width) override;
    QVariant selectedValue() override;

private:
    ActionSheetDatePicker(const QString& title, platform::DatePicker::Mode mode, const QDateTime& selected,
                          const QDateTime& minimum, const QDateTime& maximum, DoneBlock done, QWidget* origin);
    platform::DatePicker::Mode m_mode;
    QDateTime m_selected, m_min, m_max;
    platform::DatePicker* m_picker = nullptr;
    CancelBlock m_cancel;
};

class ActionSheetStringPicker : public AbstractActionSheetPicker {
    Q_OBJECT
public:
    using DoneBlock = std::function<void(ActionSheetStringPicker* picker, int selectedIndex, const QString& selectedValue)>;
    using CancelBlock = std::function<void(ActionSheetStringPicker* picker)>;

    // An initial row outside the rows selects the first row.
    static ActionSheetStringPicker* showPickerWithTitle(const QString& title, const QStringList& rows, int initialSelection,
                                                        DoneBlock doneBlock, CancelBlock cancelBlock, QWidget* origin);
    static ActionSheetStringPicker* current();

    platform::PickerView* pickerView() const { return m_picker; }
    QStringList rows() const { return m_rows; }

protected:
    QWidget* configuredPickerView(double width) override;
    QVariant selectedValue() override;

private:
    ActionSheetStringPicker(const QString& title, const QStringList& rows, int initialSelection, DoneBlock done,
                            QWidget* origin);
    QStringList m_rows;
    int m_initial = 0;
    platform::PickerView* m_picker = nullptr;
    CancelBlock m_cancel;
};
