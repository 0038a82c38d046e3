/*
 * Sets up the day-grouped timeline for peak-flow readings. The shared base screen receives its
 * behaviour as callbacks: how to load days from the service, how to write and read the cache, and
 * how to open the screen that adds a reading. The overrides then turn m_days into rows, with one
 * section per day and one row per reading of that day.
 */
#include "pef/PEFHistoryViewController.h"

#include "core/util/PEFRules.h"
#include "ui/lists/HistoryTableViewCell.h"
#include "pef/AddPEFViewController.h"
#include "pef/PEFCache.h"
#include "platform/foundation/CFormat.h"

// The load callback reads m_formId when it runs, not here, so a form id set after construction is
// used.
PEFHistoryViewController::PEFHistoryViewController(QObject* parent)
    : DayHistoryScreen({QStringLiteral("PEF"), false, pef::green(), QStringLiteral("pefHistoryTable"),
                        QStringLiteral("添加历史PEF值"),
                        [](const QString& formId, std::function<void()> done) {
                            auto* add = new AddPEFViewController();
                            add->setRecoveryPlanStreamFormId(formId);
                            add->setFromPEFHistory(true);
                            add->setCompletionBlock(std::move(done));
                            return add;
                        }},
                       {{QStringLiteral("加载PEF历史失败"),
                         [](const PEFHistoryModel& d) { return pef::dayBefore(d.date); },
                         [this](const QString& day, History::Ok ok, History::Done fail) {
                             queryDataWithRecordId(m_formId, day, std::move(ok), std::move(fail));
                         },
                         [](const QString& userId, const QList<PEFHistoryModel>& days) { pefcache::replaceHistory(userId, days); }},
                        [](const QString& userId) { return pefcache::history(userId); },
                        [] { return pefcache::today(); }},
                       parent) {}

void PEFHistoryViewController::queryDataWithRecordId(const QString& formId, const QString& date,
                                                     pef::service::RecordBlock<pef::service::HistoryPage> success, pef::service::FailBlock failure) {
    pef::service::queryHistory(formId, date, std::move(success), std::move(failure));
}

int PEFHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    // A section without a day counts as having no rows.
    return hasDay(section) ? int(m_days.at(section).pefMeasureDataVOList.size()) : 0;
}

// There is no range check here or in dayFigure, so the section must be a valid index into m_days.
QString PEFHistoryViewController::dayTitle(int section) const { return pef::monthDayTitle(m_days.at(section).date); }

QString PEFHistoryViewController::dayFigure(int section) const {
    return pef::historyVariabilityText(m_days.at(section).pefDailyVariationRate);
}

platform::TableViewCell* PEFHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (!hasDay(ip.section)) return nullptr;
    // A non-const reference, because the reading inside m_days is written to below.
    PEFHistoryModel& day = m_days[ip.section];
    if (ip.row < 0 || ip.row >= day.pefMeasureDataVOList.size()) return nullptr;
    HealthPEFModel& reading = day.pefMeasureDataVOList[ip.row];
    // Built anew from the two date fields each time, so showing a row repeatedly gives the same
    // text.
    reading.dateAndTime = platform::cformat("%@ %@", day.date, reading.date);
    // The lambda refers to the reading inside m_days, so it is valid only while that list stays
    // unchanged.
    return timelineCell(table, ip, int(day.pefMeasureDataVOList.size()), [&reading](HistoryTableViewCell* cell) {
        cell->setPefModel(reading);
    });
}
