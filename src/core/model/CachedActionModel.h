#pragma once
// The offline queue of plan-task actions: every reported action is a row until the server confirms
// it. Rows are sent again, merged by task, at each flush (after a login, when the network returns);
// the sixth flush that finds a row drops it and tells the user.
#include "core/model/HealthActionModel.h"
#include "core/request/HealthActionRequests.h"
#include "core/model/Model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct CachedActionModel {
    QString currentUserId;
    QString recoveryPlanStreamFormId;
    QString planId;
    QString taskId;
    QString actionGroupId;
    QString actionId;
    QString actionContent;
    qint64 actionNum = 0;
    qint64 actionOrder = 0;
    qint64 actionInterval = 0;
    qint64 actionType = 0;
    qint64 actionKsCorn = 0;
    qint64 actionKsExp = 0;
    qint64 retryCount = 0;
    QString actionValue;

    static const model::ModelTable<CachedActionModel>& table();

    static constexpr int kMaxFlushes = 6;   // the flush that brings a row to this count drops it

    // A new, unsaved row for the logged-in user.
    static CachedActionModel getCachedActionModelFromActionModel(const HealthActionModel& action);
    static bool canSubmitCachedAction(const CachedActionModel& row);
    // Merges and sends the rows (stored or not); an empty list does nothing.
    static void submitActionList(const QList<CachedActionModel>& rows, healthaction::SuccessBlock success,
                                 healthaction::FailureBlock failure);
    // Returns at once; the logged-in user's queue is counted, pruned and sent in the background.
    // Flushes never overlap: one asked for while another runs follows it.
    static void submitAllCachedAction();
    // A flush is counting, sending or waiting for its replies.
    static bool isFlushing();

    // The counting and pruning step of a flush, in one transaction: the rows to send, grouped by plan
    // service in first-seen order, and the number of rows dropped. Exposed for tests and benchmarks.
    struct FlushPlan {
        QList<QList<CachedActionModel>> batches;
        int dropped = 0;
    };
    static FlushPlan prepareFlush(const QString& userId);
};

// The request body of a report.
namespace SubmitActionModel {
QJsonObject getSubmitActionModelFromActionModel(const HealthActionModel& action);
QJsonObject getSubmitActionModelFromCacheActionModel(const CachedActionModel& row);
// Merged by task in first-seen order; nullopt for an empty list.
std::optional<QJsonObject> getSubmitActionModelFromCacheActionModelList(const QList<CachedActionModel>& rows);
} // namespace SubmitActionModel

// The interval rule shared by actions and rows.
namespace plan {
// The time of a task's last report is kept per user: one user's report never holds back another's.
QString intervalKey(const QString& userId, const QString& taskId);
bool canSubmitWithInterval(qint64 actionInterval, const QString& taskId);
// What a flush tells the user when rows were given up (empty when none).
QString droppedActionsMessage(int dropped);
// What a report that could neither be queued nor sent tells the user.
QString unqueuedActionMessage();
} // namespace plan
