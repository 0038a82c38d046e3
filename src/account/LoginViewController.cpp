/*
 * Builds the login form in code and runs its two ways in. The password path trims and checks both
 * inputs, sends the request, and on success dismisses the screen before the new session is
 * installed. The social path passes a type from 0 to 2 to shared account helpers. Callbacks that
 * can outlive the screen hold it through a QPointer, and registration and password recovery are
 * pushed on the navigation controller.
 */
#include "account/LoginViewController.h"

#include "account/RegiestViewController.h"
#include "account/SendValidCodeViewController.h"
#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

LoginViewController::LoginViewController(QObject* parent) : platform::ViewController(parent) {}

void LoginViewController::viewDidLoad() {
    // Every way to this screen ends the current session first.
    KQUtils::clearCurrentUser();

    QWidget* v = view();
    platform::View::setBackgroundColor(v, account::pageBackground());
    setTitle(QStringLiteral("登录"));
    // Becomes null when the controller is destroyed, so the button and reply lambdas below test it
    // instead of using a dangling pointer.
    QPointer<LoginViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQTitleBarButtonItem(
        [self] { if (self) self->cancelBtn(); }, QStringLiteral("关闭"), navigationItem()));

    const double w = kqtheme::screenWidth();
    const double h = kqtheme::screenHeight();
    m_prompt = account::makeLabel(v, QStringLiteral("请使用手机号登录"), ThemeFont::ThemeFont13(), account::promptGrey(),
                                  QRectF(15, 74, w - 30, 20));
    m_tel = account::makeField(v, QStringLiteral("telNumberTextField"), QStringLiteral("手机号"), QRectF(50, 104, w - 65, 44));
    m_tel->setText(KQUtils::lastLoginUserMobile());
    m_password = account::makeField(v, QStringLiteral("passwordTextField"), QStringLiteral("密码"),
                                    QRectF(50, 149, w - 65, 44), true);
    m_password->setFont(ThemeFont::systemFontOfSize(15));
    // Each icon is 20 high and starts 12 below the top of its 44-high field, which centres it: 12
    // + 20 + 12 = 44.
    for (auto [y, image] : {std::pair{104.0, "completeinfo_mobile"}, std::pair{149.0, "password"}}) {
        auto* icon = new kqtheme::PictureView(v);
        icon->setPicture(kqtheme::imageNamed(QLatin1String(image)), true);
        platform::View::setFrame(icon, QRectF(15, y + 12, 20, 20));
    }
    // The delegate has to know which field holds the mobile number, since the same object serves
    // both fields.
    m_delegate.mobileField = m_tel;
    m_tel->setDelegate(&m_delegate);
    m_password->setDelegate(&m_delegate);

    m_login = account::makeGreenButton(v, QStringLiteral("loginButton"), QStringLiteral("登录"), QRectF(15, 213, w - 30, 44));
    m_login->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->loginButton(); });

    m_forget = new platform::Button(v);
    m_forget->setObjectName(QStringLiteral("forgetPasswordLabel"));
    m_forget->setTitle(QStringLiteral("忘记密码？"));
    m_forget->setTitleFont(ThemeFont::ThemeFont13());
    m_forget->setTitleColor(account::fieldText());
    m_forget->setFrame(QRectF(15, 267, 90, 30));
    m_forget->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (!self) return;
        auto* nav = self->navigationController();
        // Checked before the next screen is created, so nothing is allocated when there is no
        // navigation controller to take it.
        if (!nav) return;
        auto* next = new SendValidCodeViewController;
        next->setVerificationCodeType(4);
        nav->pushViewController(next, true);
    });
    m_create = new platform::Button(v);
    m_create->setObjectName(QStringLiteral("createAccountButton"));
    m_create->setTitle(QStringLiteral("注册账号"));
    m_create->setTitleFont(ThemeFont::ThemeFont13());
    m_create->setTitleColor(account::fieldText());
    m_create->setFrame(QRectF(w - 105, 267, 90, 30));
    m_create->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->createAccount(); });

    const double bottom = 267 + 30;
    // Places the social row up to 180 above the bottom edge, scaled down on screens narrower than
    // 375, but at least 20 below the two text buttons, which end at 297. At 375 x 667 this gives
    // max(667 - 180, 317) = 487; at a height of 400 the lower limit wins and y is 317.
    const double y = std::max(h - std::min(180.0, w * 180 / 375), bottom + 20);
    account::addSocialRow(v, y, y + std::min(35.0, w * 35 / 375), std::min(10.0, w * 10 / 375),
                          [self](int tag) { if (self) self->thirdLoginAction(tag); });
}

void LoginViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // The field is null until viewDidLoad has built it. Refilling it on each appearance replaces
    // whatever was typed with the stored number, for instance on return from a pushed screen.
    if (m_tel)
        m_tel->setText(KQUtils::lastLoginUserMobile());
}

void LoginViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
    account::endEditing(viewIfLoaded());
}

void LoginViewController::cancelBtn() { dismissViewControllerAnimated(true); }

void LoginViewController::createAccount() {
    // Does nothing without a navigation controller; the test comes first so that no screen is
    // created in that case.
    if (navigationController()) navigationController()->pushViewController(new RegiestViewController, true);
}

// Checks the number before the password and stops at the first failure, so one error shows at a
// time and no request is sent for input that fails.
void LoginViewController::loginButton() {
    account::endEditing(view());
    const QString mobile = KQUtils::trimString(m_tel->text());
    m_telNumberString = mobile;
    if (!KQUtils::isValidateMobile(mobile)) {
        KQUtils::showHudError(QStringLiteral("手机号不合法"));
        return;
    }
    // Stored as soon as the number passes its check, so it is kept even if the password is then
    // rejected or the login fails.
    KQUtils::setLoginUserMobile(mobile);
    const QString password = KQUtils::trimString(m_password->text());
    if (!KQUtils::isValidatePassword(password)) {
        KQUtils::showHudError(QStringLiteral("密码不合法"));
        return;
    }
    // Stays disabled while the request runs so that a second tap cannot start another. Both reply
    // handlers must enable it again, or the user could not retry.
    m_login->setEnabled(false);
    m_passwordString = password;
    platform::ProgressHUD::show(QStringLiteral("登录中"));

    QPointer<LoginViewController> self(this);
    account::service::login(mobile, password,
        [self](const std::optional<LoginRecord>& signedIn) {
            if (!self) return;
            self->m_login->setEnabled(true);
            // A reply can succeed yet carry no login record; that case closes the screen and is
            // reported as a failed login.
            if (signedIn) {
                // Copied because the completion below runs after the dismissal, when the reply's
                // record may be gone. The completion does not use the controller, so it needs no
                // check on it.
                const QJsonObject login = signedIn->session;
                KQUtils::showHudSuccess(QStringLiteral("登录成功"));
                self->dismissViewControllerAnimated(true, [login] {
                    NimbUser::sharedInstance().userLoginWithParams(login, true);
                });
            } else {
                self->dismissViewControllerAnimated(true);
                KQUtils::showHudError(QStringLiteral("登录失败"));
            }
        },
        [self](const QString& message) {
            if (!self) return;
            self->m_login->setEnabled(true);
            // The unregistered case is recognised by its exact message text, so a change in that
            // wording would fall through to the general failure message. The progress display is
            // removed first to clear the way for the alert.
            if (message == QStringLiteral("用户不存在")) {
                platform::ProgressHUD::dismiss();
                self->offerRegistration();
            } else {
                KQUtils::showHudError(QStringLiteral("登录失败"));
            }
        });
}

void LoginViewController::offerRegistration() {
    auto* alert = new platform::AlertController(QStringLiteral("此用户未注册，点击注册"), QString());
    alert->addAction(QStringLiteral("取消"), platform::AlertController::ActionStyle::Cancel);
    QPointer<LoginViewController> self(this);
    // Only this action has a handler; cancelling leaves the form as it was, with the number still
    // filled in.
    alert->addAction(QStringLiteral("注册"), platform::AlertController::ActionStyle::Default, [self](int) {
        if (self) self->createAccount();
    });
    alert->showFrom(this);
}

void LoginViewController::thirdLoginAction(int tag) {
    // The tags of the social row double as login types, so 0, 1 and 2 pass through unchanged and
    // any other tag is ignored.
    if (tag >= 0 && tag <= 2)
        thirdLoginWithType(tag);
}

void LoginViewController::thirdLoginWithType(int type) { account::startSocialLogin(this, type); }

// Enters the social path with account details already in hand, skipping the platform's own
// authorisation step.
void LoginViewController::loginThirdWithAppId(const QString& appId, const QString& headUrl, const QString& openId,
                                              const QString& userName, const QString& unionId) {
    // Any id other than the two named here counts as type 2.
    const int type = appId == QLatin1String("sinaweibo") ? 0 : appId == QLatin1String("qq") ? 1 : 2;
    KQSocialAccount a;
    a.iconURL = headUrl;
    a.userName = userName;
    a.unionId = unionId;
    (type == 1 ? a.openId : a.usid) = openId;
    account::sendSocialLogin(this, type, a);
}
