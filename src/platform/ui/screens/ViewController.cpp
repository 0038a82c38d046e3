/*
 * Implements the base class of all screens together with the button, navigation and tab items that
 * announce edits through a changed signal. A screen's view is built when first asked for, and
 * resizing or showing that widget drives layout. Appearance runs in two steps: the begin call
 * makes the will-calls and remembers which children it told, and the end call makes the did-calls
 * and finishes those same children, with the hooks run around each. Parent links, presentation
 * links and QObject ownership are three separate relations, which the destructor undoes.
 * Presenting and dismissing act on the topmost parent and are handed to a window.
 */
#include "platform/ui/screens/ViewController.h"

#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ScreenHooks.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/Window.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>

namespace platform {

// ---- BarButtonItem ---------------------------------------------------------------------------

BarButtonItem::BarButtonItem(const QString& title, Action action, QObject* parent)
    : QObject(parent), m_title(title), m_action(std::move(action)) {}

BarButtonItem::BarButtonItem(const QPixmap& image, Action action, QObject* parent)
    : QObject(parent), m_image(image), m_action(std::move(action)) {}

BarButtonItem::BarButtonItem(QWidget* customView, QObject* parent) : QObject(parent), m_customView(customView) {}

// The item owns its custom view. The pointer turns null if the view was already deleted, for
// instance by its parent widget, so it is not deleted twice.
BarButtonItem::~BarButtonItem() {
    if (m_customView)
        delete m_customView.data();
}

BarButtonItem* BarButtonItem::withImageNamed(const QString& imageName, Action action, QObject* parent) {
    auto* item = new BarButtonItem(imageNamed(imageName), std::move(action), parent);
    // The image name doubles as the object name, so the item can be looked up by it.
    item->setObjectName(imageName);
    return item;
}

void BarButtonItem::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}
// Pixmaps cannot be compared with ==, so unlike setTitle() this announces a change each time.
void BarButtonItem::setImage(const QPixmap& image) {
    m_image = image;
    emit changed();
}
void BarButtonItem::setCustomView(QWidget* view) {
    // Setting the same view again must stop here, or the code below would delete the very view it
    // is about to store.
    if (m_customView == view)
        return;
    if (m_customView)
        delete m_customView.data();
    m_customView = view;
    emit changed();
}
void BarButtonItem::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_customView)
        m_customView->setEnabled(enabled);
    emit changed();
}
void BarButtonItem::setTintColor(const QColor& color) {
    m_tint = color;
    emit changed();
}
void BarButtonItem::setFont(const QFont& font) {
    m_font = font;
    // Marks the font as chosen on purpose, since a default QFont looks like any other.
    m_hasFont = true;
    emit changed();
}
void BarButtonItem::trigger() {
    if (m_enabled && m_action) {
        auto action = m_action;   // the action may replace or delete this item
        action();
    }
}

// ---- NavigationItem --------------------------------------------------------------------------

NavigationItem::NavigationItem(QObject* parent) : QObject(parent) {}

NavigationItem::~NavigationItem() {
    if (m_titleView)
        delete m_titleView.data();
}

void NavigationItem::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(QWidget* view) {
    if (m_titleView == view)
        return;
    // The item owns its title view, so a replaced one is deleted; the check above keeps the same
    // view from being deleted and stored again.
    if (m_titleView)
        delete m_titleView.data();
    m_titleView = view;
    emit changed();
}

// Takes ownership of items that have no parent and leaves the others with theirs. The unique
// connections allow the same item to be set again without doubled signals.
void NavigationItem::adopt(const QList<BarButtonItem*>& items) {
    for (BarButtonItem* item : items) {
        if (!item)
            continue;
        if (!item->parent())
            item->setParent(this);
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
        // A deleted item also counts as a change. Its QPointers are null by the time this signal
        // is sent, so alive() already leaves it out when listeners read the list.
        connect(item, &QObject::destroyed, this, &NavigationItem::changed, Qt::UniqueConnection);
    }
}

static QList<BarButtonItem*> alive(const QList<QPointer<BarButtonItem>>& list) {
    QList<BarButtonItem*> out;
    for (const auto& p : list)
        if (p)
            out.append(p.data());
    return out;
}

QList<BarButtonItem*> NavigationItem::leftBarButtonItems() const { return alive(m_left); }
QList<BarButtonItem*> NavigationItem::rightBarButtonItems() const { return alive(m_right); }

