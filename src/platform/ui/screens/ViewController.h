#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {

class NavigationController;
class TabBarController;
class Window;

// A button of a navigation bar: a title, an image or a custom widget, and an action.
// Its button in the bar takes the item's objectName (tests find it by that name or its title).
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    explicit BarButtonItem(const QString& title = {}, Action action = {}, QObject* parent = nullptr);
    BarButtonItem(const QPixmap& image, Action action, QObject* parent = nullptr);
    // The item shows `view` (owned by the item from now on) instead of a button.
    explicit BarButtonItem(QWidget* customView, QObject* parent = nullptr);
    ~BarButtonItem() override;

    static BarButtonItem* withImageNamed(const QString& imageName, Action action, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    QWidget* customView() const { return m_customView; }
    void setCustomView(QWidget* view);
    Action action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QColor tintColor() const { return m_tint; }   // invalid: the bar's tint
    void setTintColor(const QColor& color);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    bool hasFont() const { return m_hasFont; }

    // What a tap does: the action, when enabled.
    void trigger();

signals:
    void changed();

private:
    QString m_title;
    QPixmap m_image;
    QPointer<QWidget> m_customView;
    Action m_action;
    bool m_enabled = true;
    QColor m_tint;
    QFont m_font;
    bool m_hasFont = false;
};

// What a screen shows in the navigation bar while it is on top.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QWidget* titleView() const { return m_titleView; }
    void setTitleView(QWidget* view);   // owned by the item

    QList<BarButtonItem*> leftBarButtonItems() const;
    void setLeftBarButtonItems(const QList<BarButtonItem*>& items);
    BarButtonItem* leftBarButtonItem() const;
    void setLeftBarButtonItem(BarButtonItem* item);   // nullptr clears
    QList<BarButtonItem*> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);
    BarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem* item);

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // The item the *next* screen's back button shows (its title; "" = the arrow alone).
    BarButtonItem* backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(BarButtonItem* item);

signals:
    void changed();

private:
    void adopt(const QList<BarButtonItem*>& items);
    QString m_title;
    QPointer<QWidget> m_titleView;
    QList<QPointer<BarButtonItem>> m_left, m_right;
    QPointer<BarButtonItem> m_backItem;
    bool m_hidesBackButton = false;
};

// A screen's tab in a tab bar: title, image, selected image, badge.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject* parent = nullptr);
    TabBarItem(const QString& title, const QPixmap& image, const QPixmap& selectedImage, QObject* parent = nullptr);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    QPixmap selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QPixmap& image);
    // Empty text hides the badge; any other text shows a red badge with it.
    QString badgeValue() const { return m_badge; }
    void setBadgeValue(const QString& value);
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
signals:
    void changed();
private:
    QString m_title, m_badge;
    QPixmap m_image, m_selectedImage;
    int m_tag = 0;
};

