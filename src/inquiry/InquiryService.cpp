/*
 * Sends the inquiry requests and turns their raw JSON replies into typed records. Each function
 * builds its parameters, passes them with a URL, action name and HTTP method to the request
 * starter, and returns the started request. The reply comes back later through a lambda that
 * parses it and calls the caller's success block. A reply of an unexpected shape mostly reaches
 * success as nullopt, -1 or empty text, while the two list queries report it through failure. No
 * state is kept between calls; the small adapters at the top are shared by the functions below.
 */
#include "inquiry/InquiryService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/model/HealthAskForHelpModel.h"
#include "core/model/FreeInquiryDoctor.h"

#include <cmath>

namespace inquiry::service {

using kqrequest::start;

namespace {

// Reads a text field that the server may send as a number. QJsonValue::toString() gives an empty
// string for a number, so an id of 42 has to be formatted here to become "42". A missing key gives
// an empty string.
QString replyText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QString::fromLatin1(key));
    if (v.isDouble()) return QString::number(v.toInteger());
    return v.toString();
}

// The number of a reply that is a bare number (or numeric text); -1 when it is none.
qint64 replyCount(const QJsonValue& data) {
    // A fractional number is rounded down, so 3.7 gives 3, and the text " 12 " gives 12. Null, an
    // object or text such as "abc" fails the conversion and gives -1, which lets a caller tell an
    // unreadable reply from a true 0.
    if (data.isDouble() && std::isfinite(data.toDouble())) return qint64(std::floor(data.toDouble()));
    bool ok = false;
    const qint64 n = data.toString().trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

// Accepts the status as a number or as text: 2 and "2" both give 2. A missing or unreadable status
// gives -1 and not 0, so it can't be taken for a real status of 0.
qint64 statusOf(const QJsonObject& d) {
    const QJsonValue v = d.value(QStringLiteral("status"));
    if (v.isDouble()) return v.toInteger();
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    return ok ? n : -1;
}

// Adapts a block without arguments to the request's success type by dropping the reply. The
// emptiness check is needed because calling an empty std::function throws.
KQNetWorkApi::SuccessBlock done(const DoneBlock& success) {
    return [success](const QJsonValue&) { if (success) success(); };
}

// Shared by both form submissions. Only a reply that is no object gives nullopt; an empty object
// still gives an order, parsed from no fields. This is looser than orderBooking, which treats an
// empty object as no order.
KQNetWorkApi::SuccessBlock orderOf(const Block<std::optional<CreateOrderModel>>& success) {
    return [success](const QJsonValue& data) {
        if (!success) return;
        if (!data.isObject()) return success(std::nullopt);
        success(model::fromJson<CreateOrderModel>(data.toObject()));
    };
}

} // namespace

// A reply that can't be read as an inquiry still arrives through success, as nullopt, so callers
// must test the optional as well as handle failure.
std::shared_ptr<KQNetWorkApi> inquiryForm(const QJsonObject& params, Block<std::optional<KQInquiryDetailModel>> success,
                                          FailBlock failure) {
    return start(params, KQWebHost::queryInquiryFormDetailUrl(), QString(), QRNRequestMethodGet,
                 [success](const QJsonValue& data) { if (success) success(KQInquiryDetailModel::fromReply(data)); },
                 failure);
}

// Works like inquiryForm with another URL and record type; here too nullopt comes through success.
std::shared_ptr<KQNetWorkApi> inquiryDetail(const QJsonObject& params, Block<std::optional<InquiryAdviceModel>> success,
                                            FailBlock failure) {
    return start(params, KQWebHost::queryInquiryRecordDetailUrl(), QString(), QRNRequestMethodGet,
                 [success](const QJsonValue& data) { if (success) success(InquiryAdviceModel::fromReply(data)); },
                 failure);
}

