/*
 * Provides the status strip of an inquiry, the bar for reminding the doctor, and the menu that
 * cancels an inquiry's order. The two widgets place their children by hand and do so again on each
 * resize. The remind bar switches to its reminded look at once and goes back only if the request
 * fails. Cancelling runs in steps: the bar button opens a small menu, its entry asks for
 * confirmation, and only then is the refund sent and the screen popped. Screens and views are held
 * through QPointer across these steps, because they may be destroyed before a tap or reply
 * arrives.
 */
#include "inquiry/InquiryStatusBanner.h"
#include "inquiry/InquiryService.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/model/KQInquiryDetailModel.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonObject>
#include <QResizeEvent>

// ---- banner ------------------------------------------------------------------------------------

InquiryStatusBanner::InquiryStatusBanner(qint64 status, double width, QWidget* parent) : QWidget(parent) {
    platform::View::setBackgroundColor(this, platform::Color::rgb(204, 204, 204));
    m_label = new platform::Label(KQInquiryDetailModel::statusText(status), this);
    m_label->setTextAlignment(Qt::AlignCenter);
    m_label->setTextColor(platform::Color::whiteColor());
    m_label->setFont(ThemeFont::ThemeFont15());
    m_label->setBackgroundColor(platform::Color::clear());
    // The label must exist before the frame is set, since resizeEvent uses it without a check.
    platform::View::setFrame(this, QRectF(0, 0, width, kHeight));
    // Qt holds back the resize event of a hidden widget until it is shown, so the label gets its
    // first size here.
    m_label->setGeometry(rect());
}

void InquiryStatusBanner::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_label->setGeometry(rect());
}

// ---- remind bar --------------------------------------------------------------------------------

InquiryRemindView::InquiryRemindView(const QString& inquiryStreamFormId, const QString& doctorName, bool reminded,
                                     double width, QWidget* parent)
    : QWidget(parent), m_inquiryStreamFormId(inquiryStreamFormId) {
    platform::View::setBackgroundColor(this, platform::Color::whiteColor());
    KQUtils::addTopLineForView(this);
    m_watch = new platform::ImageView(platform::imageNamed(QStringLiteral("remindWatch")), this);
    m_label = new platform::Label(QStringLiteral("%1 医生将尽快回复您的咨询，请耐心等待...").arg(doctorName), this);
    m_label->setFont(ThemeFont::ThemeFont14());
    m_label->setTextColor(platform::Color::rgb(153, 153, 153));
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    m_button = new BlockButton(this);
    m_button->setObjectName(QStringLiteral("remindButton"));
    m_button->setTitle(QStringLiteral("催一下"));
    m_button->setTitleColor(platform::Color::whiteColor());
    m_button->setBackgroundColor(kqtheme::appGreen());
    KQUtils::applyCornerAndBorderToView(m_button, platform::Color::clear());
    // Capturing the bare pointer works because the button is a child of this view and is destroyed
    // with it.
    m_button->setActionBlock([this](platform::Button*) { remindAction(); });
    // Comes after the three children are created, because a resize leads to layout(), which uses
    // them all. setReminded() then picks the visible ones and lays them out for the new size.
    platform::View::setFrame(this, QRectF(0, 0, width, kHeight));
    setReminded(reminded);
}

void InquiryRemindView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layout();
}

// Keeps one rule: either the watch or the button is visible, never both. The layout depends on the
// flag, so it is redone here and not only on resize.
void InquiryRemindView::setReminded(bool reminded) {
    m_reminded = reminded;
    m_watch->setHidden(!reminded);
    m_button->setHidden(reminded);
    m_button->setEnabled(!reminded);
    layout();
}

void InquiryRemindView::layout() {
    const double w = width();
    const double h = height();
    platform::View::setFrame(m_watch, QRectF(15, (h - 35) / 2, 35, 35));
    if (m_reminded) {
        // With a width of 375 the label runs from 60, past the watch that ends at 50, to 360,
        // which leaves a margin of 15.
        m_label->setFrame(QRectF(60, (h - 35) / 2, w - 75, 35));
    } else {
        // With a width of 375 the label runs from 15 to 270, exactly where the 90 wide button
        // begins; the button ends at 360. A change to the button's width must be made in the
        // label's 120 as well.
        m_label->setFrame(QRectF(15, (h - 35) / 2, w - 120, 35));
        m_button->setFrame(QRectF(w - 15 - 90, (h - 38) / 2, 90, 38));
    }
}

void InquiryRemindView::remindAction() {
    if (m_reminded) return;
    // Switching before the request is sent hides and disables the button, so a second tap can't
    // send another reminder while the first is pending. That is also why the success block has
    // nothing to do.
    setReminded(true);
    // The reply may come after the bar is gone. The error message is shown in any case, but the
    // bar is changed only if it still exists.
    QPointer<InquiryRemindView> self(this);
    inquiry::service::remind(m_inquiryStreamFormId, [] {},
                                 [self](const QJsonValue&) {
                                     // The doctor was not reminded: say so and let the user try again.
                                     KQUtils::showHudError(QStringLiteral("提醒失败，请重试"));
                                     if (self) self->setReminded(false);
                                 });
}

