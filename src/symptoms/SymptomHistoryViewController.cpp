/*
 * Shows symptom records grouped by day, one table section per day and one card per record. The
 * constructor configures the shared day-history base with callbacks that create the entry form,
 * query a page, work out the day before a given one, and read or replace the cached history. The
 * table methods then read the base's m_days and check the section and row before touching a
 * record.
 */
#include "symptoms/SymptomHistoryViewController.h"

#include "core/util/PEFRules.h"
#include "symptoms/AcuteAttackRecordTableViewCell.h"
#include "symptoms/AddSymptomViewController.h"
#include "symptoms/SymptomCache.h"
#include "ui/theme/KQTheme.h"

#include <QPointer>

SymptomHistoryViewController::SymptomHistoryViewController(QObject* parent)
    : DayHistoryScreen({QString(), false, kqtheme::appGreen(), QStringLiteral("symptomHistoryTable"),
                        QStringLiteral("添加历史症状"),
                        [](const QString& formId, std::function<void()> done) {
                            auto* add = new AddSymptomViewController();
                            add->setRecoveryPlanStreamFormId(formId);
                            add->setFromSymptomHistory(true);
                            add->setCompletionBlock(std::move(done));
                            return add;
                        }},
                       {{QStringLiteral("加载症状历史失败"),
                         [](const SymptomHistoryModel& d) { return pef::dayBefore(d.date); },
                         [this](const QString& day, History::Ok ok, History::Done fail) {
                             // m_formId is read when the query runs, so an id set after
                             // construction still counts. The lambda captures this before the base
                             // is constructed, so the base may store it but must not call it from
                             // its constructor.
                             queryDataWithRecordId(m_formId, day, std::move(ok), std::move(fail));
                         },
                         [](const QString& userId, const QList<SymptomHistoryModel>& days) { symptomcache::replaceHistory(userId, days); }},
                        [](const QString& userId) { return symptomcache::history(userId); },
                        [] { return symptomcache::today(); }},
                       parent) {}

void SymptomHistoryViewController::queryDataWithRecordId(const QString& formId, const QString& date,
                                                         symptoms::service::RecordBlock<symptoms::service::HistoryPage> success,
                                                         symptoms::service::FailBlock failure) {
    // Being static, the query takes all it needs as arguments and leaves the screen's own state
    // alone.
    symptoms::service::querySymptomHistory(formId, date, std::move(success), std::move(failure));
}

int SymptomHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return hasDay(section) ? int(m_days.at(section).dailyAsthmaSymptomList.size()) : 0;
}

platform::TableViewCell* SymptomHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (!hasDay(ip.section)) return nullptr;
    const auto& list = m_days.at(ip.section).dailyAsthmaSymptomList;
    // A row outside the day's list yields no cell here and height 0 in heightForRow; keep the two
    // checks in step.
    if (ip.row < 0 || ip.row >= list.size()) return nullptr;
    auto* cell = qobject_cast<AcuteAttackRecordTableViewCell*>(table.dequeueReusableCell(AcuteAttackRecordTableViewCell::kSymptomIdentifier));
    if (!cell) cell = new AcuteAttackRecordTableViewCell(platform::TableViewCellStyle::Default, AcuteAttackRecordTableViewCell::kSymptomIdentifier);
    // A dequeued cell may still hold another record, so the record, form id and edit block are set
    // again on both paths.
    cell->setSymptomRecordModel(list.at(ip.row));
    cell->setRecoveryPlanStreamFormId(m_formId);
    QPointer<SymptomHistoryViewController> self(this);
    // The guarded pointer turns the block into a no-op if the cell outlives this screen.
    cell->setEditCompleteBlock([self] { if (self) self->refreshHeader(); });
    return cell;
}

double SymptomHistoryViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (!hasDay(ip.section)) return 0;
    const auto& list = m_days.at(ip.section).dailyAsthmaSymptomList;
    if (ip.row < 0 || ip.row >= list.size()) return 0;
    // The height of a laid-out card; one measuring cell serves every row.
    static QPointer<AcuteAttackRecordTableViewCell> measure;
    // The measuring cell is a child of the table and dies with it; the QPointer then reads null
    // and the next call creates a new one under the current table.
    if (!measure) measure = new AcuteAttackRecordTableViewCell(platform::TableViewCellStyle::Default, QString(), m_table);
    measure->hide();
    // The record must be set before the frame is read, because the height depends on the card's
    // content.
    measure->setSymptomRecordModel(list.at(ip.row));
    return platform::View::frame(measure).height();
}

// There is no range check here, so the caller must pass a section that exists in m_days.
QString SymptomHistoryViewController::dayTitle(int section) const { return pef::monthDayTitle(m_days.at(section).date); }

double SymptomHistoryViewController::heightForFooter(platform::TableView&, int section) {
    // Only the last day gets the gap: with three days, section 2 returns 6 and sections 0 and 1
    // return 0. viewForFooter has to use the same test.
    return section == m_days.size() - 1 ? 6 : 0;
}

QWidget* SymptomHistoryViewController::viewForFooter(platform::TableView&, int section) {
    if (section != m_days.size() - 1) return nullptr;
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 6));
    return v;
}
