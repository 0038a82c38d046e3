/*
 * Builds a screen with two password fields, checks what was typed and sends it through one of
 * three account requests chosen by m_type. A tap on the button runs doneButton, which validates,
 * turns the button off and calls a send method. A failed request turns the button on again for
 * another try, while success calls moveOn and leaves the screen. The type is read both when the
 * view loads, for the wording, and at the tap, so it has to be set before the view is loaded.
 */
#include "account/SetupPasswordViewController.h"

#include "account/CompleteInfoViewController.h"
#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/NimbUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "account/AccountNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

SetupPasswordViewController::SetupPasswordViewController(QObject* parent) : platform::ViewController(parent) {}

void SetupPasswordViewController::viewDidLoad() {
    QWidget* v = view();
    platform::View::setBackgroundColor(v, account::pageBackground());
    setTitle(QStringLiteral("设置密码"));
    // The handlers hold a QPointer, which turns null once the screen is destroyed, so a late tap
    // or reply finds nothing to act on instead of a dangling pointer.
    QPointer<SetupPasswordViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, navigationItem()));

    const double w = kqtheme::screenWidth();
    // The two captions stand apart, the prompt above, the field's caption just over the fields.
    auto* prompt = account::makeLabel(v, QString(), ThemeFont::ThemeFont11(), account::promptGrey(), QRectF(15, 72, w - 30, 18));
    prompt->setObjectName(QStringLiteral("promptLabel"));
    m_setupLabel = account::makeLabel(v, QStringLiteral("请设置密码"), ThemeFont::ThemeFont13(), account::promptGrey(),
                                      QRectF(15, 99, w - 30, 20));
    m_setupLabel->setObjectName(QStringLiteral("setupLabel"));
    // With a screen width of 375 the field is 310 wide and runs from 50 to 360, level with the
    // right edge of the done button. It ends at 124 + 44 = 168, so the second field at 169 leaves
    // a gap of one point.
    m_password = account::makeField(v, QStringLiteral("passwordTextField"), QStringLiteral("请输入密码"),
                                    QRectF(50, 124, w - 65, 44), true);
    m_rePassword = account::makeField(v, QStringLiteral("rePasswordTextField"), QStringLiteral("请再次输入密码"),
                                      QRectF(50, 169, w - 65, 44), true);
    // The icons are placed from the fields' frames, so both fields must exist by now.
    account::addFieldIcon(v, QStringLiteral("passwordImageView"), QStringLiteral("password"), platform::View::frame(m_password));
    account::addFieldIcon(v, QStringLiteral("rePasswordImageView"), QStringLiteral("password"), platform::View::frame(m_rePassword));
    m_password->setFont(ThemeFont::fontWithSize(15));
    m_rePassword->setFont(ThemeFont::fontWithSize(15));
    m_delegate.filterMobile = false;
    m_password->setDelegate(&m_delegate);
    m_rePassword->setDelegate(&m_delegate);
    m_done = account::makeGreenButton(v, QStringLiteral("doneButton"), QStringLiteral("完成"), QRectF(15, 233, w - 30, 44));
    m_done->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->doneButton(); });

    // Only the payment type fills the prompt, which is otherwise left empty. Type 2 keeps the
    // general caption set above, and the second field keeps its placeholder for every type.
    if (m_type == 1) {
        m_password->setPlaceholder(QStringLiteral("支付密码由6位数字组成"));
        prompt->setText(QStringLiteral("请设置6位支付密码，用于账户余额的支付"));
        m_password->setKeyboardType(platform::KeyboardType::NumberPad);
        m_rePassword->setKeyboardType(platform::KeyboardType::NumberPad);
        m_setupLabel->setText(QStringLiteral("请设置您的支付密码"));
    } else if (m_type != 2) {
        m_setupLabel->setText(QStringLiteral("请设置您的登录密码"));
    }
}

void SetupPasswordViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // Runs at each appearance, so coming back to this screen puts the focus on the first field
    // again.
    if (m_password) m_password->becomeFirstResponder();
}