// ---- order cancellation ------------------------------------------------------------------------

namespace InquiryOrderCancel {
namespace {
// One menu for all screens, so a tap on any more button closes the menu that is open. The QPointer
// becomes null by itself when the menu's parent view deletes it.
QPointer<QWidget> g_menu;
}

QWidget* currentMenu() { return g_menu; }

void installMoreButton(platform::ViewController* screen, const QString& inquiryStreamFormId) {
    if (!screen) return;
    QPointer<platform::ViewController> target(screen);
    auto* item = new KQImageBarButtonItem(
        [target, inquiryStreamFormId](KQImageBarButtonItem* bar) {
            // The button's handler can't place a menu without a navigation controller, whose view
            // is the menu's parent, so the tap is ignored then.
            if (!target || !target->navigationController()) return;
            if (g_menu) {   // a second tap closes the menu
                g_menu->deleteLater();
                // deleteLater() acts only once control is back in the event loop; clearing the
                // pointer now makes the next tap open a new menu.
                g_menu = nullptr;
                return;
            }
            QWidget* host = target->navigationController()->view();
            auto* menu = new platform::RoundedView(host);
            menu->setObjectName(QStringLiteral("inquiryMoreMenu"));
            menu->setBackgroundColor(platform::Color::whiteColor());
            menu->setCornerRadius(4);
            auto* entry = new platform::Button(menu);
            entry->setTitle(QStringLiteral("退单"));
            entry->setTitleColor(kqtheme::darkText());
            entry->setTitleFont(ThemeFont::ThemeFont14());
            entry->addTarget(platform::ControlEvent::TouchUpInside, [target, inquiryStreamFormId](platform::Button*) {
                // The tapped entry is a child of the menu, and this handler belongs to the entry.
                // Deleting the menu directly would destroy both while the handler still runs and
                // needs its captured values.
                if (g_menu) g_menu->deleteLater();
                g_menu = nullptr;
                confirmDishonor(target, inquiryStreamFormId);
            });
            // Under the bar item, pointing at it.
            QRectF anchor(host->width() - 50, 20, 44, 44 + 20);
            // Prefers the real position of the button, converted to the host's coordinates; the
            // added 20 moves the menu down. The fixed rectangle above serves when the item has no
            // custom button.
            if (QWidget* b = bar->customButton())
                anchor = QRectF(QPointF(b->mapTo(host, QPoint(0, 0))), QSizeF(b->size())).adjusted(0, 0, 0, 20);
            const double w = 100, h = 44;
            // Aligns the menu's right edge with the anchor's. For a host 375 wide the fallback
            // anchor ends at 369 and 84, so the menu starts at x 269, y 84. The max keeps its left
            // edge inside a narrow host.
            platform::View::setFrame(menu, QRectF(std::max(0.0, anchor.right() - w), anchor.bottom(), w, h));
            entry->setFrame(QRectF(0, 0, w, h));
            menu->show();
            menu->raise();
            g_menu = menu;
        },
        QStringLiteral("navigationMoreIcon"), screen);
    item->setObjectName(QStringLiteral("inquiryMoreButton"));
    screen->navigationItem()->setRightBarButtonItem(item);
}

void confirmDishonor(platform::ViewController* screen, const QString& inquiryStreamFormId) {
    QPointer<platform::ViewController> target(screen);
    // A refund ends the inquiry for good: ask before it is sent.
    platform::AlertController::showAlert(QString(), QStringLiteral("确定要退单吗？"), QStringLiteral("取消"),
                                         {QStringLiteral("确定")}, [target, inquiryStreamFormId](int index) {
                                             // Only index 1, the confirming choice, goes on; any
                                             // other answer sends nothing, and neither does a
                                             // screen that was destroyed while the question was
                                             // open.
                                             if (index == 1 && target) dishonoredAction(target, inquiryStreamFormId);
                                         });
}

void dishonoredAction(platform::ViewController* screen, const QString& inquiryStreamFormId) {
    QPointer<platform::ViewController> target(screen);
    platform::ProgressHUD::show(QStringLiteral("退单中..."));
    // The 0 is the form type for an inquiry. The blocks hold no strong reference to the screen, so
    // the result is announced even if the user has left it.
    inquiry::service::refund(
        inquiryStreamFormId, 0,
        [target] {
            KQUtils::showHudSuccess(QStringLiteral("退单成功！"));
            KQUtils::executeMainQueue([target] {
                platform::NavigationController* nav = target ? target->navigationController() : nullptr;
                // Checked when the queued pop runs, not when the refund succeeds: if the user has
                // gone back or opened another screen by then, nothing is popped.
                if (nav && nav->topViewController() == target) nav->popViewControllerAnimated(true);
            }, 1.0);
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("退单失败")); });
}

} // namespace InquiryOrderCancel
