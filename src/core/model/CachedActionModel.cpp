/*
 * Stores reported plan-task actions as rows, builds the request bodies that report them, and
 * resends the stored rows in flushes. A flush raises the retry counts and groups the rows on a
 * background queue, then goes to the main queue to send one request per group. When the last
 * request has called back, the flush either ends or starts again if another was asked for
 * meanwhile. That hand-over rests on one shared, mutex-guarded state, so each path through a flush
 * has to reach finishFlush, or later requests would only be noted and not run.
 */
#include "core/model/CachedActionModel.h"
#include "core/request/HealthActionRequests.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"

#include <QHash>
#include <QJsonArray>
#include <memory>
#include <mutex>

namespace {
// Without a value the "values" key is left out altogether, not sent as an empty array.
QJsonObject entryFor(const QString& taskId, const QString& actionId, const QString& value, bool withValue) {
    QJsonObject e{{QStringLiteral("taskId"), taskId}, {QStringLiteral("actionIdList"), QJsonArray{actionId}}};
    if (withValue) e.insert(QStringLiteral("values"), QJsonArray{value});
    return e;
}

// Only a null value drops "values"; an empty but non-null string is sent as [""].
QJsonObject oneEntryBody(const QString& formId, const QString& taskId, const QString& actionId, const QString& value) {
    return QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), formId},
                       {QStringLiteral("userRecoveryPlanList"),
                        QJsonArray{entryFor(taskId, actionId, value, !value.isNull())}}};
}

// One flush at a time: a flush asked for while another runs is run after it.
struct FlushState {
    std::mutex lock;
    bool running = false;
    // A flag, not a count: three requests made during one flush lead to a single follow-up flush.
    bool again = false;
};
FlushState& flushState() {
    static FlushState s;
    return s;
}
void runFlush(const QString& userId);
// Ends the flush or starts the follow-up. On a follow-up, running stays true, so a request
// arriving between the two flushes is still noted instead of starting a second one alongside. The
// mutex is released before runFlush is called.
void finishFlush() {
    FlushState& s = flushState();
    {
        std::lock_guard<std::mutex> l(s.lock);
        if (!s.again) {
            s.running = false;
            return;
        }
        s.again = false;
    }
    // The user is read afresh, so the follow-up serves whoever is logged in now, not the user of
    // the flush that just ended.
    runFlush(KQUtils::currentUserId());
}
// The user is read on the main thread; the rows are counted and pruned on a background queue.
void runFlush(const QString& userId) {
    KQUtils::executeGlobalQueue([userId] {
        // An empty user id gives an empty plan, which still passes through finishFlush below and
        // so clears the running state.
        const CachedActionModel::FlushPlan work =
            userId.isEmpty() ? CachedActionModel::FlushPlan{} : CachedActionModel::prepareFlush(userId);
        KQUtils::executeMainQueue([work] {
            // Given-up rows are never dropped silently.
            if (work.dropped > 0) KQUtils::showHudInfo(plan::droppedActionsMessage(work.dropped));
            if (work.batches.isEmpty()) {
                finishFlush();
                return;
            }
            // Set to the full number of batches before the first send, so a reply that comes back
            // early cannot bring it to zero while other batches are still unsent. The callbacks
            // share it because they outlive this block.
            auto remaining = std::make_shared<int>(int(work.batches.size()));
            for (const QList<CachedActionModel>& batch : work.batches) {
                const auto body = SubmitActionModel::getSubmitActionModelFromCacheActionModelList(batch);
                // A batch without a body is counted as finished, since no reply will ever count it
                // down.
                if (!body) { if (--*remaining == 0) finishFlush(); continue; }
                healthaction::uploadSubmitAction(*body, nullptr, nullptr, nullptr, [remaining] {
                    if (--*remaining == 0) finishFlush();
                });
            }
        });
    });
}
} // namespace

const model::ModelTable<CachedActionModel>& CachedActionModel::table() {
    using M = CachedActionModel;
    static const model::ModelTable<M> t{"CachedActionModelTable", "", {
        model::field("currentUserId", &M::currentUserId),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("planId", &M::planId),
        model::field("taskId", &M::taskId),
        model::field("actionGroupId", &M::actionGroupId),
        model::field("actionId", &M::actionId),
        model::field("actionContent", &M::actionContent),
        model::field("actionNum", &M::actionNum),
        model::field("actionOrder", &M::actionOrder),
        model::field("actionInterval", &M::actionInterval),
        model::field("actionType", &M::actionType),
        model::field("actionKsCorn", &M::actionKsCorn),
        model::field("actionKsExp", &M::actionKsExp),
        model::field("retryCount", &M::retryCount),
        model::field("actionValue", &M::actionValue),
    }, {"currentUserId"}};
    return t;
}

// Copies the action under the user logged in at this moment; the retry count starts at 0 because
// no flush has met the row yet.
CachedActionModel CachedActionModel::getCachedActionModelFromActionModel(const HealthActionModel& a) {
    CachedActionModel r;
    r.currentUserId = KQUtils::currentUserId();
    r.recoveryPlanStreamFormId = a.recoveryPlanStreamFormId;
    r.planId = a.planId;
    r.taskId = a.taskId;
    r.actionGroupId = a.actionGroupId;
    r.actionId = a.actionId;
    r.actionContent = a.actionContent;
    r.actionNum = a.actionNum;
    r.actionOrder = a.actionOrder;
    r.actionInterval = a.actionInterval;
    r.actionType = a.actionType;
    r.actionKsCorn = a.actionKsCorn;
    r.actionKsExp = a.actionKsExp;
    r.retryCount = 0;
    r.actionValue = a.actionValue;
    return r;
}

bool CachedActionModel::canSubmitCachedAction(const CachedActionModel& row) {
    return plan::canSubmitWithInterval(row.actionInterval, row.taskId);
}

