/*
 * Creates an inquiry for a doctor and turns the status in the reply into the next screen or
 * prompt; a sent form is later routed to payment or straight to its conversation. The work is
 * asynchronous: callbacks hold copies of the ids and names, and guarded pointers to the button and
 * stack, because the user may leave before a reply arrives. The progress HUD goes up before a
 * request, and the handler of the reply takes it down or replaces it with an error.
 */
#include "followup/KQInquiryStarter.h"
#include "chat/ChatService.h"

#include "core/model/KQEventModel.h"
#include "chat/ChatService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/model/Doctor.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/route/InquiryRoutes.h"
#include "core/model/PayModels.h"
#include "core/route/PayRoutes.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "ui/util/KQNavigationHelpers.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace {

// The screens of an inquiry open on the stack the user sees.
template <class Route>
void openOnDisplayed(const Route& r) {
    // The stack is looked up when the screen opens, not when the request starts, so a late reply
    // lands on whatever stack is displayed by then.
    route::open(KQUtils::displayedNavigationController(), r);
}

void openVisitTypeChoice(const QString& inquiryId, const QString& doctorId, const QString& doctorName) {
    openOnDisplayed(SelectVisitTypeRoute{inquiryId, doctorId, doctorName});
}

// A new inquiry while one waits for its evaluation: the old one is closed on the server.
void confirmNewInquiry(const QString& inquiryId, const QString& doctorId, const QString& doctorName) {
    platform::ProgressHUD::show(QStringLiteral("正在创建问诊"));
    // Passing the old inquiry's id is what sets this call apart from the first attempt in
    // createInquiryWithDoctor, which sends an empty one.
    followup::service::createInquiry(doctorId, doctorName, inquiryId,
        [doctorId, doctorName](const CreatedInquiry& created) {
            const QString newId = created.inquiryId;
            if (newId.isEmpty()) {
                // A confirmation that names no inquiry opened nothing the user could go on with.
                KQUtils::showHudError(QStringLiteral("创建失败"));
                return;
            }
            platform::ProgressHUD::dismiss();
            // Only the id from the reply may be used from here on; the old id is deliberately
            // absent from the capture list, since that inquiry has just been closed.
            openVisitTypeChoice(newId, doctorId, doctorName);
        },
        [](bool) { KQUtils::showHudError(QStringLiteral("创建失败")); });
}

} // namespace

void KQInquiryStarter::createInquiryWithDoctor(const Doctor& doctor, platform::Button* button) {
    // QPointer turns null when the button is destroyed, so both callbacks can test it after the
    // screen has gone. A caller without a button may pass nullptr.
    QPointer<platform::Button> pressed(button);
    if (pressed) pressed->setEnabled(false);
    platform::ProgressHUD::show(QStringLiteral("创建问诊..."));
    // Copied out of the reference because the caller's Doctor may no longer exist when the reply
    // arrives.
    const QString doctorId = doctor.doctorId;
    const QString doctorName = doctor.doctorName;
    followup::service::createInquiry(doctorId, QString(), QString(),
        [pressed, doctorId, doctorName](const CreatedInquiry& created) {
            // Re-enabled before the status is examined, so every outcome below leaves the button
            // usable, the error branch included.
            if (pressed) pressed->setEnabled(true);
            const qint64 status = created.status;
            const QString inquiryId = created.inquiryId;
            if (status == 1 || status == 4) {
                platform::ProgressHUD::dismiss();
                openVisitTypeChoice(inquiryId, doctorId, doctorName);
            } else if (status == 2) {
                platform::ProgressHUD::dismiss();
                platform::AlertController::showAlert(QString(), QStringLiteral("医生暂未回复问诊意见，请耐心等待！"),
                    QStringLiteral("取消"), {QStringLiteral("查看详情")}, [inquiryId, doctorId, doctorName](int index) {
                        // Index 0 is the cancel title and 1 the first entry of the list, so
                        // cancelling leaves the user where they are.
                        if (index != 1) return;
                        openOnDisplayed(InquiryFormRoute{inquiryId, doctorId, doctorName});
                    });
            } else if (status == 3) {
                platform::ProgressHUD::dismiss();
                // The cancel slot carries "查看详情" here, so index 0 is an action and not a dismissal
                // as in the alert above.
                platform::AlertController::showAlert(QString(), QStringLiteral("您有一份正在进行的问诊未评价"),
                    QStringLiteral("查看详情"), {QStringLiteral("创建新问诊")}, [inquiryId, doctorId, doctorName](int index) {
                        if (index == 0) {
                            // The detail names the doctor only; it carries no doctor id.
                            InquiryAdviceRoute advice{inquiryId, 1};
                            advice.doctorName = doctorName;
                            openOnDisplayed(advice);
                            return;
                        }
                        // A second confirmation stands before confirmNewInquiry because that call
                        // ends the current inquiry; any choice but 1 leaves it untouched.
                        platform::AlertController::showAlert(QStringLiteral("重要提醒"),
                            QStringLiteral("点击确定会立即关闭与当前医生的问诊咨询，继续咨询需要重新付费，是否继续操作！"),
                            QStringLiteral("取消"), {QStringLiteral("确定")}, [inquiryId, doctorId, doctorName](int choice) {
                                if (choice == 1) confirmNewInquiry(inquiryId, doctorId, doctorName);
                            });
                    });
            } else {
                KQUtils::showHudError(QStringLiteral("创建失败"));
            }
        },
        [pressed](bool) {
            if (pressed) pressed->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("创建失败"));
        });
}

