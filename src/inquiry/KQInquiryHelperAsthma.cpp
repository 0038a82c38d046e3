/*
 * Turns a contact-doctor status into the next screen for two callers, the asthma consultation and
 * the plan task. Both send their non-empty ids to the same status request, but each reads the
 * returned number with its own meaning, so the two mappings must not be merged. The target stack
 * is fixed when the call starts and held weakly, as is the button, because replies and alert
 * choices come later. The button is disabled before the request and enabled again first thing in
 * either reply.
 */
#include "inquiry/KQInquiryHelper.h"
#include "chat/ChatService.h"
#include "inquiry/InquiryService.h"

#include "core/model/KQEventModel.h"
#include "chat/ChatService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/route/DoctorRoutes.h"
#include "inquiry/SimpleInquiryViewController.h"
#include "core/route/PayRoutes.h"
#include "core/route/PlanRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/util/KQNavigationHelpers.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>

namespace {

// Opens the screen of the message-centre event itself (the consultation, the plan's conversation),
// not the message centre's list.
void openConversation(platform::NavigationController* nav, const QString& eventId) {
    // Without an id there is no conversation to open, so callers may pass the id of a reply
    // unchecked.
    if (eventId.isEmpty()) return;
    chat::service::navigationWithEventId(eventId, nav);
}

// Leaves the key out for an empty value, so the request never carries an empty string. Keys are
// read as Latin-1.
void putText(QJsonObject& o, const char* key, const QString& value) {
    if (!value.isEmpty()) o.insert(QString::fromLatin1(key), value);
}

} // namespace

// With only a form id "A" and a PEF id "7" the result is {"recoveryPlanStreamFormId": "A",
// "pefId": "7"}; the other three keys are absent.
QJsonObject KQInquiryHelper::asthmaStatusParams(const QString& formId, const QString& doctorId, const QString& extraMedicineId,
                                                const QString& emergencyId, const QString& pefId) {
    QJsonObject p;
    putText(p, "recoveryPlanStreamFormId", formId);
    putText(p, "extraMedicineId", extraMedicineId);
    putText(p, "doctorId", doctorId);
    putText(p, "emergencyId", emergencyId);
    putText(p, "pefId", pefId);
    return p;
}

void KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(const QString& recoveryPlanStreamFormId,
                                                                const QString& doctorId, const QString& doctorName,
                                                                const QString& extraMedicineId, const QString& emergencyId,
                                                                const QString& pefId, const QString&, Block, Block,
                                                                bool fromDoctorDetail, platform::Button* button,
                                                                platform::NavigationController* nav) {
    // The caller's stack wins over the displayed one. Should it be destroyed while the request or
    // the alert is pending, the pointer reads null and cleanUp does nothing.
    QPointer<platform::NavigationController> stack(nav ? nav : KQUtils::displayedNavigationController());
    // The advice screen the callers start from leaves the stack once the user made a choice.
    auto cleanUp = [stack] {
        if (stack) KQUtils::deleteLastViewControllerWithClass(QStringLiteral("HealthAlertViewController"), stack);
    };
    // Only a user without a plan doctor who does not come from a doctor's page gets the offer
    // below. That path returns before the button or the HUD is touched, so it has nothing to
    // restore.
    const bool hasPlanDoctor = !NimbUser::sharedInstance().healthPlanDoctorId().isEmpty();
    if (!hasPlanDoctor && !fromDoctorDetail) {
        platform::AlertController::showAlert(QString(),
            QStringLiteral("由于您没有私人医生，单次问诊咨询需要付费。(revarad可以为您提供免费咨询和定期评估）"),
            QStringLiteral("取消"), {QStringLiteral("revarad"), QStringLiteral("发起问诊咨询")},
            [stack, cleanUp](int index) {
                // Index 1 is the first of the two action titles and 2 the second; the cancel title
                // is passed separately and has no branch.
                if (index == 1) {
                    route::open(stack.data(), PurchaseRehabilitationRoute{});
                } else if (index == 2) {
                    route::push(stack,
                                route::make(SearchedDoctorAndTeamRoute{.title = QStringLiteral("找医生"), .canSearch = true}));
                }
                // Stands outside the branches, so the advice screen leaves the stack whatever
                // index arrives, and only after the chosen screen was opened.
                cleanUp();
            });
        return;
    }
    QPointer<platform::Button> pressed(button);
    // Blocks a second tap while the request runs. Each reply lambda must undo this, or the button
    // stays dead.
    if (pressed) pressed->setEnabled(false);
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    inquiry::service::contactStatus(
        asthmaStatusParams(recoveryPlanStreamFormId, doctorId, extraMedicineId, emergencyId, pefId),
        [pressed, stack, cleanUp, doctorId, doctorName](const ContactDoctorStatus& d) {
            if (pressed) pressed->setEnabled(true);
            platform::ProgressHUD::dismiss();
            const qint64 status = d.status;
            // The one id serves two purposes: for 5 and 6 it names the event whose conversation
            // opens, for 7 it becomes the form id of the new consultation.
            const QString& inquiryId = d.inquiryId;
            // This entry point reads 5 and 6 as "open the consultation", 7 as "write a new one".
            if (status == 5 || status == 6) {
                openConversation(stack, inquiryId);
            } else if (status == 7) {
                auto* simple = new SimpleInquiryViewController;
                simple->setInquiryStreamFormId(inquiryId);
                simple->setDoctorId(doctorId);
                simple->setDoctorName(doctorName);
                simple->setIsAsthmaInquiry(true);
                // The content comes from the status reply, whereas the doctor's id and name are
                // the caller's own arguments.
                simple->setContent(d.content);
                route::push(stack.data(), simple);
            }
            // Runs after the new screen was opened, and also for a status that opens nothing. The
            // failure lambda leaves it out, so the advice screen stays there for another try.
            cleanUp();
        },
        [pressed](const QJsonValue&) {
            if (pressed) pressed->setEnabled(true);
            platform::ProgressHUD::dismiss();
        });
}