// Builds two views of one reply: the parsed record for display and the smaller state. Success is
// called even when the reply is unusable; the record is then null and the message list empty.
std::shared_ptr<KQNetWorkApi> queryHelpDetail(const QJsonObject& params, Block<HelpDetail> success, FailBlock failure) {
    return start(params, KQWebHost::queryUserAskForHelpUrl(), QStringLiteral("沐家端查询求助详情"), QRNRequestMethodGet,
                 [success](const QJsonValue& data) {
                     if (!success) return;
                     const QJsonObject o = data.toObject();
                     HelpDetail detail;
                     // toObject() gives an empty object for any other JSON type, so the reads
                     // below need no check of their own. Only the record needs this test, since
                     // its null pointer is how callers see that there is no request.
                     if (data.isObject() && !o.isEmpty())
                         detail.record = std::make_shared<const HealthAskForHelpModel>(model::fromJson<HealthAskForHelpModel>(o));
                     detail.state.messages = o.value(QStringLiteral("recordDetailDTOList")).toArray();
                     qint64 state = 0;
                     // The two keys differ by one letter and fill different fields: "surplusTimes"
                     // goes to state, "surplusTime" to minutesLeft. The first is read into a
                     // local, so the struct's own default stays when the value can't be read.
                     if (model::int64FromJson(o.value(QStringLiteral("surplusTimes")), state)) detail.state.state = state;
                     model::int64FromJson(o.value(QStringLiteral("surplusTime")), detail.state.minutesLeft);
                     success(detail);
                 },
                 failure);
}

// Posts to the base URL, as memberPlaces does, so the action name is what tells the two operations
// apart and must not be changed as if it were a mere label.
std::shared_ptr<KQNetWorkApi> doctorServices(const QString& doctorId, qint64 serviceClass,
                                             Block<QList<InquiryServiceModel>> success, FailBlock failure) {
    return start(InquiryServiceModel::queryParams(doctorId, serviceClass), KQWebHost::baseUrl(),
                 QStringLiteral("QueryDoctorService"), QRNRequestMethodPost,
                 [success](const QJsonValue& data) { if (success) success(InquiryServiceModel::listFromReply(data)); },
                 failure);
}

std::shared_ptr<KQNetWorkApi> orderBooking(const QString& doctorServicePriceId, const QString& inquiryId,
                                           Block<std::optional<ConfirmOrderModel>> success, FailBlock failure, const kqrequest::Entry& entry) {
    // The price id is sent even when empty, whereas the inquiry id is added only when there is
    // one, so an order without an inquiry carries no such key.
    QJsonObject params{{QStringLiteral("doctorServicePriceId"), doctorServicePriceId}};
    if (!inquiryId.isEmpty()) params.insert(QStringLiteral("inquiryId"), inquiryId);
    return kqrequest::start(params, KQWebHost::orderBookingUrl(), QStringLiteral("创建订单接口"), QRNRequestMethodPost,
                       [success](const QJsonValue& data) {
                           if (!success) return;
                           // An empty object counts as no order, so the caller never gets a
                           // ConfirmOrderModel made only of defaults.
                           if (!data.isObject() || data.toObject().isEmpty()) return success(std::nullopt);
                           success(model::fromJson<ConfirmOrderModel>(data.toObject()));
                       },
                       failure, entry);
}

// Success may carry -1, from replyCount, for a reply that is no number; callers must tell it from
// 0, which means no places are left.
std::shared_ptr<KQNetWorkApi> memberPlaces(const QString& doctorId, Block<qint64> success, FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("doctorId"), doctorId}}, KQWebHost::baseUrl(),
                 QStringLiteral("QueryMemberPlusRemainingNumber"), QRNRequestMethodPost,
                 [success](const QJsonValue& data) { if (success) success(replyCount(data)); }, failure);
}

std::shared_ptr<KQNetWorkApi> createOfflineConsultation(const QString& doctorId, const QString& userName,
                                                        const QString& doctorName, Block<QString> success,
                                                        FailBlock failure, const kqrequest::Entry& entry) {
    QJsonObject params{{QStringLiteral("doctorId"), doctorId}};
    if (!userName.isEmpty()) params.insert(QStringLiteral("userName"), userName);
    if (!doctorName.isEmpty()) params.insert(QStringLiteral("doctorName"), doctorName);
    // The id goes through replyText because it may come as a number. A reply that is no object, or
    // has no "id", gives an empty string through success.
    return kqrequest::start(params, KQWebHost::createOfflineConsultationUrl(), QStringLiteral("新建线下会诊"), QRNRequestMethodPost,
                       [success](const QJsonValue& data) { if (success) success(replyText(data.toObject(), "id")); },
                       failure, entry);
}

