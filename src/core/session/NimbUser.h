#pragma once
#include <QJsonObject>
#include <QString>
#include <functional>

// The current user's session: one process-wide object. Every persistent field is written to
// storage when it is set and read back when the session is created: the access and refresh tokens
// in the secret store, the other fields in the user defaults under the field's name. A user is
// logged in while userId is set. Used on the main thread.
class NimbUser {
public:
    using BoolBlock = std::function<void(bool)>;

    static NimbUser& sharedInstance();
    // Re-reads every persistent field from storage (what a relaunch does; tests).
    void reloadFromStorage();

    // ---- fields (getter, setter that stores) ----
    QString userId() const { return m_userId; }
    void setUserId(const QString& v);
    QString realName() const { return m_realName; }
    void setRealName(const QString& v);
    QString accessToken() const { return m_accessToken; }
    void setAccessToken(const QString& v);
    QString refreshToken() const { return m_refreshToken; }
    void setRefreshToken(const QString& v);
    QString mobilNumber() const { return m_mobilNumber; }
    void setMobilNumber(const QString& v);
    double accountBalance() const { return m_accountBalance; }
    void setAccountBalance(double v);
    double expectedIncome() const { return m_expectedIncome; }
    void setExpectedIncome(double v);
    double allAmount() const { return m_allAmount; }
    void setAllAmount(double v);
    double enabledWithdrawal() const { return m_enabledWithdrawal; }
    void setEnabledWithdrawal(double v);
    double ksCoin() const { return m_ksCoin; }
    void setKsCoin(double v);
    qint64 ksExp() const { return m_ksExp; }
    void setKsExp(qint64 v);
    qint64 attentionDoctorNumber() const { return m_attentionDoctorNumber; }
    void setAttentionDoctorNumber(qint64 v);
    qint64 inquiryRecords() const { return m_inquiryRecords; }
    void setInquiryRecords(qint64 v);
    QString gender() const { return m_gender; }
    void setGender(const QString& v);
    qint64 height() const { return m_height; }
    void setHeight(qint64 v);
    qint64 weight() const { return m_weight; }
    void setWeight(qint64 v);
    QString ageString() const { return m_ageString; }
    void setAgeString(const QString& v);
    qint64 age() const { return m_age; }
    void setAge(qint64 v);
    QString birthDate() const { return m_birthDate; }
    void setBirthDate(const QString& v);
    QString photoUrl() const { return m_photoUrl; }
    void setPhotoUrl(const QString& v);
    QString videoUrl() const { return m_videoUrl; }                         // memory only
    void setVideoUrl(const QString& v) { m_videoUrl = v; }
    QString recoveryPlanStreamFormId() const { return m_recoveryPlanStreamFormId; }   // memory only
    void setRecoveryPlanStreamFormId(const QString& v) { m_recoveryPlanStreamFormId = v; }
    qint64 healthPlanStatus() const { return m_healthPlanStatus; }
    void setHealthPlanStatus(qint64 v);
    QString healthPlanDoctorId() const { return m_healthPlanDoctorId; }
    void setHealthPlanDoctorId(const QString& v);
    QString healthPlanDoctorName() const { return m_healthPlanDoctorName; }
    void setHealthPlanDoctorName(const QString& v);
    std::function<void()> completionBlock() const { return m_completionBlock; }              // memory only
    void setCompletionBlock(std::function<void()> b) { m_completionBlock = std::move(b); }
    std::function<void()> queryDetailCompeletionBlock() const { return m_queryDetailCompeletionBlock; }
    void setQueryDetailCompeletionBlock(std::function<void()> b) { m_queryDetailCompeletionBlock = std::move(b); }

    bool isLoggedIn() const { return !m_userId.isEmpty(); }

    // ---- operations ----
    // Copies the user fields found in a server dictionary through the setters (absent or null keys
    // leave their field untouched).
    static void parseFromDictionary(const QJsonObject& dictionary);
    // Sets every field to nil or 0 through the setters.
    void clearNimbUser();
    // The login hand-over (isLogin false after a registration). Returns false, and announces
    // nothing, when the reply carries no user id.
    bool userLoginWithParams(const QJsonObject& params, bool isLogin);
    void checkFirstLoginWithParams(const QJsonObject& params);
    void queryUserWithCompletionBlock(BoolBlock block = nullptr);          // "QueryUserMe"
    void queryNimbUserDetailWithCompletionBlock(BoolBlock block = nullptr); // "QueryUserInfo"
    void userLogoutWithBlock(BoolBlock block = nullptr);

    // Secret-store service of the two tokens (account names "accessToken" and "refreshToken").
    static constexpr const char* kTokenService = "com.kestova.session";

private:
    NimbUser();
    void queryWithAction(const QString& action, BoolBlock block);

    QString m_userId, m_realName, m_accessToken, m_refreshToken, m_mobilNumber;
    double m_accountBalance = 0, m_expectedIncome = 0, m_allAmount = 0, m_enabledWithdrawal = 0, m_ksCoin = 0;
    qint64 m_ksExp = 0, m_attentionDoctorNumber = 0, m_inquiryRecords = 0;
    QString m_gender;
    qint64 m_height = 0, m_weight = 0;
    QString m_ageString;
    qint64 m_age = 0;
    QString m_birthDate, m_photoUrl, m_videoUrl, m_recoveryPlanStreamFormId;
    qint64 m_healthPlanStatus = 0;
    QString m_healthPlanDoctorId, m_healthPlanDoctorName;
    std::function<void()> m_completionBlock, m_queryDetailCompeletionBlock;
};

