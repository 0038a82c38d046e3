/*
 * Builds the text and date pickers on top of AbstractActionSheetPicker. Each show call creates a
 * sheet, hooks its end of life and presents it; configuredPickerView then supplies the wheel, and
 * selectedValue packs the choice into a QVariant. The lambda given to the base constructor unpacks
 * that same QVariant for the typed callback, so the two must agree on its shape. Until the wheel
 * exists, the getters answer from the initial values.
 */
#include "account/AccountPickerSheets.h"

#include "platform/foundation/Clock.h"
#include "ui/theme/KQTheme.h"

#include <QTimeZone>

namespace account {

namespace {
template <typename T>
T* visibleSheet() {
    // The search starts at the key window, so without one no sheet is found. A sheet that is
    // already closing is passed over, because a caller asking for the visible picker wants one
    // that still takes input.
    QWidget* window = kqtheme::keyWindow();
    if (!window) return nullptr;
    const auto sheets = window->findChildren<T*>();
    for (T* s : sheets)
        if (s->isShown() && !s->isClosing()) return s;
    return nullptr;
}

// Relies on QObject::destroyed, which fires however the sheet ends. By then the derived sheet is
// already torn down, so the callback must not use it, and as the connection has no receiver
// object, whatever the callback captures has to stay valid until then.
void whenClosed(QObject* sheet, std::function<void()> closed) {
    if (closed) QObject::connect(sheet, &QObject::destroyed, [closed = std::move(closed)] { closed(); });
}
} // namespace

StringPickerSheet* visibleStringPicker() { return visibleSheet<StringPickerSheet>(); }
DatePickerSheet* visibleDatePicker() { return visibleSheet<DatePickerSheet>(); }

// ---- texts ----

StringPickerSheet::StringPickerSheet(const QString& t, const QStringList& rows, int initialRow, QObject* target, Done done)
    : AbstractActionSheetPicker(target,
                                [done = std::move(done)](const QVariant& v, QWidget*) {
                                    // An invalid QVariant turns into an empty list, fails the size
                                    // test and never reaches the callback.
                                    const QVariantList pair = v.toList();
                                    if (done && pair.size() == 2) done(pair[0].toInt(), pair[1].toString());
                                },
                                {}, nullptr),
      m_rows(rows), m_initialRow(rows.isEmpty() ? 0 : std::clamp(initialRow, 0, int(rows.size()) - 1)) {
    setObjectName(QStringLiteral("StringPickerSheet"));
    title = t;
}

StringPickerSheet* StringPickerSheet::show(const QString& title, const QStringList& rows, int initialRow, QObject* target,
                                           Done done, std::function<void()> closed) {
    auto* s = new StringPickerSheet(title, rows, initialRow, target, std::move(done));
    // Hooked up before the sheet is presented, so that no closing can be missed.
    whenClosed(s, std::move(closed));
    s->showActionSheetPicker();
    return s;
}

QWidget* StringPickerSheet::configuredPickerView(double width) {
    m_picker = new platform::PickerView;
    m_picker->setObjectName(QStringLiteral("stringPicker"));
    m_picker->resize(qRound(width), qRound(kPickerHeight));
    m_picker->setComponents({m_rows});
    // The constructor has clamped this index: with three rows, 7 becomes 2 and -1 becomes 0. An
    // empty list gives 0 without calling std::clamp, whose upper bound would be below its lower
    // one.
    m_picker->selectRow(m_initialRow, 0);
    return m_picker;
}

int StringPickerSheet::selectedRow() const { return m_picker ? m_picker->selectedRow(0) : m_initialRow; }

void StringPickerSheet::selectRow(int row) {
    if (m_picker && row >= 0 && row < m_rows.size()) m_picker->selectRow(row, 0);
}

QVariant StringPickerSheet::selectedValue() {
    const int row = selectedRow();
    // Reached with row 0 when the list is empty; the invalid result makes the constructor's lambda
    // skip the callback.
    if (row < 0 || row >= m_rows.size()) return QVariant();
    return QVariantList{row, m_rows.at(row)};
}

// ---- dates ----

DatePickerSheet::DatePickerSheet(const QString& t, const QDate& selected, const QDate& maximum, QObject* target, Done done)
    : AbstractActionSheetPicker(target,
                                [done = std::move(done)](const QVariant& v, QWidget*) {
                                    if (done && v.toDate().isValid()) done(v.toDate());
                                },
                                {}, nullptr),
      m_selected(selected), m_maximum(maximum) {
    setObjectName(QStringLiteral("DatePickerSheet"));
    title = t;
}

DatePickerSheet* DatePickerSheet::show(const QString& title, const QDate& selected, const QDate& maximum, QObject* target,
                                       Done done, std::function<void()> closed) {
    auto* s = new DatePickerSheet(title, selected, maximum, target, std::move(done));
    whenClosed(s, std::move(closed));
    s->showActionSheetPicker();
    return s;
}

QWidget* DatePickerSheet::configuredPickerView(double width) {
    m_picker = new platform::DatePicker;
    m_picker->setObjectName(QStringLiteral("datePicker"));
    m_picker->resize(qRound(width), qRound(kPickerHeight));
    m_picker->setDatePickerMode(platform::DatePicker::Mode::Date);
    const QTimeZone tz = m_picker->timeZone();
    // The limit is the last second of the day, so the whole maximum day can be chosen.
    if (m_maximum.isValid()) m_picker->setMaximumDate(QDateTime(m_maximum, QTime(23, 59, 59), tz));
    // Noon lies before the 23:59:59 limit, so a selected day equal to the maximum still fits.
    if (m_selected.isValid()) m_picker->setDate(QDateTime(m_selected, QTime(12, 0), tz));
    return m_picker;
}

QDate DatePickerSheet::selectedDate() const {
    if (!m_picker) return m_selected;
    // The day must be read in the zone it was built in. Noon on 1 May at UTC+13 is 23:00 on 30
    // April in UTC, which would give the wrong date.
    return m_picker->date().toTimeZone(m_picker->timeZone()).date();
}

void DatePickerSheet::setSelectedDate(const QDate& d) {
    // Before the wheel exists this does nothing, and m_selected stays as it was.
    if (m_picker && d.isValid()) m_picker->setDate(QDateTime(d, QTime(12, 0), m_picker->timeZone()));
}

QVariant DatePickerSheet::selectedValue() { return selectedDate(); }

} // namespace account
