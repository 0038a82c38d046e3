/*
 * Keeps a stack of screens under a navigation bar and slides between them. Push, pop and
 * replacement build a new list and hand it to transition(), which records it, swaps the views
 * inside the content widget, tells the screens that they appear or disappear, and refreshes the
 * bar through updateBar(). m_anim marks a running slide: layout leaves the screens alone while it
 * is set, and the slide's end step places them and lets the removed ones go. Two application-wide
 * event filters find the stack through widget properties, one to pop on a swipe from the left
 * edge, the other to hold back clicks during a slide.
 */
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ScrollView.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/TabBarController.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace platform {

// ---- NavigationBar ---------------------------------------------------------------------------

NavigationBar::Appearance& NavigationBar::appearance() {
    // Built on the first call, since it starts from the application's font. A bar copies this look
    // when it is made, so a change here reaches only bars made later.
    static Appearance look = [] {
        Appearance a;
        a.titleFont = QApplication::font();
        a.titleFont.setPixelSize(17);
        a.titleFont.setBold(true);
        return a;
    }();
    return look;
}

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent), m_look(appearance()) {
    setObjectName(QStringLiteral("navigationBar"));
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAutoRaise(true);
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &NavigationBar::backTapped);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    resize(375, kHeight);
    restyle();
}

void NavigationBar::setBarTintColor(const QColor& c) {
    m_look.barTintColor = c;
    update();
    emit appearanceChanged();
}
void NavigationBar::setTintColor(const QColor& c) {
    m_look.tintColor = c;
    restyle();
}
void NavigationBar::setTitleTextAttributes(const QFont& font, const QColor& color) {
    m_look.titleFont = font;
    m_look.titleColor = color;
    restyle();
}
void NavigationBar::setTranslucent(bool t) {
    // appearanceChanged makes the controller lay its screens out again, because translucency
    // decides whether a screen may reach under the bar; an unchanged value skips that work.
    if (t == m_look.translucent)
        return;
    m_look.translucent = t;
    update();
    emit appearanceChanged();
}
void NavigationBar::setShadowHidden(bool hidden) {
    m_look.shadowHidden = hidden;
    update();
}
void NavigationBar::setBackIndicatorImage(const QPixmap& image) {
    m_look.backIndicatorImage = image;
    restyle();
}

// With a title view in place the label is hidden and the result is empty. Without one the label's
// text counts even while the bar's window is not shown, when isVisible() would be false.
QString NavigationBar::titleText() const { return m_title->isVisible() || !m_titleView ? m_title->text() : QString(); }

QList<QWidget*> NavigationBar::itemWidgets() const {
    QList<QWidget*> out;
    for (const auto& w : m_left)
        if (w)
            out.append(w);
    for (const auto& w : m_right)
        if (w)
            out.append(w);
    return out;
}

// Text in the bar keeps the system's margin of 15 points from the window's edge (the bar places its
// items 4 from it); pictures carry their own room.
static QString buttonStyle(const QColor& color, int padding = 6) {
    // The disabled colour is the same one at an alpha of 90, and HexArgb is needed to carry that
    // alpha into the style sheet.
    return QStringLiteral("QToolButton { color: %1; border: none; background: transparent; padding: 0 %3px; }"
                          "QToolButton:disabled { color: %2; }")
        .arg(color.name(QColor::HexArgb), QColor(color.red(), color.green(), color.blue(), 90).name(QColor::HexArgb))
        .arg(padding);
}

// Applies the look to the title and the back button. Buttons made for bar items keep the tint they
// got in widgetFor() until showItem() builds them again.
void NavigationBar::restyle() {
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, m_look.titleColor);
    m_title->setPalette(pal);
    m_title->setFont(m_look.titleFont);
    m_back->setStyleSheet(buttonStyle(m_look.tintColor));
    if (!m_look.backIndicatorImage.isNull())
        m_back->setIcon(QIcon(m_look.backIndicatorImage));
    else
        m_back->setIcon(QIcon());
    update();
    emit appearanceChanged();
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor bg = m_look.barTintColor;
    // Caps the alpha without raising it: an opaque 255 becomes 245, while a colour already at 200
    // stays at 200.
    if (m_look.translucent)
        bg.setAlpha(std::min(bg.alpha(), 245));
    p.fillRect(rect(), bg);
    if (!m_look.shadowHidden)
        p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 40));
}

void NavigationBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