void KQInquiryHelper::healthPlanContactDoctor(const QString& recoveryPlanStreamFormId, const QString& actionId,
                                              const QString& extraMedicineId, Block successBlock, FailureBlock failureBlock,
                                              platform::Button* button, platform::NavigationController* nav) {
    QPointer<platform::NavigationController> stack(nav ? nav : KQUtils::displayedNavigationController());
    QPointer<platform::Button> pressed(button);
    if (pressed) pressed->setEnabled(false);
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QJsonObject p;
    putText(p, "recoveryPlanStreamFormId", recoveryPlanStreamFormId);
    // The task's id travels as "userActionId", a key asthmaStatusParams does not know, which is
    // why the parameters are built here.
    putText(p, "userActionId", actionId);
    putText(p, "extraMedicineId", extraMedicineId);
    inquiry::service::contactStatus(
        p,
        [pressed, stack, successBlock, recoveryPlanStreamFormId](const ContactDoctorStatus& reply) {
            if (pressed) pressed->setEnabled(true);
            // This entry point reads 0 as the trial plan, 1 as "update the app", 2 as "open the plan's conversation".
            switch (reply.status) {
            case 2:
                // The loading HUD stays up through this second request. The conversation opens
                // only once the events have been fetched; when that fails, the user sees the error
                // and stays where they are.
                chat::service::queryUnrecievedEventWithCompletionBlock([stack, successBlock, recoveryPlanStreamFormId](bool ok) {
                    if (!ok) {
                        KQUtils::showHudError(QStringLiteral("加载失败！"));
                        return;
                    }
                    platform::ProgressHUD::dismiss();
                    // The plan's form id is used as the event id here, not an id from the status
                    // reply.
                    openConversation(stack, recoveryPlanStreamFormId);
                    // The caller's success block runs here and after a choice in the alert of
                    // status 0. Status 1, an unknown status and failed event loading end without
                    // it.
                    if (successBlock) successBlock();
                });
                break;
            case 1:
                platform::ProgressHUD::dismiss();
                KQUtils::showUpdateAlertView();
                break;
            case 0: {
                platform::ProgressHUD::dismiss();
                auto* alert = new KQCustomAlertView(QStringLiteral("温馨提示"),
                    QStringLiteral("由于你正在使用体验版哮喘管理服务，若将你的健康数据发送给医生进行求助咨询需要付费，定制正式版哮喘管理服务，你的专属医生将会每周为你评估你的哮喘控制情况，并且在你疾病异常时为你解答疑惑，你希望？"),
                    {QStringLiteral("定制哮喘管理服务"), QStringLiteral("发起单次问诊")});
                // This alert counts its titles from 0 and has no cancel title, unlike the asthma
                // alert above, where the first action is 1. So 0 leads to the plan and any other
                // index to the doctor search.
                alert->showWithButtonActionBlock([stack, successBlock](qint64 index) {
                    if (index == 0) {
                        route::push(stack, route::make(HealthPlanDetailRoute{.planType = 2}));
                    } else {
                        route::push(stack, route::make(SearchedDoctorAndTeamRoute{
                            .title = QStringLiteral("选择医生"),
                            .canSearch = true,
                            .searchParams = DoctorSearchParams{.doctorLabel = QStringLiteral("哮喘")}}));
                    }
                    if (successBlock) successBlock();
                });
                break;
            }
            // An unknown status only takes the HUD down; without this branch it would stay on the
            // screen.
            default:
                platform::ProgressHUD::dismiss();
                break;
            }
        },
        [pressed, failureBlock](const QJsonValue& reply) {
            // A failed request leaves the button usable for another try, whatever the caller's block does.
            if (pressed) pressed->setEnabled(true);
            // The caller's block gets the raw reply first, then the error text is shown.
            if (failureBlock) failureBlock(reply);
            KQUtils::showHudError(QStringLiteral("加载失败！"));
        });
}
