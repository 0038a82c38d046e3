/*
 * Reads and replaces the medicine tables of the local store. The per-user replace functions stamp
 * the rows with the user id and pass them to one template, which deletes the old rows on the
 * calling thread and saves the new ones on a background queue. A read made between the two steps
 * can therefore come back empty. The catalogue is swapped on the calling thread inside one
 * transaction instead.
 */
#include "medicine/MedicineCache.h"

#include "core/model/Store.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"

namespace medicinecache {

namespace {
const QString kByUser = QStringLiteral("currentUserId = ?");
// With ascending rowids the rows normally come back in the order they were inserted.
const QString kInOrder = QStringLiteral("rowid ASC");

// Deletes the user's rows now and inserts the list on a background queue.
template <typename T> void replaceAsync(const QString& userId, QList<T> list, std::function<void()> done) {
    // Without a user the call ends here and `done` is never run, so a caller must not wait for it.
    if (userId.isEmpty()) return;
    model::Store::removeWhere<T>(kByUser, {userId});
    model::TableStore* store = &model::Store::shared();
    KQUtils::executeGlobalQueue([store, list = std::move(list), done = std::move(done)] {
        store->saveAll(list);
        if (done) KQUtils::executeMainQueue(done);
    });
}
} // namespace

QString today() {
    // The zone is converted before the day is cut out: 16:30 UTC on the 1st is already the 2nd in
    // a zone at UTC+8.
    return platform::Clock::now().toTimeZone(platform::Clock::timeZone()).toString(QStringLiteral("yyyy-MM-dd"));
}

QList<TakeMedicinePlanModel> plans(const QString& userId) {
    if (userId.isEmpty()) return {};
    return model::Store::search<TakeMedicinePlanModel>(kByUser, {userId}, kInOrder);
}

void replacePlans(const QString& userId, QList<TakeMedicinePlanModel> list, std::function<void()> done) {
    for (auto& m : list) m.currentUserId = userId;
    replaceAsync(userId, std::move(list), std::move(done));
}

QList<DailyTokenMedicineModel> daily(const QString& userId, const QString& saveDate) {
    if (userId.isEmpty()) return {};
    return model::Store::search<DailyTokenMedicineModel>(QStringLiteral("currentUserId = ? AND saveDate = ?"),
                                                         {userId, saveDate}, kInOrder);
}

void replaceDaily(const QString& userId, QList<DailyTokenMedicineModel> groups, const QString& saveDate,
                  std::function<void()> done) {
    for (auto& g : groups) {
        g.currentUserId = userId;
        g.saveDate = saveDate;
    }
    // The delete goes by user alone, so saving the groups of one date also removes those the user
    // had for other dates.
    replaceAsync(userId, std::move(groups), std::move(done));
}

QList<MedicineHistoryModel> history(const QString& userId) {
    if (userId.isEmpty()) return {};
    return model::Store::search<MedicineHistoryModel>(kByUser, {userId}, kInOrder);
}

void replaceHistory(const QString& userId, QList<MedicineHistoryModel> days, std::function<void()> done) {
    for (auto& d : days) d.currentUserId = userId;
    replaceAsync(userId, std::move(days), std::move(done));
}

std::optional<MedicineBaseInfoWarehouseModel> catalogue() {
    auto row = model::Store::first<MedicineBaseInfoWarehouseModel>();
    if (!row) return std::nullopt;
    return row->value;
}

bool replaceCatalogue(const MedicineBaseInfoWarehouseModel& c) {
    bool ok = false;
    // Emptying the table first keeps it at one row, which catalogue() relies on when it takes the
    // first.
    model::Store::inTransaction([&] {
        model::Store::removeWhere<MedicineBaseInfoWarehouseModel>();
        ok = model::Store::save(c);
    });
    return ok;
}

} // namespace medicinecache
