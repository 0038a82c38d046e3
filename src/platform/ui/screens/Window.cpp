/*
 * Keeps one widget per window and stacks three layers in it: the root screen's view at the bottom,
 * the views of presented screens above it, and overlays on top, sorted by level. Presented screens
 * form a chain linked through m_presented and m_presenting, which is walked to find the top
 * screen, the shown screens and the window of a screen. Life-cycle calls come in begin/end pairs
 * around a change of views and are skipped while the widget is hidden; showing the window sends
 * them instead. A running animation is held in m_transition and finished before another change of
 * root or presentation starts.
 */
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Label.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/ViewController.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <algorithm>
#include <atomic>

namespace platform {

namespace {
// The registry behind windowOf and isRootOfAnyWindow. Its raw pointers stay valid because the
// constructor appends the window and the destructor removes it before anything else.
QList<Window*>& windows() {
    static QList<Window*> list;
    return list;
}
// Both pointers turn null when their window is destroyed: keyWindow() then falls back to shared(),
// which creates a new window if needed.
QPointer<Window> g_key;
QPointer<Window> g_shared;
// The key window's size, packed (width << 32 | height) so that other threads read it whole.
std::atomic<quint64> g_screenSize{(quint64(Window::kDefaultWidth) << 32) | quint64(Window::kDefaultHeight)};

// Ignores windows other than the key one (or the shared one while no window is key), so resizing a
// second window leaves screenSize() alone.
void publishScreenSize(const Window* w) {
    const Window* key = g_key ? g_key.data() : g_shared.data();
    if (w != key)
        return;
    const QSize s = w->size();
    // A size of 400 x 800 is stored as (400 << 32) | 800; screenSize() shifts to get 400 back and
    // masks to get 800. The quint32 casts keep one half from spilling into the other.
    g_screenSize = (quint64(quint32(s.width())) << 32) | quint64(quint32(s.height()));
}
// Having this property at all marks a child widget as an overlay, so level 0 still counts.
// Children without it are treated as screen views.
const char* kOverlayLevelProperty = "platformOverlayLevel";
const char* kOverlayFill = "platformOverlayFill";
} // namespace

class Window::WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window* owner) : m_owner(owner) {
        setObjectName(QStringLiteral("window"));
        setWindowTitle(QStringLiteral("Kestova"));
        // Closing the window must only hide the widget, since Window keeps a raw pointer to it and
        // deletes it in its destructor.
        setAttribute(Qt::WA_DeleteOnClose, false);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        setAutoFillBackground(true);
    }
    Window* m_owner;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // The size is published before the children are laid out, so code that runs on their
        // resize already reads the new screenSize().
        publishScreenSize(m_owner);
        m_owner->layoutAll();
    }
};

Window::Window(QObject* parent) : QObject(parent) {
    m_widget = new WindowWidget(this);
    m_widget->setFixedSize(kDefaultWidth, kDefaultHeight);
    windows().append(this);
}

// The running transition ends first because its finish callback uses this window and its screens.
// The root is deleted only if the window is its parent; a retained root or one owned elsewhere
// survives.
Window::~Window() {
    windows().removeAll(this);
    finishTransition();
    if (m_overlayHost)
        delete m_overlayHost.data();
    if (m_root && m_root->parent() == this)
        delete m_root.data();
    delete m_widget;
}

Window* Window::shared() {
    if (!g_shared) {
        g_shared = new Window();
        // Publishing waits until g_shared is set, because publishScreenSize compares the window
        // with that pointer.
        publishScreenSize(g_shared);
    }
    return g_shared;
}

Window* Window::keyWindow() { return g_key ? g_key.data() : shared(); }

