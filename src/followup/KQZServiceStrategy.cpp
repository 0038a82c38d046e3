/*
 * Supplies the service page's address and button title, and turns a tap into an outpatient
 * application or a doctor's inquiry. The factory picks a strategy by type and prepares it before
 * handing it out, so a tap always finds its parameters set. The offline strategy loads the
 * entitlement, stores it in the parameter map shared with the screen and reports through the
 * callback; a tap applies only on the server's own answer and otherwise waits for it. The inquiry
 * strategy needs no loading, since its address and price are already in the map.
 */
#include "followup/KQZServiceStrategy.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Doctor.h"
#include "core/model/Model.h"
#include "core/util/KQViewOwners.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "followup/KQInquiryStarter.h"
#include "core/model/PayModels.h"
#include "core/route/PayRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"

namespace {
// Keeps "absent" apart from "empty": a missing, null or unconvertible value gives nullopt, while
// "" gives a present, non-null empty string. The title and the application both branch on that
// presence.
std::optional<QString> presentText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QString::fromLatin1(key));
    QString s;
    if (v.isNull() || v.isUndefined() || !model::stringFromJson(v, s)) return std::nullopt;
    return s.isNull() ? QString(QLatin1String("")) : s;
}
qint64 integerIn(const QJsonObject& o, const char* key) {
    qint64 n = 0;
    return model::int64FromJson(o.value(QString::fromLatin1(key)), n) ? n : 0;
}
// Without a stored entitlement the lookup yields an invalid QVariant, which cannot convert, so the
// result is nullopt.
std::optional<OfflineMedicalCareDetailModel> detailIn(const QVariantMap& params) {
    const QVariant v = params.value(QStringLiteral("detailModel"));
    if (!v.canConvert<OfflineMedicalCareDetailModel>()) return std::nullopt;
    return v.value<OfflineMedicalCareDetailModel>();
}
QString doctorIdIn(const QVariantMap& params) { return params.value(QStringLiteral("doctorId")).toString(); }
// A missing "requestType" reads as 0 and so selects the branch that compares doctor ids.
qint64 requestTypeIn(const QVariantMap& params) { return params.value(QStringLiteral("requestType")).toLongLong(); }
// The title's price: whole yuan, 0 included.
QString bookTitle(qint64 price) { return platform::cformat("立即预约(%ld元)", static_cast<long long>(price)); }
} // namespace

// The names and doctorId stay optional because their presence decides who is booked; descUrl and
// doctorTeamId are only passed on, so absence collapses to a null string.
OfflineMedicalCareDetailModel OfflineMedicalCareDetailModel::fromJson(const QJsonObject& json) {
    OfflineMedicalCareDetailModel m;
    m.discountPrice = integerIn(json, "discountPrice");
    m.doctorName = presentText(json, "doctorName");
    m.descUrl = presentText(json, "descUrl").value_or(QString());
    m.doctorTeamName = presentText(json, "doctorTeamName");
    m.doctorTeamRemainingNum = integerIn(json, "doctorTeamRemainingNum");
    m.doctorId = presentText(json, "doctorId");
    m.doctorRemainingNum = integerIn(json, "doctorRemainingNum");
    m.doctorTeamId = presentText(json, "doctorTeamId").value_or(QString());
    return m;
}

// ---- offline ----

KQZServiceStrategyOffline::~KQZServiceStrategyOffline() {
    *m_alive = false;
    // The mask type and HUD are shared by the whole app, and the load callbacks do nothing once
    // this object is gone, so they must be reset here. After apply() has started the flag is
    // false, and its own callbacks do the clean-up.
    if (m_applyWhenLoaded) {   // the screen left while its tap waited for the entitlement
        platform::ProgressHUD::setDefaultMaskType(platform::ProgressHUD::MaskType::None);
        platform::ProgressHUD::dismiss();
    }
}

// A non-zero requestType prefers the doctor, then the team, then the price. Type 0 offers
// remaining visits only if the entitlement names the page's doctor: entitled "7", page "8",
// discountPrice 200 gives "立即预约(200元)", while page "7" with 3 visits left gives the doctor title
// ending in "(剩余3次)".
QString KQZServiceStrategyOffline::titleFor(qint64 requestType, const std::optional<OfflineMedicalCareDetailModel>& model,
                                            const QString& doctorId) {
    if (!model) return {};
    const OfflineMedicalCareDetailModel& m = *model;
    const auto doctorTitle = [&m] {
        return platform::cformatArgs("预约%@医生(剩余%ld次)", {m.doctorName.value_or(QString()), static_cast<long long>(m.doctorRemainingNum)});
    };
    if (requestType != 0) {
        if (m.doctorName) return doctorTitle();
        if (m.doctorTeamName)
            return platform::cformatArgs("预约%@(剩余%ld次)", {*m.doctorTeamName, static_cast<long long>(m.doctorTeamRemainingNum)});
        return bookTitle(m.discountPrice);
    }
    if (m.doctorId && *m.doctorId == doctorId) return doctorTitle();
    return bookTitle(m.discountPrice);
}

