/*
 * Stores a user's peak-flow data in the local database: the last value, a day's summary, the
 * history days and the readings. Writing means replacing: the user's old rows are deleted, then
 * new rows stamped with the user's id are saved. The synchronous forms do both steps in one
 * transaction, while the background forms insert on a global queue and report back on the main
 * queue. Reads select by the same id, so a row saved without its stamp would not be found again.
 */
#include "pef/PEFCache.h"

#include "core/model/Store.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"

#include <QPointer>

namespace pefcache {

namespace {
const QString kByUser = QStringLiteral("currentUserId = ?");
const QString kByUserAndDay = QStringLiteral("currentUserId = ? AND saveDate = ?");
// Rows come back in the order they were inserted, which keeps the order of the saved list.
const QString kInOrder = QStringLiteral("rowid ASC");
}

QString today() {
    // The day depends on the app's time zone, not UTC: 23:30 UTC on May 1 is already May 2 at
    // UTC+8.
    return platform::Clock::now().toTimeZone(platform::Clock::timeZone()).toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<qint64> lastPef(const QString& userId) {
    if (userId.isEmpty()) return std::nullopt;
    // The newest row wins if the user should have more than one.
    auto row = model::Store::first<LastPefModel>(kByUser, {userId}, QStringLiteral("rowid DESC"));
    if (!row) return std::nullopt;
    return row->value.lastPef;
}

bool saveLastPef(const QString& userId, qint64 value) {
    if (userId.isEmpty()) return false;
    bool ok = false;
    model::Store::inTransaction([&] {
        model::Store::removeWhere<LastPefModel>(kByUser, {userId});
        LastPefModel m;
        m.currentUserId = userId;
        m.lastPef = value;
        // The result tells whether the save worked; the delete before it is not reported.
        ok = model::Store::save(m);
    });
    return ok;
}

std::optional<DailyPEFList> dailyList(const QString& userId) {
    if (userId.isEmpty()) return std::nullopt;
    auto row = model::Store::first<DailyPEFList>(kByUser, {userId});
    if (!row) return std::nullopt;
    return row->value;
}

bool replaceDailyList(const QString& userId, DailyPEFList summary, const QString& saveDate) {
    if (userId.isEmpty()) return false;
    summary.currentUserId = userId;
    summary.saveDate = saveDate;
    bool ok = false;
    model::Store::inTransaction([&] {
        model::Store::removeWhere<DailyPEFList>(kByUser, {userId});
        ok = model::Store::save(summary);
    });
    return ok;
}

QList<PEFHistoryModel> history(const QString& userId) {
    if (userId.isEmpty()) return {};
    return model::Store::search<PEFHistoryModel>(kByUser, {userId}, kInOrder);
}

// Changes the list in place, which is the callers' own copy because they take it by value.
static void stamp(QList<PEFHistoryModel>& days, const QString& userId) {
    for (auto& d : days) d.currentUserId = userId;
}

bool replaceHistoryNow(const QString& userId, QList<PEFHistoryModel> days) {
    if (userId.isEmpty()) return false;
    stamp(days, userId);
    bool ok = false;
    model::Store::inTransaction([&] {
        model::Store::removeWhere<PEFHistoryModel>(kByUser, {userId});
        ok = model::Store::saveAll(days);
    });
    return ok;
}

void replaceHistory(const QString& userId, QList<PEFHistoryModel> days, std::function<void()> done) {
    if (userId.isEmpty()) return;
    stamp(days, userId);
    // The delete runs on the calling thread, before the insert is queued, so history() can return
    // an empty list until the background insert is done.
    model::Store::removeWhere<PEFHistoryModel>(kByUser, {userId});
    // Resolve the shared store on this thread (it follows the home folder), then insert in the background.
    model::TableStore* store = &model::Store::shared();
    KQUtils::executeGlobalQueue([store, days = std::move(days), done = std::move(done)] {
        store->saveAll(days);
        if (done) KQUtils::executeMainQueue(done);
    });
}

QList<HealthPEFModel> readings(const QString& userId, const QString& saveDate) {
    if (userId.isEmpty()) return {};
    return model::Store::search<HealthPEFModel>(kByUserAndDay, {userId, saveDate}, kInOrder);
}

bool replaceReadingsNow(const QString& userId, QList<HealthPEFModel> list, const QString& saveDate) {
    if (userId.isEmpty()) return false;
    for (auto& m : list) {
        m.currentUserId = userId;
        m.saveDate = saveDate;
    }
    bool ok = false;
    model::Store::inTransaction([&] {
        // Deletes by user alone, not by day, so readings of earlier days go too.
        model::Store::removeWhere<HealthPEFModel>(kByUser, {userId});
        ok = model::Store::saveAll(list);
    });
    return ok;
}

void replaceReadings(const QString& userId, QList<HealthPEFModel> list, const QString& saveDate,
                     std::function<void(QList<HealthPEFModel>)> done) {
    model::TableStore* store = &model::Store::shared();
    // The lambda is mutable because it stamps its own captured list.
    KQUtils::executeGlobalQueue([store, userId, list = std::move(list), saveDate, done = std::move(done)]() mutable {
        for (auto& m : list) {
            m.currentUserId = userId;
            m.saveDate = saveDate;
        }
        if (!userId.isEmpty()) {
            store->removeWhere<HealthPEFModel>(kByUser, {userId});
            store->saveAll(list);
        }
        // The list is copied into the second lambda, since the first one may be gone when the main
        // queue gets to it.
        if (done) KQUtils::executeMainQueue([done, list] { done(list); });
    });
}

} // namespace pefcache
