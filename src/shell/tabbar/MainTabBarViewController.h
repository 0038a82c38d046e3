#pragma once
#include "platform/ui/screens/TabBarController.h"

#include <QPointer>
#include <QString>

namespace platform {
class NavigationController;
}

// The app's frame: four tabs (Home, Ask doctor, Discover, Me), each in its own navigation stack.
// The root screens are made by their features' routes (HomeRoute, ConsultDoctorRoute, KnowledgeRoute,
// MyInfoRoute); a tab whose screen is not built into the program shows a plain screen titled as the tab.
class MainTabBarViewController : public platform::TabBarController {
    Q_OBJECT
public:
    struct Tab {
        const char* title;
        const char* normalImage;
        const char* selectedImage;
        const char* rootClass;   // the root screen's class (its placeholder's name when it is not built)
        platform::ViewController* (*makeRoot)();   // the root screen
    };
    static const Tab kTabs[4];

    // The one tab bar of the process (retained: containers never delete it).
    static MainTabBarViewController* sharedInstance();
    static bool hasSharedInstance();
    // The navigation stack of the selected tab; nullptr before the tab bar has loaded.
    static platform::NavigationController* displayedNavigationController();
    // Tests: drops the shared tab bar.
    static void resetSharedInstanceForTesting();

    platform::ViewController* homeVC() const { return m_roots[0]; }
    platform::ViewController* consultDoctorVC() const { return m_roots[1]; }
    platform::ViewController* knowledgeVC() const { return m_roots[2]; }
    platform::ViewController* myInfoVC() const { return m_roots[3]; }
    platform::ViewController* noticeCenterVC() const { return nullptr; }
    QObject* bridge() const { return nullptr; }

    // The Home tab's badge: the unread chat messages of the displayed message-centre events.
    void refreshBadgeView();
    QString homeBadge() const;
    // Asks the server for the latest version and offers (or forces) the update.
    void checkUpdate();
    void showUpdateAlertView(int forceUpdate, const QString& latestVersion, const QString& updateTip);
    // The start-up requests: the user's details, the badge, the version check.
    void setUpBaseInfo();

protected:
    void viewDidLoad() override;

private:
    MainTabBarViewController();
    void setHomeBadge(qint64 count);

    QPointer<platform::ViewController> m_roots[4];
};
