#pragma once
#include <QImage>
#include <QPixmap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class QAbstractAnimation;

namespace platform {

class ViewController;

// The top-level window: phone-sized (375 x 667 points by default), showing its root screen and,
// over it, the modally presented screens, then the overlays (message bar, progress indicator).
class Window : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 375;
    static constexpr int kDefaultHeight = 667;

    explicit Window(QObject* parent = nullptr);
    ~Window() override;

    // The app's main window, made on first use (hidden until makeKeyAndVisible()).
    static Window* shared();
    // The window made key last; shared() when none.
    static Window* keyWindow();
    // The window that shows the screen (through its root, a presentation chain or a container).
    static Window* windowOf(const ViewController* screen);
    static bool isRootOfAnyWindow(const ViewController* screen);

    QWidget* widget() const;
    QSize size() const;
    void setSize(const QSize& size);
    // The key window's size in points, safe to ask from any thread (the default size before
    // any window exists).
    static QSize screenSize();

    ViewController* rootViewController() const;
    // Takes ownership unless the screen is retained or already has a QObject parent. A replaced
    // root is released (deleted later when nothing else took it).
    void setRootViewController(ViewController* root);

    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    bool isVisible() const;
    void hide();

    // The top-most presented screen, or the root when nothing is presented.
    ViewController* topViewController() const;
    // For alerts and other screens shown when no root exists: a host that presents them.
    ViewController* overlayHost();

    // Widgets kept above every screen (higher level above lower); `fill` keeps them window-sized.
    void addOverlay(QWidget* widget, int level, bool fill);
    void raiseOverlays();

    QImage grabImage() const;
    QPixmap grab() const;
    // Tests: ends transitions, takes every presented screen down without animation, drops the root
    // and removes every overlay left (alerts, sheets, guides).
    void reset();

signals:
    void rootViewControllerChanged();

private:
    friend class ViewController;
    class WindowWidget;
    void presentScreen(ViewController* host, ViewController* screen, bool animated, std::function<void()> completion);
    void dismissScreens(ViewController* from, bool animated, std::function<void()> completion);
    void finishTransition();
    void layoutAll();
    QList<ViewController*> shownScreens() const;
    bool isOverlayHost(const ViewController* v) const;

    WindowWidget* m_widget = nullptr;
    QPointer<ViewController> m_root;
    QPointer<ViewController> m_overlayHost;
    QPointer<QAbstractAnimation> m_transition;
};

} // namespace platform
