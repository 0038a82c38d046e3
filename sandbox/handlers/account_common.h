#pragma once
// Account state of the sandbox beside the users table: SMS codes and the tickets a checked code
// yields, payment passwords (hashed) and social-platform accounts.
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace sandbox::account {

// Result codes of the account operations beside the common ones (Sandbox.h).
inline constexpr const char* kMobileTaken = "-5";        // "该手机号已注册"
inline constexpr const char* kUserMissing = "-3";        // "用户不存在"
inline constexpr const char* kCodeWrong = "-153";        // "验证码错误" (also expired or used up)
inline constexpr const char* kPayPasswordWrong = "-20";  // "原支付密码错误"
inline constexpr const char* kFinalValue = "-21";        // sex or birth date already recorded

// Lifetimes, in seconds.
inline constexpr int kCodeLifetime = 300;     // an SMS code
inline constexpr int kTicketLifetime = 600;   // the verification value of a checked code
inline constexpr int kMaxCodeAttempts = 5;    // wrong tries before a code is void

// Purposes of a code ("scence").
enum Purpose { Register = 1, ChangeMobile = 2, ChangePassword = 3, ForgotPassword = 4, BindMobile = 5 };

void ensureTables(Db& db);

bool isMobile(const QString& mobile);          // ^(0|86|17951)?1[0-9]{10}$
bool isLoginPassword(const QString& password); // ^[0-9a-zA-Z]{6,16}$
bool isPayPassword(const QString& password);   // ^[0-9]{6}$

// A text parameter (numbers are accepted as their decimal text), trimmed.
QString text(const QJsonObject& params, const QString& key);

// The last code sent to a number (for the debug page and for tests); empty when none is valid.
QString lastCode(Db& db, const QString& mobile);
// Stores a fresh code for the number and purpose and returns it.
QString issueCode(Db& db, const QString& mobile, int purpose);
// Checks a typed code; on success returns the ticket (the "data" of CheckValidCode) and binds the
// check to `device` (Request::signedDevice() of the checking request; empty binds to nothing).
std::optional<QString> checkCode(Db& db, const QString& mobile, const QString& code, const QString& device);
// True when the ticket is the live one of this number for one of the purposes (0: any); the ticket
// is used up by a successful call.
bool consumeTicket(Db& db, const QString& mobile, const QString& ticket, std::initializer_list<int> purposes);
// True when the number's last code was checked for one of the purposes, its ticket is still live and
// the check came from `device` (non-empty: Request::signedDevice() of this request); used up by a
// successful call. The password reset and the mobile change carry no ticket: the device that proved
// the number is their proof.
bool consumeCheckedNumber(Db& db, const QString& mobile, const QString& device, std::initializer_list<int> purposes);
// Sets the expiry of the number's code and ticket to `secondsFromNow` (tests).
void expireCode(Db& db, const QString& mobile, int secondsFromNow = -1);

// The login dictionary for a user: "id", "accessToken", "refreshToken", "completion", "firstLogin".
QJsonObject loginData(Context& ctx, const QString& userId, bool firstLogin);
// Whether the stored basic information is complete (sex, birth date, height, weight).
bool isProfileComplete(const QJsonObject& profile);

// Payment password: stored as a PBKDF2 hash in a table of its own, never in the profile.
bool hasPayPassword(Db& db, const QString& userId);
bool checkPayPassword(Db& db, const QString& userId, const QString& password);
void setPayPassword(Db& db, const QString& userId, const QString& password);

// Social accounts. Such a user has no mobile number; the users table needs one, so it holds a
// placeholder that starts with kNoMobilePrefix (shown as "" by mobileForDisplay).
inline constexpr const char* kNoMobilePrefix = "social:";
QString socialUser(Db& db, const QString& provider, const QString& openId);
QString createSocialUser(Db& db, const QString& provider, const QString& openId, const QJsonObject& profile);
QString mobileForDisplay(const QString& storedMobile);

} // namespace sandbox::account
