/*
 * Builds the common widgets of the account screens and runs the two requests they share, social
 * login and SMS code. The make functions return widgets already styled, placed under the given
 * parent and, where a frame is passed, laid out. A social button's tag travels through
 * startSocialLogin to sendSocialLogin, which hands the session over. Replies arrive later, so the
 * asynchronous steps hold their screen or owner in a QPointer and check it before use.
 */
#include "account/AccountScreenKit.h"

#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/View.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace account {

platform::TextField* makeField(QWidget* parent, const QString& name, const QString& placeholder, const QRectF& frame,
                               bool secure) {
    auto* f = new platform::TextField(parent);
    f->setObjectName(name);
    f->setFont(ThemeFont::ThemeFont15());
    f->setTextColor(fieldText());
    f->setPlaceholder(placeholder);
    f->setPlaceholderColor(idleGrey());
    f->setReturnKeyType(platform::ReturnKeyType::Done);
    f->setSecureTextEntry(secure);
    f->setBackgroundColor(platform::Color::whiteColor());
    f->setFrame(frame);
    return f;
}

platform::Button* makeGreenButton(QWidget* parent, const QString& name, const QString& title, const QRectF& frame) {
    auto* b = new platform::Button(parent);
    b->setObjectName(name);
    b->setTitle(title);
    b->setTitleFont(ThemeFont::ThemeFont17());
    b->setTitleColor(platform::Color::whiteColor());
    b->setBackgroundColor(kqtheme::appGreen());
    b->setCornerRadius(4);
    b->setFrame(frame);
    return b;
}

platform::Label* makeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                           const QRectF& frame, Qt::Alignment align) {
    auto* l = new platform::Label(text, parent);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(align);
    l->setFrame(frame);
    return l;
}

QWidget* addFieldIcon(QWidget* parent, const QString& name, const QString& image, const QRectF& fieldFrame) {
    auto* icon = new kqtheme::PictureView(parent);
    icon->setObjectName(name);
    icon->setPicture(kqtheme::imageNamed(image), true);
    // Half the icon's height is taken off the field's centre: a field at y 100 with height 44 has
    // its centre at 122, so the icon runs from 112 to 132.
    platform::View::setFrame(icon, QRectF(15, fieldFrame.center().y() - 10, 20, 20));
    return icon;
}

platform::Label* makeNamedLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& color,
                                Qt::Alignment align) {
    auto* l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(align);
    return l;
}

void systemAlert(const QString& title) {
    platform::AlertController::showAlert(title, QString(), QStringLiteral("确定"), {});
}

void setGetCodeButtonEnabled(platform::Button* b, bool enabled, const QColor& color, const QString& text) {
    if (!b)
        return;
    b->setEnabled(enabled);
    b->setBorderColor(color);
    b->setBorderWidth(0.5);
    b->setCornerRadius(4);
    b->setTitleColor(color);
    // The colour and text are set for the disabled state as well, because the countdown title is
    // shown while the button is disabled. An empty text leaves the current title alone.
    b->setTitleColor(color, platform::ControlState::Disabled);
    if (!text.isEmpty()) {
        b->setTitle(text);
        b->setTitle(text, platform::ControlState::Disabled);
    }
}

namespace {
// A 1-point line of grey 155 fading from alpha 0 at its outer end to 0.8 next to the caption.
class GradientLine : public QWidget {
public:
    GradientLine(bool fadesLeft, QWidget* parent) : QWidget(parent), m_fadesLeft(fadesLeft) {}
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        QColor outer = promptGrey(), inner = promptGrey();
        outer.setAlphaF(0);
        inner.setAlphaF(0.8f);
        // The caption lies to the right of the left line and to the left of the right one, so the
        // transparent end switches sides.
        g.setColorAt(0, m_fadesLeft ? outer : inner);
        g.setColorAt(1, m_fadesLeft ? inner : outer);
        p.fillRect(rect(), g);
    }
private:
    bool m_fadesLeft;
};
} // namespace

