/*
 * Lets the user replace a login or payment password by entering the old one and the new one twice.
 * m_type decides the form when the view loads, so it must be set before: type 0 gives the fields a
 * text delegate, other types make them read-only and give each a NumericKeyboard. Keypad taps come
 * back through the delegate methods, which use fieldFor to find the field to edit. sureButton
 * checks the entries, sends them to the account service and, on success, schedules the return to
 * the previous screen.
 */
#include "account/ModifyPasswordViewController.h"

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

QWidget* whiteBox(QWidget* parent, const QRectF& frame) {
    auto* box = new QWidget(parent);
    platform::View::setBackgroundColor(box, platform::Color::whiteColor());
    platform::View::setFrame(box, frame);
    return box;
}
} // namespace

ModifyPasswordViewController::ModifyPasswordViewController(QObject* parent) : platform::ViewController(parent) {}

// The progress HUD is reached through static calls and does not belong to this screen, so leaving
// during a login password request could otherwise leave it showing.
ModifyPasswordViewController::~ModifyPasswordViewController() { platform::ProgressHUD::dismiss(); }

void ModifyPasswordViewController::viewDidLoad() {
    QWidget* v = view();
    const double w = kqtheme::screenWidth();
    platform::View::setBackgroundColor(v, account::pageBackground());
    QWidget* box1 = whiteBox(v, QRectF(0, 70, w, 42));
    // Starts at 118, which is 6 below the end of the first box (70 + 42 = 112), and is 84 high for
    // two fields of 42. The divider at y 42 falls between them.
    QWidget* box2 = whiteBox(v, QRectF(0, 70 + 42 + 6, w, 84));
    auto* middle = new QWidget(box2);
    platform::View::setBackgroundColor(middle, kqtheme::lineGrey());
    platform::View::setFrame(middle, QRectF(0, 42, w, 0.5));
    auto field = [&](QWidget* box, const char* name, const QString& placeholder, double y) {
        auto* f = account::makeField(box, QLatin1String(name), placeholder, QRectF(15, y, w - 30, 42), true);
        f->setFont(ThemeFont::systemFontOfSize(14));
        f->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
        return f;
    };
    m_old = field(box1, "oldPasswordTextField", QStringLiteral("旧密码"), 0);
    m_fresh = field(box2, "freshPassword", QStringLiteral("新密码"), 0);
    m_re = field(box2, "rePassword", QStringLiteral("确认新密码"), 42);
    // The lines go over the fields, which fill their boxes.
    middle->raise();
    KQUtils::addBottomAndTopLineForView(box1);
    KQUtils::addBottomAndTopLineForView(box2);
    m_delegate.filterMobile = false;
    if (m_type == 0) {
        setTitle(QStringLiteral("修改登录密码"));
        for (auto* f : {m_old, m_fresh, m_re}) f->setDelegate(&m_delegate);
    } else {
        setTitle(QStringLiteral("修改支付密码"));
        // The app's keypad is the only way to type here: each field has its own, shown while it has focus.
        for (auto** k : {&m_oldKeyboard, &m_freshKeyboard, &m_reKeyboard}) {
            *k = new NumericKeyboard(QRectF(0, 0, w, 216), v);
            (*k)->setDelegate(this);
            (*k)->hide();
        }
        // All three keypads exist before a field gets its handler, so the handler can use them
        // without null checks.
        for (auto* f : {m_old, m_fresh, m_re}) {
            f->setReadOnly(true);
            f->setKeyboardType(platform::KeyboardType::NumberPad);
            QPointer<ModifyPasswordViewController> self(this);
            // Focus on one field shows its keypad and hides the other two. They were made at y 0,
            // so each is placed here: in a view 667 high the top is 667 - 216 = 451.
            f->addTarget(platform::ControlEvent::EditingDidBegin, [self](platform::TextField* field) {
                if (!self) return;
                // On the bottom edge of the view, however tall the view runs (under the bar or not).
                const int bottom = self->view()->height();
                for (auto* k : {self->m_oldKeyboard, self->m_freshKeyboard, self->m_reKeyboard}) {
                    platform::View::setFrame(k, QRectF(0, bottom - 216, k->width(), 216));
                    k->setVisible(k == self->keyboardFor(field));
                    if (k->isVisible()) k->raise();
                }
            });
        }
    }
    KQBackBarButton::addBackButton(this);
    QPointer<ModifyPasswordViewController> self(this);
    navigationItem()->setRightBarButtonItem(
        new KQTitleBarButtonItem([self] { if (self) self->sureButton(); }, QStringLiteral("确定"), navigationItem()));
}

void ModifyPasswordViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (m_old) m_old->becomeFirstResponder();
}

NumericKeyboard* ModifyPasswordViewController::keyboardFor(platform::TextField* f) const {
    return f == m_old ? m_oldKeyboard : f == m_fresh ? m_freshKeyboard : f == m_re ? m_reKeyboard : nullptr;
}

// The inverse of keyboardFor. Both chains must pair the same fields and keypads, or digits would
// land in a field other than the focused one.
platform::TextField* ModifyPasswordViewController::fieldFor(NumericKeyboard* k) const {
    return k == m_oldKeyboard ? m_old : k == m_freshKeyboard ? m_fresh : k == m_reKeyboard ? m_re : nullptr;
}

void ModifyPasswordViewController::numberKeyboardInput(int number, NumericKeyboard* keyboard) {
    platform::TextField* f = fieldFor(keyboard);
    // Stops at six characters: "12345" takes one more digit, "123456" ignores it. The payment
    // fields are read-only to direct typing, so the length is capped here.
    if (f && f->text().size() != 6)
        f->setText(f->text() + QString::number(number));
}

void ModifyPasswordViewController::numberKeyboardBackspace(NumericKeyboard* keyboard) {
    platform::TextField* f = fieldFor(keyboard);
    if (f && !f->text().isEmpty())
        f->setText(f->text().chopped(1));
}

void ModifyPasswordViewController::sureButton() {
    const QString old = KQUtils::trimString(m_old->text());
    const QString fresh = KQUtils::trimString(m_fresh->text());
    const QString repeated = KQUtils::trimString(m_re->text());
    // The first failed check shows its message and ends the method, so nothing is sent until all
    // pass. The format is tested last and on the new password only; the old one just has to be
    // non-empty.
    if (!KQUtils::isUnemptyString(old)) return KQUtils::showHudError(QStringLiteral("旧密码不能为空！"));
    if (!KQUtils::isUnemptyString(fresh)) return KQUtils::showHudError(QStringLiteral("新密码不能为空！"));
    if (!KQUtils::isUnemptyString(repeated)) return KQUtils::showHudError(QStringLiteral("验证密码不能为空！"));
    // Blanks typed around either entry do not count.
    if (fresh != repeated) return KQUtils::showHudError(QStringLiteral("验证密码与新密码不一致"));
    const bool valid = m_type == 0 ? KQUtils::isValidatePassword(fresh) : KQUtils::isValidatePayPassword(fresh);
    if (!valid) return KQUtils::showHudError(QStringLiteral("新密码不合法！"));

    QPointer<ModifyPasswordViewController> self(this);
    auto popLater = [self] {
        // The delay of 2.0 leaves the success message up before going back. The user may have left
        // by then, so the screen and its navigation controller are checked when the block runs,
        // not when it is queued.
        KQUtils::executeMainQueue([self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        }, 2.0);
    };
    if (m_type == 0) {
        platform::ProgressHUD::show();
        // Both service calls take the new password first and the old one second; swapped arguments
        // would still compile, both being QString. A failure does not call popLater, so the screen
        // stays open for another try.
        account::service::modifyPassword(fresh, old, std::nullopt, [popLater] {
            KQUtils::showHudSuccess(QStringLiteral("修改密码成功"));
            popLater();
        }, [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("修改密码失败！")); });
    } else {
        account::service::modifyPaymentPW(fresh, old, [popLater] {
            KQUtils::showHudSuccess(QStringLiteral("修改成功"));
            popLater();
        }, [](const QJsonValue& reply) { KQUtils::handlePayErrorResultCode(reply); });
    }
}
