/*
 * Asks the user to confirm, posts the first-visit form and hands the created order on to the
 * inquiry helper. Control runs through nested callbacks: the alert's answer starts the request,
 * and one of its two reply handlers ends it. Every branch finishes by calling done, so a caller
 * can undo there what it set up in started.
 */
#include "inquiry/FirstVisitFormSender.h"
#include "inquiry/InquiryService.h"

#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "followup/FollowupService.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/model/PayModels.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"

#include <QPointer>

namespace FirstVisitFormSender {

void confirmAndSend(const QJsonObject& params, const QString& actionName, const QString& recordId,
                    const QString& doctorName, platform::NavigationController* nav, std::function<void()> started,
                    std::function<void(bool sent)> done) {
    // The reply can arrive after the screen stack is gone; the QPointer, copied into the lambdas,
    // then reads null instead of dangling.
    QPointer<platform::NavigationController> stack(nav);
    platform::AlertController::showAlert(
        QString(), QStringLiteral("请确认是否发送"), QStringLiteral("不发送"), {QStringLiteral("发送")},
        [=](int index) {
            // Index 1 is "发送", the single entry of the button list; everything else counts as
            // declined, and started has not run in that case.
            if (index != 1) {
                if (done) done(false);
                return;
            }
            if (started) started();
            platform::ProgressHUD::show(QStringLiteral("正在发送中"));
            inquiry::service::firstVisitForm(
                params, actionName,
                [=](const std::optional<CreateOrderModel>& order) {
                    // A reply without an order is reported like a failure, so the caller can let
                    // the user send again.
                    if (!order) {
                        KQUtils::showHudError(QStringLiteral("发送失败"));
                        if (done) done(false);
                        return;
                    }
                    platform::ProgressHUD::dismiss();
                    KQInquiryHelper::submitInquiryFormWithRecordId(recordId, *order, 1, QStringLiteral("问诊咨询"),
                                                                   doctorName, followup::service::sentFormPromptMessage(),
                                                                   nullptr, stack);
                    if (done) done(true);
                },
                [=](const QJsonValue& reply) {
                    KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("发送失败")));
                    if (done) done(false);
                });
        });
}

} // namespace FirstVisitFormSender
