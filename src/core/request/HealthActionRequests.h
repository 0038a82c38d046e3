#pragma once
// The submission of a plan task's action: written to the offline queue first (CachedActionModel),
// then sent; and the requests that follow an accepted one.
#include "core/model/HealthActionModel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

namespace healthaction {

// Success: called once, with the action safely in the queue, before anything is sent.
// Failure: at most once, with the request's failure object, or null when the server refused the
// action (a reply of one refused entry). Accepted: with the id of each action the server confirmed.
// Finished: when the request has ended, either way.
using SuccessBlock = std::function<void()>;
using FailureBlock = std::function<void(const QJsonValue&)>;
using AcceptedBlock = std::function<void(const QString& actionId)>;
using FinishedBlock = std::function<void()>;

// NO while the task's last report is fewer than actionInterval seconds ago.
bool canSubmitAction(const HealthActionModel& action);
// Stores the interval time, queues the action and sends it. When the queue cannot be written,
// the failure block runs (with null) and nothing is sent: no action is shown done that could be lost.
void submitAction(const std::shared_ptr<HealthActionModel>& action, SuccessBlock success,
                  FailureBlock failure, AcceptedBlock accepted = nullptr);
// Sends a ready body (success first, at once).
void uploadSubmitAction(const QJsonObject& body, SuccessBlock success, FailureBlock failure,
                        AcceptedBlock accepted = nullptr, FinishedBlock finished = nullptr);
// Asks the server for the user's asthma index again after an action; no screen shows that
// answer, so nothing is posted.
void queryAsthmaIndex();

} // namespace healthaction
