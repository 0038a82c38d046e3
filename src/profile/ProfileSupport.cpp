/*
 * Gives the profile screens a shared row widget, a way to leave a screen, and the flows for saving
 * a step and for reporting a failed read. A ProfileRow creates its children in the constructor and
 * places them in resizeEvent. runStepSave leaves the request itself to the caller's `send` and
 * supplies the two callbacks that handle its outcome. These may run after the screen is gone, so
 * they hold guarded pointers.
 */
#include "profile/ProfileSupport.h"

#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Notify.h"
#include "profile/ProfileNotifications.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/SaveGuard.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

namespace profile {

// Does nothing for a null screen or one outside a navigation stack, so late callbacks may call it.
void popScreen(platform::ViewController* screen) {
    if (screen && screen->navigationController()) screen->navigationController()->popViewControllerAnimated(true);
}

ProfileRow::ProfileRow(const QString& title, QWidget* parent) : QWidget(parent) {
    platform::View::setBackgroundColor(this, Qt::white);
    // Created first, so the labels and a later number field are stacked above it.
    m_tap = new platform::Button(this);
    m_tap->setObjectName(QStringLiteral("row:") + title);
    m_title = new platform::Label(this);
    m_title->setFont(ThemeFont::fontWithSize(14));
    m_title->setTextColor(QColor(74, 74, 74));
    m_title->setText(title);
    // The labels cover parts of the button; letting mouse events through makes the whole row
    // respond to a tap.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_detail = new platform::Label(this);
    m_detail->setFont(ThemeFont::fontWithSize(14));
    m_detail->setTextColor(QColor(155, 155, 155));
    m_detail->setTextAlignment(Qt::AlignRight);
    m_detail->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// `filled` only picks the colour, dark for a real value and grey for a hint. It is not derived
// from the text, so the caller has to pass both in step.
void ProfileRow::setDetail(const QString& text, bool filled) {
    m_detail->setText(text);
    m_detail->setTextColor(filled ? QColor(74, 74, 74) : QColor(155, 155, 155));
}

// Call this at most once per row, and before the row is laid out: the field gets its frame only in
// resizeEvent. The detail label is hidden, not deleted, so setDetail still works on it.
void ProfileRow::addNumberField(const QString& placeholder) {
    m_field = new platform::TextField(this);
    m_field->setObjectName(QStringLiteral("field:") + m_title->text());
    m_field->setPlaceholder(placeholder);
    m_field->setFont(ThemeFont::fontWithSize(14));
    m_field->setTextColor(QColor(74, 74, 74));
    m_field->setPlaceholderColor(QColor(155, 155, 155));
    m_field->setTextAlignment(Qt::AlignRight);
    m_field->setKeyboardType(platform::KeyboardType::NumberPad);
    m_detail->hide();
}

void ProfileRow::setOnTap(std::function<void()> action) {
    m_tap->addTarget(platform::ControlEvent::TouchUpInside, [action](platform::Button*) { if (action) action(); });
}

void ProfileRow::resizeEvent(QResizeEvent*) {
    const double w = width(), h = height();
    platform::View::setFrame(m_tap, QRectF(0, 0, w, h));
    // In a row 320 wide and 40 high the title spans 15 to 175 and the detail 140 to 300; the field
    // spans 150 to 300 at y 7.5. Detail and field thus both end 20 short of the right edge.
    m_title->setFrame(QRectF(15, 0, w / 2, h));
    m_detail->setFrame(QRectF(w / 2 - 20, 0, w / 2, h));
    if (m_field) platform::View::setFrame(m_field, QRectF(w - 170, (h - 25) / 2, 150, 25));
}

void runStepSave(platform::ViewController* screen, platform::Button* sender, const QString& status,
                 const std::function<void(std::function<void(const QJsonValue&)>, std::function<void(const QJsonValue&)>)>& send,
                 bool fromBasicHealthData, const QString& failureText, std::function<void(const QJsonValue&)> next) {
    // QPointer turns null when its object is deleted, so the callbacks can tell whether the screen
    // and the button still exist.
    QPointer<platform::ViewController> self(screen);
    QPointer<platform::Button> button(sender);
    if (button) platform::SaveGuard::begin(button);
    platform::ProgressHUD::show(status);
    send(
        [self, button, fromBasicHealthData, next](const QJsonValue& data) {
            // The button and the progress display are settled before the screen is tested, so the
            // display also goes away when the user has already left.
            if (button) platform::SaveGuard::done(button);
            platform::ProgressHUD::dismiss();
            if (!self) return;
            if (fromBasicHealthData) {
                // Edit mode announces the change, then leaves, and ignores `next`. popScreen gets
                // the guarded pointer's current value, which is null if the screen has gone by
                // then.
                notify::post(BasicHealthDataChanged{});

                popScreen(self);
            } else if (next) {
                // Runs only while the screen exists; the wizard step gets the reply's data to
                // decide how to go on.
                next(data);
            }
        },
        [button, failureText](const QJsonValue&) {
            // The screen is not tested here, so the user hears of a failed save even after leaving
            // it.
            if (button) platform::SaveGuard::failed(button);
            KQUtils::showHudError(failureText);
        });
}

void showReadFailure(const QString& what, std::function<void()> retry) {
    platform::AlertController::showAlert(QStringLiteral("读取失败"), QStringLiteral("未能读取已保存的%1，请重试").arg(what),
                                         QStringLiteral("取消"), {QStringLiteral("重试")}, [retry](int index) {
                                             // Index 1 is the retry button. The alert keeps
                                             // `retry` until it is answered, so whatever that
                                             // block captures has to last as long or be guarded.
                                             if (index == 1 && retry) retry();
                                         });
}

} // namespace profile