// Replaces the whole list and skips nulls. Items that drop out are not deleted: those adopted here
// remain children of this object.
void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem*>& items) {
    adopt(items);
    m_left.clear();
    for (auto* i : items)
        if (i)
            m_left.append(i);
    emit changed();
}
void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items) {
    adopt(items);
    m_right.clear();
    for (auto* i : items)
        if (i)
            m_right.append(i);
    emit changed();
}
// Gives the first item still alive, so when the first one is deleted the next takes its place.
BarButtonItem* NavigationItem::leftBarButtonItem() const {
    auto l = leftBarButtonItems();
    return l.isEmpty() ? nullptr : l.first();
}
BarButtonItem* NavigationItem::rightBarButtonItem() const {
    auto l = rightBarButtonItems();
    return l.isEmpty() ? nullptr : l.first();
}
void NavigationItem::setLeftBarButtonItem(BarButtonItem* item) {
    setLeftBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}
void NavigationItem::setRightBarButtonItem(BarButtonItem* item) {
    setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}
void NavigationItem::setHidesBackButton(bool hides) {
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    emit changed();
}
void NavigationItem::setBackBarButtonItem(BarButtonItem* item) {
    if (item && !item->parent())
        item->setParent(this);
    m_backItem = item;
    emit changed();
}

// ---- TabBarItem ------------------------------------------------------------------------------

TabBarItem::TabBarItem(QObject* parent) : QObject(parent) {}
TabBarItem::TabBarItem(const QString& title, const QPixmap& image, const QPixmap& selectedImage, QObject* parent)
    : QObject(parent), m_title(title), m_image(image), m_selectedImage(selectedImage) {}
void TabBarItem::setTitle(const QString& title) {
    m_title = title;
    emit changed();
}
void TabBarItem::setImage(const QPixmap& image) {
    m_image = image;
    emit changed();
}
void TabBarItem::setSelectedImage(const QPixmap& image) {
    m_selectedImage = image;
    emit changed();
}
void TabBarItem::setBadgeValue(const QString& value) {
    if (value == m_badge)
        return;
    m_badge = value;
    emit changed();
}

// ---- ViewController --------------------------------------------------------------------------

// The root widget: reports resizes and the first show to its screen for layout.
class ViewController::RootView : public QWidget {
public:
    // The starting size gives layout code real dimensions before the view is put in a window.
    explicit RootView(ViewController* owner) : m_owner(owner) {
        setObjectName(owner->className() + QStringLiteral("View"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        resize(375, 667);
    }
    QPointer<ViewController> m_owner;

protected:
    bool event(QEvent* e) override {
        const bool r = QWidget::event(e);
        if ((e->type() == QEvent::Resize || e->type() == QEvent::Show) && m_owner)
            m_owner->runLayout();
        return r;
    }
};

// Finds the outermost plain screen around a widget, stopping at the first navigation or tab
// controller. For a widget in a child C of screen S inside a navigation stack the answer is S, not
// C or the stack. Returns null if there is none.
ViewController* ViewController::screenOf(const QWidget* widget) {
    ViewController* found = nullptr;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto* root = dynamic_cast<const RootView*>(w);
        if (!root || !root->m_owner) continue;
        ViewController* owner = root->m_owner.data();
        if (qobject_cast<NavigationController*>(owner) || qobject_cast<TabBarController*>(owner)) break;
        found = owner;
    }
    return found;
}

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() {
    // Children first (their views live inside ours), then what we present, then our view.
    const auto children = m_children;
    // Runs over a copy, because each child's destructor takes that child out of m_children.
    // Children with another QObject parent are not deleted here.
    for (ViewController* c : children)
        if (c->parent() == this)
            delete c;
    if (m_presented && m_presented->parent() == this)
        delete m_presented.data();
    if (m_parentVC) {
        // Lets a container drop its own record of this screen. When the parent is itself being
        // destroyed, its derived part is already gone and the call reaches the base class version.
        m_parentVC->childWillBeRemoved(this);
        m_parentVC->m_children.removeAll(this);
    }
    // Unlinks from the presenter, which could otherwise not present another screen.
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    if (m_view)
        delete m_view.data();
}

QString ViewController::className() const { return QString::fromLatin1(metaObject()->className()); }

QWidget* ViewController::view() {
    if (!m_view) {
        // Stored before loadView() runs, so a call to view() from loadView() or viewDidLoad() gets
        // this widget instead of starting a second load.
        m_view = new RootView(this);
        loadView();
        ScreenHooks::run(ScreenHooks::BeforeViewDidLoad, *this, false);
        viewDidLoad();
        ScreenHooks::run(ScreenHooks::AfterViewDidLoad, *this, false);
    }
    return m_view;
}

void ViewController::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    // Passes the title on to the navigation item, creating it if needed; a title set on that item
    // directly does not come back here.
    navigationItem()->setTitle(title);
    emit titleChanged(title);
}

