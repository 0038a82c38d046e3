#pragma once
// A plan task's action, as far as the record screens use it: the plan form it belongs to, and its
// submission (recorded locally, queued and uploaded by the health-plan subsystem).
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class HealthActionModel {
public:
    QString recoveryPlanStreamFormId;
    QJsonObject fields;   // the task's own fields, passed on untouched

    using SuccessBlock = std::function<void()>;
    using FailureBlock = std::function<void()>;
    // Queues the action for upload; returns at once. Until the plan subsystem's upload is built in,
    // queued actions wait in pendingActions() and no block is called.
    static void submitAction(const std::shared_ptr<HealthActionModel>& action, SuccessBlock success, FailureBlock failure);
    static QList<std::shared_ptr<HealthActionModel>> pendingActions();
    static void clearPendingActions();
};