void addSocialRow(QWidget* parent, double y, double buttonY, double captionGap, std::function<void(int)> tapped) {
    const double w = kqtheme::screenWidth();
    auto* caption = makeLabel(parent, QStringLiteral("第三方登录"), ThemeFont::ThemeFont17(), promptGrey(),
                              QRectF(w / 2 - 45, y, 90, 17), Qt::AlignHCenter);
    caption->setObjectName(QStringLiteral("socialCaption"));
    // On a 375-point screen each line is 100 long: the left one spans 39.5 to 139.5, the caption
    // 142.5 to 232.5, and the right one starts at 235.5. The offset of 8 puts the lines at the
    // middle of the 17-point caption.
    const double lineW = w * 100 / 375;
    auto* left = new GradientLine(true, parent);
    platform::View::setFrame(left, QRectF(w / 2 - 45 - 3 - lineW, y + 8, lineW, 1));
    auto* right = new GradientLine(false, parent);
    platform::View::setFrame(right, QRectF(w / 2 + 45 + 3, y + 8, lineW, 1));
    // The three tables share one index, which becomes the button's tag and later the provider
    // type, so their order must match providerId: 0 Weibo, 1 QQ, 2 WeChat.
    static const char* images[] = {"sina_icon", "qq_icon", "wechat_icon"};
    static const char* titles[] = {"微博", "QQ", "微信"};
    static const char* names[] = {"sinaLoginButton", "QQLoginButton", "wechatLoginButton"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new platform::Button(parent);
        b->setObjectName(QLatin1String(names[i]));
        b->setTag(i);
        b->setImage(kqtheme::imageNamed(QLatin1String(images[i])));
        b->setImage(kqtheme::imageNamed(QLatin1String(images[i]) + QStringLiteral("_highlighted")),
                    platform::ControlState::Highlighted);
        // Centres sit at the quarters of the width, at 93.75, 187.5 and 281.25 on a 375-point
        // screen.
        const double cx = w * (i + 1) / 4;
        b->setFrame(QRectF(cx - 20, buttonY, 40, 30));
        // Each button keeps its own copy of the callback and calls it unchecked, so an empty
        // std::function must not be passed.
        b->addTarget(platform::ControlEvent::TouchUpInside, [tapped](platform::Button* sender) { tapped(sender->tag()); });
        makeLabel(parent, QString::fromUtf8(titles[i]), ThemeFont::ThemeFont12(), promptGrey(),
                  QRectF(cx - 20, buttonY + 30 + captionGap, 40, 12), Qt::AlignHCenter);
    }
}

void sendSocialLogin(platform::ViewController* screen, int type, const KQSocialAccount& account) {
    QPointer<platform::ViewController> guard(screen);
    account::service::loginOther(type, account,
        [guard](const std::optional<LoginRecord>& signedIn) {
            // A reply that parses but has an empty user id is treated as a failed login.
            if (!signedIn || signedIn->userId.isEmpty()) {
                KQUtils::showHudError(QStringLiteral("登录失败"));
                return;
            }
            // Copied out of the reply because the hand-over may run after the dismissal, when the
            // callback's argument is no longer valid.
            const QJsonObject login = signedIn->session;
            KQUtils::showHudSuccess(QStringLiteral("登录成功"));
            auto handOver = [login] { NimbUser::sharedInstance().userLoginWithParams(login, true); };
            // The session takes over as the completion of the dismissal. If the screen has gone in
            // the meantime there is nothing to dismiss, and the login is handed over directly so
            // that it isn't lost.
            if (guard)
                guard->dismissViewControllerAnimated(true, handOver);
            else
                handOver();
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("登录失败")); });
}

void startSocialLogin(platform::ViewController* screen, int tag) {
    if (tag < 0 || tag > 2)
        return;
    QPointer<platform::ViewController> guard(screen);
    KQSocialLogin::login(tag, screen, [guard](const KQSocialAccount& account, int type) {
        // Unlike the later request, this step is dropped when the screen has gone: no login is
        // sent for an account picked on a closed screen.
        if (guard)
            sendSocialLogin(guard, type, account);
    });
}

void endEditing(QWidget* view) {
    if (!view)
        return;
    // focusWidget may name a widget outside this view's children, or the view itself; isAncestorOf
    // is false for both, so only a descendant loses focus.
    if (QWidget* f = view->focusWidget(); f && view->isAncestorOf(f))
        f->clearFocus();
}

} // namespace account

