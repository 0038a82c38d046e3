/*
 * Builds the server requests of the follow-up feature and turns their replies into typed values
 * for the screens. The usual path is to gather the parameters in a JSON object, start the request,
 * and pass the parsed reply to the success block or a flag to the failure block. The flag is true
 * when a reply came but had the wrong shape, and false when the request itself failed. The helpers
 * at the top hold the reply handling that several operations share, and no state is kept between
 * calls. How strict the shape check is differs by operation, so some success blocks must cope with
 * empty values.
 */
#include "followup/FollowupService.h"

#include "core/model/KQMessage.h"
#include "core/endpoints/KQWebHost.h"
#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/session/KQUtilsUser.h"
#include "followup/KQInquiryStarter.h"
#include "followup/SetSubsequentVisitFormSender.h"

#include <cmath>

namespace followup::service {

namespace {

using kqrequest::putIfSet;
using kqrequest::start;

// Adapts a Failed block to the failure block of the request layer. The error value is dropped, so
// the screen learns only that no usable answer came. The block is captured by copy because it runs
// after this function has returned, and it is tested first because calling an empty std::function
// throws.
KQNetWorkApi::FaliureBlock refused(const Failed& failure) {
    return [failure](const QJsonValue&) { if (failure) failure(false); };
}

// For operations where the server's agreement is the whole answer: the data is not looked at, so
// null or an unexpected shape still counts as success.
KQNetWorkApi::SuccessBlock done(const Done& success) {
    return [success](const QJsonValue&) { if (success) success(); };
}

// A reply whose data must be a non-empty object: `read` gets it, anything else is unreadable.
KQNetWorkApi::SuccessBlock someObject(std::function<void(const QJsonObject&)> read, const Failed& failure) {
    // Either failure or read runs, never both: {} and [] end in failure(true), while an object
    // with at least one key reaches read. read is called without a test, so callers must pass a
    // real function and check their own success block inside it.
    return [read = std::move(read), failure](const QJsonValue& data) {
        if (!data.isObject() || data.toObject().isEmpty()) { if (failure) failure(true); return; }
        read(data.toObject());
    };
}

// A stored id the server hands as a string or a number ("" for anything else).
QString idOf(const QJsonValue& v) {
    // Ids are handled as text from here on, so 42 and "42" both become "42". Null, a missing key
    // or a boolean falls through to the empty string.
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toInteger());
    return QString();
}

// A missing, unreadable or non-finite fee counts as 0. The finite test matters because a single
// NaN would turn every total it is added to into NaN. The caller cannot tell an absent fee from a
// real 0.
double feeOf(const QJsonObject& form, const char* key) {
    double fee = 0;
    if (!model::doubleFromJson(form.value(QString::fromLatin1(key)), fee) || !std::isfinite(fee)) return 0;
    return fee;
}

// Keeps three cases apart. A missing key gives nullopt, text or a number gives its text, and a key
// that is present with another type gives an empty string. So {} yields no value, while
// {"consultationTime": null} yields "".
std::optional<QString> textOf(const QJsonObject& form, const char* key) {
    const QString k = QString::fromLatin1(key);
    if (!form.contains(k)) return std::nullopt;
    const QJsonValue v = form.value(k);
    if (v.isString()) return v.toString();
    if (v.isDouble()) return model::describeNumber(v.toDouble());
    return QString();
}

// Reads the reply of both doctor-specific history lists. listed is taken from the raw array
// because rows can be shorter: if one of 20 entries is dropped, rows has 19 but listed stays 20,
// and the screen still sees a full page. An empty array is a valid page with listed 0, not a
// failure.
template <typename T>
KQNetWorkApi::SuccessBlock doctorRecordsPage(std::function<void(const HistoryPage<T>&)> success, Failed failure) {
    return [success, failure](const QJsonValue& data) {
        if (!data.isArray()) { if (failure) failure(true); return; }
        HistoryPage<T> page;
        page.listed = int(data.toArray().size());
        page.rows = model::fromJsonArray<T>(data.toArray());
        if (success) success(page);
    };
}

} // namespace

// ---- add-on appointments ----