// Following and unfollowing share one URL and differ by HTTP method. Here both ids are sent when
// both are given: doctor "7" and team "3" produce both keys.
std::shared_ptr<KQNetWorkApi> follow(const QString& doctorId, const QString& doctorTeamId, const QString& channel,
                                     DoneBlock success, FailBlock failure) {
    QJsonObject params;
    if (!doctorId.isEmpty()) params.insert(QStringLiteral("doctorId"), doctorId);
    if (!doctorTeamId.isEmpty()) params.insert(QStringLiteral("doctorTeamId"), doctorTeamId);
    if (!channel.isEmpty()) params.insert(QStringLiteral("channel"), channel);
    return start(params, KQWebHost::modifyAttentionUrl(), QStringLiteral("添加关注"), QRNRequestMethodPost, done(success),
                 failure);
}

std::shared_ptr<KQNetWorkApi> unfollow(const QString& doctorId, const QString& doctorTeamId, DoneBlock success,
                                       FailBlock failure) {
    QJsonObject params;
    // Unlike follow, only one id is sent, and the doctor's wins: doctor "7" with team "3" removes
    // the doctor alone. The team id is used only when the doctor id is empty.
    if (!doctorId.isEmpty()) params.insert(QStringLiteral("doctorId"), doctorId);
    else if (!doctorTeamId.isEmpty()) params.insert(QStringLiteral("doctorTeamId"), doctorTeamId);
    return start(params, KQWebHost::modifyAttentionUrl(), QStringLiteral("取消关注"), QRNRequestMethodDelete, done(success),
                 failure);
}

// The action name comes from the caller; the parameters are sent as given, so the caller must have
// filled them in completely.
std::shared_ptr<KQNetWorkApi> firstVisitForm(const QJsonObject& params, const QString& actionName,
                                             Block<std::optional<CreateOrderModel>> success, FailBlock failure, const kqrequest::Entry& entry) {
    return kqrequest::start(params, KQWebHost::modifyFirstInquiryFormUrl(), actionName, QRNRequestMethodPost, orderOf(success),
                       failure, entry);
}

// Differs from firstVisitForm in its URL and fixed action name; the reply is read by the same
// adapter.
std::shared_ptr<KQNetWorkApi> subsequentForm(const QJsonObject& params, Block<std::optional<CreateOrderModel>> success,
                                             FailBlock failure, const kqrequest::Entry& entry) {
    return kqrequest::start(params, KQWebHost::confirmCreateSubsequentVisitUrl(), QStringLiteral("提交简单问诊表格"),
                       QRNRequestMethodPost, orderOf(success), failure, entry);
}

std::shared_ptr<KQNetWorkApi> queryFreeClinics(int pageNo, int pageSize, Block<QList<FreeInquiryDoctor>> success,
                                               FailBlock failure) {
    const QJsonObject params{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize}};
    return start(params, KQWebHost::queryFreeInquiryDoctorListUrl(), QStringLiteral("查询义诊医生列表"), QRNRequestMethodGet,
                 [success, failure](const QJsonValue& data) {
                     // A reply that is no array is turned into a failure with a null value, so the
                     // failure block must cope with a reply that holds no error text. An empty
                     // array is still a list and goes to success, which lets a paging screen tell
                     // the end of the list from an error.
                     if (!data.isArray()) {
                         if (failure) failure(QJsonValue());
                         return;
                     }
                     if (success) success(model::fromJsonArray<FreeInquiryDoctor>(data));
                 },
                 failure);
}

