#pragma once
// Entry points of the inquiries subsystem that other subsystems call: the asthma consultation of the
// advice screens, the plan's contact-doctor of the plan task screens and the inquiry actions of the
// doctor pages.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>

namespace platform {
class Button;
class NavigationController;
class ViewController;
}
struct Doctor;
struct CreateOrderModel;
struct HealthActionModel;


class KQInquiryHelper {
public:
    // Starts the asthma consultation for the plan form with the named doctor, optionally tied to a
    // medicine, an attack or a PEF reading (the event id and both blocks are not used). With a plan
    // doctor (or fromDoctorDetail) it asks the contact-doctor status: 5 or 6 opens the
    // consultation's conversation, 7 a new asthma consultation; then the advice screen below is
    // taken out of `nav` (the displayed stack when none). Without a plan doctor it offers a plan or
    // a doctor search. Screens that are not built open nothing.
    using Block = std::function<void()>;
    static void asthmaInquiryWithRecoveryPlanStreamFormId(const QString& recoveryPlanStreamFormId, const QString& doctorId,
                                                          const QString& doctorName, const QString& extraMedicineId,
                                                          const QString& emergencyId, const QString& pefId,
                                                          const QString& eventId, Block successBlock, Block failureBlock,
                                                          bool fromDoctorDetail, platform::Button* button,
                                                          platform::NavigationController* nav);

    // The contact-doctor status of the asthma consultation (GET "/recovery/contact_doctor/status").
    static QJsonObject asthmaStatusParams(const QString& recoveryPlanStreamFormId, const QString& doctorId,
                                          const QString& extraMedicineId, const QString& emergencyId, const QString& pefId);

    // The plan task's contact-doctor: the same status, read the plan's way (0 the trial plan: offer
    // the full plan or a single inquiry; 1 ask for an update; 2 open the plan's conversation).
    using FailureBlock = std::function<void(const QJsonValue& reply)>;
    static void healthPlanContactDoctor(const QString& recoveryPlanStreamFormId, const QString& actionId,
                                        const QString& extraMedicineId, Block successBlock, FailureBlock failureBlock,
                                        platform::Button* button, platform::NavigationController* nav);

    // Follows (attention true: POST) or unfollows (DELETE) a doctor or a team; absent ids are left
    // out (an unfollow names only the doctor, or the team when there is no doctor). Success posts
    // the attention-list and user-info refresh notifications and shows "已收藏" / "已取消收藏";
    // failure shows "收藏失败" / "取消收藏失败". Either block may be empty.
    static void attentionDoctorWithId(const QString& doctorId, const QString& doctorTeamId, bool attention,
                                      const QString& channel, Block successBlock, Block failureBlock);
    // Creates an online inquiry with the doctor: the button is disabled while it runs; the reply's
    // status opens the visit-type choice (1, 4), explains an unanswered (2) or unevaluated (3)
    // inquiry, or shows "创建失败".
    static void createInquiryWithDoctor(const Doctor& doctor, platform::Button* button);

    // Routes the reply of a sent inquiry form: an order to pay opens the order confirmation (origin
    // type 1, the form's record as its business data) on `nav` or the displayed stack; otherwise,
    // after a short pause, the record's conversation opens and the stack keeps only its root and
    // the conversation, or, without one, an alert titled `promptMessgae` returns the stack to its
    // root. `orderFromType` and `button` are not read.
    static void submitInquiryFormWithRecordId(const QString& recordId, const CreateOrderModel& orderModel,
                                              int orderFromType, const QString& serviceName, const QString& doctorName,
                                              const QString& promptMessgae, platform::Button* button,
                                              platform::NavigationController* nav);

    // Orders the doctor's inquiry service for a help request: looks up the doctor's price list
    // (class 0) and books the first entry for the record; the order confirmation opens (origin 5
    // for a plan task action, else 4). No entry: "该医生未提供问诊服务"; any failure "创建订单失败".
    static void askForHelpWithDoctor(const Doctor& doctor, const QString& recordId, const HealthActionModel& actionModel);
    // The add-on booking of the doctor profile: a logged-out user gets the login; otherwise the
    // free add-on numbers left decide the VIP right of the booking screen. Failure "请求失败".
    static void appointPlusWithDoctor(const Doctor& doctor, platform::Button* button);
    // Creates an offline consultation with the doctor and opens its application form.
    // Failure: "创建表格失败".
    static void offlineConsultationWithDoctor(const Doctor& doctor, platform::Button* button);
    // Declared entry points that do nothing.
    static void doctorConsultationWithDoctor(const Doctor& doctor);
    static void doctorTeamTransferInquiryWithEventId(const QString& eventId, const QString& teamId, Block completionBlock);
};
