/*
 * Shows views over a blurred picture of the window. KQBlurView grabs its parent's content, blurs
 * it off screen and paints the cached result; the manager holds one such view as the backdrop and
 * makes the pushed views its children. A push slides a view up from the bottom edge, and a pop
 * slides the topmost one back down, fading the backdrop with it when it is the only view held. The
 * animation choice of the latest push also applies to the pops that follow.
 */
#include "ui/alerts/KQPopupBlurViewManager.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/Animation.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"

// ---- KQBlurView ------------------------------------------------------------------------------------

KQBlurView::KQBlurView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KQBlurView"));
    setAttribute(Qt::WA_NoSystemBackground);
}

void KQBlurView::setAlpha(double a) {
    alpha_ = a;
    setVisible(a > 0.01);
    update();
}

void KQBlurView::updateAsynchronously() {
    if (pending_)
        return;
    pending_ = true;
    QPointer<KQBlurView> self = this;
    platform::dispatch::async_main([self] {
        if (!self)
            return;
        // Cleared before the work, so a request made during updateNow() is queued rather than
        // dropped. Requests made while one is waiting share its single update.
        self->pending_ = false;
        self->updateNow();
    });
}

void KQBlurView::updateNow() {
    QWidget* behind = parentWidget();
    if (!behind || size().isEmpty())
        return;
    // What lies behind: the window without this view.
    const bool wasVisible = isVisible();
    // grab() also renders child widgets, so this view must be hidden or its old blurred picture
    // would end up in the new one. Visibility is restored before the null check, so a failed grab
    // leaves the view as it was.
    setVisible(false);
    const QPixmap shot = behind->grab(geometry());
    setVisible(wasVisible);
    if (shot.isNull())
        return;
    // The scene owns the item and the item owns the effect, so both go when the scene leaves
    // scope.
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(shot);
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(radius_);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage out(shot.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(shot.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    scene.render(&p, QRectF(), QRectF(QPointF(0, 0), QSizeF(shot.size()) / shot.devicePixelRatio()));
    p.end();
    blurred_ = QPixmap::fromImage(out);
    update();
}

void KQBlurView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // This opacity covers the picture and the tint only. Child views paint themselves, so they
    // stay solid while the backdrop fades.
    p.setOpacity(alpha_);
    if (!blurred_.isNull())
        p.drawPixmap(rect(), blurred_);
    if (tint_.alpha() > 0)
        p.fillRect(rect(), tint_);
}

// ---- KQPopupBlurViewManager --------------------------------------------------------------------------

KQPopupBlurViewManager& KQPopupBlurViewManager::sharedInstance() {
    static KQPopupBlurViewManager* instance = new KQPopupBlurViewManager;
    return *instance;
}

KQPopupBlurViewManager::KQPopupBlurViewManager() : QObject(nullptr) { initSingleton(); }

void KQPopupBlurViewManager::initSingleton() {
    // Also runs when the backdrop has been destroyed, and its child views with it, so the old
    // entries are dropped before a new one is built.
    viewArray_.clear();
    backgroundView_ = new KQBlurView;
    backgroundView_->setDynamic(false);
    backgroundView_->setBlurRadius(15);
    backgroundView_->setTintColor(QColor(0, 0, 0, 0));
    const QSizeF s = kqtheme::screenSize();
    backgroundView_->resize(qRound(s.width()), qRound(s.height()));
    button_ = new BlockButton(backgroundView_);
    button_->setObjectName(QStringLiteral("blurBackgroundButton"));
    button_->setGeometry(backgroundView_->rect());
    button_->setActionBlock([this](platform::Button*) {
        if (canTouchPop_)
            popView();
    });
    // Added to the window that is key now, transparent; it stays there (resized with it).
    kqtheme::addOverlay(backgroundView_, kqtheme::PopupLevel + 5);
    backgroundView_->setAlpha(0);
}

KQBlurView* KQPopupBlurViewManager::backgroundView() {
    if (!backgroundView_)
        initSingleton();   // its window took it down with it
    return backgroundView_;
}

QList<QWidget*> KQPopupBlurViewManager::viewArray() const {
    QList<QWidget*> out;
    for (const auto& v : viewArray_)
        if (v)
            out << v.data();
    return out;
}

void KQPopupBlurViewManager::pushView(QWidget* view, bool animation) {
    animation_ = animation;
    push(view, 100, animation);
}

void KQPopupBlurViewManager::pushView(QWidget* view, double positionY) {
    animation_ = true;
    const double H = kqtheme::screenHeight();
    // On a screen 800 high, a view 300 high with positionY 20 gets its top at 480 and its bottom
    // at 780. A null view has no height to read, so 0 is passed and push() returns early.
    push(view, view ? H - (positionY + view->height()) : 0, true);
}

void KQPopupBlurViewManager::pushView(QWidget* view, double positionY, bool touchPop) {
    pushView(view, positionY);
    // Must come after the push, because push() resets the flag to false.
    canTouchPop_ = touchPop;
}

void KQPopupBlurViewManager::push(QWidget* view, double finalY, bool animated) {
    if (!view)
        return;
    KQBlurView* bg = backgroundView();
    canTouchPop_ = false;
    // A view pushed again moves to the top instead of being listed twice.
    viewArray_.removeAll(QPointer<QWidget>(view));
    viewArray_.append(view);
    const QSizeF screen = kqtheme::screenSize();
    bg->setGeometry(0, 0, qRound(screen.width()), qRound(screen.height()));
    button_->setGeometry(bg->rect());
    const double x = (screen.width() - view->width()) / 2, H = screen.height();
    // setParent() hides a widget, hence the show() below. raise() then puts it above the tap
    // button and the views pushed earlier.
    view->setParent(bg);
    view->move(qRound(x), qRound(H));
    view->show();
    view->raise();
    bg->setAlpha(1);
    bg->raise();
    // The grab happens later, but the pushed view stays out of the picture: it is a child of the
    // backdrop, which is hidden for the grab.
    bg->updateAsynchronously();
    if (!animated) {
        view->move(qRound(x), qRound(finalY));
        return;
    }
    QPointer<QWidget> v = view;
    platform::Animation::run(
        kDuration,
        [v, x, H, finalY](double p) {
            if (v)
                v->move(qRound(x), qRound(H + (finalY - H) * p));
        },
        {}, view, QEasingCurve::OutQuad);
}

void KQPopupBlurViewManager::popView() {
    KQBlurView* bg = backgroundView();
    popping_.removeAll(QPointer<QWidget>());
    // The top view that is not already sliding away.
    QPointer<QWidget> top;
    // Skipping views already on their way out lets a second quick pop reach the next one: with A
    // below B and B still sliding, A is chosen.
    for (auto it = viewArray_.rbegin(); it != viewArray_.rend(); ++it)
        if (*it && !popping_.contains(*it)) {
            top = *it;
            break;
        }
    if (!top) {
        if (popping_.isEmpty())
            bg->setAlpha(0);
        return;
    }
    auto remove = [this, top] {
        viewArray_.removeAll(top);
        viewArray_.removeAll(QPointer<QWidget>());
        popping_.removeAll(top);
        kqtheme::removeOverlay(top);
    };
    if (!animation_) {
        remove();
        if (viewArray().isEmpty())
            bg->setAlpha(0);
        return;
    }
    popping_.append(top);
    const bool last = viewArray().size() == 1;
    const double H = kqtheme::screenHeight(), startY = top->y(), x = top->x();
    QPointer<KQBlurView> guard = bg;
    platform::Animation::run(
        kDuration,
        [top, guard, last, H, startY, x](double p) {
            if (top)
                top->move(qRound(x), qRound(startY + (H - startY) * p));
            if (last && guard)
                guard->setAlpha(1 - p);
        },
        remove, this, QEasingCurve::OutQuad);
}