NavigationItem* ViewController::navigationItem() {
    if (!m_navItem)
        m_navItem = new NavigationItem(this);
    return m_navItem;
}

TabBarItem* ViewController::tabBarItem() {
    if (!m_tabItem)
        m_tabItem = new TabBarItem(this);
    return m_tabItem;
}

QList<ViewController*> ViewController::childViewControllers() const { return m_children; }

// The QObject parent is what deletes a screen in the end. A retained screen is left as it is, so
// the container does not delete it along with its own children.
void ViewController::takeOwnership(ViewController* child) {
    if (child && !child->m_retained && child->parent() != this)
        child->setParent(this);
}

void ViewController::addChildViewController(ViewController* child) {
    // Adding a screen that is already a child does nothing and keeps its place in the order.
    if (!child || child == this || child->m_parentVC == this)
        return;
    // A screen has one parent at a time: leaving the old one also clears its ownership, which
    // takeOwnership() then sets anew.
    if (child->m_parentVC)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    takeOwnership(child);
    child->m_parentVC = this;
    m_children.append(child);
}

void ViewController::removeFromParentViewController() {
    ViewController* p = m_parentVC;
    if (!p)
        return;
    // Called while the link still stands, so the container can find the child in its own lists.
    p->childWillBeRemoved(this);
    p->m_children.removeAll(this);
    m_parentVC = nullptr;
    // Gives up only the ownership that came from this parent; another owner stays. Without one the
    // screen is now unowned, and the caller must keep it or call releaseLater().
    if (parent() == p)
        setParent(nullptr);
    didMoveToParentViewController(nullptr);
}

// Finds the nearest enclosing stack; the search starts at the parent, so a navigation controller
// does not return itself.
NavigationController* ViewController::navigationController() const {
    for (ViewController* p = m_parentVC; p; p = p->m_parentVC)
        if (auto* nav = qobject_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = m_parentVC; p; p = p->m_parentVC)
        if (auto* tab = qobject_cast<TabBarController*>(p))
            return tab;
    return nullptr;
}

// Presentation belongs to the topmost parent: for a screen in a stack inside a tab controller,
// that is the tab controller. The whole container is then covered, and its children all see the
// same presented screen.
ViewController* ViewController::presentationHost() {
    ViewController* v = this;
    while (v->m_parentVC)
        v = v->m_parentVC;
    return v;
}
const ViewController* ViewController::presentationHost() const {
    const ViewController* v = this;
    while (v->m_parentVC)
        v = v->m_parentVC;
    return v;
}

ViewController* ViewController::presentedViewController() const { return presentationHost()->m_presented; }

ViewController* ViewController::presentingViewController() const {
    // Only the presented screen itself holds the link, so a screen inside a presented stack finds
    // it by walking up.
    for (const ViewController* v = this; v; v = v->m_parentVC)
        if (v->m_presenting)
            return v->m_presenting;
    return nullptr;
}

void ViewController::presentViewController(ViewController* screen, bool animated, std::function<void()> completion) {
    if (!screen || screen == this)
        return;
    ViewController* host = presentationHost();
    // A host presents one screen at a time; a further one has to be presented from the screen on
    // top, which is its own host. A refused call does not run the completion.
    if (host->m_presented) {
        qWarning("platform: %s is already presenting %s; %s not presented", qPrintable(host->className()),
                 qPrintable(host->m_presented->className()), qPrintable(screen->className()));
        return;
    }
    // Only a free, topmost screen can be presented, not one that is a child or already presented.
    if (screen->m_presenting || screen->m_parentVC || screen == host) {
        qWarning("platform: %s is already shown elsewhere; not presented", qPrintable(screen->className()));
        return;
    }
    Window* win = host->window();
    if (!win)
        win = Window::keyWindow();
    // Both links and the ownership are set before the window starts, so code run during the
    // presentation already sees them.
    host->m_presented = screen;
    screen->m_presenting = host;
    host->takeOwnership(screen);
    win->presentScreen(host, screen, animated, std::move(completion));
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    ViewController* host = presentationHost();
    // A host that presents something dismisses what it presents; otherwise it is dismissed itself.
    // If A presents B, the call works from A whether it is made on A or on B. With neither link
    // nothing happens and the completion is not run.
    ViewController* from = host->m_presented ? host : host->m_presenting.data();
    if (!from)
        return;
    Window* win = from->window();
    if (!win)
        win = Window::keyWindow();
    win->dismissScreens(from, animated, std::move(completion));
}

