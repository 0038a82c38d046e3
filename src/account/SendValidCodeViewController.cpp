/*
 * Proves a mobile number by SMS code and then branches on the mode to the next step. getCodeButton
 * records the number and requests a code, sureButton checks the code against that recorded number,
 * and continueAfterCheck changes the mobile directly or pushes the screen that fits the mode. The
 * countdown reports each change to showCountdown, which keeps the code button in step. The mode
 * must be set before the view loads, because the titles are chosen there and not refreshed later.
 */
#include "account/SendValidCodeViewController.h"

#include "account/CompleteInfoViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/ModifyPasswordViewController.h"
#include "account/SetupPasswordViewController.h"
#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

SendValidCodeViewController::SendValidCodeViewController(QObject* parent) : platform::ViewController(parent) {
    // The callback holds a bare this, so the destructor has to clear it before the members go.
    m_countdown.changed = [this] { showCountdown(); };
}

SendValidCodeViewController::~SendValidCodeViewController() { m_countdown.changed = nullptr; }

void SendValidCodeViewController::viewDidLoad() {
    QWidget* v = view();
    QPointer<SendValidCodeViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, navigationItem()));
    QString title, right = QStringLiteral("下一步");
    // Mode 2 is labelled as a final confirmation because its change is sent from this screen.
    // Modes without a case, 1 among them, get an empty title and keep the "next" label.
    switch (m_type) {
    case 2: title = QStringLiteral("修改手机号"); right = QStringLiteral("确定"); break;
    case 3: title = QStringLiteral("修改密码"); break;
    case 4: title = QStringLiteral("忘记密码"); break;
    case 5: title = QStringLiteral("绑定手机号"); break;
    default: break;
    }
    setTitle(title);
    navigationItem()->setRightBarButtonItem(
        new KQTitleBarButtonItem([self] { if (self) self->sureButton(); }, right, navigationItem()));
    platform::View::setBackgroundColor(v, account::pageBackground());
    const account::MobileCodeForm form = account::makeMobileCodeForm(
        v, 84, m_delegate, [self] { if (self) self->checkIsValidateMobile(); },
        [self] { if (self) self->getCodeButton(); });
    m_tel = form.tel;
    m_code = form.code;
    m_getCode = form.getCode;
}

void SendValidCodeViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Coming back from a pushed screen also resets the countdown, so a new code can be requested
    // at once.
    resetGetCodeButton();
}

void SendValidCodeViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    // Runs once the screen has fully gone, so a countdown doesn't go on behind another screen.
    if (m_countdown.isRunning()) m_countdown.reset();
}

// Whether the button can be tapped depends on the countdown only; a valid number merely adds the
// green. A tap with a bad number is answered by the message in getCodeButton.
void SendValidCodeViewController::checkIsValidateMobile() {
    if (!m_tel) return;
    const bool valid = KQUtils::isValidateMobile(KQUtils::trimString(m_tel->text()));
    const bool idle = m_countdown.isIdle();
    account::setGetCodeButtonEnabled(m_getCode, idle, valid && idle ? kqtheme::appGreen() : account::idleGrey(), QString());
}

void SendValidCodeViewController::showCountdown() {
    if (!m_getCode) return;
    const bool idle = m_countdown.isIdle();
    // Grey is set first in every state, and a count of 0 passes an empty title in place of the
    // countdown's own.
    account::setGetCodeButtonEnabled(m_getCode, idle, account::idleGrey(), m_countdown.count() == 0 ? QString() : m_countdown.title());
    // Only an idle button may turn green, so the number is looked at again here and not during a
    // count.
    if (idle) checkIsValidateMobile();
}

void SendValidCodeViewController::getCodeButton() {
    account::endEditing(view());
    const QString mobile = KQUtils::trimString(m_tel->text());
    if (!KQUtils::isValidateMobile(mobile))
        return KQUtils::showHudError(QStringLiteral("请填写有效的手机号"));
    m_countdown.requestStarted();
    // Fixes the number this code is for; later edits to the field don't affect it.
    m_telNumberString = mobile;
    QPointer<SendValidCodeViewController> self(this);
    // The mode doubles as the purpose sent with the request, so changing its values changes what
    // is asked of the service as well as the branch taken afterwards.
    account::requestValidCode(
        this, mobile, m_type,
        [self] {
            self->m_code->becomeFirstResponder();
            self->m_countdown.requestSucceeded();
        },
        [self] { self->resetGetCodeButton(); },
        [self] { KQUtils::showHudError(QStringLiteral("该手机号已经注册！")); });
}

void SendValidCodeViewController::sureButton() {
    // The check and what follows use the number the code went to, not the one now in the field.
    if (!KQUtils::isValidateMobile(m_telNumberString))
        return KQUtils::showHudError(QStringLiteral("请先获取验证码"));
    const QString code = KQUtils::trimString(m_code->text());
    // Only an empty code is refused here; a malformed one goes to the service and comes back as a
    // wrong code.
    if (code.isEmpty())
        return KQUtils::showHudError(QStringLiteral("验证码为空"));
    m_tel->resignFirstResponder();
    m_code->resignFirstResponder();
    QPointer<SendValidCodeViewController> self(this);
    account::service::checkValidCode(m_telNumberString, code,
                                     [self](const QString& ticket) { if (self) self->continueAfterCheck(ticket); },
                                     [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("验证码错误")); });
}

// Runs after a successful check. Only mode 5 uses the ticket; an unknown mode does nothing,
// leaving the user on this screen.
void SendValidCodeViewController::continueAfterCheck(const QString& ticket) {
    auto* nav = navigationController();
    auto push = [nav](platform::ViewController* next) { if (next && nav) nav->pushViewController(next, true); };
    QPointer<SendValidCodeViewController> self(this);
    switch (m_type) {
    case 1:
        push(new CompleteInfoViewController);
        break;
    case 2: {
        // Mode 2 has no follow-up screen. When the change succeeds, the opener's completion block
        // runs first, then the message appears, and 1.5 seconds later the screen pops if it still
        // exists. On failure it stays, and the block isn't called.
        account::service::modifyMobile(m_telNumberString, [self] {
            if (!self) return;
            if (self->m_completion) self->m_completion();
            KQUtils::showHudSuccess(QStringLiteral("手机号修改成功！"));
            KQUtils::executeMainQueue([self] {
                if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
            }, 1.5);
        }, [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("修改手机号失败")); });
        break;
    }
    case 3: {
        auto* next = new ModifyPasswordViewController;
        next->setModifyPasswordType(0);
        push(next);
        break;
    }
    case 4: {
        auto* next = new ResetPasswordViewController;
        // Number and mode are set before the push, so they are in place when the user submits.
        // Mode 4 makes the reset screen identify the account by this number.
        next->setMobile(KQUtils::trimString(m_telNumberString));
        next->setVerificationCodeType(4);
        push(next);
        break;
    }
    case 5: {
        // Binding stores the field's number as the login mobile, while the password screen gets
        // the number the code was sent to and the ticket that proves it.
        resetGetCodeButton();
        KQUtils::setLoginUserMobile(KQUtils::trimString(m_tel->text()));
        auto* next = new SetupPasswordViewController;
        next->setMobilNumber(m_telNumberString);
        next->setValidCode(ticket);
        // Type 2 marks the binding flow; registration opens the same screen with 0.
        next->setPasswordType(2);
        push(next);
        break;
    }
    default:
        break;
    }
}