std::shared_ptr<KQNetWorkApi> querySlots(const QString& doctorId, std::function<void(const AppointmentSlots&)> success,
                                         Failed failure) {
    return start(QJsonObject{{QStringLiteral("doctorId"), doctorId}}, KQWebHost::baseUrl(),
                 QStringLiteral("QueryAppointmentOutpatient"), QRNRequestMethodPost,
        [success](const QJsonValue& data) {
            // toObject gives an empty object for data of another type, so this operation does not
            // report an unreadable reply. The success block has to handle an empty price id.
            const QJsonObject o = data.toObject();
            AppointmentSlots got;
            model::stringFromJson(o.value(QStringLiteral("doctorServicePriceId")), got.doctorServicePriceId);
            got.outpatients = AppointmentOutpatientModel::listFromJson(o.value(QStringLiteral("aos")));
            if (success) success(got);
        },
        refused(failure));
}

// Unlike orderBooking, this path hands no order back; the screen learns only whether the booking
// was accepted.
std::shared_ptr<KQNetWorkApi> reservePlus(const QString& doctorId, const QString& doctorServiceDate, Done success,
                                          Failed failure) {
    return start(QJsonObject{{QStringLiteral("doctorId"), doctorId}, {QStringLiteral("doctorServiceDate"), doctorServiceDate}},
                 KQWebHost::baseUrl(), QStringLiteral("ReservationPlus"), QRNRequestMethodPost, done(success),
                 refused(failure));
}

std::shared_ptr<KQNetWorkApi> orderBooking(const QString& doctorServicePriceId, const std::optional<QString>& doctorServiceDate,
                                           const QString& consultationStreamFormId,
                                           std::function<void(const ConfirmOrderModel&)> success, Failed failure, const kqrequest::Entry& entry) {
    // The booking names the service by its price id only.
    QJsonObject params{{QStringLiteral("doctorServicePriceId"), doctorServicePriceId}};
    // A date that was given is sent even if its text is empty, since only the optional is tested.
    // The form id below depends on its text being set.
    if (doctorServiceDate) params.insert(QStringLiteral("doctorServiceDate"), *doctorServiceDate);
    putIfSet(params, "consultationStreamFormId", consultationStreamFormId);
    return kqrequest::start(params, KQWebHost::orderBookingUrl(), QStringLiteral("创建订单接口"), QRNRequestMethodPost,
        someObject([success](const QJsonObject& o) {
            // The mapping fills the model first and the lines below overwrite parts of it.
            // rechargeType and confirmSource become 0 whatever the mapping left there, and the ids
            // and the price are then read by their own keys.
            ConfirmOrderModel order = model::fromJson<ConfirmOrderModel>(o);
            order.rechargeType = 0;
            order.confirmSource = 0;
            model::stringFromJson(o.value(QStringLiteral("orderId")), order.orderId);
            model::stringFromJson(o.value(QStringLiteral("orderNo")), order.orderNo);
            double price = 0;
            // Only a finite number replaces the price; otherwise the order keeps what the mapping
            // gave it.
            if (model::doubleFromJson(o.value(QStringLiteral("price")), price) && std::isfinite(price)) order.price = price;
            if (success) success(order);
        }, failure),
        refused(failure), entry);
}

std::shared_ptr<KQNetWorkApi> doctorServices(const QString& doctorId, qint64 serviceClass,
                                             std::function<void(const QList<InquiryServiceModel>&)> success,
                                             Failed failure) {
    // Both the parameters and the reading of the reply come from InquiryServiceModel, so a change
    // to the service format belongs there. Failure is reported only for a failed request, not for
    // the shape of the reply.
    return start(InquiryServiceModel::queryParams(doctorId, serviceClass), KQWebHost::baseUrl(),
                 QStringLiteral("QueryDoctorService"), QRNRequestMethodPost,
        [success](const QJsonValue& data) { if (success) success(InquiryServiceModel::listFromReply(data)); },
        refused(failure));
}

// ---- offline consultations ----

