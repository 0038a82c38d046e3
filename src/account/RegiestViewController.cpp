/*
 * Runs the registration form: it collects a mobile number, requests an SMS code for it, checks the
 * code and pushes the password screen with the resulting ticket. The countdown drives the code
 * button: each change calls showCountdown, which sets the button's state and hands over to
 * checkIsValidateMobile for the colour. The number is copied into m_telNumberString when a code is
 * requested, and the later steps work with that copy. Callbacks that can outlive the screen hold
 * it through a QPointer.
 */
#include "account/RegiestViewController.h"

#include "account/SetupPasswordViewController.h"
#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "account/AboutUsViewController.h"
#include "core/util/KQValidation.h"
#include "core/route/DiscoverRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/categories/KQLabels.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <cmath>

RegiestViewController::RegiestViewController(QObject* parent) : platform::ViewController(parent) {
    // This captures a bare this, which is sound only because the destructor clears the callback
    // again.
    m_countdown.changed = [this] { showCountdown(); };
}

// Members are destroyed after this body has run, so the callback is cleared first; a countdown
// change during teardown then can't reach a half-destroyed screen.
RegiestViewController::~RegiestViewController() { m_countdown.changed = nullptr; }

void RegiestViewController::viewDidLoad() {
    QWidget* v = view();
    setTitle(QStringLiteral("注册"));
    QPointer<RegiestViewController> self(this);
    auto* nav = navigationController();
    // As the first screen of its stack, or without one, there is nothing to pop back to, so the
    // left button closes the whole presentation. With two or more screens it becomes a back button
    // that pops one.
    if (!nav || nav->viewControllers().size() <= 1)
        navigationItem()->setLeftBarButtonItem(new KQTitleBarButtonItem([self] { if (self) self->cancelBtn(); },
                                                                        QStringLiteral("关闭"), navigationItem()));
    else
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        }, this, navigationItem()));

    platform::View::setBackgroundColor(v, account::pageBackground());
    const double w = kqtheme::screenWidth();
    const double h = kqtheme::screenHeight();
    account::makeLabel(v, QStringLiteral("请输入手机号获取验证码"), ThemeFont::ThemeFont13(), account::promptGrey(),
                       QRectF(15, 74, w - 30, 20));
    // The edit callback is handed over before m_tel is assigned below, which is why
    // checkIsValidateMobile tests that pointer.
    const account::MobileCodeForm form = account::makeMobileCodeForm(
        v, 104, m_delegate, [self] { if (self) self->checkIsValidateMobile(); },
        [self] { if (self) self->getCodeButton(); });
    m_tel = form.tel;
    m_code = form.code;
    m_getCode = form.getCode;

    m_sure = account::makeGreenButton(v, QStringLiteral("sureButton"), QStringLiteral("下一步"), QRectF(15, 213, w - 30, 44));
    m_sure->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->sureButton(); });
    account::makeLabel(v, QStringLiteral("注册即表示同意"), ThemeFont::ThemeFont11(), account::promptGrey(), QRectF(15, 267, 80, 16));
    // The user agreement, tappable, in green and underlined in its own colour.
    auto* agreement = new KQThemeLabel(v);
    agreement->setObjectName(QStringLiteral("kqProtocol"));
    agreement->setText(QStringLiteral("《科思健康用户协议》"));
    agreement->setFont(ThemeFont::ThemeFont11());
    agreement->setTextColor(kqtheme::appGreen());
    // The text width is rounded up and given 5 points of air on both sides. A text 98.4 wide gives
    // 99 + 10 = 109 for the label, and the underline then starts at 5 and runs 99, just under the
    // text.
    const double agreementW = std::ceil(KQUtils::sizeForText(agreement->text(), 200, agreement->font()).width()) + 10;
    agreement->setFrame(QRectF(15 + 80, 267, agreementW, 16));
    agreement->setTextAlignment(Qt::AlignHCenter);
    auto* underline = new QWidget(agreement);
    platform::View::setBackgroundColor(underline, kqtheme::appGreen());
    platform::View::setFrame(underline, QRectF(5, 15, agreementW - 10, 0.5));
    agreement->setTouchBlock([self] { if (self) self->openAgreement(); });

    // Gives the button its first colour from whatever the number field holds now.
    checkIsValidateMobile();
    account::addSocialRow(v, h - 116, h - 81, 10, [self](int tag) { if (self) self->thirdLoginAction(tag); });
}

void RegiestViewController::openAgreement() {
    if (navigationController())
        route::open(this, WebPageRoute{AboutUsViewController::agreementUrl(), QStringLiteral("科思健康用户协议")});
}

void RegiestViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Each time the screen appears, also on return from a pushed one, the countdown starts afresh.
    resetGetCodeButton();
}

void RegiestViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (m_tel) m_tel->becomeFirstResponder();
}

void RegiestViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // Stops a running countdown when the screen goes, and the line below removes a progress
    // display that would otherwise stay over the next screen.
    if (m_countdown.isRunning()) m_countdown.reset();
    platform::ProgressHUD::dismiss();
}

void RegiestViewController::cancelBtn() { dismissViewControllerAnimated(true); }

void RegiestViewController::thirdLoginAction(int tag) { account::startSocialLogin(this, tag); }