std::shared_ptr<KQNetWorkApi> takeFreeClinic(const QString& doctorId, const QString& doctorName, const QString& userName,
                                             Block<std::optional<FreeClinicPlace>> success, FailBlock failure, const kqrequest::Entry& entry) {
    QJsonObject params;
    // Tests isNull(), not isEmpty() as the other functions do: a default QString() is left out,
    // but an empty string "" is sent as an empty value. Replacing the test would change what the
    // server receives.
    if (!doctorId.isNull()) params.insert(QStringLiteral("doctorId"), doctorId);
    if (!doctorName.isNull()) params.insert(QStringLiteral("doctorName"), doctorName);
    if (!userName.isNull()) params.insert(QStringLiteral("userName"), userName);
    return kqrequest::start(params, KQWebHost::freeInquiryUrl(), QStringLiteral("创建义诊"), QRNRequestMethodPost,
                       [success](const QJsonValue& data) {
                           if (!success) return;
                           if (!data.isObject()) return success(std::nullopt);
                           const QJsonObject reply = data.toObject();
                           FreeClinicPlace place;
                           // Status and record id are read separately from the order, because a
                           // place is reported even when its order holds nothing. The caller has
                           // to look at the status before using the order.
                           model::int64FromJson(reply.value(QStringLiteral("status")), place.status);
                           model::stringFromJson(reply.value(QStringLiteral("freeClinicStreamFormId")), place.recordId);
                           place.order = model::fromJson<CreateOrderModel>(reply.value(QStringLiteral("createOrder")), nullptr);
                           success(place);
                       },
                       failure, entry);
}

std::shared_ptr<KQNetWorkApi> queryRecords(std::optional<qint64> type, int pageNo, int pageSize, const QString& title,
                                           Block<QList<CaseModel>> success, FailBlock failure) {
    QJsonObject params{{QStringLiteral("pageSize"), pageSize}, {QStringLiteral("pageNo"), pageNo}};
    // Tests whether a type is present, not its value, so type 0 is still sent; only nullopt drops
    // the key and asks for all types.
    if (type) params.insert(QStringLiteral("type"), *type);
    return start(params, KQWebHost::userRecordsListUrl(), title + QStringLiteral("咨询记录"), QRNRequestMethodGet,
                 [success, failure](const QJsonValue& data) {
                     // Same rule as in queryFreeClinics: no array means failure with a null value,
                     // and exactly one of the two blocks is chosen.
                     if (!data.isArray()) {
                         if (failure) failure(QJsonValue());
                         return;
                     }
                     if (success) success(model::fromJsonArray<CaseModel>(data));
                 },
                 failure);
}

// The inquiry's id goes out under the key "inquiryStreamFormId" here but under "inquiryId" in
// remind, so the two parameter objects are not interchangeable.
std::shared_ptr<KQNetWorkApi> finishInquiry(const QString& inquiryId, DoneBlock success, FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("inquiryStreamFormId"), inquiryId}}, KQWebHost::finishInquiryUrl(),
                 QStringLiteral("沐家结束问诊"), QRNRequestMethodPut, done(success), failure);
}

std::shared_ptr<KQNetWorkApi> remind(const QString& inquiryId, DoneBlock success, FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("inquiryId"), inquiryId}}, KQWebHost::sendInquiryNoticeUrl(),
                 QStringLiteral("提醒医生回复"), QRNRequestMethodPost, done(success), failure);
}

// The id alone does not say what kind of form the order belongs to, so the type is sent with it;
// the inquiry's cancel action passes 0.
std::shared_ptr<KQNetWorkApi> refund(const QString& streamFormId, qint64 streamFormType, DoneBlock success,
                                     FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("streamFormId"), streamFormId}, {QStringLiteral("streamFormType"), streamFormType}},
                 KQWebHost::orderRefundUrl(), QStringLiteral("退单"), QRNRequestMethodPost, done(success), failure);
}

std::shared_ptr<KQNetWorkApi> contactStatus(const QJsonObject& params, Block<ContactDoctorStatus> success,
                                            FailBlock failure) {
    return start(params, KQWebHost::queryHealthPlanContactDoctorStatus(), QStringLiteral("查询联系医生状态"),
                 QRNRequestMethodGet,
                 [success](const QJsonValue& data) {
                     if (!success) return;
                     const QJsonObject d = data.toObject();
                     // All three fields fall back separately: a reply that is no object gives
                     // status -1 with empty id and text, still through success.
                     success(ContactDoctorStatus{statusOf(d), replyText(d, "inquiryId"), replyText(d, "content")});
                 },
                 failure);
}

} // namespace inquiry::service