std::shared_ptr<KQNetWorkApi> priceForm(const QString& offlineConsultationId,
                                        std::function<void(const OfflinePriceForm&)> success, Failed failure) {
    return start(QJsonObject{{QStringLiteral("offlineConsultationId"), offlineConsultationId}},
                 KQWebHost::queryOfflineConsultationPriceForm(), QStringLiteral("查询线下会诊费用表"), QRNRequestMethodGet,
        someObject([success](const QJsonObject& o) {
            OfflinePriceForm f;
            // Time and address go through textOf so the screen can tell a key that was not sent
            // from one sent blank. The expert and form id fields below use plain toString, which
            // gives "" for anything that is not text.
            f.consultationTime = textOf(o, "consultationTime");
            f.consultationAddress = textOf(o, "consultationAddress");
            // Fees are kept as doubles: a fee with fractions keeps them in the total.
            f.consultationFee = feeOf(o, "finalConsultationPrice");
            f.logisticsFee = feeOf(o, "finalLogisticsPrice");
            f.invitedExpertId = o.value(QStringLiteral("invitedExpertId")).toString();
            f.invitedExpertName = o.value(QStringLiteral("invitedExpertName")).toString();
            f.consultationStreamFormId = o.value(QStringLiteral("consultationStreamFormId")).toString();
            if (success) success(f);
        }, failure),
        refused(failure));
}

std::shared_ptr<KQNetWorkApi> offlineDetail(const QString& offlineConsultationId,
                                            std::function<void(const ConsultationModel&)> success, Failed failure) {
    // An empty object would otherwise be read into a blank record that looks like a real one, so
    // someObject turns it into a failure before the model is built.
    return start(QJsonObject{{QStringLiteral("offlineConsultationId"), offlineConsultationId}},
                 KQWebHost::queryOfflineConsultationRecordDetailUrl(), QStringLiteral("查询线下会诊详情"), QRNRequestMethodGet,
        someObject([success](const QJsonObject& o) { if (success) success(model::fromJson<ConsultationModel>(o)); }, failure),
        refused(failure));
}

std::shared_ptr<KQNetWorkApi> consultationDetail(const QJsonObject& syncParams,
                                                 std::function<void(const DoctorConsultationRecordDetailModel&)> success,
                                                 Failed failure) {
    // The parameters are sent exactly as the caller built them. Each reply is read into a fresh
    // model, so joining it with parts loaded earlier is the caller's task.
    return start(syncParams, KQWebHost::queryDoctorConsultationRecordDetail(), QStringLiteral("查询医生咨询详情"),
                 QRNRequestMethodGet,
        someObject([success](const QJsonObject& o) {
            if (success) success(model::fromJson<DoctorConsultationRecordDetailModel>(o));
        }, failure),
        refused(failure));
}

// Both reply blocks are empty, so a receipt that fails is neither reported nor sent again from
// here. The caller can go on without waiting.
std::shared_ptr<KQNetWorkApi> receipt(const QString& recordId) {
    ConfirmMessageReceiveModel r;
    r.recordId = recordId;
    r.recordType = 5;
    r.userType = 1;
    QJsonObject body = model::toJson(r);
    // Inserted after toJson so that the body carries messageIds as an empty array, replacing
    // whatever the model may have written under that key.
    body.insert(QStringLiteral("messageIds"), QJsonArray());
    return start(body, KQWebHost::baseUrl(), QStringLiteral("ConfirmMessageReceive"), QRNRequestMethodPost,
                 [](const QJsonValue&) {}, [](const QJsonValue&) {});
}

std::shared_ptr<KQNetWorkApi> decide(const QJsonObject& decision, Done success, Failed failure) {
    // Read only to choose the request's name; the decision itself goes out unchanged. toBool
    // converts nothing but real booleans, so a missing accept, or the number 1, selects the
    // refusing name.
    const bool accept = decision.value(QStringLiteral("accept")).toBool();
    return start(decision, KQWebHost::confirmAcceptOfflineConsultationUrl(),
                 accept ? QStringLiteral("医生接受线下会诊") : QStringLiteral("医生拒绝线下会诊"), QRNRequestMethodPut,
                 done(success), refused(failure));
}

std::shared_ptr<KQNetWorkApi> queryDoctorByCode(const QString& kesiCode, std::function<void(const Doctor&)> success,
                                                Failed failure) {
    return start(QJsonObject{{QStringLiteral("kesiCode"), kesiCode}}, KQWebHost::baseUrl(), QStringLiteral("QueryDoctorByCode"),
                 QRNRequestMethodPost,
        [success](const QJsonValue& data) {
            // A reply that is not an object gives a default Doctor through the success block, not
            // a failure. The caller must therefore check that a doctor was found before using it.
            if (success) success(data.isObject() ? Doctor::ParseWithDict(data.toObject()) : Doctor());
        },
        refused(failure));
}

