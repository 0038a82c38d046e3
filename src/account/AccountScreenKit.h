#pragma once
// Building blocks of the account screens: styled fields and buttons, the social-login row, the
// mobile-field delegate, and the social login request shared by the login and registration screens.
#include "account/AccountRules.h"
#include "account/KQSocialLogin.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <functional>

namespace platform {
class ViewController;
}

namespace account {

// A field with the account look (grey text, grey placeholder, "Done" return key). Named `name`.
platform::TextField* makeField(QWidget* parent, const QString& name, const QString& placeholder, const QRectF& frame,
                               bool secure = false);
// The green main button with white title and rounded corners.
platform::Button* makeGreenButton(QWidget* parent, const QString& name, const QString& title, const QRectF& frame);
platform::Label* makeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                           const QRectF& frame, Qt::Alignment align = Qt::AlignLeft);
// A label named `name` without text: the cells' value and name labels.
platform::Label* makeNamedLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& color,
                                Qt::Alignment align = Qt::AlignLeft);
// A system alert with the title alone and "确定".
void systemAlert(const QString& title);
// How birth dates are stored and sent.
inline const QString kStoredDateFormat = QStringLiteral("yyyy-MM-dd");
// The 20 x 20 icon left of a field laid out at `fieldFrame` (x 15, centred on the field), the named
// image scaled to fit. Named `name`.
QWidget* addFieldIcon(QWidget* parent, const QString& name, const QString& image, const QRectF& fieldFrame);
// The get-code button: its look follows setGetCodeButtonEnabled(flag, colour, text).
void setGetCodeButtonEnabled(platform::Button* button, bool enabled, const QColor& color, const QString& text);

// The social-login row: caption "第三方登录" at y, gradient lines, three buttons (tags 0, 1, 2) with
// their captions; `tapped` gets the tag.
void addSocialRow(QWidget* parent, double y, double buttonY, double captionGap, std::function<void(int tag)> tapped);

// Delegate of the account fields: filters the mobile field, resigns on return, and reports begin and
// end of editing.
class AccountFieldDelegate : public platform::TextFieldDelegate {
public:
    platform::TextField* mobileField = nullptr;
    bool filterMobile = true;
    std::function<void(platform::TextField&, bool editing)> editingChanged;
    bool shouldChangeCharactersInRange(platform::TextField& f, int, int, const QString& replacement) override {
        return &f != mobileField || !filterMobile || mobileFieldAcceptsChange(f.text(), replacement);
    }
    bool textFieldShouldReturn(platform::TextField& f) override {
        f.resignFirstResponder();
        return true;
    }
    void textFieldDidBeginEditing(platform::TextField& f) override { if (editingChanged) editingChanged(f, true); }
    void textFieldDidEndEditing(platform::TextField& f) override { if (editingChanged) editingChanged(f, false); }
};

// The mobile-number and code fields with the get-code button, laid out from `top`, wired to the
// delegate: a change of the mobile field (typed or edited) calls `mobileChanged`; the button calls
// `getCode`.
struct MobileCodeForm {
    platform::TextField* tel = nullptr;
    platform::TextField* code = nullptr;
    platform::Button* getCode = nullptr;
};
MobileCodeForm makeMobileCodeForm(QWidget* parent, double top, AccountFieldDelegate& delegate,
                                  std::function<void()> mobileChanged, std::function<void()> getCode);

// Asks the server to send an SMS code ("SendValidCode" with {"mobile", "scence"}) for `owner`: `sent`
// on success; on failure `failed`, then "获取验证码失败！" when there was no usable reply, or `taken`
// when the number is already registered ("-5"). Nothing runs once `owner` is gone.
void requestValidCode(QObject* owner, const QString& mobile, int scence, std::function<void()> sent,
                      std::function<void()> failed, std::function<void()> taken);
// For a failing reply whose own message the request layer is about to show: runs `show` on a
// later turn, once that message has gone, so the two never cover each other. Nothing runs once
// `owner` is gone.
void showInPlaceOfServerMessage(QPointer<QObject> owner, const QJsonValue& reply, std::function<void()> show);

// Sends the social login request for a platform account record and, on success, closes the modal
// stack of `screen` and hands the login dictionary to the session. A reply without a login
// dictionary is a failure: "登录失败", nothing is closed and nobody is logged in.
void sendSocialLogin(platform::ViewController* screen, int type, const KQSocialAccount& account);
// The social-login button of the login and registration screens: tags 0, 1 and 2 only.
void startSocialLogin(platform::ViewController* screen, int tag);

// Ends editing in the screen's view.
void endEditing(QWidget* view);

} // namespace account
