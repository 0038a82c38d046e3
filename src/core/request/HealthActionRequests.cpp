/*
 * Reports a plan task's action to the server and limits how soon the same task may be reported
 * again. A submission stores the time, puts a row in the offline queue and then sends the body;
 * the row leaves the queue only when the reply confirms its action. A row whose send fails or is
 * refused therefore stays queued. Each confirmed action also asks for the asthma index again and
 * tells the rest of the app through a notification.
 */
#include "core/request/HealthActionRequests.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/CachedActionModel.h"
#include "core/model/HealthActionNotifications.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/storage/KQKeyValueStore.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Notify.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <cmath>

namespace plan {

// User "12" with task "3" gives "planTaskInterval:2:12:3", while user "1" with task "2:3" gives
// "planTaskInterval:1:1:2:3". The two-argument arg() fills both places in one pass, so a "%3"
// inside a user id is not replaced.
QString intervalKey(const QString& userId, const QString& taskId) {
    // Both parts are sized so that no two (user, task) pairs share a key.
    return QStringLiteral("planTaskInterval:%1:%2:%3").arg(userId.size()).arg(userId, taskId);
}

// A task without an interval, without an id or without a stored time is not held back.
bool canSubmitWithInterval(qint64 actionInterval, const QString& taskId) {
    if (actionInterval <= 0 || taskId.isEmpty()) return true;
    const std::optional<double> last =
        KQKeyValueStore::sharedInstance().getNumberById(intervalKey(KQUtils::currentUserId(), taskId));
    if (!last) return true;
    // Fractions are dropped before comparing: with an interval of 60 and a report at 1000, the
    // time 1059.9 counts as 59 and is refused, 1060 is let through.
    const double elapsed = std::trunc(platform::Clock::secondsSince1970() - *last);
    return elapsed >= double(actionInterval);
}

} // namespace plan

namespace healthaction {

bool canSubmitAction(const HealthActionModel& action) {
    return plan::canSubmitWithInterval(action.actionInterval, action.taskId);
}

void submitAction(const std::shared_ptr<HealthActionModel>& action, SuccessBlock success, FailureBlock failure,
                  AcceptedBlock accepted) {
    if (!action) return;
    // The interval runs from the submission, not from the server's answer, so a send that fails
    // later has still started it.
    if (action->actionInterval > 0) {
        KQKeyValueStore::sharedInstance().putNumber(std::trunc(platform::Clock::secondsSince1970()),
                                                    plan::intervalKey(KQUtils::currentUserId(), action->taskId));
    }
    const QJsonObject body = SubmitActionModel::getSubmitActionModelFromActionModel(*action);
    // One statement: the row is either whole in the file or absent, also when the app is killed here.
    const qint64 rowId = model::Store::insert(CachedActionModel::getCachedActionModelFromActionModel(*action));
    if (rowId <= 0) {
        // Nothing could be queued (the disk is full): the report goes out all the same and counts
        // as done once the server has it; a send that fails is lost, and the user is told so.
        qWarning("plan: the action %s could not be queued; sending it without a local copy", qPrintable(action->actionId));
        // The success block is held back here, since uploadSubmitAction would run it before
        // sending. It runs from the accepted block instead, once the server has confirmed the
        // action.
        uploadSubmitAction(
            body, nullptr,
            [failure](const QJsonValue& reply) {
                KQUtils::showHudInfo(plan::unqueuedActionMessage());
                if (failure) failure(reply);
            },
            [success, accepted](const QString& actionId) {
                if (success) success();
                if (accepted) accepted(actionId);
            });
        return;
    }
    // With the row stored, success may run at once: it means "queued", not "confirmed by the
    // server".
    uploadSubmitAction(body, std::move(success), std::move(failure), std::move(accepted));
}

void uploadSubmitAction(const QJsonObject& body, SuccessBlock success, FailureBlock failure,
                        AcceptedBlock accepted, FinishedBlock finished) {
    if (success) success();
    auto api = KQNetWorkApi::create(body, KQWebHost::executeRecoveryActionUrl(), QStringLiteral("执行哮喘管理"));
    api->setRequestMethod(QRNRequestMethodPut);
    api->requestWithSuccessBlock(
        [failure, accepted, finished](const QJsonValue& data) {
            // Runs the finished block on every way out of this handler, including the early return
            // for a reply that is not an array. Such a reply calls neither failure nor accepted,
            // and the queued row stays.
            const auto end = qScopeGuard([&finished] { if (finished) finished(); });
            if (!data.isArray()) return;
            const QJsonArray entries = data.toArray();
            const QString userId = KQUtils::currentUserId();
            QString content;
            for (const QJsonValue& v : entries) {
                const QJsonObject entry = v.toObject();
                bool ok = false;
                model::boolFromJson(entry.value(QStringLiteral("success")), ok);
                QString actionId;
                model::stringFromJson(entry.value(QStringLiteral("actionId")), actionId);
                QString text;
                model::stringFromJson(entry.value(QStringLiteral("content")), text);
                if (ok) {
                    queryAsthmaIndex();
                    // The row is matched by user and action together, so both ids must be known
                    // before anything is deleted.
                    if (!userId.isEmpty() && !actionId.isEmpty()) {
                        model::Store::removeWhere<CachedActionModel>(QStringLiteral("currentUserId = ? AND actionId = ?"),
                                                                     {userId, actionId});
                    }
                    // Runs after the row is gone, so the accepted block and the notification's
                    // listeners find the queue already up to date.
                    if (accepted) accepted(actionId);
                    notify::post(HealthActionAccepted{actionId});
                } else if (entries.size() == 1) {
                    // A null value marks a refusal. In a reply of several entries a refused one is
                    // passed over without a failure call, and its row stays queued.
                    if (failure) failure(QJsonValue());
                }
                // Each entry overwrites the text, so the reward message is that of the last entry;
                // if that one is empty, none is shown.
                content = text;
            }
            if (!content.isEmpty()) KQUtils::showTSMessageWithTitle(QStringLiteral("任务奖励"), content, 3);
        },
        [failure, finished](const QJsonValue& reply) {
            if (failure) failure(reply);
            if (finished) finished();
        });
}

void queryAsthmaIndex() {
    const QString formId = NimbUser::sharedInstance().recoveryPlanStreamFormId();
    // Without a signed-in user or a form id there is nothing to ask for, and no request is made.
    if (KQUtils::currentUserId().isEmpty() || formId.isEmpty()) return;
    auto api = KQNetWorkApi::create(QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), formId}},
                                    KQWebHost::queryUserHomePartialDataUrl(), QStringLiteral("获取哮喘指数"));
    api->setRequestMethod(QRNRequestMethodGet);
    api->requestWithSuccessBlock(
        [](const QJsonValue&) {}, [](const QJsonValue&) {});
}

} // namespace healthaction
