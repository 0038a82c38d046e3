/*
 * Keeps one overlay widget that is both the dimming and the parent of the pushed views. A push
 * attaches it to the key window and slides the view up; a pop fades the dimming, removes the views
 * and detaches the overlay again. Both animations write dim_, which paintEvent() turns into black
 * of that strength, so each ends the other before it starts. Position and flags are read at push
 * or pop time, so they must be set beforehand.
 */
#include "ui/alerts/KQPopupViewManager.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/screens/Animation.h"
#include "ui/theme/KQTheme.h"

KQPopupViewManager& KQPopupViewManager::sharedInstance() {
    // Made on first use; made again if the window that held it took it down with it.
    static QPointer<KQPopupViewManager> instance;
    if (!instance)
        instance = new KQPopupViewManager();
    return *instance;
}

KQPopupViewManager::KQPopupViewManager() : QWidget(nullptr) {
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("KQPopupViewManager"));
    hide();
}

void KQPopupViewManager::setPositionY(double positionY, bool canTouchPop, bool animation, qint64 popAnimateType) {
    positionY_ = positionY;
    canTouchPop_ = canTouchPop;
    animation_ = animation;
    popAnimateType_ = popAnimateType;
}

bool KQPopupViewManager::isShown() const { return parentWidget() != nullptr && !isHidden(); }

QList<QWidget*> KQPopupViewManager::shownViews() const {
    QList<QWidget*> out;
    for (const auto& v : views_)
        if (v)
            out << v.data();
    return out;
}

void KQPopupViewManager::pushView(QWidget* view) {
    if (!view)
        return;
    // A pop still sliding down ends now, so that its completion cannot take the new view away.
    if (hideAnimation_)
        platform::Animation::finishNow(hideAnimation_);

    view_ = view;
    views_.removeAll(QPointer<QWidget>(view));
    views_.append(view);
    // Changing the parent hides a widget, so the show() calls below are needed even for a view
    // that was visible before.
    view->setParent(this);

    const QSizeF screen = kqtheme::screenSize();
    if (!parentWidget() || parentWidget() != kqtheme::keyWindow())
        kqtheme::addOverlay(this, kqtheme::PopupLevel);
    setGeometry(0, 0, qRound(screen.width()), qRound(screen.height()));
    show();
    view->show();
    view->raise();

    // The release handler looks at tapAttached_, so allowing touch pops while a view is already up
    // takes effect only at the next push.
    if (canTouchPop_)
        tapAttached_ = true;

    const double W = screen.width(), H = screen.height();
    const double vw = view->width(), vh = view->height();
    const double x = (W - vw) / 2;
    view->move(qRound(x), qRound(H));
    // A position of -1 asks for vertical centring. With a screen 800 high and a view 300 high,
    // positionY_ becomes 250 and finalY is 800 - 550 = 250.
    if (positionY_ == -1)
        positionY_ = (H - vh) / 2;
    const double finalY = H - (positionY_ + vh);

    if (!animation_) {
        dim_ = kDimAlpha;
        view->move(qRound(x), qRound(finalY));
        update();
        return;
    }
    // Dimming continues from its present strength, so a second push over a fully dimmed window
    // stays at 0.6 instead of starting from clear.
    const double startDim = dim_;
    QPointer<QWidget> v = view;
    showAnimation_ = platform::Animation::run(
        kDuration,
        [this, v, x, H, finalY, startDim](double p) {
            dim_ = startDim + (kDimAlpha - startDim) * p;
            if (v)
                v->move(qRound(x), qRound(H + (finalY - H) * p));
            update();
        },
        {}, this, QEasingCurve::OutQuad);
}

void KQPopupViewManager::popView() {
    if (!isShown())
        return;   // nothing is shown: nothing to slide
    if (canTouchPop_)
        tapAttached_ = false;
    if (showAnimation_)
        platform::Animation::finishNow(showAnimation_);

    // A copy, because finishPop() takes entries out of views_ while it walks this list.
    const QList<QPointer<QWidget>> doomed = views_;
    if (!animation_) {
        dim_ = 0;
        finishPop(doomed);
        return;
    }
    const double H = kqtheme::screenHeight();
    QPointer<QWidget> top = view_;
    // Only the view pushed last slides down; the others keep their place until finishPop() removes
    // them.
    const double startY = top ? top->y() : H;
    const double startDim = dim_;
    hideAnimation_ = platform::Animation::run(
        kDuration,
        [this, top, startY, H, startDim](double p) {
            dim_ = startDim * (1 - p);
            if (top)
                top->move(top->x(), qRound(startY + (H - startY) * p));
            update();
        },
        [this, doomed] { finishPop(doomed); }, this, QEasingCurve::OutQuad);
}

void KQPopupViewManager::finishPop(const QList<QPointer<QWidget>>& doomed) {
    for (const auto& v : doomed) {
        if (!v)
            continue;
        views_.removeAll(v);
        if (view_ == v)
            view_ = nullptr;
        kqtheme::removeOverlay(v);
    }
    views_.removeAll(QPointer<QWidget>());
    if (!views_.isEmpty())
        return;   // a view pushed meanwhile stays shown
    dim_ = 0;
    // Hidden and without a parent, the overlay counts as not shown, and the next push attaches it
    // to whichever window is key then.
    hide();
    setParent(nullptr);
}

void KQPopupViewManager::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * dim_)));
}

void KQPopupViewManager::mousePressEvent(QMouseEvent* e) {
    // Only a touch on the dimmed area itself counts, not one that a pushed view let through.
    pressedOnOverlay_ = true;
    for (QWidget* v : shownViews())
        if (v->geometry().contains(e->position().toPoint()))
            pressedOnOverlay_ = false;
    // Accepted in either case, so the press does not travel on to the parent window.
    e->accept();
}

void KQPopupViewManager::mouseReleaseEvent(QMouseEvent* e) {
    // The release must still be inside the overlay, but only the press is checked against the
    // pushed views.
    const bool inside = rect().contains(e->position().toPoint());
    const bool wasOverlay = pressedOnOverlay_;
    pressedOnOverlay_ = false;
    e->accept();
    if (wasOverlay && inside && tapAttached_)
        popView();
}