// Climbs from presented screen to presenter until nobody presents the current one, then matches it
// with a window's root or overlay host. If root A presents B and B presents C, C leads to B, then
// A, then A's window. A screen outside such a chain gives nullptr. The guard ends the walk after
// 64 steps should the links form a loop.
Window* Window::windowOf(const ViewController* screen) {
    if (!screen)
        return nullptr;
    const ViewController* v = screen->presentationHost();
    for (int guard = 0; v->m_presenting && guard < 64; ++guard)
        v = v->m_presenting->presentationHost();
    for (Window* w : windows())
        if (w->m_root == v || w->m_overlayHost == v)
            return w;
    return nullptr;
}

bool Window::isRootOfAnyWindow(const ViewController* screen) {
    return std::any_of(windows().begin(), windows().end(), [screen](Window* w) { return w->m_root == screen; });
}

QWidget* Window::widget() const { return m_widget; }
ViewController* Window::rootViewController() const { return m_root; }
bool Window::isOverlayHost(const ViewController* v) const { return v && v == m_overlayHost.data(); }
QSize Window::size() const { return m_widget->size(); }
void Window::setSize(const QSize& size) {
    m_widget->setFixedSize(size);
    publishScreenSize(this);   // a hidden window gets its resize event only when shown
}

QSize Window::screenSize() {
    // One load yields both halves, so a reader on another thread cannot pair an old width with a
    // new height.
    const quint64 packed = g_screenSize.load();
    return QSize(int(quint32(packed >> 32)), int(quint32(packed & 0xFFFFFFFFu)));
}

void Window::setRootViewController(ViewController* root) {
    // Setting the same root again changes nothing and emits no signal.
    if (root == m_root)
        return;
    finishTransition();
    const bool live = m_widget->isVisible();
    // Life-cycle calls run the screens' own code, which may delete the old root; hence the
    // QPointer and the second check after endAppearanceTransition.
    QPointer<ViewController> old = m_root;
    if (old && live)
        old->beginAppearanceTransition(false, false);
    m_root = root;
    if (root) {
        // The window takes ownership only of a root that has no parent and is not retained. The
        // parent test further down relies on this to release just what the window owns.
        if (!root->isRetained() && !root->parent())
            root->setParent(this);
        QWidget* v = root->view();
        v->setParent(m_widget);
        v->setGeometry(m_widget->rect());
        v->show();
        // The new root goes beneath its siblings, so it does not cover views that are already
        // presented.
        v->lower();
        raiseOverlays();
        if (live)
            root->beginAppearanceTransition(true, false);
    }
    if (old) {
        if (old->viewIfLoaded()) {
            old->viewIfLoaded()->hide();
            // Taken out of the window's widget, the old view is no longer resized by layoutAll or
            // destroyed along with the widget.
            old->viewIfLoaded()->setParent(nullptr);
        }
        if (live)
            old->endAppearanceTransition();
        if (old && old->parent() == this) {
            // The window gives up its parenthood first, so it no longer holds the screen when
            // releaseLater decides on a later turn whether to delete it.
            old->setParent(nullptr);
            old->releaseLater();
        }
    }
    if (root && live)
        root->endAppearanceTransition();
    emit rootViewControllerChanged();
}

void Window::makeKey() {
    g_key = this;
    publishScreenSize(this);
}
bool Window::isKeyWindow() const { return keyWindow() == this; }
bool Window::isVisible() const { return m_widget->isVisible(); }

QList<ViewController*> Window::shownScreens() const {
    // From the top down to the first screen that covers the window (over-full-screen ones let
    // what is under them show).
    QList<ViewController*> shown;
    bool covered = false;
    for (ViewController* v = topViewController(); v && shown.size() < 64; v = v->m_presenting) {
        // The overlay host only stands in as a presenter and is no screen to show, so it gets no
        // life-cycle calls from here.
        if (!isOverlayHost(v))
            shown.append(v);
        // With root A presenting B, a full-screen B gives [B], while an over-full-screen B lets
        // the walk go on and gives [B, A].
        if (v->m_presenting && v->modalPresentationStyle() == ViewController::ModalPresentationStyle::FullScreen) {
            covered = true;
            break;
        }
    }
    // A chain that starts at the overlay host never reaches the root, so the root is added here as
    // the lowest screen: an over-full-screen C presented by the host gives [C, root].
    if (!covered && m_root && !shown.contains(m_root.data()))
        shown.append(m_root);
    return shown;
}

