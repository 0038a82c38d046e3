#pragma once
#include "platform/ui/screens/ViewController.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

class QAbstractAnimation;
class QLabel;
class QToolButton;

namespace platform {

class NavigationController;

// A screen that decides whether the edge swipe back of its stack may begin (the stack asks its
// swipe-back delegate, see NavigationController::setInteractivePopDelegate). It may change the
// stack before answering; true lets the swipe pop the top screen.
class InteractivePopDelegate {
public:
    virtual ~InteractivePopDelegate() = default;
    virtual bool interactivePopShouldBegin(NavigationController& navigationController) = 0;
};

// The bar over a navigation stack: a 20-point status strip and a 44-point bar (64 points in all)
// with the back button ("backButton"), the title ("navigationTitle") or title view, and the top
// screen's bar items as buttons named after their item's objectName (or "leftBarButton<i>" /
// "rightBarButton<i>"), showing the item's title or image.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStatusBarHeight = 20;
    static constexpr int kBarHeight = 44;
    static constexpr int kHeight = 64;
    // Room on either side of a text item, so that its text keeps 15 points from the window's edge
    // (items are placed 4 from it).
    static constexpr int kTextInset = 11;

    // The look given to every bar made from now on (the app sets it once at launch).
    struct Appearance {
        QColor barTintColor = QColor(247, 247, 247);
        QColor tintColor = QColor(0, 122, 255);
        QFont titleFont;          // bold 17 points by default
        QColor titleColor = Qt::black;
        bool translucent = true;
        bool shadowHidden = false;
        QPixmap backIndicatorImage;   // null: a drawn "<"
    };
    static Appearance& appearance();

    explicit NavigationBar(QWidget* parent = nullptr);

    QColor barTintColor() const { return m_look.barTintColor; }
    void setBarTintColor(const QColor& c);
    QColor tintColor() const { return m_look.tintColor; }
    void setTintColor(const QColor& c);
    QFont titleFont() const { return m_look.titleFont; }
    QColor titleColor() const { return m_look.titleColor; }
    void setTitleTextAttributes(const QFont& font, const QColor& color);
    bool isTranslucent() const { return m_look.translucent; }
    void setTranslucent(bool t);
    bool isShadowHidden() const { return m_look.shadowHidden; }
    void setShadowHidden(bool hidden);
    void setBackIndicatorImage(const QPixmap& image);

    QToolButton* backButton() const { return m_back; }
    QLabel* titleLabel() const { return m_title; }
    QString titleText() const;
    // The buttons (or custom views) of the items shown now, left then right.
    QList<QWidget*> itemWidgets() const;

signals:
    void backTapped();
    void appearanceChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    friend class NavigationController;
    void showItem(NavigationItem* item, const QString& title, bool showBack, const QString& backTitle);
    QWidget* widgetFor(BarButtonItem* item, const QString& fallbackName);
    void relayout();
    void restyle();

    Appearance m_look;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QPointer<QWidget> m_titleView;
    QList<QPointer<QWidget>> m_left, m_right;
    QList<QPointer<QWidget>> m_customs;
};

// A stack of screens under a navigation bar.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    using Completion = std::function<void()>;
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~NavigationController() override;

    // Pushing a screen already on the stack does nothing. Completions run when the transition has
    // ended (at once when not animated or when animations are instant), also when nothing moved.
    void pushViewController(ViewController* screen, bool animated, Completion completion = {});
    ViewController* popViewControllerAnimated(bool animated, Completion completion = {});
    QList<ViewController*> popToViewController(ViewController* screen, bool animated, Completion completion = {});
    QList<ViewController*> popToRootViewControllerAnimated(bool animated, Completion completion = {});
    void setViewControllers(const QList<ViewController*>& screens, bool animated = false, Completion completion = {});

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* rootViewController() const;
    // The screen presented over the stack, else the top screen.
    ViewController* visibleViewController() const;

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // When on (default), each screen that comes to the top sets the bar hidden or shown by its
    // prefersNavigationBarHidden (after its viewWillAppear).
    bool viewControllerBasedNavigationBarAppearanceEnabled() const { return m_vcBasedBar; }
    void setViewControllerBasedNavigationBarAppearanceEnabled(bool e) { m_vcBasedBar = e; }
    // How far from the left edge a swipe back may begin when the top screen sets no distance of its
    // own (interactivePopMaxAllowedInitialDistanceToLeftEdge 0), in points.
    static constexpr double kBackSwipeEdgeWidth = 20;
    // The stack's swipe-back gesture as a whole (each screen has its own switch too).
    bool interactivePopEnabled() const { return m_popGesture; }
    void setInteractivePopEnabled(bool e) { m_popGesture = e; }
    // The screen asked before a swipe back pops (the last one set; none once it is gone). A delegate
    // that is no InteractivePopDelegate leaves the swipe to its default.
    void setInteractivePopDelegate(ViewController* screen) { m_popDelegate = screen; }
    ViewController* interactivePopDelegate() const { return m_popDelegate; }
    // Whether a swipe back may pop now: the delegate's answer, true without one.
    bool interactivePopShouldBegin();

    // True when any screen above the root asks to hide the bottom bar.
    bool hidesBottomBar() const;
    bool isTransitioning() const;
    void finishTransition();
    // The frame a screen's root view gets in this stack's view.
    QRect contentFrameFor(ViewController* screen) const;
    void placeScreen(ViewController* screen, QWidget* view);
    // The height of the translucent tab bar drawn over the bottom of `screen` (0 when the bar is
    // opaque, hidden for it, or the stack is no tab of a tab bar).
    int tabBarCoverFor(ViewController* screen) const;
    QWidget* contentView() const { return m_content; }

signals:
    void stackChanged();

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    QList<ViewController*> childViewControllersForAppearance() const override;
    void childWillBeRemoved(ViewController* child) override;

private:
    enum class Kind { Push, Pop, Set };
    void transition(QList<ViewController*> stack, bool animated, Kind kind, Completion completion);
    void updateBar();
    void updateTabBar(bool animated);
    void layoutContent();
    void connectTop();

    QList<ViewController*> m_stack;
    NavigationBar* m_bar = nullptr;
    QWidget* m_content = nullptr;
    bool m_barHidden = false;
    bool m_vcBasedBar = true;
    bool m_popGesture = true;
    QPointer<ViewController> m_popDelegate;
    QPointer<QAbstractAnimation> m_anim;
    QPointer<QAbstractAnimation> m_barAnim;
    QMetaObject::Connection m_topItemConn;
    QPointer<ViewController> m_connectedTop;
};

} // namespace platform
