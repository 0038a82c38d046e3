#pragma once
#include "platform/ui/screens/ViewController.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QAbstractAnimation;

namespace platform {

// The 49-point bar of tabs. Each tab is a button named "tab<i>" showing its item's title and
// image (the selected image when selected); its badge is a label named "tabBadge<i>".
class TabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 49;
    explicit TabBar(QWidget* parent = nullptr);

    QColor tintColor() const { return m_tint; }                 // selected title colour
    void setTintColor(const QColor& c);
    QColor unselectedTintColor() const { return m_unselected; }
    void setUnselectedTintColor(const QColor& c);
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor& c);
    QFont titleFont() const { return m_font; }
    void setTitleFont(const QFont& f);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool t);

    int count() const { return int(m_buttons.size()); }
    QWidget* buttonAt(int index) const;
    QString badgeAt(int index) const;   // "" when no badge shows

signals:
    void tapped(int index);
    void appearanceChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    friend class TabBarController;
    void setItems(const QList<TabBarItem*>& items, int selected);
    void relayout();
    QList<QWidget*> m_buttons;
    QList<QPointer<TabBarItem>> m_items;
    int m_selected = -1;
    QColor m_tint = QColor(0, 122, 255);
    QColor m_unselected = QColor(146, 146, 146);
    QColor m_barTint = QColor(247, 247, 247);
    QFont m_font;
    bool m_translucent = true;
};

// Tabs of screens (usually navigation stacks) over a tab bar at the bottom.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);
    ~TabBarController() override;

    void setViewControllers(const QList<ViewController*>& screens);
    QList<ViewController*> viewControllers() const { return m_tabs; }
    int selectedIndex() const { return m_selected; }
    // Switching tabs calls the life cycle: old viewWillDisappear, new viewWillAppear, old
    // viewDidDisappear, new viewDidAppear. Out-of-range indexes are ignored.
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;
    void setSelectedViewController(ViewController* screen);

    TabBar* tabBar();
    // Asked before a tap selects a tab (not for setSelectedIndex); false keeps the current tab.
    void setShouldSelect(std::function<bool(ViewController*)> f) { m_shouldSelect = std::move(f); }
    // Told after a tap selected a tab (also when the tab was already selected).
    void setDidSelect(std::function<void(ViewController*)> f) { m_didSelect = std::move(f); }
    // What a tap on tab `index` does (tests and the bar's buttons).
    void tapTab(int index);

    bool isTabBarHidden() const { return m_barHidden; }
    // Follows the selected navigation stack's hidesBottomBar().
    void updateTabBarVisibility(bool animated = false);
    QRect contentFrame() const;
    // While something covers the whole window at start (the first-run guide), the selected tab's
    // screen need not be built: holdContent() before the view loads keeps it unbuilt (the bar
    // shows over an empty area), releaseContent() builds and shows it with its appearance calls.
    // Selecting a tab releases the hold.
    void holdContent();
    void releaseContent();
    bool isContentHeld() const { return m_held; }

signals:
    void selectedIndexChanged(int index);

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    QList<ViewController*> childViewControllersForAppearance() const override;
    void childWillBeRemoved(ViewController* child) override;

private:
    void refreshBar();
    void layoutContent();
    QList<ViewController*> m_tabs;
    int m_selected = -1;
    TabBar* m_bar = nullptr;
    QWidget* m_content = nullptr;
    bool m_barHidden = false;
    bool m_held = false;
    std::function<bool(ViewController*)> m_shouldSelect;
    std::function<void(ViewController*)> m_didSelect;
    QPointer<QAbstractAnimation> m_barAnim;
};

} // namespace platform