// Gives the widget that stands for an item. A custom view is borrowed from the item and noted in
// m_customs, which is how showItem() knows to hand it back instead of deleting it; otherwise the
// bar makes a button of its own.
QWidget* NavigationBar::widgetFor(BarButtonItem* item, const QString& fallbackName) {
    if (QWidget* custom = item->customView()) {
        custom->setParent(this);
        custom->setEnabled(item->isEnabled());
        m_customs.append(custom);
        if (custom->objectName().isEmpty())
            custom->setObjectName(item->objectName().isEmpty() ? fallbackName : item->objectName());
        custom->show();
        return custom;
    }
    auto* b = new QToolButton(this);
    b->setObjectName(item->objectName().isEmpty() ? fallbackName : item->objectName());
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setText(item->title());
    if (!item->image().isNull()) {
        b->setIcon(QIcon(item->image()));
        // The size is in points, not pixels: a 44 pixel image with a device ratio of 2 is shown 22
        // wide.
        b->setIconSize(item->image().deviceIndependentSize().toSize());
        b->setToolButtonStyle(item->title().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }
    b->setEnabled(item->isEnabled());
    b->setStyleSheet(buttonStyle(item->tintColor().isValid() ? item->tintColor() : m_look.tintColor,
                                 item->image().isNull() ? NavigationBar::kTextInset : 6));
    QFont f = QApplication::font();
    f.setPixelSize(16);
    b->setFont(item->hasFont() ? item->font() : f);
    // The item may be destroyed while its button is still in the bar; a click then does nothing.
    QPointer<BarButtonItem> ip = item;
    connect(b, &QToolButton::clicked, this, [ip] {
        if (ip)
            ip->trigger();
    });
    b->show();
    return b;
}

void NavigationBar::showItem(NavigationItem* item, const QString& title, bool showBack, const QString& backTitle) {
    // Take down the previous item's widgets: our own buttons go, custom views go back to their items.
    for (const auto& w : m_left + m_right) {
        if (!w)
            continue;
        if (m_customs.contains(w))
            continue;
        w->hide();
        // Deleted later, not at once: a click on one of these buttons can trigger a push or pop
        // that ends up here while that button is still handling the click.
        w->deleteLater();
    }
    for (const auto& c : m_customs)
        if (c) {
            // Without a parent the view no longer goes down with the bar, and it is ready to be
            // taken in again when its item comes back on top.
            c->hide();
            c->setParent(nullptr);
        }
    m_customs.clear();
    m_left.clear();
    m_right.clear();
    if (m_titleView) {
        m_titleView->hide();
        m_titleView->setParent(nullptr);
        m_titleView = nullptr;
    }

    const auto lefts = item ? item->leftBarButtonItems() : QList<BarButtonItem*>{};
    const auto rights = item ? item->rightBarButtonItems() : QList<BarButtonItem*>{};
    // The back button gives way to a screen's own left items, and a screen can also switch it off.
    // For a previous title of "Home" it reads "< Home", or just "Home" beside an indicator image;
    // with no title and no image it is "<".
    const bool back = showBack && lefts.isEmpty() && !(item && item->hidesBackButton());
    if (back) {
        const bool hasImage = !m_look.backIndicatorImage.isNull();
        m_back->setText(hasImage ? backTitle : (backTitle.isEmpty() ? QStringLiteral("<") : QStringLiteral("< ") + backTitle));
        m_back->show();
    } else {
        m_back->hide();
    }
    for (int i = 0; i < lefts.size(); ++i)
        m_left.append(widgetFor(lefts[i], QStringLiteral("leftBarButton%1").arg(i)));
    for (int i = 0; i < rights.size(); ++i)
        m_right.append(widgetFor(rights[i], QStringLiteral("rightBarButton%1").arg(i)));
    if (item && item->titleView()) {
        m_titleView = item->titleView();
        m_titleView->setParent(this);
        m_titleView->show();
        m_title->hide();
    } else {
        m_title->setText(title);
        m_title->show();
    }
    relayout();
}

// Lays the back button and left items out from the left edge, the right items from the right edge,
// and gives the title what remains. The title keeps the wider side's margin on both sides so that
// it stays centred. In a bar 375 wide, a back button of 60 ends at 64 and one right button of 44
// begins at 327, taking 48; the margin is 64 + 4 = 68 and the title gets 375 - 136 = 239.
void NavigationBar::relayout() {
    const int top = kStatusBarHeight, h = kBarHeight, w = width();
    int left = 4;
    // In a window not yet shown the button is not visible, yet not hidden either; it must get its
    // place then too.
    if (m_back->isVisible() || (!m_back->isHidden())) {
        const QSize s = m_back->sizeHint();
        m_back->setGeometry(left, top, std::max(44, s.width()), h);
        left += m_back->width();
    }
    for (const auto& wd : m_left) {
        if (!wd)
            continue;
        // A custom view that already has a width keeps its own size, cut to the bar's height. The
        // bar's own buttons follow their size hint, but are at least 44 wide and fill the height,
        // so that they are easy to hit.
        const QSize s = wd->size().isValid() && wd->width() > 0 && m_customs.contains(wd) ? wd->size() : wd->sizeHint();
        const int ww = std::max(m_customs.contains(wd) ? 1 : 44, s.width());
        const int hh = std::min(h, std::max(m_customs.contains(wd) ? 1 : h, s.height()));
        wd->setGeometry(left, top + (h - hh) / 2, ww, hh);
        left += ww;
    }
    int right = w - 4;
    // Placed from the edge inwards, so the first right item is the outermost.
    for (const auto& wd : m_right) {
        if (!wd)
            continue;
        const QSize s = wd->size().isValid() && wd->width() > 0 && m_customs.contains(wd) ? wd->size() : wd->sizeHint();
        const int ww = std::max(m_customs.contains(wd) ? 1 : 44, s.width());
        const int hh = std::min(h, std::max(m_customs.contains(wd) ? 1 : h, s.height()));
        right -= ww;
        wd->setGeometry(right, top + (h - hh) / 2, ww, hh);
    }
    const int margin = std::max(left, w - right) + 4;
    const int titleWidth = std::max(0, w - 2 * margin);
    if (m_titleView) {
        QSize s = m_titleView->size();
        if (s.width() <= 0 || s.height() <= 0)
            s = m_titleView->sizeHint();
        s = s.boundedTo(QSize(titleWidth, h));
        m_titleView->setGeometry((w - s.width()) / 2, top + (h - s.height()) / 2, s.width(), s.height());
    }
    m_title->setGeometry(margin, top, titleWidth, h);
}

// ---- Swipe back ------------------------------------------------------------------------------

namespace {
// Property on a stack's content widget that holds its controller; the gesture filter below climbs
// from the pressed widget until it meets it.
const char* kNavContent = "platformNavigationContent";

// A horizontal drag to the right that begins at the left edge of a stack's content pops its top
// screen. Drags that begin further in belong to the screen (rulers, sliders, paged areas) and never
// pop it.
class BackGestureFilter : public QObject {
public:
    // Called by each stack that loads its view, but the application gets a single filter, since a
    // second one would handle the same swipe again.
    static void install() {
        static BackGestureFilter* filter = nullptr;
        if (!filter && qApp) {
            filter = new BackGestureFilter();
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    // Only watches: it returns false for every event, so the pressed widget still gets its press
    // and release. The press decides whether a swipe may start and remembers the stack in m_nav;
    // the release measures the drag and pops.
    bool eventFilter(QObject* obj, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            // Presses also go to the web engine's scene items, whose classes carry no type
            // information: no call is made on `obj` until it is known as a widget.
            QWidget* w = nullptr;
            if (me->button() == Qt::LeftButton) {
                const QWidgetList widgets = QApplication::allWidgets();
                for (QWidget* candidate : widgets)
                    if (candidate == obj) { w = candidate; break; }
            }
            if (!w || me->button() != Qt::LeftButton)
                break;
            // An unaccepted press travels up to the parents: look at each press once.
            if (e == m_lastPress && me->timestamp() == m_lastStamp)
                break;
            m_lastPress = e;
            m_lastStamp = me->timestamp();
            m_nav = nullptr;
            for (QWidget* p = w; p; p = p->parentWidget()) {
                // The nearest stack around the pressed widget decides alone. When stacks are
                // nested and the inner one cannot pop, the search still ends there and the outer
                // one is not popped instead.
                const QVariant v = p->property(kNavContent);
                if (v.isValid()) {
                    auto* nav = qobject_cast<NavigationController*>(v.value<QObject*>());
                    if (nav && startable(nav, p->mapFromGlobal(me->globalPosition().toPoint()))) {
                        m_nav = nav;
                        m_start = me->globalPosition().toPoint();
                        m_width = p->width();
                    }
                    break;
                }
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_nav)
                break;
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint d = me->globalPosition().toPoint() - m_start;
            // m_nav is cleared before the pop, so one press gives one pop at most. The guarded
            // copy is tested again after interactivePopShouldBegin(), because the delegate's code
            // runs there and could destroy the controller.
            QPointer<NavigationController> nav = m_nav;
            m_nav = nullptr;
            // The drag must pass a quarter of the width, with a floor of 60, and be more
            // horizontal than vertical. At a width of 375 the limit is 93, so 94 points to the
            // right pop; at 200 the quarter is 50 and the floor of 60 applies.
            if (d.x() > std::max(60, m_width / 4) && std::abs(d.y()) < d.x() && nav && !nav->isTransitioning()
                && nav->interactivePopShouldBegin() && nav && nav->viewControllers().size() > 1)
                nav->popViewControllerAnimated(true);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    static bool startable(NavigationController* nav, QPoint local) {
        ViewController* top = nav->topViewController();
        if (!nav->interactivePopEnabled() || nav->viewControllers().size() < 2 || !top || !top->backGestureEnabled()
            || nav->isTransitioning())
            return false;
        // A screen may widen or narrow the starting strip with a distance of its own; zero or less
        // means the default edge width.
        const double own = top->interactivePopMaxAllowedInitialDistanceToLeftEdge();
        const double max = own > 0 ? own : NavigationController::kBackSwipeEdgeWidth;
        return local.x() >= 0 && local.x() <= max;
    }
    QPointer<NavigationController> m_nav;
    // Kept only to compare addresses. The event is gone once it has been delivered, so this must
    // not be dereferenced.
    const QEvent* m_lastPress = nullptr;
    quint64 m_lastStamp = 0;
    QPoint m_start;
    int m_width = 375;
};
// A tap that closes or covers a screen is not delivered again to what lies beneath. While a stack
// slides from one screen to the next it takes no clicks (the bar already shows the items of the
// screen coming in), and the second click of a double click whose first click's widget has gone
// (its screen, alert or sheet closed) is dropped with its double-click and release events. Any
// other double click reaches its widget as usual.
class ClosedTapFilter : public QObject {
public:
    static void install() {
        static ClosedTapFilter* filter = nullptr;
        if (!filter && qApp) {
            filter = new ClosedTapFilter();
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    // Returning true withholds the event from its widget. A dropped press sets m_dropping, which
    // also swallows the double-click event that follows, until the release clears it.
    bool eventFilter(QObject* obj, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        // Presses also go to the web engine's scene items, whose classes carry no type
        // information: no call is made on `obj` until it is known as a widget. Events on their
        // way through the window are left alone; only their delivery to a widget is held back.
        QWidget* w = nullptr;
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget* candidate : widgets)
            if (candidate == obj) { w = candidate; break; }
        if (!w)
            return false;
        if (type == QEvent::MouseButtonRelease) {
            // The release shares the fate of its press; letting it through alone would give a
            // widget a release without a press.
            const bool drop = m_dropping;
            m_dropping = false;
            return drop;
        }
        if (type == QEvent::MouseButtonDblClick && m_dropping)
            return true;   // the double-click event that follows a dropped press
        m_dropping = false;
        // An unaccepted press travels up to the parents: look at each press once (a new press may
        // reuse the address and time of the last one; it does not go to a parent of its widget).
        if (e == m_lastEvent && me->timestamp() == m_lastEventStamp && m_lastWidget && w->isAncestorOf(m_lastWidget))
            return false;
        m_lastEvent = e;
        m_lastEventStamp = me->timestamp();
        m_lastWidget = w;

        const QPoint at = me->globalPosition().toPoint();
        // The second click must come within the system's double-click time and land close to the
        // first. With an interval of 400 ms, a press at 1000 and one at 1300 belong together, one
        // at 1500 does not. Testing for a later time first keeps the unsigned subtraction from
        // wrapping around.
        const bool secondOfDouble = m_hasPress && me->timestamp() >= m_pressStamp
            && me->timestamp() - m_pressStamp <= quint64(QApplication::doubleClickInterval())
            && (at - m_pressAt).manhattanLength() <= 2 * QApplication::startDragDistance();
        // The guarded pointer is null when the first click's widget was destroyed; a widget that
        // was merely hidden, as with a closed sheet that is kept, counts as gone too.
        const bool firstGone = !m_pressed || !m_pressed->isVisible();
        if ((secondOfDouble && firstGone) || inTransition(w)) {
            m_dropping = true;
            // The dropped click is forgotten as a first click, so the next one is judged afresh
            // and not as its second.
            m_hasPress = false;
            return true;
        }
        if (type == QEvent::MouseButtonPress) {
            m_hasPress = true;
            m_pressed = w;
            m_pressAt = at;
            m_pressStamp = me->timestamp();
        }
        return false;
    }

private:
    // Climbs through all the parents and does not stop at the nearest stack, since a sliding outer
    // stack must hold back clicks in a stack nested inside it.
    static bool inTransition(QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget()) {
            const QVariant v = p->property(kNavView);
            if (!v.isValid())
                continue;
            auto* nav = qobject_cast<NavigationController*>(v.value<QObject*>());
            if (nav && nav->isTransitioning())
                return true;
        }
        return false;
    }

public:
    // Public because loadView() sets it. It goes on the stack's whole view and not just on the
    // content, so clicks on the bar are held back during a slide as well.
    static constexpr const char* kNavView = "platformNavigationView";

private:
    QPointer<QWidget> m_pressed;
    bool m_hasPress = false;
    bool m_dropping = false;
    QPoint m_pressAt;
    quint64 m_pressStamp = 0;
    const QEvent* m_lastEvent = nullptr;
    quint64 m_lastEventStamp = 0;
    QPointer<QWidget> m_lastWidget;
};
} // namespace

// ---- NavigationController --------------------------------------------------------------------

NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent) {
    // No view is loaded yet, so this only records the screen and makes it a child; loadView() puts
    // its view in place later.
    if (root)
        setViewControllers({root}, false);
}

NavigationController::~NavigationController() {
    // The screens (children) outlive this part of the object: whatever they signal while they go
    // (a bar item destroyed, a title set) must not reach it.
    if (m_topItemConn)
        disconnect(m_topItemConn);
    if (m_connectedTop)
        disconnect(m_connectedTop, nullptr, this, nullptr);
    for (ViewController* screen : std::as_const(m_stack))
        if (screen) disconnect(screen, nullptr, this, nullptr);
    m_connectedTop = nullptr;
    // Deleted and not finished early: the end step would lay out and detach the screens of a stack
    // that is going away.
    if (m_anim)
        delete m_anim.data();
    if (m_barAnim)
        delete m_barAnim.data();
    m_stack.clear();
}

void NavigationController::loadView() {
    QWidget* v = view();
    v->setObjectName(QStringLiteral("navigationView"));
    m_content = new QWidget(v);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_content->setProperty(kNavContent, QVariant::fromValue<QObject*>(this));
    m_bar = new NavigationBar(v);
    connect(m_bar, &NavigationBar::backTapped, this, [this] { popViewControllerAnimated(true); });
    connect(m_bar, &NavigationBar::appearanceChanged, this, [this] { layoutContent(); });
    v->setProperty(ClosedTapFilter::kNavView, QVariant::fromValue<QObject*>(this));
    BackGestureFilter::install();
    // Qt asks the filter installed last first. Coming after the gesture filter, this one sees a
    // press before it, and a press dropped here cannot begin a swipe.
    ClosedTapFilter::install();
    // Screens set before the view existed were only recorded. The top one's view is brought in
    // here; those beneath stay out until a pop needs them.
    if (ViewController* top = topViewController()) {
        QWidget* tv = top->view();
        tv->setParent(m_content);
        tv->show();
        // The first screen's wish about the bar holds from the start, as for every later top screen.
        if (m_vcBasedBar)
            m_barHidden = top->prefersNavigationBarHidden();
    }
    updateBar();
    layoutContent();
}

void NavigationController::viewDidLayoutSubviews() { layoutContent(); }

NavigationBar* NavigationController::navigationBar() {
    // Loads the view if need be, since the bar is made in loadView() and would be null before.
    view();
    return m_bar;
}

QList<ViewController*> NavigationController::viewControllers() const { return m_stack; }
ViewController* NavigationController::topViewController() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }
ViewController* NavigationController::rootViewController() const { return m_stack.isEmpty() ? nullptr : m_stack.first(); }

ViewController* NavigationController::visibleViewController() const {
    if (ViewController* p = presentedViewController())
        return p;
    return topViewController();
}

// The root's own wish is not asked, as it was not pushed. One pushed screen that hides the tab bar
// keeps it hidden for the screens above it too.
bool NavigationController::hidesBottomBar() const {
    for (int i = 1; i < m_stack.size(); ++i)
        if (m_stack[i]->hidesBottomBarWhenPushed())
            return true;
    return false;
}

bool NavigationController::interactivePopShouldBegin() {
    // Without a delegate, or with an object of another type, the swipe is allowed.
    auto* delegate = dynamic_cast<InteractivePopDelegate*>(m_popDelegate.data());
    return !delegate || delegate->interactivePopShouldBegin(*this);
}

bool NavigationController::isTransitioning() const { return !m_anim.isNull(); }

// Push, pop and replacement call this before they build the new list, so two slides do not move
// the same views and the list they start from is the settled one.
void NavigationController::finishTransition() {
    if (m_anim)
        Animation::finishNow(m_anim);
    m_anim = nullptr;
}

// The place of a screen in the content widget. It starts below the bar unless the bar is hidden,
// or the screen extends to the top edge and the bar is translucent or the screen accepts opaque
// bars over it. Before the view is loaded a size of 375 by 667 is assumed.
QRect NavigationController::contentFrameFor(ViewController* screen) const {
    const QWidget* v = viewIfLoaded();
    const int w = v ? v->width() : 375, h = v ? v->height() : 667;
    int top = 0;
    if (!m_barHidden && screen) {
        const bool translucent = m_bar ? m_bar->isTranslucent() : NavigationBar::appearance().translucent;
        const bool extend = (screen->edgesForExtendedLayout() & RectEdgeTop)
            && (translucent || screen->extendedLayoutIncludesOpaqueBars());
        top = extend ? 0 : NavigationBar::kHeight;
    }
    return QRect(0, top, w, h - top);
}

void NavigationController::layoutContent() {
    QWidget* v = viewIfLoaded();
    if (!v || !m_content)
        return;
    m_content->setGeometry(v->rect());
    // While the bar slides, its animation sets its place; setting it here as well would make it
    // jump to the end.
    if (!m_barAnim)
        m_bar->setGeometry(0, m_barHidden ? -NavigationBar::kHeight : 0, v->width(), NavigationBar::kHeight);
    // A bar on its way out is already marked hidden but must stay visible until it has left.
    m_bar->setVisible(!m_barHidden || m_barAnim);
    m_bar->raise();
    // The slide moves the screens itself. Its end step clears m_anim and calls this again, which
    // then gives them their final frames.
    if (isTransitioning())
        return;
    for (ViewController* c : m_stack)
        if (QWidget* cv = c->viewIfLoaded(); cv && cv->parentWidget() == m_content)
            placeScreen(c, cv);
}

namespace {
// Properties kept on the scroll view: the bottom inset added for it last time, and the height of
// the tab bar that lies over its screen.
const char* kAutoBottomInset = "kqAutoBottomInset";
const char* kTabBarCover = "kqTabBarCover";

// Adds to the bottom inset of `scroll` the part of it that a translucent tab bar covers (the
// bar's height `cover` at the bottom of the screen's view `screenView`), once, and follows the
// scroll view's own size and place: a list placed to end above the bar gets nothing.
void fitBottomInset(ScrollView* scroll, QWidget* screenView) {
    if (!scroll || !screenView)
        return;
    const int cover = scroll->property(kTabBarCover).toInt();
    int under = 0;
    if (cover > 0) {
        const int bottom = scroll == screenView ? scroll->height()
                                                : scroll->mapTo(screenView, QPoint(0, scroll->height())).y();
        // How far the scroll view reaches into the covered strip. With a screen 600 high and a
        // cover of 50 the strip begins at 550: a list ending at 600 gets 50, one ending at 570
        // gets 20, and one ending at 500 gets 0.
        under = std::clamp(bottom - (screenView->height() - cover), 0, cover);
    }
    const int before = scroll->property(kAutoBottomInset).toInt();
    if (under == before)
        return;
    EdgeInsets inset = scroll->contentInset();
    // Only the difference is applied, which keeps the screen's own inset. When 50 was added before
    // and 20 is due now, the inset shrinks by 30.
    inset.bottom += under - before;
    // Noted before the inset is set, so that a call coming back in here meanwhile finds nothing
    // left to add.
    scroll->setProperty(kAutoBottomInset, under);
    scroll->setContentInset(inset);
}

// Fits the bottom inset again whenever the scroll view or the screen's view changes size or place.
class BottomInsetWatcher : public QObject {
    Q_OBJECT
public:
    // A child of the scroll view, so it is destroyed along with it. When the screen's view is the
    // scroll view itself, one filter is enough.
    BottomInsetWatcher(ScrollView* scroll, QWidget* screenView) : QObject(scroll), m_scroll(scroll), m_view(screenView) {
        scroll->installEventFilter(this);
        if (screenView != scroll)
            screenView->installEventFilter(this);
    }
    static void watch(ScrollView* scroll, QWidget* screenView) {
        // placeScreen() runs at each layout; looking for an existing watcher among the direct
        // children keeps them from piling up.
        if (!scroll->findChild<BottomInsetWatcher*>(QString(), Qt::FindDirectChildrenOnly))
            new BottomInsetWatcher(scroll, screenView);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move)
            fitBottomInset(m_scroll, m_view);
        return false;
    }

private:
    QPointer<ScrollView> m_scroll;
    QPointer<QWidget> m_view;
};
} // namespace

// The height of the tab bar lying over a screen, or 0. It counts only when this stack is itself
// one of the tabs and the bar is translucent.
int NavigationController::tabBarCoverFor(ViewController* screen) const {
    TabBarController* tabs = tabBarController();
    if (!tabs || !screen || !tabs->viewControllers().contains(const_cast<NavigationController*>(this)))
        return 0;
    TabBar* bar = tabs->tabBar();
    if (!bar || !bar->isTranslucent())
        return 0;
    // The bar shows over this screen unless it or a screen between it and the root hides it.
    const int index = int(m_stack.indexOf(screen));
    if (index < 0)
        return 0;
    // In a stack A, B, C where B hides the bar, A gets the bar's height while B and C get 0.
    for (int i = 1; i <= index; ++i)
        if (m_stack[i]->hidesBottomBarWhenPushed())
            return 0;
    return TabBar::kHeight;
}

// Gives a screen its frame and then fits the insets of its scroll view, so rows can pass under the
// bars yet come to rest clear of them. It runs again at each layout, so the amounts added are kept
// as properties on the scroll view and only differences are applied.
void NavigationController::placeScreen(ViewController* screen, QWidget* view) {
    const QRect frame = contentFrameFor(screen);
    view->setGeometry(frame);
    if (!screen->automaticallyAdjustsScrollViewInsets())
        return;
    ScrollView* scroll = qobject_cast<ScrollView*>(view);
    if (!scroll) {
        // Only direct children are searched and the first scroll view is taken; one nested deeper
        // keeps the insets its screen gave it.
        for (QObject* child : view->children()) {
            if (auto* sv = qobject_cast<ScrollView*>(child)) {
                scroll = sv;
                break;
            }
        }
    }
    if (!scroll)
        return;
    // The translucent tab bar over the bottom of the screen: the last rows scroll out from under it.
    scroll->setProperty(kTabBarCover, tabBarCoverFor(screen));
    BottomInsetWatcher::watch(scroll, view);
    fitBottomInset(scroll, view);
    // A scroll view the screen already placed below the bar is left alone.
    if (scroll != view && scroll->y() >= NavigationBar::kHeight && scroll->property("kqAutoTopInset").toInt() == 0)
        return;
    // Only the part the bar covers is added, and only once: remember what was added last time.
    const int under = (!m_barHidden && frame.top() == 0) ? NavigationBar::kHeight : 0;
    const int before = scroll->property("kqAutoTopInset").toInt();
    if (under == before)
        return;
    EdgeInsets inset = scroll->contentInset();
    // The offset at which the list rested with the old inset, needed below to tell whether it was
    // at its top.
    const double restingTop = -inset.top;
    inset.top += under - before;
    scroll->setProperty("kqAutoTopInset", under);
    scroll->setContentInset(inset);
    // A list resting at its top stays at its top: the bar's room is added, or given back (a
    // screen that hides the bar after it was placed under it keeps no empty band above its rows).
    const bool atTop = before == 0 ? scroll->contentOffset().y() <= 0 : scroll->contentOffset().y() <= restingTop;
    // With a bar 64 high and no inset of its own, a list at offset 0 gets an inset of 64 and moves
    // to -64, its first row just below the bar. When the bar hides, that list at -64 is at its old
    // resting place and returns to 0. A list scrolled to 200 stays there both times.
    if (atTop && (before == 0 || under < before))
        scroll->setContentOffset(QPointF(scroll->contentOffset().x(), -inset.top));
}

// Records the wish even before the view is loaded. Afterwards it either lays everything out at
// once, or slides the bar while the screens take their new frames straight away.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    QWidget* v = viewIfLoaded();
    if (!v) 
        return;
    // A bar slide still running is finished first, so that the new one starts from a settled place
    // and the two do not pull against each other.
    if (m_barAnim)
        Animation::finishNow(m_barAnim);
    if (!animated) {
        layoutContent();
        return;
    }
    m_bar->show();
    m_bar->raise();
    const int from = m_bar->y(), to = hidden ? -NavigationBar::kHeight : 0;
    QPointer<NavigationBar> bar = m_bar;
    m_barAnim = Animation::run(Animation::kDefaultDuration, [bar, from, to](double p) {
        if (bar)
            bar->move(0, int(from + (to - from) * p));
    }, [this] {
        // Cleared before the layout, which otherwise would leave the bar's place alone and keep a
        // hidden bar visible.
        m_barAnim = nullptr;
        layoutContent();
    }, this);
    if (!m_barAnim)
        layoutContent();
    else
        layoutContent();   // content frames follow at once; the bar slides
}