namespace account {

MobileCodeForm makeMobileCodeForm(QWidget* parent, double top, AccountFieldDelegate& delegate,
                                  std::function<void()> mobileChanged, std::function<void()> getCode) {
    const double w = kqtheme::screenWidth();
    MobileCodeForm f;
    // At a width of 375 the mobile field ends at 270, the button covers 275 to 360, and the code
    // field below also ends at 360. The second row starts 45 down, one point below the 44-point
    // first row.
    f.tel = makeField(parent, QStringLiteral("telNumberTextField"), QStringLiteral("请输入手机号"), QRectF(50, top, w - 155, 44));
    f.code = makeField(parent, QStringLiteral("codeTextField"), QStringLiteral("请输入验证码"), QRectF(50, top + 45, w - 65, 44));
    addFieldIcon(parent, QStringLiteral("telNumberImageView"), QStringLiteral("completeinfo_mobile"), platform::View::frame(f.tel));
    addFieldIcon(parent, QStringLiteral("codeImageView"), QStringLiteral("completeinfo_code"), platform::View::frame(f.code));
    // Without this pointer the delegate's filter would let every edit through, since it applies
    // only to the field named here.
    delegate.mobileField = f.tel;
    platform::TextField* tel = f.tel;
    // Replaces any handler already set on the delegate. A screen that needs its own must assign it
    // after this call and then look after the mobile field's begin and end of editing itself.
    delegate.editingChanged = [tel, mobileChanged](platform::TextField& field, bool) {
        if (&field == tel && mobileChanged) mobileChanged();
    };
    // Both fields are given the address of the caller's delegate, which should therefore live as
    // long as they do.
    f.tel->setDelegate(&delegate);
    f.code->setDelegate(&delegate);
    f.tel->setTextChangedHandler([mobileChanged](platform::TextField*) { if (mobileChanged) mobileChanged(); });
    f.getCode = new platform::Button(parent);
    f.getCode->setObjectName(QStringLiteral("getCodeButton"));
    f.getCode->setTitleFont(ThemeFont::ThemeFont13());
    // Centred in the 44-point row: 9 above, 26 for the button, 9 below.
    f.getCode->setFrame(QRectF(w - 100, top + 9, 85, 26));
    setGetCodeButtonEnabled(f.getCode, true, idleGrey(), QStringLiteral("获取验证码"));
    f.getCode->addTarget(platform::ControlEvent::TouchUpInside, [getCode](platform::Button*) { if (getCode) getCode(); });
    return f;
}

} // namespace account

namespace account {

void requestValidCode(QObject* owner, const QString& mobile, int scence, std::function<void()> sent,
                      std::function<void()> failed, std::function<void()> taken) {
    QPointer<QObject> alive(owner);
    account::service::sendValidCode(mobile, scence,
        [alive, sent] {
            if (alive && sent) sent();
        },
        [alive, failed, taken](const QJsonValue& reply) {
            if (!alive) return;
            // Runs before any message, so the owner can restore its button whatever the cause of
            // the failure.
            if (failed) failed();
            // A reply that is not an object carries no server message, so a fixed text is shown.
            // An object reply other than a taken number needs nothing more here.
            if (!reply.isObject())
                KQUtils::showHudError(QStringLiteral("获取验证码失败！"));
            else if (account::service::isMobileTaken(reply) && taken)
                showInPlaceOfServerMessage(alive, reply, taken);
        });
}

void showInPlaceOfServerMessage(QPointer<QObject> owner, const QJsonValue& reply, std::function<void()> show) {
    // The request layer shows the server's message right after the failure block, in the same turn.
    // What `show` puts up says the same thing, so it waits for that message to go instead of being
    // drawn under it.
    const QString message = reply.toObject().value(QStringLiteral("message")).toString();
    // Deferring to a later turn lets the request layer put up its message first; checked straight
    // away, the HUD would not show it yet.
    platform::dispatch::async_main([owner, message, show] {
        if (!owner || !show) return;
        // The owner is checked again here because it may go away while the message is being
        // dismissed.
        auto run = [owner, show] {
            if (owner) show();
        };
        // Waits only if the HUD is showing exactly this error. With an empty message or other HUD
        // content, show runs at once and the HUD is left alone.
        if (!message.isEmpty() && platform::ProgressHUD::currentKind() == platform::ProgressHUD::Kind::Error
            && platform::ProgressHUD::currentText() == message)
            platform::ProgressHUD::dismiss(run);
        else
            run();
    });
}

} // namespace account