std::shared_ptr<KQNetWorkApi> applyConsultation(const QJsonObject& application, Done success, Failed failure) {
    // The application is sent as the screen built it. No field is checked or added here, so
    // required values must be in place before the call.
    return start(application, KQWebHost::modifyConsultationFormlUrl(), QStringLiteral("提交线下会诊表"), QRNRequestMethodPost,
                 done(success), refused(failure));
}

std::shared_ptr<KQNetWorkApi> conclusion(const QString& consultationId, const QJsonObject& opinion, Done success,
                                         Failed failure) {
    // The opinion is nested under its own key with the id beside it, so no key inside the opinion
    // can overwrite the id.
    return start(QJsonObject{{QStringLiteral("conclusion"), opinion}, {QStringLiteral("consultationId"), consultationId}},
                 KQWebHost::createDoctorConsultationConclusion(), QStringLiteral("提交医生咨询意见"), QRNRequestMethodPost,
                 done(success), refused(failure));
}

std::shared_ptr<KQNetWorkApi> inquiryConclusion(const QString& inquiryStreamFormId, const QJsonObject& opinion,
                                                Done success, Failed failure) {
    // Has the same layout as conclusion, but the id travels under inquiryStreamFormId and goes to
    // another address. The two id kinds are both plain strings, so the compiler will not notice if
    // they are mixed up.
    return start(QJsonObject{{QStringLiteral("conclusion"), opinion}, {QStringLiteral("inquiryStreamFormId"), inquiryStreamFormId}},
                 KQWebHost::createInquiryConclusionUrl(), QStringLiteral("提交问诊意见"), QRNRequestMethodPost,
                 done(success), refused(failure));
}

// ---- inquiries ----

std::shared_ptr<KQNetWorkApi> createInquiry(const QString& doctorId, const QString& doctorName,
                                            const QString& replacingInquiryId,
                                            std::function<void(const CreatedInquiry&)> success, Failed failure) {
    // This one flag decides three things: whether the old inquiry's id is sent, whether the
    // doctor's name may go with it, and which name the request carries. For a new inquiry the
    // doctorName argument is ignored.
    const bool replacing = !replacingInquiryId.isEmpty();
    QJsonObject params{{QStringLiteral("doctorId"), doctorId}};
    if (replacing) params.insert(QStringLiteral("inquiryStreamFormId"), replacingInquiryId);
    putIfSet(params, "userName", KQUtils::currentUserName());
    if (replacing) putIfSet(params, "doctorName", doctorName);
    return start(params, KQWebHost::createInquiryUrl(), replacing ? QStringLiteral("确认创建问诊") : QStringLiteral("创建问诊"),
                 QRNRequestMethodPost,
        [success](const QJsonValue& data) {
            const QJsonObject d = data.toObject();
            CreatedInquiry got;
            // The status may come as a number or as text: 3 and "3" both give 3. Text that is no
            // whole number, null and a missing key all give -1, because toLongLong reports failure
            // for them. That keeps an unreadable status distinct from a real 0.
            const QJsonValue status = d.value(QStringLiteral("status"));
            if (status.isDouble()) {
                got.status = status.toInteger();
            } else {
                bool ok = false;
                const qint64 n = status.toString().toLongLong(&ok);
                got.status = ok ? n : -1;
            }
            // An inquiry without a usable id still ends in success with "", so the caller has to
            // test the id before opening anything with it.
            got.inquiryId = idOf(d.value(QStringLiteral("id")));
            if (success) success(got);
        },
        refused(failure));
}

std::shared_ptr<KQNetWorkApi> subsequentForm(const QJsonObject& form, std::function<void(const CreateOrderModel&)> success,
                                             Failed failure, const kqrequest::Entry& entry) {
    return kqrequest::start(form, KQWebHost::confirmCreateSubsequentVisitUrl(), QStringLiteral("提交复诊表格"), QRNRequestMethodPost,
        [success](const QJsonValue& data) {
            // Data that is not an object is read as an empty object and still counts as success,
            // so a form the server accepted is not shown as failed for lack of an order. The
            // caller has to look into the order to see whether it holds anything.
            if (success) success(model::fromJson<CreateOrderModel>(data.toObject()));
        },
        refused(failure), entry);
}