void Window::makeKeyAndVisible() {
    makeKey();
    KeyboardObserver::install();
    installPlainTextLabels();
    // An already visible window has sent its appear calls; going on would send them twice.
    if (m_widget->isVisible())
        return;
    m_widget->show();
    const auto shown = shownScreens();
    // The list runs from the top down, so counting backwards makes the lowest screen appear first.
    for (int i = int(shown.size()) - 1; i >= 0; --i)
        shown[i]->beginAppearanceTransition(true, false);
    for (int i = int(shown.size()) - 1; i >= 0; --i)
        shown[i]->endAppearanceTransition();
}

void Window::hide() {
    if (!m_widget->isVisible())
        return;
    finishTransition();
    // The same list serves both loops, so the screens that were told they will disappear are the
    // ones told they did, the second time with the widget already hidden.
    const auto shown = shownScreens();
    for (auto* v : shown)
        v->beginAppearanceTransition(false, false);
    m_widget->hide();
    for (auto* v : shown)
        v->endAppearanceTransition();
}

ViewController* Window::topViewController() const {
    ViewController* v = m_root;
    // The overlay host's chain counts only while the root presents nothing; if both present, the
    // root's chain supplies the top screen.
    if (m_overlayHost && m_overlayHost->m_presented && !(v && v->m_presented))
        v = m_overlayHost;
    if (!v)
        return nullptr;
    for (int guard = 0; v->m_presented && guard < 64; ++guard)
        v = v->m_presented;
    return v;
}

// Made on first use and owned by the window. It lets something be presented without a screen of
// its own as presenter; isOverlayHost keeps its view and life cycle out of the transitions.
ViewController* Window::overlayHost() {
    if (!m_overlayHost) {
        m_overlayHost = new ViewController(this);
        m_overlayHost->setObjectName(QStringLiteral("overlayHost"));
    }
    return m_overlayHost;
}

void Window::addOverlay(QWidget* widget, int level, bool fill) {
    if (!widget)
        return;
    // Qt hides a widget when its parent changes, so a newly added overlay has to be shown by the
    // caller.
    widget->setParent(m_widget);
    widget->setProperty(kOverlayLevelProperty, level);
    widget->setProperty(kOverlayFill, fill);
    if (fill)
        widget->setGeometry(m_widget->rect());
    raiseOverlays();
}

void Window::raiseOverlays() {
    // Collected into a separate list first, because raise() reorders the children of m_widget and
    // would disturb the loop over them.
    QList<QWidget*> overlays;
    for (QObject* o : m_widget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->property(kOverlayLevelProperty).isValid())
            overlays.append(w);
    }
    // Raising in ascending order leaves the highest level on top. The stable sort keeps overlays
    // of equal level in their present order: levels 2, 1, 1 are raised as first 1, second 1, then
    // 2.
    std::stable_sort(overlays.begin(), overlays.end(), [](QWidget* a, QWidget* b) {
        return a->property(kOverlayLevelProperty).toInt() < b->property(kOverlayLevelProperty).toInt();
    });
    for (QWidget* w : overlays)
        w->raise();
}

void Window::layoutAll() {
    const QRect r = m_widget->rect();
    for (QObject* o : m_widget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        const QVariant level = w->property(kOverlayLevelProperty);
        // Screen views always fill the window; an overlay does so only if added with fill, and
        // otherwise keeps its own geometry.
        if (!level.isValid() || w->property(kOverlayFill).toBool())
            w->setGeometry(r);
    }
}

QImage Window::grabImage() const { return m_widget->grab().toImage(); }

void Window::finishTransition() {
    if (m_transition)
        Animation::finishNow(m_transition);
    m_transition = nullptr;
}

