/*
 * Keeps submitted actions, in order of submission, in one process-wide list guarded by a mutex.
 */
#include "plan/HealthActionModel.h"

#include <mutex>

namespace {
std::mutex g_lock;
QList<std::shared_ptr<HealthActionModel>>& pending() {
    static QList<std::shared_ptr<HealthActionModel>> list;
    return list;
}
} // namespace

void HealthActionModel::submitAction(const std::shared_ptr<HealthActionModel>& action, SuccessBlock, FailureBlock) {
    if (!action) return;
    std::lock_guard<std::mutex> l(g_lock);
    pending().append(action);
}

// The list is copied under the lock, so callers can walk it while others submit; the actions
// themselves stay shared.
QList<std::shared_ptr<HealthActionModel>> HealthActionModel::pendingActions() {
    std::lock_guard<std::mutex> l(g_lock);
    return pending();
}

void HealthActionModel::clearPendingActions() {
    std::lock_guard<std::mutex> l(g_lock);
    pending().clear();
}