// ---- the offline visit ----

std::shared_ptr<KQNetWorkApi> loadEntitlement(qint64 requestType,
                                              std::function<void(const OfflineMedicalCareDetailModel&, bool isCache)> success,
                                              Failed failure) {
    // Goes to the request layer directly because the success block needs the isCache flag, which
    // the blocks given to start do not receive. Since the cache is used first, the block must be
    // able to run for a cached copy and again for the server's answer.
    return KQNetWorkApi::startRequestWithParams(
        QJsonObject{{QStringLiteral("requestType"), requestType}}, KQWebHost::outpatientDetailUrl(),
        QStringLiteral("线下就医申请加载接口"), QRNRequestMethodGet, -1,
        [success](const QJsonValue& data, bool isCache) {
            if (success) success(OfflineMedicalCareDetailModel::fromJson(data.toObject()), isCache);
        },
        refused(failure));
}

std::shared_ptr<KQNetWorkApi> applyVisit(const QJsonObject& application, std::function<void(const VisitApplied&)> success,
                                         Failed failure) {
    return KQNetWorkApi::startRequestWithParams(
        application, KQWebHost::outpatientApplyUrl(), QStringLiteral("线下就医申请接口"), QRNRequestMethodPost, 0,
        [success](const QJsonValue& data, bool) {
            const QJsonObject reply = data.toObject();
            const QJsonValue created = reply.value(QStringLiteral("createOrder"));
            VisitApplied got;
            // Only an object counts as an order. {"createOrder": null} or a missing key leaves the
            // optional unset, while {"createOrder": {}} sets it to an order read from an empty
            // object. Callers should test the optional before they read it.
            if (created.isObject()) got.createOrder = model::fromJson<CreateOrderModel>(created.toObject());
            model::stringFromJson(reply.value(QStringLiteral("outpatientStreamFormId")), got.outpatientStreamFormId);
            if (success) success(got);
        },
        refused(failure));
}

// ---- history ----

std::shared_ptr<KQNetWorkApi> records(qint64 type, int pageNo, int pageSize,
                                      std::function<void(const HistoryPage<ConsultModel>&)> success, Failed failure) {
    const QJsonObject params{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize},
                             {QStringLiteral("type"), type}};
    return start(params, KQWebHost::baseUrl(), QStringLiteral("QueryRecords"), QRNRequestMethodPost,
        [success, failure](const QJsonValue& data) {
            // An empty array passes this test and gives a page with no rows, which is how a list
            // past its end can arrive. Only data that is no array at all is a failure.
            if (!data.isArray()) { if (failure) failure(true); return; }
            HistoryPage<ConsultModel> page;
            const QJsonArray list = data.toArray();
            page.listed = int(list.size());
            // Entries that are not objects are skipped but were already counted above: an object,
            // a null and another object give two rows with listed 3. Comparing rows.size() with
            // pageSize instead would end paging too early.
            for (const QJsonValue& v : list)
                if (v.isObject()) page.rows.append(model::fromJson<ConsultModel>(v.toObject()));
            if (success) success(page);
        },
        refused(failure));
}

std::shared_ptr<KQNetWorkApi> historyInquiry(const QString& dutyDoctorId, int pageNo, int pageSize,
                                             std::function<void(const HistoryPage<DoctorConsultRecordModel>&)> success,
                                             Failed failure) {
    QJsonObject params{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize}};
    // With no doctor given the key is left out of the request, which widens the query to every
    // doctor.
    putIfSet(params, "dutyDoctorId", dutyDoctorId);
    // success is moved because this is its last use, but failure must be copied. It is also needed
    // by refused in the same call, and the order in which arguments are evaluated is not fixed, so
    // a move could leave refused with an empty block.
    return start(params, KQWebHost::baseUrl(), QStringLiteral("QueryHistoryInquiry"), QRNRequestMethodPost,
                 doctorRecordsPage<DoctorConsultRecordModel>(std::move(success), failure), refused(failure));
}

