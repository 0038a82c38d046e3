#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct AttentionDoctorModel;

// A block without arguments, as handed to screens through a property ("block").
using KQVoidBlock = std::function<void()>;
Q_DECLARE_METATYPE(KQVoidBlock)

// Current user, result codes, presenters and build-flavour values.
namespace KQUtils {

// ---- current user (the session's fields) ----
QString currentUserId();              // null when nobody is logged in
QString currentAccessToken();
QString currentUserRefreshToken();
QString currentUserName();
QString currentUserMobile();
void setCurrentUserMobile(const QString& mobile);
QString currentUserPhotoUrl();
double currentUserAccountBalance();
void setCurrentUserAccountBalance(double v);
double currentUserExpectedIncome();
void setCurrentUserExpectedIncome(double v);
double currentUserAllAmount();
void setCurrentUserAllAmount(double v);
double currentUserEnabledWithdrawal();
void setCurrentUserEnabledWithdrawal(double v);
void setCurrentUserKsCoin(double v);
bool currentUserIdentifie();          // always false
void clearCurrentUser();              // clears the session, posts HasLogout then RefreshUserInfo
void queryUserInfo();
QString lastLoginUserMobile();
void setLoginUserMobile(const QString& mobile);   // a null mobile is ignored

// ---- server exchanges ----
// Refreshes the access token with the refresh token. While one refresh is under way further calls
// do nothing, and a "-10" answer to the refresh itself starts no other refresh.
void modifyAccessToken();
bool isRefreshingAccessToken();
void handleErrorResultCode(const QJsonObject& reply);
void handlePayErrorResultCode(const QJsonValue& reply);
void queryAccountBalanceWithCompleteBlock(std::function<void()> block);
void modifyPushToken();

// ---- presenters: each does nothing while the root already presents a screen, or when the screen's
// subsystem is not built in ----
void showLoginViewController();
void showRegisteViewController();
void showCompleteUserInfoViewController(KQVoidBlock block);
void showInitBaseInfoViewController();
void showInitPefViewController();
// The first-login follow-ups of the session: the doctors the user already follows.
void presentAttentionDoctors(const QList<AttentionDoctorModel>& list);
void showRecommendDoctorCard();

// ---- progress indicator messages (modal) ----
void showHudError(const QString& message);
void showHudInfo(const QString& message);
void showHudSuccess(const QString& message);
// What the progress indicator was asked to show, as "error:<text>", "info:<text>", "success:<text>"
// (diagnostics and tests).
QStringList hudHistory();
void clearHudHistory();

// ---- build flavour ----
qint64 channelType();        // 2 in-house patient build, 1 otherwise
qint64 platformType();       // 2 in-house patient build, 6 otherwise
QString jPushAppKey();
bool jPushProduction();
QString jPushChannel();
QString patchDefaultRSAPublicKey();

bool isApplicationFront();
void showUpdateAlertView();
void showTSMessageWithTitle(const QString& title, const QString& message, int type);

} // namespace KQUtils