// Must choose doctor or team in the same order as titleFor, or the button would promise something
// other than what is sent. receiverType is 1 for a doctor and 2 for a team; useType 1 spends a
// remaining visit and 2 is paid, which apply() relies on.
QJsonObject KQZServiceStrategyOffline::applyParamsFor(qint64 requestType, const std::optional<OfflineMedicalCareDetailModel>& model,
                                                      const QString& doctorId) {
    const OfflineMedicalCareDetailModel m = model.value_or(OfflineMedicalCareDetailModel());
    auto apply = [](const QString& receiver, int receiverType, int useType) {
        QJsonObject p{{QStringLiteral("receiverType"), receiverType}, {QStringLiteral("useType"), useType}};
        // A null receiver leaves the key out, whereas an empty but present id is still sent.
        if (!receiver.isNull()) p.insert(QStringLiteral("receiverId"), receiver);
        return p;
    };
    if (requestType != 0) {
        if (m.doctorName) return apply(m.doctorId.value_or(QString()), 1, 1);
        if (m.doctorTeamName) return apply(m.doctorTeamId, 2, 1);
        return {};
    }
    if (m.doctorId && *m.doctorId == doctorId) return apply(*m.doctorId, 1, 1);
    // Paid visit with the page's doctor: entitled "7", page "8" sends receiverId "8", receiverType
    // 1, useType 2. An empty id is turned into null so that the key is omitted.
    return apply(doctorId.isEmpty() ? QString() : doctorId, 1, 2);
}

void KQZServiceStrategyOffline::setStrategyWithParams(KQZServiceParams params, KQZServiceCallBack callBack) {
    // The map is shared, not copied, so what loaded() inserts is visible to the screen. A null
    // argument gets a private map, which lets later code dereference m_params.
    m_params = params ? std::move(params) : std::make_shared<QVariantMap>();
    m_callBack = std::move(callBack);
    load();
}

void KQZServiceStrategyOffline::load() {
    m_state = State::Loading;
    // The callbacks hold a raw `this`; the weak pointer expires when the strategy's members are
    // destroyed, and they check it before touching the object.
    std::weak_ptr<bool> alive = m_alive;
    followup::service::loadEntitlement(requestTypeIn(*m_params),
        [this, alive](const OfflineMedicalCareDetailModel& model, bool isCache) {
            if (!alive.expired()) loaded(model, isCache);
        },
        [this, alive](bool) {
            if (!alive.expired()) loadFailed();
        });
}

void KQZServiceStrategyOffline::loaded(const OfflineMedicalCareDetailModel& model, bool isCache) {
    // apply() reads the entitlement back from this map entry, so it has to be stored before
    // apply() can run below.
    m_params->insert(QStringLiteral("detailModel"), QVariant::fromValue(model));
    if (m_callBack) m_callBack(model.descUrl, titleFor(requestTypeIn(*m_params), model, doctorIdIn(*m_params)));
    // A stored answer only shows; applying waits for the server's own.
    if (isCache) return;
    m_state = State::Fresh;
    if (m_applyWhenLoaded) {
        // Cleared before applying, so a later answer cannot apply a second time and the destructor
        // will not dismiss the HUD that apply() puts up.
        m_applyWhenLoaded = false;
        apply();
    }
}

void KQZServiceStrategyOffline::loadFailed() {
    m_state = State::Failed;
    if (m_callBack) m_callBack(QString(), QString());
    if (!m_applyWhenLoaded) return;   // nobody asked yet: the next tap loads again
    m_applyWhenLoaded = false;
    platform::ProgressHUD::setDefaultMaskType(platform::ProgressHUD::MaskType::None);
    platform::ProgressHUD::dismiss();
    std::weak_ptr<bool> alive = m_alive;
    platform::AlertController::showAlert(QStringLiteral("加载失败"), QStringLiteral("未能获取预约信息，请检查网络后重试"),
                                         QStringLiteral("取消"), {QStringLiteral("重试")}, [this, alive](int index) {
                                             // The retry goes through the tap path: the state is
                                             // still Failed, so it sets the waiting flag, shows
                                             // progress and loads again. The null argument is
                                             // harmless because the parameter is unused.
                                             if (index == 1 && !alive.expired()) submitStrategyWithParams(nullptr);
                                         });
}

void KQZServiceStrategyOffline::submitStrategyWithParams(const KQZServiceParams&) {
    if (!m_params) return;
    if (m_state == State::Fresh) {
        apply();
        return;
    }
    // The entitlement is still on its way (or failed): show that something happens, and apply
    // once it is in.
    const bool again = m_state == State::Failed;
    // Set before load() so that an answer finds the tap waiting. While a load is already running
    // only the flag changes, and no second request starts.
    m_applyWhenLoaded = true;
    platform::ProgressHUD::setDefaultMaskType(platform::ProgressHUD::MaskType::Clear);
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    if (again) load();
}