// Puts the new view over the host's and runs the transition. The m_presented and m_presenting
// links are not set here, though dismissScreens clears them.
void Window::presentScreen(ViewController* host, ViewController* screen, bool animated, std::function<void()> completion) {
    finishTransition();
    const bool live = m_widget->isVisible();
    const bool covers = screen->modalPresentationStyle() == ViewController::ModalPresentationStyle::FullScreen;
    // The host gets disappear calls only when a full-screen presentation covers it in a visible
    // window; under an over-full-screen one it stays appeared.
    const bool hostLifecycle = live && covers && !isOverlayHost(host);
    QWidget* v = screen->view();
    v->setParent(m_widget);
    v->setGeometry(m_widget->rect());
    v->show();
    v->raise();
    raiseOverlays();
    if (hostLifecycle)
        host->beginAppearanceTransition(false, animated);
    if (live)
        screen->beginAppearanceTransition(true, animated);

    // Either screen may be destroyed while the animation runs, so the callback holds guarded
    // pointers.
    QPointer<ViewController> hostP = host, screenP = screen;
    auto finish = [this, hostP, screenP, covers, hostLifecycle, live, completion]() {
        if (screenP && screenP->viewIfLoaded()) {
            QWidget* sv = screenP->viewIfLoaded();
            sv->move(0, 0);
            sv->setGraphicsEffect(nullptr);
        }
        // The host's view is hidden only now, since it must stay visible behind the incoming view
        // during the animation.
        if (covers && hostP && !isOverlayHost(hostP) && hostP->viewIfLoaded())
            hostP->viewIfLoaded()->hide();
        if (hostLifecycle && hostP)
            hostP->endAppearanceTransition();
        if (live && screenP)
            screenP->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (!animated) {
        // Without animation the completion has already run when presentScreen returns.
        finish();
        return;
    }
    const int h = m_widget->height();
    QPointer<QWidget> vp = v;
    if (screen->modalTransitionStyle() == ViewController::ModalTransitionStyle::CrossDissolve) {
        auto* effect = new QGraphicsOpacityEffect(v);
        effect->setOpacity(0);
        v->setGraphicsEffect(effect);
        m_transition = Animation::run(Animation::kDefaultDuration, [vp](double p) {
            if (vp && vp->graphicsEffect())
                static_cast<QGraphicsOpacityEffect*>(vp->graphicsEffect())->setOpacity(p);
        }, finish, this);
    } else {
        v->move(0, h);
        m_transition = Animation::run(Animation::kModalDuration, [vp, h](double p) {
            // Slides up from below the edge: with h = 800, p = 0.25 gives y = 600 and p = 1 gives
            // 0.
            if (vp)
                vp->move(0, int(h * (1 - p)));
        }, finish, this);
    }
}

void Window::dismissScreens(ViewController* from, bool animated, std::function<void()> completion) {
    finishTransition();
    QList<QPointer<ViewController>> chain;
    // Takes in what is presented above `from`, nearest first. If A presents B and B presents C,
    // dismissing from A gives [B, C] and from B gives [C]. An empty chain returns without calling
    // the completion.
    for (ViewController* v = from->m_presented; v && chain.size() < 64; v = v->m_presented)
        chain.append(v);
    if (chain.isEmpty())
        return;
    const bool live = m_widget->isVisible();
    ViewController* top = chain.last();
    // The first screen of the chain decides, because its presentation is the one that sent `from`
    // its disappear calls.
    const bool fromCovered = chain.first()->modalPresentationStyle() == ViewController::ModalPresentationStyle::FullScreen;
    const bool fromLifecycle = live && fromCovered && !isOverlayHost(from);
    if (live)
        for (int i = int(chain.size()) - 1; i >= 0; --i)
            if (chain[i])
                chain[i]->beginAppearanceTransition(false, animated && chain[i] == top);
    // Shown before the animation starts, so that it is there to be uncovered as the top view
    // leaves.
    if (!isOverlayHost(from) && from->viewIfLoaded())
        from->viewIfLoaded()->show();
    if (fromLifecycle)
        from->beginAppearanceTransition(true, animated);
    for (const auto& v : chain)
        if (v && v != top && v->viewIfLoaded())
            v->viewIfLoaded()->hide();
    raiseOverlays();

    QPointer<ViewController> fromP = from;
    auto finish = [this, fromP, chain, live, fromLifecycle, completion]() {
        for (const auto& v : chain) {
            if (!v)
                continue;
            if (QWidget* w = v->viewIfLoaded()) {
                w->hide();
                w->setGraphicsEffect(nullptr);
                w->setParent(nullptr);
            }
        }
        // The links are cleared before the end calls, so code in viewDidDisappear or viewDidAppear
        // already finds these screens dismissed.
        if (fromP)
            fromP->m_presented = nullptr;
        for (const auto& v : chain) {
            if (!v)
                continue;
            v->m_presented = nullptr;
        }
        QList<QPointer<ViewController>> owners;
        // The presenters are noted before m_presenting is cleared, as the release step below still
        // has to compare them with the parents.
        for (const auto& v : chain)
            owners.append(v ? v->m_presenting : nullptr);
        for (const auto& v : chain)
            if (v)
                v->m_presenting = nullptr;
        if (live)
            for (int i = int(chain.size()) - 1; i >= 0; --i)
                if (chain[i])
                    chain[i]->endAppearanceTransition();
        if (fromLifecycle && fromP)
            fromP->endAppearanceTransition();
        for (int i = 0; i < chain.size(); ++i) {
            const auto& v = chain[i];
            // Only a screen still owned by its presenter is released; one with another parent or
            // none is left to whoever holds it.
            if (v && owners[i] && v->parent() == owners[i].data()) {
                v->setParent(nullptr);
                v->releaseLater();
            }
        }
        if (completion)
            completion();
        Q_UNUSED(this);
    };
    if (!animated || !top->viewIfLoaded()) {
        finish();
        return;
    }
    QPointer<QWidget> vp = top->viewIfLoaded();
    const int h = m_widget->height();
    if (top->modalTransitionStyle() == ViewController::ModalTransitionStyle::CrossDissolve) {
        auto* effect = new QGraphicsOpacityEffect(vp);
        effect->setOpacity(1);
        vp->setGraphicsEffect(effect);
        m_transition = Animation::run(Animation::kDefaultDuration, [vp](double p) {
            if (vp && vp->graphicsEffect())
                static_cast<QGraphicsOpacityEffect*>(vp->graphicsEffect())->setOpacity(1 - p);
        }, finish, this);
    } else {
        m_transition = Animation::run(Animation::kModalDuration, [vp, h](double p) {
            // The reverse of the slide in: with h = 800, p = 0.25 gives y = 200 and p = 1 gives
            // 800, just out of sight.
            if (vp)
                vp->move(0, int(h * p));
        }, finish, this);
    }
}

void Window::reset() {
    finishTransition();
    // Presented screens go before the root, while their presenters still exist. Without animation,
    // each dismissal is complete before the next step.
    for (ViewController* host : {m_overlayHost.data(), m_root.data()})
        if (host && host->m_presented)
            dismissScreens(host, false, {});
    setRootViewController(nullptr);
    // What was shown over every screen (an alert, a sheet, a guide) goes with them: an alert a
    // screen raised as it went would otherwise stand over the next test's screens.
    QList<QPointer<QWidget>> overlays;
    for (QObject* o : m_widget->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property(kOverlayLevelProperty).isValid())
            overlays.append(w);
    // Deleting one overlay may destroy another in the list, whose guarded pointer is then null,
    // and deleting null does nothing.
    for (const QPointer<QWidget>& w : overlays)
        delete w.data();
}

QPixmap Window::grab() const { return m_widget->grab(); }

} // namespace platform
