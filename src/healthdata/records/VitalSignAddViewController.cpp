/*
 * Runs an entry form whose rows are described by data: each ValueRow names a record field through
 * a member pointer, and the code reads and writes the reading through it. Section 0 holds the time
 * and the other section the values. A tap opens a number sheet, whose choice comes back through
 * chooseValue into m_record and marks the form changed.
 */
#include "healthdata/records/VitalSignAddViewController.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/views/Label.h"
#include "ui/pickers/ActionSheetPickers.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

VitalSignAddViewController::VitalSignAddViewController(Kind kind, QObject* parent)
    : RecordEntryViewController(parent), m_kind(std::move(kind)) {
    // One empty slot per value row, so that a row number indexes both lists. A QPointer becomes
    // null again if its sheet is destroyed, and the next tap then makes a new one.
    for (qsizetype i = 0; i < m_kind.rows.size(); ++i) m_sheets << QPointer<ActionSheetNumberPicker>();
}

ActionSheetNumberPicker* VitalSignAddViewController::numberSheet(int row) const {
    return row >= 0 && row < m_sheets.size() ? m_sheets.at(row).data() : nullptr;
}

QDateTime VitalSignAddViewController::latestDate() const { return platform::Clock::now(); }

QFont VitalSignAddViewController::deleteButtonFont() const {
    return m_kind.systemFontDelete ? ThemeFont::systemFontOfSize(15) : ThemeFont::ThemeFont15();
}

// Complete means a valid time and a non-empty text in each row's field; "0" counts as a value.
bool VitalSignAddViewController::judgeCompleted() const {
    if (!selectDate().isValid()) return false;
    for (const ValueRow& r : m_kind.rows)
        if ((m_record.*(r.field)).isEmpty()) return false;
    return true;
}

void VitalSignAddViewController::chooseValue(int row, qint64 value) {
    if (row < 0 || row >= m_kind.rows.size()) return;
    m_record.*(m_kind.rows.at(row).field) = QString::number(value);
    markChanged();
}

platform::TableViewCell* VitalSignAddViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 0) {
        platform::TableViewCell* cell = valueCell(table, QStringLiteral("timeCell"));
        fillTimeCell(cell);
        return cell;
    }
    const bool lined = !m_kind.rows.value(0).unit.isEmpty();
    platform::TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("valueCell"));
    // The line is added only to a newly made cell; adding it on reuse would stack another line
    // each time.
    if (!cell) {
        cell = valueCell(table, QStringLiteral("valueCell"));
        if (lined) KQUtils::addBottomLineForView(cell);
    }
    if (ip.row < 0 || ip.row >= m_kind.rows.size()) return cell;
    const ValueRow& r = m_kind.rows.at(ip.row);
    if (r.unit.isEmpty()) {
        cell->textLabel()->setText(r.title);
    } else {
        // The label takes HTML here, so title and unit are escaped to keep characters such as "<"
        // as plain text.
        cell->textLabel()->setAttributedText(
            r.title.toHtmlEscaped() + QStringLiteral("<span style=\"font-size:10px; color:#cccccc\">")
            + r.unit.toHtmlEscaped() + QStringLiteral("</span>"));
    }
    showValue(cell, m_record.*(r.field), r.hint);
    return cell;
}

void VitalSignAddViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (ip.section == 0) {
        showDatePicker();
        return;
    }
    const int row = ip.row;
    if (row < 0 || row >= m_kind.rows.size()) return;
    if (m_sheets[row]) {
        m_sheets[row]->showActionSheetPicker();
        return;
    }
    const ValueRow& r = m_kind.rows.at(row);
    bool ok = false;
    const qint64 held = (m_record.*(r.field)).toLongLong(&ok);
    // The callback may run after this screen is gone, so it holds a guarded pointer and does
    // nothing once that is null.
    QPointer<VitalSignAddViewController> self(this);
    // The last value offered is bound - 1: a bound of 300 gives 0 to 299. A field that does not
    // parse as a number, such as an empty one, opens the sheet at start.
    m_sheets[row] = ActionSheetNumberPicker::showPickerWithTitle(r.sheetTitle, ok ? held : r.start, 0, r.bound - 1, this,
        [self, row](const QVariant& value, QWidget*) { if (self) self->chooseValue(row, value.toLongLong()); }, view());
}
