/*
 * Serves diet, sleep and sport with one entry screen: m_scence picks the titles and, through
 * gradeField() and remarkField(), the pair of record fields being edited. A grade goes into the
 * record as soon as the sheet reports it, while the remark stays in its text field until
 * prepareSave() copies it over. The kind has to be set before the rows are built, because the
 * remark row is filled once and then kept.
 */
#include "healthdata/records/HealthDayAddViewController.h"

#include "core/util/KQDateHelper.h"
#include "ui/lists/DrugHistoryCell.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

HealthDayAddViewController::HealthDayAddViewController(QObject* parent) : RecordEntryViewController(parent) {}

HealthDayAddViewController::~HealthDayAddViewController() {
    // The window may still hold the grade sheet: it must not call back into a screen that is gone.
    if (m_gradeSheet) {
        m_gradeSheet->setDelegate(nullptr);
        // The sheet is created without a parent, so this screen has to dispose of it; the deletion
        // waits for the event loop.
        m_gradeSheet->deleteLater();
    }
}

QStringList HealthDayAddViewController::grades() {
    return {QStringLiteral("好"), QStringLiteral("一般"), QStringLiteral("差")};
}

QString HealthDayAddViewController::titleFor(qint64 scence) {
    switch (scence) {
    case healthrecords::Diet: return QStringLiteral("饮食状况");
    case healthrecords::Sleep: return QStringLiteral("睡眠状况");
    case healthrecords::Sport: return QStringLiteral("运动状况");
    default: return QString();
    }
}

QString HealthDayAddViewController::gradeTitleFor(qint64 scence) {
    switch (scence) {
    case healthrecords::Diet: return QStringLiteral("饮食情况");
    case healthrecords::Sleep: return QStringLiteral("睡眠情况");
    case healthrecords::Sport: return QStringLiteral("运动情况");
    default: return QString();
    }
}

// Kinds other than sleep and sport fall back to the diet fields. gradeField() must branch the same
// way, or the screen would show one field and change another; the same holds for remarkOf() and
// remarkField().
QString HealthDayAddViewController::gradeOf(const UserHealthModel& r, qint64 scence) {
    if (scence == healthrecords::Sleep) return r.sleep;
    if (scence == healthrecords::Sport) return r.sport;
    return r.diet;
}

QString HealthDayAddViewController::remarkOf(const UserHealthModel& r, qint64 scence) {
    if (scence == healthrecords::Sleep) return r.sleepRemark;
    if (scence == healthrecords::Sport) return r.sportRemark;
    return r.dietRemark;
}

QString* HealthDayAddViewController::gradeField() {
    if (m_scence == healthrecords::Sleep) return &m_record.sleep;
    if (m_scence == healthrecords::Sport) return &m_record.sport;
    return &m_record.diet;
}

QString* HealthDayAddViewController::remarkField() {
    if (m_scence == healthrecords::Sleep) return &m_record.sleepRemark;
    if (m_scence == healthrecords::Sport) return &m_record.sportRemark;
    return &m_record.dietRemark;
}

QString HealthDayAddViewController::screenTitle() const {
    return QStringLiteral("添加") + titleFor(m_scence) + QStringLiteral("情况");
}

bool HealthDayAddViewController::judgeCompleted() const {
    // A valid time and a grade are enough; the remark may stay empty.
    return selectDate().isValid() && !gradeOf(m_record, m_scence).isEmpty();
}

// The grade is stored before the change is reported, so markChanged() already finds it in the
// record.
void HealthDayAddViewController::chooseGrade(const QString& grade) {
    *gradeField() = grade;
    markChanged();
}

void HealthDayAddViewController::prepareSave() {
    // A null string is replaced by an empty one, so the record's remark is not null after this
    // step.
    const QString typed = m_remark ? m_remark->text() : QString();
    *remarkField() = typed.isNull() ? QStringLiteral("") : typed;
}

platform::TableViewCell* HealthDayAddViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 1 && ip.row == 1) {
        // The remark cell is handed out again rather than rebuilt: a new one would be filled from
        // the record and lose text typed since. The QPointer turns null if the cell is destroyed,
        // and then it is built anew.
        if (m_remarkCell) return m_remarkCell;
        auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("drugAddCellIdentifier1"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setTextColor(QColor(139, 141, 143));
        cell->textLabel()->setText(QStringLiteral("问诊目的"));
        auto* field = new platform::TextField(cell->contentView());
        field->setObjectName(QStringLiteral("healthDayDescription"));
        field->setTextAlignment(Qt::AlignRight);
        field->setFont(ThemeFont::ThemeFont15());
        field->setTextColor(QColor(115, 115, 115));
        field->setPlaceholder(QStringLiteral("点击输入"));
        field->setText(remarkOf(m_record, m_scence));
        platform::View::setFrame(field, QRectF(130, 10, kqtheme::screenWidth() - 145, 30));
        QPointer<HealthDayAddViewController> self(this);
        // textEdited fires for the user's typing but not for setText(), so filling the field from
        // the record does not count as a change.
        connect(field, &QLineEdit::textEdited, this, [self](const QString&) {
            // A remark counts as a change of an existing record, never as a complete new one.
            if (self && self->canDelete()) self->markChanged(false);
        });
        field->show();
        m_remark = field;
        m_remarkCell = cell;
        return cell;
    }
    platform::TableViewCell* cell = valueCell(table, QStringLiteral("drugAddCellIdentifier2"));
    // Section 0 holds the time; what is left here is the grade row, as the remark row has returned
    // above.
    if (ip.section == 0) {
        fillTimeCell(cell);
    } else {
        cell->textLabel()->setText(gradeTitleFor(m_scence));
        showValue(cell, gradeOf(m_record, m_scence), QStringLiteral("点击选择"));
    }
    return cell;
}

void HealthDayAddViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (ip.section == 0) {
        showDatePicker();
    } else if (ip.row == 0) {
        // The sheet is made on the first tap and reused. A tap on the remark row does nothing
        // here, since its text field takes the input itself.
        if (!m_gradeSheet) {
            m_gradeSheet = new SingleSelectionActionView(QStringLiteral("选择"), grades());
            m_gradeSheet->setObjectName(QStringLiteral("healthDayPicker"));
            m_gradeSheet->setDelegate(this);
        }
        m_gradeSheet->show();
    }
}

// The history screen borrows the entry screen's titles, so they are kept in one place; an unknown
// kind gives an empty title.
QString HealthDayViewController::screenTitle() const { return HealthDayAddViewController::titleFor(m_scence); }