void SetupPasswordViewController::doneButton() {
    // The button is already off by then, but this method is public and can be called without it.
    if (m_movedOn) return;
    // The trimmed text is what gets checked, compared and sent: blanks typed around a password do
    // not reach the server.
    const QString password = KQUtils::trimString(m_password->text());
    const bool valid = m_type == 1 ? KQUtils::isValidatePayPassword(password) : KQUtils::isValidatePassword(password);
    if (!valid) {
        KQUtils::showHudError(QStringLiteral("无效密码"));
        return;
    }
    // Both entries trimmed alike: blanks typed around them do not count, as in the rule above.
    if (password != KQUtils::trimString(m_rePassword->text())) {
        KQUtils::showHudError(QStringLiteral("密码不一致"));
        return;
    }
    // Turned off before the request starts, so a second tap cannot send it twice while the reply
    // is pending. The failure callbacks turn it on again.
    m_done->setEnabled(false);
    if (m_type == 1)
        sendPaymentPassword(password);
    else if (m_type == 2)
        sendBinding(password);
    else
        sendRegistration(password);
}

void SetupPasswordViewController::moveOn() {
    // Nothing in this class clears the flag, so a finished screen cannot send again.
    m_movedOn = true;
    m_done->setEnabled(false);
}

void SetupPasswordViewController::sendPaymentPassword(const QString& password) {
    QPointer<SetupPasswordViewController> self(this);
    account::service::modifyPaymentPW(password, std::nullopt,
        [self] {
            if (!self) return;
            self->moveOn();
            KQUtils::showHudSuccess(QStringLiteral("设置支付密码成功"));
            // The caller's block runs before the pop, while this screen has not yet been asked to
            // leave the stack.
            if (self->m_successBlock) self->m_successBlock();
            if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        },
        [self](const QJsonValue& reply) {
            // Only the button depends on the screen still being there; the error is handled either
            // way.
            if (self) self->m_done->setEnabled(true);
            KQUtils::handlePayErrorResultCode(reply);
        });
}

void SetupPasswordViewController::sendBinding(const QString& password) {
    QPointer<SetupPasswordViewController> self(this);
    account::service::bindMobile(m_validCode, m_mobile, password,
        [self] {
            if (!self) return;
            KQUtils::showHudSuccess(QStringLiteral("手机号绑定成功！"));
            // Stored before the notification goes out, so that a listener reading the current
            // user's mobile gets the new number.
            KQUtils::setCurrentUserMobile(self->m_mobile);
            notify::post(UserMobileBound{});

            self->moveOn();
            // The queued block runs after this callback has returned, and the user may have left
            // by then, so the screen and its navigation controller are checked again.
            KQUtils::executeMainQueue([self] {
                if (!self || !self->navigationController()) return;
                auto* nav = self->navigationController();
                const auto stack = nav->viewControllers();
                const int i = int(stack.indexOf(self.data()));
                // In a stack of root, CompleteInfoViewController and this screen, i is 2 and
                // stack[1] matches, so the whole navigation is dismissed. The test i > 0 keeps out
                // 0 (nothing below) and -1 (not in the stack), which would index before the list.
                if (i > 0 && qobject_cast<CompleteInfoViewController*>(stack[i - 1]))
                    nav->dismissViewControllerAnimated(true);
                else
                    nav->popToRootViewControllerAnimated(true);
            }, 1.0);
        },
        [self](const QJsonValue&) {
            KQUtils::showHudError(QStringLiteral("绑定手机号失败"));
            if (self) self->m_done->setEnabled(true);
        });
}

void SetupPasswordViewController::sendRegistration(const QString& password) {
    platform::ProgressHUD::show(QStringLiteral("注册中..."));
    QPointer<SetupPasswordViewController> self(this);
    account::service::registerUser(m_mobile, m_invite, m_validCode, password,
        [self](const std::optional<LoginRecord>& registered) {
            if (!self) return;
            self->moveOn();
            // The request succeeded but brought no session to log in with. The screen closes here,
            // whereas the failure callback below keeps it open for another try.
            if (!registered) {
                KQUtils::showHudError(QStringLiteral("注册失败"));
                self->dismissViewControllerAnimated(true);
                return;
            }
            KQUtils::showHudSuccess(QStringLiteral("注册成功"));
            // The two flags go into a copy of the session, and that same copy serves both the
            // login and the next screen.
            QJsonObject login = registered->session;
            login.insert(QStringLiteral("firstLogin"), true);
            login.insert(QStringLiteral("completion"), false);
            NimbUser::sharedInstance().userLoginWithParams(login, false);
            // The login object is captured by value because the callback's own copy is gone when
            // this block runs.
            KQUtils::executeMainQueue([self, login] {
                if (!self || !self->navigationController()) return;
                auto* next = new CompleteInfoViewController;
                next->setIsRegiestered(false);
                next->setLoginParams(login.toVariantMap());
                self->navigationController()->pushViewController(next, true);
            }, 1.0);
        },
        [self](const QJsonValue&) {
            if (self) self->m_done->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("注册失败"));
        });
}