void CachedActionModel::submitActionList(const QList<CachedActionModel>& rows, healthaction::SuccessBlock success,
                                         healthaction::FailureBlock failure) {
    const auto body = SubmitActionModel::getSubmitActionModelFromCacheActionModelList(rows);
    // Neither callback runs for an empty list, so a caller must not wait for one.
    if (!body) return;
    healthaction::uploadSubmitAction(*body, std::move(success), std::move(failure));
}

// Raises the count of each of the user's rows, then either deletes the row or puts it in a batch.
// Batched rows stay in the store: the count goes up for being picked for sending, whatever the
// reply turns out to be.
CachedActionModel::FlushPlan CachedActionModel::prepareFlush(const QString& userId) {
    FlushPlan plan;
    if (userId.isEmpty()) return plan;
    QHash<QString, int> batchOfPlan;
    // Counting and pruning in one transaction: a kill half-way leaves the queue as it was.
    model::Store::inTransaction([&] {
        const QList<model::Row<CachedActionModel>> rows =
            model::Store::searchRows<CachedActionModel>(QStringLiteral("currentUserId = ?"), {userId});
        for (model::Row<CachedActionModel> row : rows) {
            row.value.retryCount += 1;
            // With the limit at 6, a stored count of 4 becomes 5 and the row is sent once more; a
            // stored 5 becomes 6 and the row is deleted unsent.
            if (row.value.retryCount >= kMaxFlushes) {
                model::Store::removeRow<CachedActionModel>(row.rowId);
                ++plan.dropped;
                continue;
            }
            // The new count is stored before anything is sent, so an attempt cut short by the app
            // closing still counts.
            model::Store::updateRow(row.rowId, row.value);
            // Rows of different plan services are sent each under their own.
            auto it = batchOfPlan.constFind(row.value.recoveryPlanStreamFormId);
            // The hash holds positions in plan.batches. Rows with form ids A, B, A give the
            // batches [first, third] and [second].
            if (it == batchOfPlan.constEnd()) {
                it = batchOfPlan.insert(row.value.recoveryPlanStreamFormId, int(plan.batches.size()));
                plan.batches.append(QList<CachedActionModel>());
            }
            plan.batches[*it].append(row.value);
        }
    });
    return plan;
}

// A snapshot taken under the lock; the state may change as soon as this returns.
bool CachedActionModel::isFlushing() {
    FlushState& s = flushState();
    std::lock_guard<std::mutex> l(s.lock);
    return s.running;
}

void CachedActionModel::submitAllCachedAction() {
    if (KQUtils::currentUserId().isEmpty()) return;
    FlushState& s = flushState();
    {
        std::lock_guard<std::mutex> l(s.lock);
        if (s.running) {
            s.again = true;
            return;
        }
        // Set under the same lock as the test above, so of two simultaneous callers only one
        // starts a flush.
        s.running = true;
    }
    runFlush(KQUtils::currentUserId());
}

namespace SubmitActionModel {

QJsonObject getSubmitActionModelFromActionModel(const HealthActionModel& a) {
    return oneEntryBody(a.recoveryPlanStreamFormId, a.taskId, a.actionId, a.actionValue);
}

QJsonObject getSubmitActionModelFromCacheActionModel(const CachedActionModel& r) {
    return oneEntryBody(r.recoveryPlanStreamFormId, r.taskId, r.actionId, r.actionValue);
}

// A single row takes the one-entry form, which may lack "values". Several rows are merged by task:
// (T1, a, "5"), (T2, b, null), (T1, c, null) become T1 with ids [a, c] and values ["5", ""], then
// T2 with [b] and [""].
std::optional<QJsonObject> getSubmitActionModelFromCacheActionModelList(const QList<CachedActionModel>& rows) {
    if (rows.isEmpty()) return std::nullopt;
    if (rows.size() == 1) return getSubmitActionModelFromCacheActionModel(rows.first());
    struct Entry {
        QString taskId;
        QJsonArray ids, values;
    };
    std::vector<Entry> entries;
    QHash<QString, size_t> indexOfTask;
    indexOfTask.reserve(rows.size());
    for (const CachedActionModel& r : rows) {
        // A null value becomes an empty string so that ids and values keep the same length and
        // match by position.
        const QString value = r.actionValue.isNull() ? QStringLiteral("") : r.actionValue;
        auto it = indexOfTask.constFind(r.taskId);
        if (it == indexOfTask.constEnd()) {
            it = indexOfTask.insert(r.taskId, entries.size());
            entries.push_back({r.taskId, {}, {}});
        }
        // Taken only after the push_back above, which may move the vector's elements and would
        // leave an earlier reference dangling.
        Entry& e = entries[*it];
        e.ids.append(r.actionId);
        e.values.append(value);
    }
    QJsonArray list;
    for (const Entry& e : entries) {
        list.append(QJsonObject{{QStringLiteral("taskId"), e.taskId},
                                {QStringLiteral("actionIdList"), e.ids},
                                {QStringLiteral("values"), e.values}});
    }
    // The first row's form id stands for the whole list, so all rows must share it. prepareFlush
    // ensures this by its grouping; other callers must see to it themselves.
    return QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), rows.first().recoveryPlanStreamFormId},
                       {QStringLiteral("userRecoveryPlanList"), list}};
}

} // namespace SubmitActionModel

namespace plan {
QString unqueuedActionMessage() { return QStringLiteral("本机存储空间不足，这次任务记录未能保存，请稍后重试"); }

QString droppedActionsMessage(int dropped) {
    if (dropped <= 0) return {};
    return QStringLiteral("有%1项任务记录多次上传失败，已无法提交").arg(dropped);
}
} // namespace plan
