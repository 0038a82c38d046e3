/*
 * Turns a numeric platform type into the name and presentation flag passed to one process-wide
 * client. The client's reply, or a 5050 reply made here when none is set, goes through one answer
 * function. That function hands over the account and then reports the code.
 */
#include "account/KQSocialLogin.h"

#include "platform/ui/screens/ProgressHUD.h"


namespace {
KQSocialLogin::Client& client() {
    // Built on first use, so start-up code can set the client whatever order static objects are
    // initialised in.
    static KQSocialLogin::Client c;
    return c;
}
} // namespace

void KQSocialLogin::setSocialLoginClient(Client c) { client() = std::move(c); }

QString KQSocialLogin::responseCodeMessage(int code) {
    switch (code) {
    case 200: return QStringLiteral("授权成功");
    case 505: return QStringLiteral("用户被封禁");
    case 510: return QStringLiteral("发送失败");
    case 522: return QStringLiteral("参数错误,提供的参数不符合要求");
    case 5020: return QStringLiteral("授权之后没有得到用户uid");
    case 5027: return QStringLiteral("token过期");
    case 5050: return QStringLiteral("网络错误");
    case 5051: return QStringLiteral("获取账户失败");
    case 5052: return QStringLiteral("用户取消授权");
    case 5053: return QStringLiteral("用户没有登录");
    default: return QString();
    }
}

void KQSocialLogin::showResponseCode(int code) {
    const QString message = responseCodeMessage(code);
    if (!message.isEmpty())
        platform::ProgressHUD::showInfo(message);
}

void KQSocialLogin::login(int type, platform::ViewController* vc, ResBlock resBlock) {
    QString name;
    bool inApp = true;
    switch (type) {
    case 0: name = QStringLiteral("sinaweibo"); inApp = false; break;
    case 1: name = QStringLiteral("qq"); break;
    case 2: name = QStringLiteral("weixin"); break;
    default: return;
    }
    // Captures by value because the client may answer after login has returned. The account is
    // handed on before the message shows, and an empty resBlock is skipped.
    auto answer = [type, resBlock](int code, const KQSocialAccount& account) {
        if (code == 200 && resBlock)
            resBlock(account, type);
        showResponseCode(code);
    };
    if (!client()) {
        answer(5050, KQSocialAccount());
        return;
    }
    client()(name, inApp, vc, answer);
}