// A screen: a QObject owning a root widget that is built on first use, with the phone's view
// life cycle. Containers (navigation stacks, the tab bar, the window, modal presentation) call
// the life-cycle methods through begin/endAppearanceTransition, which run the process-wide
// ScreenHooks before and after each call.
class ViewController : public QObject {
    Q_OBJECT
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };
    enum class ModalPresentationStyle { FullScreen, OverFullScreen };   // OverFullScreen keeps the presenter on display
    enum class ModalTransitionStyle { CoverVertical, CrossDissolve };
    enum RectEdge { RectEdgeNone = 0, RectEdgeTop = 1, RectEdgeLeft = 2, RectEdgeBottom = 4, RectEdgeRight = 8, RectEdgeAll = 15 };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The root widget, built on first call: loadView(), then the hooks, viewDidLoad() and the hooks.
    QWidget* view();
    QWidget* viewIfLoaded() const { return m_view; }
    // The screen a widget is part of: the outermost screen holding it that is not a navigation
    // stack or a tab bar (an embedded screen counts as part of the screen that embeds it).
    static ViewController* screenOf(const QWidget* widget);
    bool isViewLoaded() const { return !m_view.isNull(); }
    // The class name used by hooks and tracking (the Q_OBJECT class name by default).
    virtual QString className() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    NavigationItem* navigationItem();
    TabBarItem* tabBarItem();

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }
    // Per-screen switches of the navigation stack's swipe-back gesture and bar.
    bool backGestureEnabled() const { return m_backGesture; }
    void setBackGestureEnabled(bool enabled) { m_backGesture = enabled; }
    bool prefersNavigationBarHidden() const { return m_prefersBarHidden; }
    void setPrefersNavigationBarHidden(bool hidden) { m_prefersBarHidden = hidden; }
    // How far from the left edge a swipe-back may begin, in points; 0 = the stack's own edge width
    // (NavigationController::kBackSwipeEdgeWidth). Drags that begin further in belong to the screen.
    double interactivePopMaxAllowedInitialDistanceToLeftEdge() const { return m_popMaxDistance; }
    void setInteractivePopMaxAllowedInitialDistanceToLeftEdge(double d) { m_popMaxDistance = d; }
    // Whether the root view extends under the navigation bar when the bar is opaque.
    bool extendedLayoutIncludesOpaqueBars() const { return m_extendOpaque; }
    void setExtendedLayoutIncludesOpaqueBars(bool e) { m_extendOpaque = e; }
    int edgesForExtendedLayout() const { return m_edges; }
    void setEdgesForExtendedLayout(int edges) { m_edges = edges; }
    // When the root view runs under the navigation bar, the screen's main scroll view (the root
    // itself or its first scroll-view child) gets a top content inset of the bar's height.
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { m_adjustInsets = on; }

    // Containment.
    ViewController* parentViewController() const { return m_parentVC; }
    QList<ViewController*> childViewControllers() const;
    void addChildViewController(ViewController* child);   // takes ownership
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController*) {}
    virtual void didMoveToParentViewController(ViewController*) {}
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Modal presentation. Presenting from a screen that already presents one does nothing
    // (as on the phone: a warning, no completion). Dismissing with nothing to dismiss does nothing.
    void presentViewController(ViewController* screen, bool animated, std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentingViewController() const;
    ViewController* presentedViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle s) { m_presentationStyle = s; }
    ModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle s) { m_transitionStyle = s; }

    // Appearance.
    AppearanceState appearanceState() const { return m_state; }
    bool isVisible() const { return m_state == AppearanceState::Appeared || m_state == AppearanceState::Disappearing; }
    // For containers: starts / ends an appearance change, calling the life-cycle methods with the
    // hooks around them and forwarding to the children that are on display.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Layout: viewDidLayoutSubviews runs when the root view is resized or first shown, and on request.
    void setNeedsLayout();
    void layoutIfNeeded();
    // The window this screen is shown in (nullptr when none).
    Window* window() const;

    // A screen kept alive by its creator (a shared instance): containers never delete it.
    bool isRetained() const { return m_retained; }
    void setRetained(bool retained) { m_retained = retained; }
    // For containers: a screen they no longer hold is deleted on a later turn of the loop unless
    // something took it again (or it is retained).
    void releaseLater();

    // The view life cycle; subclasses override and call the base.
    virtual void loadView() {}
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

signals:
    void titleChanged(const QString& title);

protected:
    // The children whose appearance follows this screen's (default: the children whose views
    // are inside this screen's view and not hidden).
    virtual QList<ViewController*> childViewControllersForAppearance() const;
    // Called when a child is removed or destroyed, so containers can forget it.
    virtual void childWillBeRemoved(ViewController* child) { Q_UNUSED(child); }
    void takeOwnership(ViewController* child);

private:
    friend class Window;
    friend class NavigationController;
    friend class TabBarController;
    class RootView;
    ViewController* presentationHost();
    const ViewController* presentationHost() const;
    void runLayout();

    QPointer<QWidget> m_view;
    QString m_title;
    NavigationItem* m_navItem = nullptr;
    TabBarItem* m_tabItem = nullptr;
    bool m_hidesBottomBar = false;
    bool m_backGesture = true;
    bool m_prefersBarHidden = false;
    double m_popMaxDistance = 0;
    bool m_extendOpaque = false;
    bool m_adjustInsets = true;
    int m_edges = RectEdgeAll;
    bool m_retained = false;
    bool m_inLayout = false;
    bool m_layoutPending = false;
    ViewController* m_parentVC = nullptr;
    QList<ViewController*> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle m_transitionStyle = ModalTransitionStyle::CoverVertical;
    AppearanceState m_state = AppearanceState::Disappeared;
    bool m_animated = false;
    QList<QPointer<ViewController>> m_forwarded;
};

} // namespace platform
