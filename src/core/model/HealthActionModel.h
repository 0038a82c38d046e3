#pragma once
// One action of a plan task: the unit the user performs and that is reported to the server. Also the
// submission of an action: written to the offline queue first, then sent (see CachedActionModel).
#include "core/model/Model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <functional>
#include <memory>

struct HealthActionModel {
    QString currentUserId;
    QString recoveryPlanStreamFormId;
    QString asthmaPlanDailyDataId;
    QString planId;
    QString taskId;
    QString actionGroupId;
    QString actionId;
    QString actionContent;
    qint64 actionNum = 0;
    qint64 actionTotalNum = 0;
    qint64 actionOrder = 0;
    qint64 actionType = 0;
    qint64 actionKsCorn = 0;
    qint64 actionKsExp = 0;
    QString actionLinkUrl;
    qint64 actionInterval = 0;
    qint64 actionPromptType = 0;
    QString actionPromptUrl;
    QString actionPromptDescription;
    bool isDisappear = false;
    bool isProgress = false;
    bool done = false;
    bool isFirst = false;
    QString extraMedicineId;
    QString actionValue;   // null when the action carries no answer
    // Set locally: the action is queued on the device but the server has not confirmed it yet.
    bool pending = false;

    static const model::ModelTable<HealthActionModel>& table();

    // Success: called once, with the action safely in the queue, before anything is sent.
    // Failure: at most once, with the request's failure object, or null when the server refused the
    // action (a reply of one refused entry). Accepted: with the id of each action the server confirmed.
    // Finished: when the request has ended, either way.
    using SuccessBlock = std::function<void()>;
    using FailureBlock = std::function<void(const QJsonValue&)>;
    using AcceptedBlock = std::function<void(const QString& actionId)>;
    using FinishedBlock = std::function<void()>;

    // NO while the task's last report is fewer than actionInterval seconds ago.
    static bool canSubmitAction(const HealthActionModel& action);
    // Stores the interval time, queues the action and sends it. When the queue cannot be written,
    // the failure block runs (with null) and nothing is sent: no action is shown done that could be lost.
    static void submitAction(const std::shared_ptr<HealthActionModel>& action, SuccessBlock success,
                             FailureBlock failure, AcceptedBlock accepted = nullptr);
    // Sends a ready body (success first, at once).
    static void uploadSubmitAction(const QJsonObject& body, SuccessBlock success, FailureBlock failure,
                                   AcceptedBlock accepted = nullptr, FinishedBlock finished = nullptr);
    // Asks the server for the user's asthma index again after an action; no screen shows that
    // answer, so nothing is posted.
    static void queryAsthmaIndex();
};
Q_DECLARE_METATYPE(HealthActionModel)
