#pragma once
#include "core/request/KQEntry.h"
// The inquiry's server operations, each named as the platform names it. Each sends one request and
// hands its caller the records read from the reply; failure hands the failing reply (for the error
// texts). Blocks run on the main queue; either may be empty.
#include "core/model/InquiryRecords.h"
#include "core/model/ConsultModels.h"
#include "core/model/KQInquiryDetailModel.h"
#include "core/model/ServicePriceModels.h"
#include "inquiry/InquiryAdviceModel.h"
#include "core/model/PayModels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;
struct FreeInquiryDoctor;
struct HealthAskForHelpModel;

namespace inquiry::service {

using FailBlock = std::function<void(const QJsonValue& reply)>;
using DoneBlock = std::function<void()>;
template <class T> using Block = std::function<void(const T&)>;

// GET "/inquiry/form": an inquiry with its form (nullopt when the reply is no inquiry).
std::shared_ptr<KQNetWorkApi> inquiryForm(const QJsonObject& params, Block<std::optional<KQInquiryDetailModel>> success,
                                          FailBlock failure);

// GET "/inquiry/detail": the inquiry the advice screen shows (nullopt when the reply is none).
std::shared_ptr<KQNetWorkApi> inquiryDetail(const QJsonObject& params, Block<std::optional<InquiryAdviceModel>> success,
                                            FailBlock failure);

// GET "/recovery/inquiry/user/detail", "沐家端查询求助详情": a help request to the plan's doctor,
// as its record (null when the reply is no non-empty object) and as the state the asthma inquiry
// reads.
struct HelpDetail {
    std::shared_ptr<const HealthAskForHelpModel> record;
    HelpRequestState state;
};
std::shared_ptr<KQNetWorkApi> queryHelpDetail(const QJsonObject& params, Block<HelpDetail> success, FailBlock failure);

// Action "QueryDoctorService": the doctor's services of one class.
std::shared_ptr<KQNetWorkApi> doctorServices(const QString& doctorId, qint64 serviceClass,
                                             Block<QList<InquiryServiceModel>> success, FailBlock failure);

// POST "/order/order_booking", "创建订单接口" (a create): the order to confirm for a service price,
// with the inquiry it is for when there is one; nullopt when the reply carries no order.
std::shared_ptr<KQNetWorkApi> orderBooking(const QString& doctorServicePriceId, const QString& inquiryId,
                                           Block<std::optional<ConfirmOrderModel>> success, FailBlock failure, const kqrequest::Entry& entry = {});

// Action "QueryMemberPlusRemainingNumber": the member add-on places left with the doctor (-1 when the
// reply is no number).
std::shared_ptr<KQNetWorkApi> memberPlaces(const QString& doctorId, Block<qint64> success, FailBlock failure);

// POST "/offline_consultation", "新建线下会诊" (a create): the new consultation's id (empty when the
// reply names none). An empty user or doctor name is left out.
std::shared_ptr<KQNetWorkApi> createOfflineConsultation(const QString& doctorId, const QString& userName,
                                                        const QString& doctorName, Block<QString> success,
                                                        FailBlock failure, const kqrequest::Entry& entry = {});

// POST "/attention", "添加关注" (the empty ids and channel left out) and DELETE "/attention",
// "取消关注" (the doctor's id, else the team's).
std::shared_ptr<KQNetWorkApi> follow(const QString& doctorId, const QString& doctorTeamId, const QString& channel,
                                     DoneBlock success, FailBlock failure);
std::shared_ptr<KQNetWorkApi> unfollow(const QString& doctorId, const QString& doctorTeamId, DoneBlock success,
                                       FailBlock failure);

// POST "/inquiry/form/first" (a create; the action name is the caller's): the order of the sent
// first-visit form (nullopt when the reply is no object).
std::shared_ptr<KQNetWorkApi> firstVisitForm(const QJsonObject& params, const QString& actionName,
                                             Block<std::optional<CreateOrderModel>> success, FailBlock failure, const kqrequest::Entry& entry = {});

// POST "/inquiry/form/subsequent", "提交简单问诊表格" (a create): the order of the sent form
// (nullopt when the reply is no object).
std::shared_ptr<KQNetWorkApi> subsequentForm(const QJsonObject& params, Block<std::optional<CreateOrderModel>> success,
                                             FailBlock failure, const kqrequest::Entry& entry = {});

// GET "/free_clinic/list", "查询义诊医生列表": a page of today's free-clinic doctors; a reply that is
// no list fails.
std::shared_ptr<KQNetWorkApi> queryFreeClinics(int pageNo, int pageSize, Block<QList<FreeInquiryDoctor>> success,
                                               FailBlock failure);

// POST "/free_clinic", "创建义诊" (a create): a free-clinic place with the doctor. A null name or id
// is left out. nullopt when the reply is no object.
struct FreeClinicPlace {
    qint64 status = 0;          // 1: a new place
    QString recordId;           // the free clinic's conversation
    CreateOrderModel order;     // its order ("createOrder")
};
std::shared_ptr<KQNetWorkApi> takeFreeClinic(const QString& doctorId, const QString& doctorName, const QString& userName,
                                             Block<std::optional<FreeClinicPlace>> success, FailBlock failure, const kqrequest::Entry& entry = {});

// GET "/user/records/list", "<title>咨询记录": a page of the user's consultation records of one type
// (all types when type is nullopt); a reply that is no list fails.
std::shared_ptr<KQNetWorkApi> queryRecords(std::optional<qint64> type, int pageNo, int pageSize, const QString& title,
                                           Block<QList<CaseModel>> success, FailBlock failure);

// PUT "/inquiry/finish", "沐家结束问诊".
std::shared_ptr<KQNetWorkApi> finishInquiry(const QString& inquiryId, DoneBlock success, FailBlock failure);

// POST "/event/notice/inquiry", "提醒医生回复".
std::shared_ptr<KQNetWorkApi> remind(const QString& inquiryId, DoneBlock success, FailBlock failure);

// POST "/order/refund", "退单": the order of a stream form (type 0: an inquiry).
std::shared_ptr<KQNetWorkApi> refund(const QString& streamFormId, qint64 streamFormType, DoneBlock success,
                                     FailBlock failure);

// GET "/recovery/contact_doctor/status", "查询联系医生状态".
std::shared_ptr<KQNetWorkApi> contactStatus(const QJsonObject& params, Block<ContactDoctorStatus> success,
                                            FailBlock failure);

} // namespace inquiry::service
