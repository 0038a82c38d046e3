/*
 * Configures a generic day history screen for medicines: the constructor supplies texts, the add
 * screen, the loader and the cache functions, and the overrides draw each day as a section with
 * one row per medicine. Loading runs from a day string through queryDataWithRecordId to the
 * service, and dayBefore derives the date preceding a loaded day. Loaded days live in m_days,
 * which the row and title functions index by section.
 */
#include "medicine/TakeMedicineHistoryViewController.h"

#include "medicine/AddMedicineViewController.h"
#include "ui/lists/HistoryTableViewCell.h"
#include "medicine/MedicineCache.h"
#include "medicine/MedicineUi.h"
#include "platform/foundation/CFormat.h"

TakeMedicineHistoryViewController::TakeMedicineHistoryViewController(QObject* parent)
    : DayHistoryScreen({QStringLiteral("用药记录"), true, medicineui::green(), QStringLiteral("medicineHistoryTable"),
                        QStringLiteral("添加历史用药"),
                        [](const QString& formId, std::function<void()> done) {
                            auto* add = new AddMedicineViewController();
                            add->setRecoveryPlanStreamFormId(formId);
                            // Marks the entry as made from the history; the completion block is
                            // how this screen learns that the add screen has finished.
                            add->setFromMedicineHistory(true);
                            add->setCompletionBlock(std::move(done));
                            return add;
                        }},
                       {{QStringLiteral("加载用药历史失败"),
                         [](const MedicineHistoryModel& d) { return dayBefore(d.medicineTokenTime); },
                         [this](const QString& day, History::Ok ok, History::Done fail) {
                             // m_formId is read when a load starts, not at construction, so an id
                             // set afterwards is still used.
                             queryDataWithRecordId(m_formId, day, std::move(ok), std::move(fail));
                         },
                         [](const QString& userId, const QList<MedicineHistoryModel>& days) { medicinecache::replaceHistory(userId, days); }},
                        [](const QString& userId) { return medicinecache::history(userId); },
                        [] { return medicinecache::today(); }},
                       parent) {}

// The form id is accepted but plays no part: the history is queried by date alone.
void TakeMedicineHistoryViewController::queryDataWithRecordId(const QString&, const QString& date,
                                                              medicine::service::RecordBlock<medicine::service::HistoryPage> success,
                                                              medicine::service::FailBlock failure) {
    medicine::service::queryHistory(date, std::move(success), std::move(failure));
}

// Calendar arithmetic crosses month and year ends, so "2024-03-01" gives "2024-02-29". Text that
// is not a valid date gives an empty string.
QString TakeMedicineHistoryViewController::dayBefore(const QString& oldest) {
    const QDate d = QDate::fromString(oldest, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Cuts by position and so relies on the "yyyy-MM-dd" layout: "2024-03-05" becomes "03月05日", with
// the zeros kept. Anything shorter than ten characters gives an empty title.
QString TakeMedicineHistoryViewController::monthDayTitle(const QString& day) {
    if (day.size() < 10) return QString();
    return platform::cformat("%@月%@日", day.mid(5, 2), day.mid(8, 2));
}

int TakeMedicineHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return hasDay(section) ? int(m_days.at(section).medicineList.size()) : 0;
}

QString TakeMedicineHistoryViewController::dayTitle(int section) const {
    // Unlike the row functions this does not test hasDay, so the section must exist.
    return monthDayTitle(m_days.at(section).medicineTokenTime);
}

platform::TableViewCell* TakeMedicineHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (!hasDay(ip.section)) return nullptr;
    MedicineHistoryModel& day = m_days[ip.section];
    if (ip.row < 0 || ip.row >= day.medicineList.size()) return nullptr;
    MedicineDetailModel& record = day.medicineList[ip.row];
    // Stored in the record itself, hence the non-const references into m_days. A day "2024-03-05"
    // and a time "08:00" give "2024-03-05 08:00"; recomputing it on each call keeps it in step
    // with both parts.
    record.medicineTokenDateAndTime = platform::cformat("%@ %@", day.medicineTokenTime, record.medicineTokenTime);
    // The lambda refers to the record inside m_days, so it has to run before that list changes.
    return timelineCell(table, ip, int(day.medicineList.size()), [&record](HistoryTableViewCell* cell) {
        cell->setMedicineModel(record);
    });
}