std::shared_ptr<KQNetWorkApi> followUpList(const QString& dutyDoctorId, int pageNo, int pageSize,
                                           std::function<void(const HistoryPage<DoctorConsultRecordModel>&)> success,
                                           Failed failure) {
    QJsonObject params{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize}};
    putIfSet(params, "dutyDoctorId", dutyDoctorId);
    // Shares parameters and reader with historyInquiry, but is sent as a GET to an address of its
    // own, with an empty request name.
    return start(params, KQWebHost::queryFollowUpList(), QString(), QRNRequestMethodGet,
                 doctorRecordsPage<DoctorConsultRecordModel>(std::move(success), failure), refused(failure));
}

// ---- uploads ----

std::shared_ptr<KQNetWorkApi> remove(const QJsonArray& ids, qint64 sence, qint64 type, Done doneBlock) {
    // The key is spelled sence here and scence in uploadVoice. Both are part of what is sent, so
    // renaming either changes the request. A failure is swallowed and doneBlock then never runs,
    // so nothing essential should wait for it.
    return start(QJsonObject{{QStringLiteral("ids"), ids}, {QStringLiteral("sence"), sence}, {QStringLiteral("type"), type}},
                 KQWebHost::reomveFileUrl(), QString(), QRNRequestMethodPost, done(doneBlock), [](const QJsonValue&) {});
}

std::shared_ptr<KQNetWorkApi> uploadVoice(const QString& inquiryId, const QString& address, double voiceLength,
                                          qint64 scene, std::function<void(const QString& recordId)> success,
                                          Failed failure) {
    // The length is narrowed to float and widened again, so it goes out with float precision: 3.1
    // is sent as about 3.0999999.
    return start(QJsonObject{{QStringLiteral("id"), inquiryId},
                             {QStringLiteral("voice"), address},
                             {QStringLiteral("voiceLength"), double(float(voiceLength))},
                             {QStringLiteral("scence"), scene}},
                 KQWebHost::baseUrl(), QStringLiteral("UploadVoice"), QRNRequestMethodPost,
        [success](const QJsonValue& data) {
            // The id comes as a string or a whole number.
            const QString id = data.isString() ? data.toString()
                             : data.isDouble() ? QString::number(data.toDouble(), 'f', 0) : QString();
            // The fixed format without decimals used above keeps a numeric id in plain digits:
            // 12345678 stays "12345678", where the default format would give "1.23457e+07".
            if (success) success(id);
        },
        refused(failure));
}

std::shared_ptr<KQNetWorkApi> createMedicineInfo(const QJsonObject& medicine,
                                                 std::function<void(const QString& medicineInfoId)> success) {
    return start(medicine, KQWebHost::baseUrl(), QStringLiteral("CreateMedicineInfo"), QRNRequestMethodPost,
        [success](const QJsonValue& data) {
            // A number and a text id both end up as text, and other data gives "". Failures are
            // dropped by the empty block below, so a caller that sends several medicines cannot
            // count on one success call for each.
            if (success) success(data.isDouble() ? QString::number(data.toInteger()) : data.toString());
        },
        [](const QJsonValue&) {});
}

// Passes on to KQInquiryStarter, which also handles what follows on screen. createInquiry above,
// in contrast, only sends the request and leaves the next step to its caller.
void createInquiryWithDoctor(const Doctor& doctor, platform::Button* button) {
    KQInquiryStarter::createInquiryWithDoctor(doctor, button);
}

// Sends no form itself. It belongs after the form's reply has arrived, with the order read from
// that reply, and passes its arguments on unchanged.
void submitInquiryFormWithRecordId(const QString& recordId, const CreateOrderModel& orderModel, int orderFromType,
                                   const QString& serviceName, const QString& doctorName,
                                   const QString& promptMessgae, platform::Button* button,
                                   platform::NavigationController* nav) {
    KQInquiryStarter::submitInquiryFormWithRecordId(recordId, orderModel, orderFromType, serviceName, doctorName,
                                                    promptMessgae, button, nav);
}

// Takes the text from the form sender, so there is a single wording to maintain.
QString sentFormPromptMessage() { return SetSubsequentVisitFormSender::promptMessage(); }

} // namespace followup::service