void KQZServiceStrategyOffline::apply() {
    const QVariantMap& map = *m_params;
    const QJsonObject body = applyParamsFor(requestTypeIn(map), detailIn(map), doctorIdIn(map));
    // An empty body has no useType, reads as 0 and counts as not paid.
    const bool paid = body.value(QStringLiteral("useType")).toInt() == 2;
    platform::ProgressHUD::setDefaultMaskType(platform::ProgressHUD::MaskType::Clear);
    platform::ProgressHUD::show(QStringLiteral("申请中..."));
    // The callbacks capture only `paid`, never `this`, so the outcome is still shown if the
    // strategy is destroyed meanwhile.
    followup::service::applyVisit(body,
        [paid](const followup::service::VisitApplied& applied) {
            platform::ProgressHUD::setDefaultMaskType(platform::ProgressHUD::MaskType::None);
            // A paid visit needs its order: without one nothing was booked.
            if (paid && !applied.createOrder) {
                KQUtils::showHudError(QStringLiteral("申请失败"));
                return;
            }
            platform::ProgressHUD::dismiss();
            // No order on a free visit, or an order with needPay 0, falls through to the success
            // alert.
            if (applied.createOrder && applied.createOrder->needPay != 0) {
                ConfirmOrderModel confirm = applied.createOrder->getConfirmOrderModel();
                confirm.businessDatas =
                    ConfirmOrderModel::createBusinessDatasWithBusinessDataId(applied.outpatientStreamFormId, QString());
                platform::NavigationController* nav = KQUtils::displayedNavigationController();
                if (!nav) return;
                route::open(nav, ConfirmOrderRoute{.order = confirm, .serviceName = QStringLiteral("优质就医"),
                                                   .fromType = OrderFromType::kOutpatient});
                return;
            }
            platform::AlertController::showAlert(QStringLiteral("您已经成功完成优质就医的预约，zezu将会在第一时间联系您。"), QString(),
                                                 QString(), {QStringLiteral("确定")}, [](int) {
                                                     // The stack is looked up when the alert is answered,
                                                     // since the displayed one may have changed by then.
                                                     if (auto* nav = KQUtils::displayedNavigationController())
                                                         nav->popViewControllerAnimated(true);
                                                 });
        },
        [](bool) {
            platform::ProgressHUD::setDefaultMaskType(platform::ProgressHUD::MaskType::None);
            KQUtils::showHudError(QStringLiteral("申请失败"));
        });
}

// ---- inquiry ----

QString KQZServiceStrategyInquiryDoctor::titleFor(double inquiryPrice) { return platform::cformat("发起问诊(%.1f元)", inquiryPrice); }

// The callback runs before this method returns. Missing entries read as an empty address and price
// 0; a price of 30 shows as "发起问诊(30.0元)".
void KQZServiceStrategyInquiryDoctor::setStrategyWithParams(KQZServiceParams params, KQZServiceCallBack callBack) {
    m_params = params ? std::move(params) : std::make_shared<QVariantMap>();
    if (callBack)
        callBack(m_params->value(QStringLiteral("webUrl")).toString(),
                 titleFor(m_params->value(QStringLiteral("inquiryPrice")).toDouble()));
}

void KQZServiceStrategyInquiryDoctor::submitStrategyWithParams(const KQZServiceParams&) {
    if (!m_params) return;
    // There is no button to disable here, so the starter's progress HUD is the only sign that the
    // request is running.
    KQInquiryStarter::createInquiryWithDoctor(Doctor::initWithDoctorId(doctorIdIn(*m_params), QString()), nullptr);
}

// ---- factory ----

void KQZServiceStrategyFactory::registStrategy() {
    // Keys are the type number as decimal text and must be formatted as in getStrategyWithType, or
    // the lookup misses.
    m_strategyMap.insert(platform::cformat("%ld", 0LL), [] { return std::make_unique<KQZServiceStrategyOffline>(); });
    m_strategyMap.insert(platform::cformat("%ld", 1LL), [] { return std::make_unique<KQZServiceStrategyInquiryDoctor>(); });
}

std::unique_ptr<KQZServiceStrategy> KQZServiceStrategyFactory::getStrategyWithType(qint64 type, KQZServiceParams params,
                                                                                   KQZServiceCallBack callBack) {
    const auto it = m_strategyMap.constFind(platform::cformat("%ld", static_cast<long long>(type)));
    if (it == m_strategyMap.constEnd()) return nullptr;
    // The stored maker builds a new object on each call, so two screens never share a strategy's
    // state.
    std::unique_ptr<KQZServiceStrategy> strategy = it.value()();
    // The callback can already fire in here, before the caller holds the returned pointer, so it
    // must not depend on that pointer.
    strategy->setStrategyWithParams(std::move(params), std::move(callBack));
    return strategy;
}