QList<ViewController*> NavigationController::childViewControllersForAppearance() const {
    if (ViewController* top = topViewController(); top && isViewLoaded())
        return {top};
    return {};
}

void NavigationController::childWillBeRemoved(ViewController* child) {
    // transition() replaces m_stack before it detaches screens, so for those nothing is found here
    // and no second signal goes out. This acts when a child is taken away by another route.
    if (m_stack.removeAll(child) > 0 && isViewLoaded() && !isTransitioning()) {
        updateBar();
        emit stackChanged();
    }
}

// A null screen, the controller itself or a screen already on the stack is not pushed, but the
// completion still runs, so a caller waiting for it is not left hanging.
void NavigationController::pushViewController(ViewController* screen, bool animated, Completion completion) {
    if (!screen || screen == this || m_stack.contains(screen)) {
        if (screen && m_stack.contains(screen))
            qWarning("platform: %s is already on the stack; not pushed", qPrintable(screen->className()));
        if (completion)
            completion();
        return;
    }
    finishTransition();
    auto stack = m_stack;
    stack.append(screen);
    transition(stack, animated, Kind::Push, std::move(completion));
}

// The root stays: with fewer than two screens nothing is popped and the result is null. The
// returned screen has left the stack and gets releaseLater() when it is detached, after the slide
// if animated and before the return if not, so a caller should not count on keeping it.
ViewController* NavigationController::popViewControllerAnimated(bool animated, Completion completion) {
    finishTransition();
    if (m_stack.size() < 2) {
        if (completion)
            completion();
        return nullptr;
    }
    ViewController* top = m_stack.last();
    auto stack = m_stack;
    stack.removeLast();
    transition(stack, animated, Kind::Pop, std::move(completion));
    return top;
}

