/*
 * Puts a dimming cover and one alert into a clear view and animates the two together. The alert
 * has to be set before the view loads, because viewDidLoad() is where it is set up and added; the
 * cover also exists only from then on. Showing and hiding share animation_, so starting one
 * finishes the other. Cover taps go to the delegate and close nothing by themselves.
 */
#include "ui/alerts/QJViewController.h"

#include "ui/alerts/KQAlertView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

using platform::Button;
namespace View = platform::View;

QJViewController::QJViewController(QObject* parent) : platform::ViewController(parent) {}

void QJViewController::viewDidLoad() {
    View::setBackgroundColor(view(), QColor(0, 0, 0, 0));
    addCoverView();
    addAlertView();
}

void QJViewController::addCoverView() {
    coverView_ = new Button(Button::ButtonType::Custom, view());
    coverView_->setObjectName(QStringLiteral("coverView"));
    coverView_->setBackgroundColor(kqtheme::popupDim());
    coverView_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { coverViewClick(); });
    coverView_->setGeometry(view()->rect());
    coverView_->show();
}

void QJViewController::addAlertView() {
    if (!alertView_)
        return;
    alertView_->setup();
    alertView_->setParent(view());
    alertView_->QWidget::show();   // the widget, not the alert's own show
    alertView_->raise();
    // Centres the alert at once, using the size it has after setup().
    viewDidLayoutSubviews();
}

void QJViewController::viewDidLayoutSubviews() {
    QWidget* v = viewIfLoaded();
    if (!v)
        return;
    if (coverView_)
        coverView_->setGeometry(v->rect());
    if (alertView_) {
        // Only the position changes: a 300 by 200 alert on a 400 by 800 screen goes to (50, 300).
        const QSizeF s = View::frame(alertView_).size();
        const QSizeF screen = kqtheme::screenSize();
        View::setFrame(alertView_, QRectF((screen.width() - s.width()) / 2, (screen.height() - s.height()) / 2,
                                          s.width(), s.height()));
    }
}

void QJViewController::coverViewClick() {
    // The delegate is a plain pointer, neither owned nor tracked, so it must outlive this
    // controller or be reset to null first.
    if (delegate_)
        delegate_->coverViewTouched();
}

void QJViewController::showAlert() {
    QPointer<KQAlertView> a = alertView_;
    if (!a)
        return;
    a->setAlertReady(false);
    // Blocks taps until the fade-in completes. Direct children are enough, since this attribute
    // also covers the widgets inside them.
    for (QWidget* w : a->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    View::setAlpha(coverView_, 0);
    a->setOpacityAndScale(0, 0.8);
    if (animation_)
        platform::Animation::finishNow(animation_);
    animation_ = platform::Animation::run(
        kShowDuration,
        [this, a](double p) {
            // Halfway through, the cover is at 0.25 and the alert at opacity 0.5 and scale 0.9.
            View::setAlpha(coverView_, 0.5 * p);
            if (a)
                a->setOpacityAndScale(p, 0.8 + 0.2 * p);
        },
        [a] {
            if (!a)
                return;
            for (QWidget* w : a->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            a->setAlertReady(true);
        },
        this, QEasingCurve::Linear);
}

void QJViewController::hideAlertWithCompletion(std::function<void()> completion) {
    QPointer<KQAlertView> a = alertView_;
    if (a)
        a->setAlertReady(false);
    if (animation_)
        platform::Animation::finishNow(animation_);
    // Read after the running animation has been finished, so the fade-out starts from the values
    // it left.
    const double fromCover = View::alpha(coverView_);
    const double fromAlpha = a ? a->opacity() : 0;
    animation_ = platform::Animation::run(
        kHideDuration,
        [this, a, fromCover, fromAlpha](double p) {
            View::setAlpha(coverView_, fromCover * (1 - p));
            if (a)
                a->setOpacityAndScale(fromAlpha * (1 - p), 1 - 0.6 * p);
        },
        [a, completion] {
            // The alert has faded to 0 by now, so the jump from scale 0.4 back to 1 is not seen,
            // and a later showing does not inherit the shrunken size.
            if (a)
                a->setOpacityAndScale(a->opacity(), 1);   // the transform goes back to identity
            if (completion)
                completion();
        },
        this, QEasingCurve::Linear);
}
