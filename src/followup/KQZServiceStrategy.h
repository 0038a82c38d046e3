#pragma once
// Purchase strategies of the service screen: what its page shows, what its button says and what a
// tap buys. Offline (type 0): the quality-care outpatient visit, free from the user's remaining
// visits or paid through an order. Inquiry (type 1): a doctor's paid online inquiry.
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// The user's outpatient entitlement. Names present (an empty one too) mean visits are left there.
struct OfflineMedicalCareDetailModel {
    qint64 discountPrice = 0;
    std::optional<QString> doctorName;
    QString descUrl;
    std::optional<QString> doctorTeamName;
    qint64 doctorTeamRemainingNum = 0;
    std::optional<QString> doctorId;
    qint64 doctorRemainingNum = 0;
    QString doctorTeamId;

    static OfflineMedicalCareDetailModel fromJson(const QJsonObject& json);
};
Q_DECLARE_METATYPE(OfflineMedicalCareDetailModel)

// The parameter map shared by the screen and its strategy ("doctorId", "requestType", "webUrl",
// "inquiryPrice", "detailModel").
using KQZServiceParams = std::shared_ptr<QVariantMap>;
// The page address and the button title.
using KQZServiceCallBack = std::function<void(const QString& url, const QString& title)>;

class KQZServiceStrategy {
public:
    virtual ~KQZServiceStrategy() = default;
    virtual void setStrategyWithParams(KQZServiceParams params, KQZServiceCallBack callBack) {
        Q_UNUSED(params);
        Q_UNUSED(callBack);
    }
    virtual void submitStrategyWithParams(const KQZServiceParams& params) { Q_UNUSED(params); }
};

class KQZServiceStrategyOffline : public KQZServiceStrategy {
public:
    ~KQZServiceStrategyOffline() override;
    void setStrategyWithParams(KQZServiceParams params, KQZServiceCallBack callBack) override;
    // Applies for the visit with the server's own answer on the entitlement. A tap while that
    // answer is still on its way shows progress and applies once it is in; a tap after it failed
    // loads it again. A load that fails after a tap says so and offers to try again.
    void submitStrategyWithParams(const KQZServiceParams& params) override;
    KQZServiceParams params() const { return m_params; }
    bool hasFreshEntitlement() const { return m_state == State::Fresh; }
    bool isWaitingToApply() const { return m_applyWhenLoaded; }
    bool entitlementFailed() const { return m_state == State::Failed; }

    // The button's title for the loaded entitlement (none loaded: nothing).
    static QString titleFor(qint64 requestType, const std::optional<OfflineMedicalCareDetailModel>& model,
                            const QString& doctorId);
    // The application's parameters (an empty object when there is nobody to apply to).
    static QJsonObject applyParamsFor(qint64 requestType, const std::optional<OfflineMedicalCareDetailModel>& model,
                                      const QString& doctorId);

private:
    enum class State { Loading, Fresh, Failed };
    void load();
    void loaded(const OfflineMedicalCareDetailModel& model, bool isCache);
    void loadFailed();
    void apply();

    KQZServiceParams m_params;
    KQZServiceCallBack m_callBack;
    State m_state = State::Loading;
    bool m_applyWhenLoaded = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class KQZServiceStrategyInquiryDoctor : public KQZServiceStrategy {
public:
    void setStrategyWithParams(KQZServiceParams params, KQZServiceCallBack callBack) override;
    void submitStrategyWithParams(const KQZServiceParams& params) override;
    static QString titleFor(double inquiryPrice);

private:
    KQZServiceParams m_params;
};

class KQZServiceStrategyFactory {
public:
    KQZServiceStrategyFactory() { registStrategy(); }
    // The strategy registered under the type, prepared with the map and the callback; none for an
    // unregistered type.
    std::unique_ptr<KQZServiceStrategy> getStrategyWithType(qint64 type, KQZServiceParams params, KQZServiceCallBack callBack);
    QStringList registeredTypes() const { return m_strategyMap.keys(); }

private:
    void registStrategy();
    QMap<QString, std::function<std::unique_ptr<KQZServiceStrategy>()>> m_strategyMap;
};