QList<ViewController*> NavigationController::popToViewController(ViewController* screen, bool animated, Completion completion) {
    finishTransition();
    const int i = int(m_stack.indexOf(screen));
    // A screen not on the stack, or already on top, leaves everything as it is. Popping A, B, C, D
    // to B gives back C and D and leaves A, B.
    if (i < 0 || i == m_stack.size() - 1) {
        if (completion)
            completion();
        return {};
    }
    const QList<ViewController*> popped = m_stack.mid(i + 1);
    transition(m_stack.mid(0, i + 1), animated, Kind::Pop, std::move(completion));
    return popped;
}

QList<ViewController*> NavigationController::popToRootViewControllerAnimated(bool animated, Completion completion) {
    // first() must not be called on an empty list.
    if (m_stack.isEmpty()) {
        if (completion)
            completion();
        return {};
    }
    return popToViewController(m_stack.first(), animated, std::move(completion));
}

void NavigationController::setViewControllers(const QList<ViewController*>& screens, bool animated, Completion completion) {
    finishTransition();
    QList<ViewController*> stack;
    // Drops nulls, the controller itself and repeats, keeping the first place of a repeated
    // screen; a screen has one view and can stand in the stack only once.
    for (ViewController* s : screens)
        if (s && s != this && !stack.contains(s))
            stack.append(s);
    // The direction follows the new top. From A, B, C, the list A, B slides back like a pop
    // because B was there already, while A, D slides in like a push.
    const bool isPop = !stack.isEmpty() && m_stack.contains(stack.last());
    transition(stack, animated, isPop ? Kind::Pop : Kind::Push, std::move(completion));
}

