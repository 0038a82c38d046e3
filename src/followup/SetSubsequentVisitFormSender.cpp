/*
 * Posts a checked follow-up form and turns the outcome into what the user sees next. send shows a
 * progress HUD, reads the body and record id from the form, marks its uploads as sent and starts
 * the request. A successful reply passes its order to KQInquiryStarter, while a failure takes the
 * mark back and shows an error. Both paths then report to done if it was given.
 */
#include "followup/SetSubsequentVisitFormSender.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/model/Model.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "followup/KQInquiryStarter.h"
#include "followup/SetSubsequentVisitFormModel.h"
#include "core/model/PayModels.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"

#include <QPointer>

namespace SetSubsequentVisitFormSender {

QString promptMessage() {
    return QStringLiteral("你的问诊咨询已成功发送给医生，医生会在12小时内尽快回复您的问诊意见，如需帮助，可联系%1！")
        .arg(QStringLiteral("zezu"));
}

void send(const std::shared_ptr<SetSubsequentVisitFormModel>& form, const QString& doctorName,
          platform::NavigationController* nav, std::function<void(bool sent)> done) {
    if (!form) return;
    platform::ProgressHUD::show(QStringLiteral("正在发送表格"));
    // The body and record id are copied out now because the reply may come after the form is gone.
    const QJsonObject body = form->submitParamters();
    const QString recordId = form->inquiryStreamFormId();
    // QPointer turns null if the navigation controller is destroyed while the request runs, so the
    // success callback never holds a dangling pointer.
    QPointer<platform::NavigationController> stack(nav);
    // What goes out stays stored, also when the form goes before the reply.
    form->markUploadsSent(true);
    std::weak_ptr<SetSubsequentVisitFormModel> sentForm(form);
    followup::service::subsequentForm(body,
        [recordId, doctorName, stack, done](const CreateOrderModel& order) {
            platform::ProgressHUD::dismiss();
            KQInquiryStarter::submitInquiryFormWithRecordId(recordId, order, 1, QStringLiteral("问诊咨询"), doctorName,
                                                            promptMessage(), nullptr, stack);
            if (done) done(true);
        },
        [done, sentForm, entry = form->sendEntry()](bool) {
            // Undoes the mark set before posting; a form already released has nothing left to
            // undo.
            if (const auto f = sentForm.lock()) f->markUploadsSent(false);
            // An answer never had may mean the doctor has the form: say so, not that it failed.
            KQUtils::showHudError(entry.isOpen() ? KQNetWorkApi::kAnswerLostMessage : QStringLiteral("发送失败"));
            if (done) done(false);
        },
        form->sendEntry());
}

} // namespace SetSubsequentVisitFormSender