namespace {
// The inquiry's conversation (its message-centre event) once its form is sent and paid; the visit-
// type choice and the form pages leave the stack. Without an event: the prompt, then the root.
void openSentInquiry(const QString& recordId, platform::NavigationController* nav, const QString& promptMessgae) {
    // The event query may outlive the stack, so each later use goes through this guarded pointer.
    QPointer<platform::NavigationController> stack(nav);
    chat::service::queryEventWithId(recordId, [stack, promptMessgae](std::optional<KQEventModel> event) {
        platform::ProgressHUD::dismiss();
        if (event) {
            chat::service::navigationWithEventModel(*event, stack);
            // Has to follow the navigation call: trimming keeps the root and the conversation, so
            // the conversation must already be on the stack.
            if (stack) KQUtils::skeletonNavigationController(stack);
            return;
        }
        // The alert has a single button, so its index is ignored and closing it returns to the
        // root.
        platform::AlertController::showAlert(promptMessgae, QString(), QString(), {QStringLiteral("确定")},
                                             [stack](int) {
                                                 if (stack) stack->popToRootViewControllerAnimated(true);
                                             });
    });
}
} // namespace

// Any non-zero needPay takes the payment path, where the conversation opens only through the
// confirmation's finish callback. With needPay 0 the conversation is looked up after a short
// delay, with no order screen in between.
void KQInquiryStarter::submitInquiryFormWithRecordId(const QString& recordId, const CreateOrderModel& orderModel,
                                                     int orderFromType, const QString& serviceName,
                                                     const QString& doctorName, const QString& promptMessgae,
                                                     platform::Button* button, platform::NavigationController* nav) {
    Q_UNUSED(orderFromType);
    Q_UNUSED(button);
    if (orderModel.needPay != 0) {
        platform::ProgressHUD::dismiss();
        ConfirmOrderModel order = orderModel.getConfirmOrderModel();
        // Ties the order to the sent form through its record id.
        order.businessDatas = ConfirmOrderModel::createBusinessDatasWithBusinessDataId(recordId, QString());
        ConfirmOrderRoute confirm{.order = order, .serviceName = serviceName, .doctorName = doctorName,
                                  .fromType = OrderFromType::kInquiryForm};
        // Paid: "完成" opens the inquiry's conversation.
        confirm.finish = [recordId, promptMessgae](platform::NavigationController* stack) {
            platform::ProgressHUD::show(QStringLiteral("加载中..."));
            // Uses the stack handed to finish instead of capturing `nav`, which could be gone by
            // the time the payment is done.
            openSentInquiry(recordId, stack, promptMessgae);
        };
        // The caller's stack wins over the displayed one; with neither, no confirmation opens.
        platform::NavigationController* target = nav ? nav : KQUtils::displayedNavigationController();
        if (target) route::open(target, confirm);
        return;
    }
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<platform::NavigationController> stack(nav);
    // `nav` is wrapped in a QPointer because it can be destroyed during the delay; openSentInquiry
    // then receives null and skips its stack steps.
    KQUtils::executeMainQueue([recordId, stack, promptMessgae] { openSentInquiry(recordId, stack, promptMessgae); }, 0.6);
}
