#pragma once
// The two bottom-sheet pickers of the personal-information screens: a column of texts and a date
// wheel. "完成" hands the chosen value to the action (a text, or a QDate); "取消" and the dimmed
// area send nothing. `closed` runs once the sheet has gone, whichever way it was closed.
#include "ui/pickers/ActionSheetPickers.h"

#include <QDate>
#include <QStringList>

namespace account {

class StringPickerSheet : public AbstractActionSheetPicker {
    Q_OBJECT
public:
    using Done = std::function<void(int row, const QString& text)>;
    // Shows the sheet over the key window; `initialRow` is kept within the rows.
    static StringPickerSheet* show(const QString& title, const QStringList& rows, int initialRow, QObject* target,
                                   Done done, std::function<void()> closed = {});

    const QStringList& rows() const { return m_rows; }
    platform::PickerView* picker() const { return m_picker; }
    // The row the wheel stands on, and a way to turn it (what the user's drag does).
    int selectedRow() const;
    void selectRow(int row);

protected:
    QWidget* configuredPickerView(double width) override;
    QVariant selectedValue() override;

private:
    StringPickerSheet(const QString& title, const QStringList& rows, int initialRow, QObject* target, Done done);
    QStringList m_rows;
    int m_initialRow = 0;
    platform::PickerView* m_picker = nullptr;
};

class DatePickerSheet : public AbstractActionSheetPicker {
    Q_OBJECT
public:
    using Done = std::function<void(const QDate& date)>;
    // Date mode; `maximum` is the latest date the wheel offers (invalid: none).
    static DatePickerSheet* show(const QString& title, const QDate& selected, const QDate& maximum, QObject* target,
                                 Done done, std::function<void()> closed = {});

    platform::DatePicker* datePicker() const { return m_picker; }
    QDate selectedDate() const;
    void setSelectedDate(const QDate& d);

protected:
    QWidget* configuredPickerView(double width) override;
    QVariant selectedValue() override;

private:
    DatePickerSheet(const QString& title, const QDate& selected, const QDate& maximum, QObject* target, Done done);
    QDate m_selected, m_maximum;
    platform::DatePicker* m_picker = nullptr;
};

// The sheet on screen now (nullptr when none), for the screens' own bookkeeping and for tests.
StringPickerSheet* visibleStringPicker();
DatePickerSheet* visibleDatePicker();

} // namespace account
