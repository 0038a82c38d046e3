/*
 * Builds a form with a password and its repetition, and sends the new password once both agree.
 * The caller sets the mode and, for a forgotten password, the mobile number beforehand; submit
 * reads them only when the user taps the right bar button. The entries pass a chain of checks that
 * stops at the first failure with a message, and a successful change returns to the root of the
 * navigation stack.
 */
#include "account/ResetPasswordViewController.h"

#include "account/AccountCells.h"
#include "account/AccountScreenKit.h"
#include "account/SetupPasswordViewController.h"
#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"
#include <QPointer>

namespace {
} // namespace

ResetPasswordViewController::ResetPasswordViewController(QObject* parent) : platform::ViewController(parent) {}

void ResetPasswordViewController::viewDidLoad() {
    QWidget* v = view();
    const double w = kqtheme::screenWidth();
    setTitle(QStringLiteral("重设密码"));
    platform::View::setBackgroundColor(v, account::pageBackground());
    KQBackBarButton::addBackButton(this);
    QPointer<ResetPasswordViewController> self(this);
    navigationItem()->setRightBarButtonItem(
        new KQTitleBarButtonItem([self] { if (self) self->submit(); }, QStringLiteral("完成"), navigationItem()));
    // The fields start at 50 to leave room for an icon and end 15 short of the right edge: at a
    // width of 375 they run from 50 to 360. The first ends at 84 + 44 = 128 and the second starts
    // at 129, leaving a one-point gap.
    m_password = account::makeField(v, QStringLiteral("passwordTextField"), QStringLiteral("请输入密码"), QRectF(50, 84, w - 65, 44), true);
    m_verify = account::makeField(v, QStringLiteral("verifyPasswordTextField"), QStringLiteral("请再次输入密码"),
                                  QRectF(50, 129, w - 65, 44), true);
    // The icons are placed from the fields' frames, so the fields have to exist first.
    account::addFieldIcon(v, QStringLiteral("passwordImageView"), QStringLiteral("password"), platform::View::frame(m_password));
    account::addFieldIcon(v, QStringLiteral("verifyPasswordImageView"), QStringLiteral("password"), platform::View::frame(m_verify));
    for (auto* f : {m_password, m_verify}) {
        f->setFont(ThemeFont::systemFontOfSize(15));
        f->setDelegate(&m_delegate);
    }
    // One delegate serves both fields, so this turns its mobile filter off for both; they take
    // passwords, not phone numbers.
    m_delegate.filterMobile = false;
}

void ResetPasswordViewController::submit() {
    // Spaces around an entry are dropped before checking and sending, so " abc123 " counts as
    // "abc123".
    const QString first = KQUtils::trimString(m_password->text());
    const QString second = KQUtils::trimString(m_verify->text());
    if (first.isEmpty()) return KQUtils::showHudError(QStringLiteral("请填写旧密码"));
    if (second.isEmpty()) return KQUtils::showHudError(QStringLiteral("请填写新密码"));
    // The new password is checked against the login-password rule and its repetition before it goes.
    if (!KQUtils::isValidatePassword(second)) return KQUtils::showHudError(QStringLiteral("密码不合法"));
    if (first != second) return KQUtils::showHudError(QStringLiteral("密码不一致"));
    // A forgotten password names the number; a change names the old password.
    std::optional<QString> old, mobile;
    // In mode 4 the request carries the mobile number and the old password stays unset. In a mode
    // other than 3 or 4 both stay unset.
    if (m_type == 4)
        mobile = m_mobile;
    else if (m_type == 3)
        old = first;
    platform::ProgressHUD::show(QStringLiteral("正在设置"));
    QPointer<ResetPasswordViewController> self(this);
    account::service::modifyPassword(second, old, mobile, [self] {
        KQUtils::showHudSuccess(QStringLiteral("修改密码成功"));
        // The two-second wait leaves the success message readable. The screen may be gone by then,
        // so the pointer is tested again before popping, and popping to the root also drops the
        // code screen beneath.
        KQUtils::executeMainQueue([self] {
            if (self && self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
        }, 2.0);
    }, [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("修改密码失败")); });
}
