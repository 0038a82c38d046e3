/*
 * Reads and replaces cached rows for one user at a time. Reads return rows in ascending rowid
 * order. Each replace stamps the rows it was given and passes them to replaceRows, which deletes
 * at once but inserts later, so a read in between can miss the new rows. A caller that depends on
 * them should wait for done.
 */
#include "symptoms/SymptomCache.h"

#include "core/model/Store.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"

namespace symptomcache {

namespace {
const QString kByUser = QStringLiteral("currentUserId = ?");
const QString kByUserAndDay = QStringLiteral("currentUserId = ? AND saveDate = ?");
const QString kInOrder = QStringLiteral("rowid ASC");

// Deletes the user's rows now, inserts the list in the background.
template <typename T>
void replaceRows(const QString& userId, QList<T> rows, std::function<void()> done) {
    // Returns without calling done, so a caller must not count on the callback when the user id is
    // empty.
    if (userId.isEmpty()) return;
    model::Store::removeWhere<T>(kByUser, {userId});
    // Resolve the shared store on this thread (it follows the home folder), then insert in the background.
    model::TableStore* store = &model::Store::shared();
    KQUtils::executeGlobalQueue([store, rows = std::move(rows), done = std::move(done)] {
        store->saveAll(rows);
        if (done) KQUtils::executeMainQueue(done);
    });
}
} // namespace

QString today() {
    // The zone decides the day: 23:30 UTC is already the next date at UTC+8.
    return platform::Clock::now().toTimeZone(platform::Clock::timeZone()).toString(QStringLiteral("yyyy-MM-dd"));
}

QList<SymptomRecordModel> dayRecords(const QString& userId, const QString& saveDate) {
    if (userId.isEmpty()) return {};
    return model::Store::search<SymptomRecordModel>(kByUserAndDay, {userId, saveDate}, kInOrder);
}

void replaceDayRecords(const QString& userId, QList<SymptomRecordModel> records, const QString& saveDate,
                       std::function<void()> done) {
    // dayRecords matches on both fields, so an unstamped row would never be found again.
    for (auto& r : records) {
        r.currentUserId = userId;
        r.saveDate = saveDate;
    }
    replaceRows(userId, std::move(records), std::move(done));
}

QList<SymptomHistoryModel> history(const QString& userId) {
    if (userId.isEmpty()) return {};
    return model::Store::search<SymptomHistoryModel>(kByUser, {userId}, kInOrder);
}

void replaceHistory(const QString& userId, QList<SymptomHistoryModel> days, std::function<void()> done) {
    for (auto& d : days) d.currentUserId = userId;
    replaceRows(userId, std::move(days), std::move(done));
}

QList<HealthAcuteAttackModel> attacks(const QString& userId, const QString& saveDate) {
    if (userId.isEmpty()) return {};
    return model::Store::search<HealthAcuteAttackModel>(kByUserAndDay, {userId, saveDate}, kInOrder);
}

void replaceAttacks(const QString& userId, QList<HealthAcuteAttackModel> records, const QString& saveDate,
                    std::function<void()> done) {
    for (auto& r : records) {
        r.currentUserId = userId;
        r.saveDate = saveDate;
    }
    replaceRows(userId, std::move(records), std::move(done));
}

} // namespace symptomcache
