#pragma once
// The social-platform login of the login and registration screens: asks the social login client for
// the platform's account and tells the user the client's response code.
#include <QString>
#include <functional>

namespace platform { class ViewController; }

// The platform's account record as the social login client hands it back.
struct KQSocialAccount {
    QString usid;
    QString openId;
    QString unionId;
    QString userName;
    QString iconURL;
};

class KQSocialLogin {
public:
    using ResBlock = std::function<void(const KQSocialAccount& account, int type)>;

    // type: 0 Sina Weibo, 1 QQ, 2 WeChat (any other value does nothing). Runs the social login
    // client's login from `vc`; on response code 200 calls `resBlock` with the account record and the
    // type; in every case then shows the response code (showResponseCode).
    static void login(int type, platform::ViewController* vc, ResBlock resBlock);
    // Information message of a social login response code: 200 "授权成功", 505 "用户被封禁", ...;
    // any other code shows nothing.
    static void showResponseCode(int code);
    // The message of a code ("" when the code has none).
    static QString responseCodeMessage(int code);

    // The social login client asked: platform name ("sinaweibo", "qq", "weixin"), whether the
    // authorisation is presented in the app, the presenting screen, and the answer (response code,
    // account record). Set by the application's start-up; tests set a scripted one. Without a
    // client a login answers 5050 ("网络错误").
    using Answer = std::function<void(int responseCode, const KQSocialAccount& account)>;
    using Client = std::function<void(const QString& platformName, bool inAppPresentation,
                                      platform::ViewController* vc, Answer answer)>;
    static void setSocialLoginClient(Client client);
};
