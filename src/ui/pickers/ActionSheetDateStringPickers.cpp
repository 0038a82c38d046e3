/*
 * Puts a date wheel and a string wheel on the shared action sheet. Each static show method creates
 * a picker, stores its cancel block, records it as the latest of its kind and shows it; the base
 * then calls configuredPickerView to build the wheel and, on "完成", selectedValue to read it. The
 * value travels as a QVariant to the lambdas given to the base constructor, which turn it back
 * into a date or a row for the caller's done block.
 */
#include "ui/pickers/ActionSheetDateStringPickers.h"

#include <QCoreApplication>
#include "ui/theme/KQTheme.h"

#include <QPointer>

namespace {
// The latest sheet of each kind: showing another replaces the entry, and the QPointer empties
// itself when the widget is destroyed.
QPointer<ActionSheetDatePicker> g_date;
QPointer<ActionSheetStringPicker> g_string;
// The base sends "完成" to a target only while it lives: the origin view, or the application.
QObject* targetFor(QWidget* origin) { return origin ? static_cast<QObject*>(origin) : QCoreApplication::instance(); }
} // namespace

// ---- date ----

ActionSheetDatePicker::ActionSheetDatePicker(const QString& t, platform::DatePicker::Mode mode, const QDateTime& selected,
                                             const QDateTime& minimum, const QDateTime& maximum, DoneBlock done,
                                             QWidget* origin)
    : AbstractActionSheetPicker(targetFor(origin),
                                [this, done](const QVariant& value, QWidget*) { if (done) done(this, value.toDateTime()); },
                                [this](const QVariant&, QWidget*) { if (m_cancel) m_cancel(this); }, origin), m_mode(mode), m_selected(selected), m_min(minimum),
      m_max(maximum) {
    setObjectName(QStringLiteral("ActionSheetDatePicker"));
    // Has to be set before showing, since the base copies the title into its label while it builds
    // the sheet.
    title = t;
}

ActionSheetDatePicker* ActionSheetDatePicker::showPickerWithTitle(const QString& title, platform::DatePicker::Mode mode,
                                                                  const QDateTime& selectedDate, const QDateTime& minimumDate,
                                                                  const QDateTime& maximumDate, DoneBlock doneBlock,
                                                                  CancelBlock cancelBlock, QWidget* origin) {
    auto* p = new ActionSheetDatePicker(title, mode, selectedDate, minimumDate, maximumDate, std::move(doneBlock), origin);
    // Can be set after construction because the lambda given to the base looks at m_cancel only
    // when it runs.
    p->m_cancel = std::move(cancelBlock);
    g_date = p;
    p->showActionSheetPicker();
    return p;
}

ActionSheetDatePicker* ActionSheetDatePicker::current() {
    // A sheet that has begun to close no longer counts, even while its widget still exists.
    return g_date && !g_date->isClosing() ? g_date.data() : nullptr;
}

QWidget* ActionSheetDatePicker::configuredPickerView(double width) {
    m_picker = new platform::DatePicker;
    m_picker->setObjectName(QStringLiteral("datePicker"));
    m_picker->resize(qRound(width), qRound(kPickerHeight));
    m_picker->setDatePickerMode(m_mode);
    // An invalid limit or date is skipped, which leaves the wheel's own setting; the date goes in
    // last, with mode and limits already in place.
    if (m_min.isValid()) m_picker->setMinimumDate(m_min);
    if (m_max.isValid()) m_picker->setMaximumDate(m_max);
    if (m_selected.isValid()) m_picker->setDate(m_selected);
    return m_picker;
}

QVariant ActionSheetDatePicker::selectedValue() {
    // The base reads this before it closes the sheet. With no wheel built the result is an invalid
    // QDateTime.
    return m_picker ? m_picker->date() : QDateTime();
}

// ---- strings ----

ActionSheetStringPicker::ActionSheetStringPicker(const QString& t, const QStringList& rows, int initialSelection,
                                                 DoneBlock done, QWidget* origin)
    : AbstractActionSheetPicker(targetFor(origin),
                                [this, done, rows](const QVariant& value, QWidget*) {
                                    const int row = value.toInt();
                                    // Rejects the -1 from selectedValue as well as any row of an
                                    // empty list: with three rows only 0 to 2 reach the block, and
                                    // otherwise the sheet closes without calling it.
                                    if (done && row >= 0 && row < rows.size()) done(this, row, rows.at(row));
                                },
                                [this](const QVariant&, QWidget*) { if (m_cancel) m_cancel(this); }, origin), m_rows(rows),
      m_initial(initialSelection >= 0 && initialSelection < rows.size() ? initialSelection : 0) {
    setObjectName(QStringLiteral("ActionSheetStringPicker"));
    title = t;
}

ActionSheetStringPicker* ActionSheetStringPicker::showPickerWithTitle(const QString& title, const QStringList& rows,
                                                                      int initialSelection, DoneBlock doneBlock,
                                                                      CancelBlock cancelBlock, QWidget* origin) {
    auto* p = new ActionSheetStringPicker(title, rows, initialSelection, std::move(doneBlock), origin);
    p->m_cancel = std::move(cancelBlock);
    g_string = p;
    p->showActionSheetPicker();
    return p;
}

ActionSheetStringPicker* ActionSheetStringPicker::current() {
    return g_string && !g_string->isClosing() ? g_string.data() : nullptr;
}

QWidget* ActionSheetStringPicker::configuredPickerView(double width) {
    m_picker = new platform::PickerView;
    m_picker->setObjectName(QStringLiteral("stringPicker"));
    m_picker->resize(qRound(width), qRound(kPickerHeight));
    m_picker->setTextColor(kqtheme::darkText());
    m_picker->setComponents({m_rows});
    // With no rows m_initial is still 0, which names no row, so the selection is skipped.
    if (!m_rows.isEmpty()) m_picker->selectRow(m_initial, 0);
    return m_picker;
}

QVariant ActionSheetStringPicker::selectedValue() {
    // -1 stands for a wheel that was never built; the row check in the constructor's lambda
    // filters it out.
    return m_picker ? m_picker->selectedRow(0) : -1;
}