// Push, pop and replacement end here. The order matters: the new list is recorded, the incoming
// view is placed, the old screen and then the new one are told of the change, the bars are
// refreshed, and the views slide. The end step then completes the appearance calls, detaches the
// removed screens and runs the completion. Without animation the end step runs at once, so both
// ways leave the same state.
void NavigationController::transition(QList<ViewController*> stack, bool animated, Kind kind, Completion completion) {
    const QList<ViewController*> old = m_stack;
    ViewController* oldTop = old.isEmpty() ? nullptr : old.last();
    ViewController* newTop = stack.isEmpty() ? nullptr : stack.last();
    QList<ViewController*> removed;
    for (ViewController* c : old)
        if (!stack.contains(c))
            removed.append(c);
    for (ViewController* c : stack)
        if (c->parentViewController() != this)
            addChildViewController(c);
    // Set before any view is touched, because placeScreen(), updateBar() and the tab bar read the
    // stack from m_stack.
    m_stack = stack;
    emit stackChanged();

    const bool loaded = isViewLoaded() && m_content;
    // Appearance calls are made only while the stack itself is on screen; a stack that is loaded
    // but not showing swaps its views silently.
    const bool live = loaded && appearanceState() == AppearanceState::Appeared;
    animated = animated && live && oldTop && newTop && oldTop != newTop;

    // Takes screens out of the stack for good: the view leaves the content widget, and a screen
    // that is still a child here is removed and released. The view is hidden first, since a widget
    // without a parent is a window of its own.
    auto detach = [this](const QList<ViewController*>& list) {
        for (ViewController* c : list) {
            if (QWidget* v = c->viewIfLoaded(); v && v->parentWidget() == m_content) {
                v->hide();
                v->setParent(nullptr);
            }
            if (c->parentViewController() == this) {
                c->removeFromParentViewController();
                c->releaseLater();
            }
        }
    };

    // No view has to move here. Before loading, the views are left for loadView(). With the same
    // top only the screens beneath changed, but the bar is still refreshed because the back title
    // may differ.
    if (!loaded || oldTop == newTop) {
        if (loaded)
            updateBar();
        detach(removed);
        updateTabBar(false);
        if (completion)
            completion();
        return;
    }

    QWidget* nv = newTop ? newTop->view() : nullptr;
    if (nv) {
        // Changing the parent hides a widget, so the show() after it is needed even for a view
        // that was visible before.
        nv->setParent(m_content);
        placeScreen(newTop, nv);
        nv->show();
    }
    if (live && oldTop)
        oldTop->beginAppearanceTransition(false, animated);
    if (live && newTop) {
        newTop->beginAppearanceTransition(true, animated);
        // When this changes the bar's state it lays the content out again, so the view placed
        // above for the old state gets its right frame before the slide reads its end position.
        if (m_vcBasedBar)
            setNavigationBarHidden(newTop->prefersNavigationBarHidden(), animated);
    } else if (newTop && m_vcBasedBar) {
        setNavigationBarHidden(newTop->prefersNavigationBarHidden(), false);
    }
    updateBar();
    updateTabBar(animated);

    // The screens may be destroyed while the slide runs, so the end step holds guarded pointers
    // and skips those that are gone.
    QPointer<ViewController> oldP = oldTop, newP = newTop;
    QList<QPointer<ViewController>> removedP;
    for (auto* r : removed)
        removedP.append(r);
    auto finish = [this, oldP, newP, removedP, live, detach, completion]() {
        // Cleared first: layoutContent() places no screens while a slide is marked as running, and
        // the completion must find the stack settled.
        m_anim = nullptr;
        if (oldP && oldP->viewIfLoaded())
            oldP->viewIfLoaded()->hide();
        if (newP && newP->viewIfLoaded())
            newP->viewIfLoaded()->show();
        layoutContent();
        if (live && oldP)
            oldP->endAppearanceTransition();
        if (live && newP)
            newP->endAppearanceTransition();
        QList<ViewController*> gone;
        for (const auto& r : removedP)
            if (r)
                gone.append(r);
        // Detached only after the appearance calls have ended, while the old screen was still a
        // child. The completion comes last, as it may start another change.
        detach(gone);
        if (completion)
            completion();
    };
    if (!animated) {
        finish();
        return;
    }
    QWidget* ov = oldTop->viewIfLoaded();
    QPointer<QWidget> ovp = ov, nvp = nv;
    const int w = m_content->width();
    const QPoint oStart = ov ? ov->pos() : QPoint(), nEnd = nv->pos();
    const bool push = kind != Kind::Pop;
    // The moving screen lies on top: a push covers the old screen, a pop draws it away from the
    // one beneath. The bar is then raised above both.
    if (push)
        nv->raise();
    else if (ov)
        ov->raise();
    m_bar->raise();
    // The upper screen crosses the full width while the lower one shifts by 0.3 of it. At a width
    // of 375 and halfway, a push has the new screen at x 187 and the old one at -56; a pop has the
    // old one at 187 and the new one at -56, on its way to 0.
    m_anim = Animation::run(Animation::kNavigationDuration, [ovp, nvp, oStart, nEnd, w, push](double p) {
        if (push) {
            if (nvp)
                nvp->move(nEnd.x() + int(w * (1 - p)), nEnd.y());
            if (ovp)
                ovp->move(oStart.x() - int(w * 0.3 * p), oStart.y());
        } else {
            if (nvp)
                nvp->move(nEnd.x() - int(w * 0.3 * (1 - p)), nEnd.y());
            if (ovp)
                ovp->move(oStart.x() + int(w * p), oStart.y());
        }
    }, finish, this);
}

