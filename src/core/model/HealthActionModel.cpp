#include "core/model/HealthActionModel.h"

#include "core/model/CachedActionModel.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/storage/KQKeyValueStore.h"
#include "platform/foundation/Clock.h"
#include "core/model/HealthActionNotifications.h"
#include "platform/foundation/Notify.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <cmath>

const model::ModelTable<HealthActionModel>& HealthActionModel::table() {
    using M = HealthActionModel;
    static const model::ModelTable<M> t{"HealthActionModelTable", "", {
        model::field("currentUserId", &M::currentUserId),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("asthmaPlanDailyDataId", &M::asthmaPlanDailyDataId),
        model::field("planId", &M::planId),
        model::field("taskId", &M::taskId),
        model::field("actionGroupId", &M::actionGroupId),
        model::field("actionId", &M::actionId),
        model::field("actionContent", &M::actionContent),
        model::field("actionNum", &M::actionNum),
        model::field("actionTotalNum", &M::actionTotalNum),
        model::field("actionOrder", &M::actionOrder),
        model::field("actionType", &M::actionType),
        model::field("actionKsCorn", &M::actionKsCorn),
        model::field("actionKsExp", &M::actionKsExp),
        model::field("actionLinkUrl", &M::actionLinkUrl),
        model::field("actionInterval", &M::actionInterval),
        model::field("actionPromptType", &M::actionPromptType),
        model::field("actionPromptUrl", &M::actionPromptUrl),
        model::field("actionPromptDescription", &M::actionPromptDescription),
        model::field("isDisappear", &M::isDisappear),
        model::field("isProgress", &M::isProgress),
        model::field("done", &M::done),
        model::field("isFirst", &M::isFirst),
        model::field("extraMedicineId", &M::extraMedicineId),
        model::field("actionValue", &M::actionValue),
    }};
    return t;
}

namespace plan {

QString intervalKey(const QString& userId, const QString& taskId) {
    // Both parts are sized so that no two (user, task) pairs share a key.
    return QStringLiteral("planTaskInterval:%1:%2:%3").arg(userId.size()).arg(userId, taskId);
}

bool canSubmitWithInterval(qint64 actionInterval, const QString& taskId) {
    if (actionInterval <= 0 || taskId.isEmpty()) return true;
    const std::optional<double> last =
        KQKeyValueStore::sharedInstance().getNumberById(intervalKey(KQUtils::currentUserId(), taskId));
    if (!last) return true;
    const double elapsed = std::trunc(platform::Clock::secondsSince1970() - *last);
    return elapsed >= double(actionInterval);
}

} // namespace plan

bool HealthActionModel::canSubmitAction(const HealthActionModel& action) {
    return plan::canSubmitWithInterval(action.actionInterval, action.taskId);
}

void HealthActionModel::submitAction(const std::shared_ptr<HealthActionModel>& action, SuccessBlock success,
                                     FailureBlock failure, AcceptedBlock accepted) {
    if (!action) return;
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
    uploadSubmitAction(body, std::move(success), std::move(failure), std::move(accepted));
}

void HealthActionModel::uploadSubmitAction(const QJsonObject& body, SuccessBlock success, FailureBlock failure,
                                           AcceptedBlock accepted, FinishedBlock finished) {
    if (success) success();
    auto api = KQNetWorkApi::create(body, KQWebHost::executeRecoveryActionUrl(), QStringLiteral("执行哮喘管理"));
    api->setRequestMethod(QRNRequestMethodPut);
    api->requestWithSuccessBlock(
        [failure, accepted, finished](const QJsonValue& data) {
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
                    if (!userId.isEmpty() && !actionId.isEmpty()) {
                        model::Store::removeWhere<CachedActionModel>(QStringLiteral("currentUserId = ? AND actionId = ?"),
                                                                     {userId, actionId});
                    }
                    if (accepted) accepted(actionId);
                    notify::post(HealthActionAccepted{actionId});
                } else if (entries.size() == 1) {
                    if (failure) failure(QJsonValue());
                }
                content = text;
            }
            if (!content.isEmpty()) KQUtils::showTSMessageWithTitle(QStringLiteral("任务奖励"), content, 3);
        },
        [failure, finished](const QJsonValue& reply) {
            if (failure) failure(reply);
            if (finished) finished();
        });
}

void HealthActionModel::queryAsthmaIndex() {
    const QString formId = NimbUser::sharedInstance().recoveryPlanStreamFormId();
    if (KQUtils::currentUserId().isEmpty() || formId.isEmpty()) return;
    auto api = KQNetWorkApi::create(QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), formId}},
                                    KQWebHost::queryUserHomePartialDataUrl(), QStringLiteral("获取哮喘指数"));
    api->setRequestMethod(QRNRequestMethodGet);
    api->requestWithSuccessBlock(
        [](const QJsonValue&) {}, [](const QJsonValue&) {});
}