Window* ViewController::window() const { return Window::windowOf(this); }

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A repeated call in the same direction is ignored, so will-calls are not doubled. A
        // reversal is let through: from Appearing straight to Disappearing, in which case
        // viewDidAppear() is skipped.
        if (m_state == AppearanceState::Appearing || m_state == AppearanceState::Appeared)
            return;
        // Builds the view first, so viewDidLoad() comes before viewWillAppear().
        view();
        m_state = AppearanceState::Appearing;
        m_animated = animated;
        ScreenHooks::run(ScreenHooks::BeforeViewWillAppear, *this, animated);
        viewWillAppear(animated);
        ScreenHooks::run(ScreenHooks::AfterViewWillAppear, *this, animated);
    } else {
        if (m_state == AppearanceState::Disappearing || m_state == AppearanceState::Disappeared)
            return;
        m_state = AppearanceState::Disappearing;
        m_animated = animated;
        ScreenHooks::run(ScreenHooks::BeforeViewWillDisappear, *this, animated);
        viewWillDisappear(animated);
        ScreenHooks::run(ScreenHooks::AfterViewWillDisappear, *this, animated);
    }
    // Asked for after this screen's own will-call, so children added there are included. The list
    // is kept because the end call must reach the children that got the begin call, even if the
    // container has since selected another.
    m_forwarded.clear();
    for (ViewController* c : childViewControllersForAppearance())
        m_forwarded.append(c);
    for (const auto& c : m_forwarded)
        if (c)
            c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    // The did-calls report the same flag that was given to the begin call.
    const bool animated = m_animated;
    if (m_state == AppearanceState::Appearing) {
        m_state = AppearanceState::Appeared;
        ScreenHooks::run(ScreenHooks::BeforeViewDidAppear, *this, animated);
        viewDidAppear(animated);
        ScreenHooks::run(ScreenHooks::AfterViewDidAppear, *this, animated);
    } else if (m_state == AppearanceState::Disappearing) {
        m_state = AppearanceState::Disappeared;
        ScreenHooks::run(ScreenHooks::BeforeViewDidDisappear, *this, animated);
        viewDidDisappear(animated);
        ScreenHooks::run(ScreenHooks::AfterViewDidDisappear, *this, animated);
    } else {
        // Without a matching begin call there is nothing to finish, so an extra end call does no
        // harm.
        return;
    }
    // Copied and cleared first, since a child's did-call may start a new transition here that
    // fills the list again.
    const auto forwarded = m_forwarded;
    m_forwarded.clear();
    for (const auto& c : forwarded)
        if (c)
            c->endAppearanceTransition();
}

QList<ViewController*> ViewController::childViewControllersForAppearance() const {
    QList<ViewController*> out;
    if (!m_view)
        return out;
    for (ViewController* c : m_children) {
        // Reads the field instead of calling view(), so unloaded children stay unbuilt. isHidden()
        // is used because during a will-call the parent may not be on screen yet, when isVisible()
        // would be false for every child.
        QWidget* v = c->m_view;
        if (v && !v->isHidden() && m_view->isAncestorOf(v))
            out.append(c);
    }
    return out;
}

void ViewController::runLayout() {
    // Resizing the view from inside a layout method would lead back here; the flag stops that
    // recursion.
    if (m_inLayout || !m_view)
        return;
    m_inLayout = true;
    // Cleared before the layout methods run, so a setNeedsLayout() made inside them schedules
    // another pass.
    m_layoutPending = false;
    viewWillLayoutSubviews();
    viewDidLayoutSubviews();
    m_inLayout = false;
}

// Several calls in one turn of the event loop lead to a single layout. The timer is tied to this
// screen and is dropped if the screen is destroyed first.
void ViewController::setNeedsLayout() {
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, [this] {
        // A layout that ran in the meantime has cleared the flag, and the pass is then not
        // repeated.
        if (m_layoutPending)
            runLayout();
    });
}

// Lays out at once whether or not a pass is pending; a screen without a view is not made to build
// one.
void ViewController::layoutIfNeeded() {
    if (m_view)
        runLayout();
}

// The test is made on a later turn, not now, which gives the caller time to place the screen
// elsewhere. A QObject parent, a retain, a parent screen, a presenter or being a window's root
// each keep it alive.
void ViewController::releaseLater() {
    QTimer::singleShot(0, this, [this] {
        if (!parent() && !m_retained && !m_parentVC && !m_presenting && !Window::isRootOfAnyWindow(this))
            deleteLater();
    });
}

} // namespace platform