// Enabling depends on the countdown alone, while the number's validity affects only the colour. An
// idle button with a bad number is grey but can still be tapped, and getCodeButton then explains
// what is wrong. Green needs both a valid number and an idle countdown.
void RegiestViewController::checkIsValidateMobile() {
    if (!m_tel) return;
    const bool valid = KQUtils::isValidateMobile(KQUtils::trimString(m_tel->text()));
    const bool idle = m_countdown.isIdle();
    account::setGetCodeButtonEnabled(m_getCode, idle, valid && idle ? kqtheme::appGreen() : account::idleGrey(), QString());
}

void RegiestViewController::resetGetCodeButton() { m_countdown.reset(); }

void RegiestViewController::showCountdown() {
    // The countdown can report a change before viewDidLoad has built the button.
    if (!m_getCode) return;
    // 60 is the resting value: the button is enabled in grey, then checkIsValidateMobile turns it
    // green if the number allows. At 0 it is disabled and gets an empty title string. Anything
    // between, such as 42, is disabled and carries the countdown's own title.
    if (m_countdown.count() == 60) {
        account::setGetCodeButtonEnabled(m_getCode, true, account::idleGrey(), m_countdown.title());
        checkIsValidateMobile();
    } else if (m_countdown.count() == 0) {
        account::setGetCodeButtonEnabled(m_getCode, false, account::idleGrey(), QString());
    } else {
        account::setGetCodeButtonEnabled(m_getCode, false, account::idleGrey(), m_countdown.title());
    }
}

// Validates the trimmed number and the connection before touching the countdown, so a rejected tap
// leaves the button as it was.
void RegiestViewController::getCodeButton() {
    account::endEditing(view());
    const QString mobile = KQUtils::trimString(m_tel->text());
    if (!KQUtils::isValidateMobile(mobile)) {
        KQUtils::showHudError(QStringLiteral("请填写有效的手机号"));
        return;
    }
    if (platform::Reachability::shared().status() == platform::Reachability::NotReachable) {
        KQUtils::showHudError(QStringLiteral("请检查您的网络连接"));
        return;
    }
    // The countdown is told before the request goes out; the reply then moves it on with
    // requestSucceeded or puts it back with a reset.
    m_countdown.requestStarted();
    // Remembers which number the code belongs to. sureButton checks the code against this copy, so
    // editing the field afterwards doesn't change the number being proved.
    m_telNumberString = mobile;
    QPointer<RegiestViewController> self(this);
    // The three callbacks are, in order, the code being sent, the request failing, and the number
    // already being registered.
    account::requestValidCode(
        this, mobile, 1,
        [self] {
            self->m_code->becomeFirstResponder();
            self->m_countdown.requestSucceeded();
        },
        [self] { self->resetGetCodeButton(); },
        [self] { self->offerLogin(); });
}

// Offers to leave registration for login. Accepting stores the number as the login mobile before
// popping, so it is already in place when the previous screen shows; cancelling changes nothing.
void RegiestViewController::offerLogin() {
    auto* alert = new platform::AlertController(QStringLiteral("该手机号已被注册绑定，您希望用该手机号登录吗？"), QString());
    alert->addAction(QStringLiteral("取消"), platform::AlertController::ActionStyle::Cancel);
    QPointer<RegiestViewController> self(this);
    alert->addAction(QStringLiteral("去登录"), platform::AlertController::ActionStyle::Default, [self](int) {
        if (!self) return;
        KQUtils::setLoginUserMobile(KQUtils::trimString(self->m_tel->text()));
        if (auto* nav = self->navigationController()) nav->popViewControllerAnimated(true);
    });
    alert->showFrom(this);
}

void RegiestViewController::sureButton() {
    const QString mobile = KQUtils::trimString(m_tel->text());
    if (!KQUtils::isValidateMobile(mobile)) {
        KQUtils::showHudError(QStringLiteral("请填写有效的手机号码"));
        return;
    }
    const QString code = KQUtils::trimString(m_code->text());
    if (!KQUtils::isValidateVerificationCode(code)) {
        KQUtils::showHudError(QStringLiteral("请填写有效验证码"));
        return;
    }
    // Blocks a second tap while the check is under way. Both callbacks must enable the button
    // again, or the form would stay stuck after a reply.
    m_sure->setEnabled(false);
    QPointer<RegiestViewController> self(this);
    account::service::checkValidCode(m_telNumberString, code,
        [self](const QString& ticket) {
            if (!self) return;
            self->m_sure->setEnabled(true);
            self->resetGetCodeButton();
            KQUtils::setLoginUserMobile(KQUtils::trimString(self->m_tel->text()));
            // Without a navigation controller there is nowhere to push to, but the login mobile
            // has been stored by then.
            if (!self->navigationController()) return;
            auto* next = new SetupPasswordViewController;
            next->setMobilNumber(self->m_telNumberString);
            // The ticket from the code check travels on to the password screen together with the
            // number it was issued for.
            next->setValidCode(ticket);
            next->setPasswordType(0);
            self->navigationController()->pushViewController(next, true);
        },
        [self](const QJsonValue&) {
            if (!self) return;
            self->m_sure->setEnabled(true);
            // A wrong code also ends the wait, so the user can request a new one without sitting
            // out the countdown.
            self->resetGetCodeButton();
            KQUtils::showHudError(QStringLiteral("验证码错误"));
        });
}