void NavigationController::connectTop() {
    ViewController* top = topViewController();
    // updateBar() calls this each time; leaving when the top is unchanged keeps one set of
    // connections and not a growing number that would each rebuild the bar.
    if (top == m_connectedTop)
        return;
    // The previous top may stay in the stack beneath the new one, and its later changes must not
    // rebuild the bar on its account.
    if (m_topItemConn)
        disconnect(m_topItemConn);
    if (m_connectedTop)
        disconnect(m_connectedTop, &ViewController::titleChanged, this, nullptr);
    m_connectedTop = top;
    if (top) {
        m_topItemConn = connect(top->navigationItem(), &NavigationItem::changed, this, [this] { updateBar(); });
        connect(top, &ViewController::titleChanged, this, [this] { updateBar(); });
    }
}

void NavigationController::updateBar() {
    // The bar exists only once the view is loaded; loadView() calls this again then.
    if (!m_bar)
        return;
    connectTop();
    ViewController* top = topViewController();
    ViewController* prev = m_stack.size() >= 2 ? m_stack[m_stack.size() - 2] : nullptr;
    QString backTitle;
    if (prev) {
        BarButtonItem* backItem = prev->navigationItem()->backBarButtonItem();
        // The previous screen names the back button: its back item if it has one, else its
        // navigation item's title, else its own title. A back item with an empty title therefore
        // gives an empty text and does not fall through to the others.
        backTitle = backItem ? backItem->title() : (prev->navigationItem()->title().isEmpty() ? prev->title() : prev->navigationItem()->title());
    }
    QString title;
    if (top)
        title = top->navigationItem()->title().isEmpty() ? top->title() : top->navigationItem()->title();
    // A screen beneath the top is what allows a back button, so the root shows none.
    m_bar->showItem(top ? top->navigationItem() : nullptr, title, prev != nullptr, backTitle);
}

void NavigationController::updateTabBar(bool animated) {
    if (TabBarController* tab = tabBarController())
        tab->updateTabBarVisibility(animated);
}

} // namespace platform

#include "NavigationController.moc"
