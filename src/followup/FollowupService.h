#pragma once
#include "core/request/KQEntry.h"
// The follow-up feature's server operations: the add-on appointments, the offline consultations,
// inquiries and their forms, the history lists, and the clean-up of uploaded files. Each sends one
// request and hands the screen what the reply was read into. Blocks run on the main queue; either
// may be empty. A reply that cannot be read is a failure (`unreadable` true; the server's own
// refusal or a lost answer false): nothing is taken from it.
#include "core/model/Doctor.h"
#include "core/model/FollowupRecords.h"
#include "followup/AppointPlusModels.h"
#include "core/model/ConsultModels.h"
#include "followup/KQZServiceStrategy.h"
#include "core/model/DoctorConsultationRecordDetailModel.h"
#include "core/model/ServicePriceModels.h"
#include "core/model/PayModels.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;
namespace platform {
class Button;
class NavigationController;
}

namespace followup::service {

using Done = std::function<void()>;
using Failed = std::function<void(bool unreadable)>;

// ---- add-on appointments ----

// "QueryAppointmentOutpatient": a doctor's add-on slots and the price id of the add-on service.
struct AppointmentSlots {
    QString doctorServicePriceId;
    QList<AppointmentOutpatientModel> outpatients;
};
std::shared_ptr<KQNetWorkApi> querySlots(const QString& doctorId, std::function<void(const AppointmentSlots&)> success,
                                         Failed failure);
// "ReservationPlus": books a slot on the member's remaining places.
std::shared_ptr<KQNetWorkApi> reservePlus(const QString& doctorId, const QString& doctorServiceDate, Done success,
                                          Failed failure);

// POST "/order/order_booking", "创建订单接口": the order for a service price, with the day of an
// add-on slot (when one is given) and the consultation form it pays for (when it is set). A reply
// that is no order (not an object, or empty) is unreadable.
std::shared_ptr<KQNetWorkApi> orderBooking(const QString& doctorServicePriceId, const std::optional<QString>& doctorServiceDate,
                                           const QString& consultationStreamFormId,
                                           std::function<void(const ConfirmOrderModel&)> success, Failed failure, const kqrequest::Entry& entry = {});
// "QueryDoctorService": the doctor's services of one class.
std::shared_ptr<KQNetWorkApi> doctorServices(const QString& doctorId, qint64 serviceClass,
                                             std::function<void(const QList<InquiryServiceModel>&)> success,
                                             Failed failure);

// ---- offline consultations ----

// GET "/offline_consultation/price_form", "查询线下会诊费用表": the agreed fees. No form (not an
// object, or empty) is unreadable.
std::shared_ptr<KQNetWorkApi> priceForm(const QString& offlineConsultationId,
                                        std::function<void(const OfflinePriceForm&)> success, Failed failure);
// GET "/offline_consultation/detail", "查询线下会诊详情". No record (not an object, or empty) is
// unreadable.
std::shared_ptr<KQNetWorkApi> offlineDetail(const QString& offlineConsultationId,
                                            std::function<void(const ConsultationModel&)> success, Failed failure);
// GET "/consultation/detail", "查询医生咨询详情", with the incremental load's parameters. No record
// (not an object, or empty) is unreadable.
std::shared_ptr<KQNetWorkApi> consultationDetail(const QJsonObject& syncParams,
                                                 std::function<void(const DoctorConsultationRecordDetailModel&)> success,
                                                 Failed failure);
// "ConfirmMessageReceive": the offline consultation `recordId` was seen (no answer is awaited).
std::shared_ptr<KQNetWorkApi> receipt(const QString& recordId);
// PUT "/event/offline_consultation": the doctor's answer to an invitation, "医生接受线下会诊" when
// `decision` accepts it, "医生拒绝线下会诊" when not.
std::shared_ptr<KQNetWorkApi> decide(const QJsonObject& decision, Done success, Failed failure);
// "QueryDoctorByCode": the doctor an invitation code names (an empty doctor when the reply names
// none).
std::shared_ptr<KQNetWorkApi> queryDoctorByCode(const QString& kesiCode, std::function<void(const Doctor&)> success,
                                                Failed failure);
// POST "/offline_consultation/form", "提交线下会诊表".
std::shared_ptr<KQNetWorkApi> applyConsultation(const QJsonObject& application, Done success, Failed failure);
// POST "/consultation/form/conclusion", "提交医生咨询意见": the doctor's opinion on a consultation.
std::shared_ptr<KQNetWorkApi> conclusion(const QString& consultationId, const QJsonObject& opinion, Done success,
                                         Failed failure);
// POST "/inquiry/form/conclusion", "提交问诊意见": the doctor's conclusion of an inquiry.
std::shared_ptr<KQNetWorkApi> inquiryConclusion(const QString& inquiryStreamFormId, const QJsonObject& opinion,
                                                Done success, Failed failure);

// ---- inquiries ----

// POST "/inquiry", "创建问诊": a new inquiry with `doctorId` for the signed-in user. With
// `replacingInquiryId` set it is "确认创建问诊": the inquiry waiting for its evaluation is closed
// and a new one made (with the doctor's name when it is set).
std::shared_ptr<KQNetWorkApi> createInquiry(const QString& doctorId, const QString& doctorName,
                                            const QString& replacingInquiryId,
                                            std::function<void(const CreatedInquiry&)> success, Failed failure);
// POST "/inquiry/form/subsequent", "提交复诊表格": the follow-up visit form; the order it made.
std::shared_ptr<KQNetWorkApi> subsequentForm(const QJsonObject& form, std::function<void(const CreateOrderModel&)> success,
                                             Failed failure, const kqrequest::Entry& entry = {});

// ---- the offline visit ----

// GET "/outpatient/apply/load", "线下就医申请加载接口": the visit's entitlement, from the cache first.
std::shared_ptr<KQNetWorkApi> loadEntitlement(qint64 requestType,
                                              std::function<void(const OfflineMedicalCareDetailModel&, bool isCache)> success,
                                              Failed failure);
// POST "/outpatient/apply", "线下就医申请接口": the order it made (unset when it made none) and the
// visit's form id.
struct VisitApplied {
    std::optional<CreateOrderModel> createOrder;
    QString outpatientStreamFormId;
};
std::shared_ptr<KQNetWorkApi> applyVisit(const QJsonObject& application, std::function<void(const VisitApplied&)> success,
                                         Failed failure);

// ---- history ----

// A page of a history list: the rows read and how many entries the page listed (counted before
// any was dropped, for the "more" rule).
template <typename T> struct HistoryPage {
    QList<T> rows;
    int listed = 0;
};
// "QueryRecords": the user's records of one service type, newest first. A reply that is not a
// list is unreadable.
std::shared_ptr<KQNetWorkApi> records(qint64 type, int pageNo, int pageSize,
                                      std::function<void(const HistoryPage<ConsultModel>&)> success, Failed failure);
// "QueryHistoryInquiry": the inquiries with one doctor (every doctor when `dutyDoctorId` is empty).
std::shared_ptr<KQNetWorkApi> historyInquiry(const QString& dutyDoctorId, int pageNo, int pageSize,
                                             std::function<void(const HistoryPage<DoctorConsultRecordModel>&)> success,
                                             Failed failure);
// GET "/follow_up/records/list": the follow-ups with one doctor, on one page.
std::shared_ptr<KQNetWorkApi> followUpList(const QString& dutyDoctorId, int pageNo, int pageSize,
                                           std::function<void(const HistoryPage<DoctorConsultRecordModel>&)> success,
                                           Failed failure);

// ---- uploads ----

// POST "/file/batch?delete": the uploaded files `ids` of scene `sence` are withdrawn (no answer is
// awaited; `done` runs when the server agreed).
std::shared_ptr<KQNetWorkApi> remove(const QJsonArray& ids, qint64 sence, qint64 type, Done done = {});
// "UploadVoice": a recorded remark at `address`; hands the id the server stored it under ("" when
// the reply names none).
std::shared_ptr<KQNetWorkApi> uploadVoice(const QString& inquiryId, const QString& address, double voiceLength,
                                          qint64 scene, std::function<void(const QString& recordId)> success,
                                          Failed failure);
// "CreateMedicineInfo": a medicine of the follow-up form; hands its stored id.
std::shared_ptr<KQNetWorkApi> createMedicineInfo(const QJsonObject& medicine,
                                                 std::function<void(const QString& medicineInfoId)> success);

// ---- starting an inquiry ----

// Creates an online inquiry with the doctor and opens what its state asks for (the visit-type
// choice, or an explanation of the inquiry still open); the button is disabled while it runs.
void createInquiryWithDoctor(const Doctor& doctor, platform::Button* button);
// Routes the reply of a sent inquiry form: the order to pay, or the record's conversation, or
// (without one) an alert titled `promptMessgae` that returns the stack to its root.
void submitInquiryFormWithRecordId(const QString& recordId, const CreateOrderModel& orderModel, int orderFromType,
                                   const QString& serviceName, const QString& doctorName,
                                   const QString& promptMessgae, platform::Button* button,
                                   platform::NavigationController* nav);
// The prompt shown when no conversation can be opened after a sent form.
QString sentFormPromptMessage();

} // namespace followup::service
