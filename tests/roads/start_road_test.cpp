#include "RoadFixture.h"

namespace {

class StartRoad : public RoadTest {};

// A start with the demo user signed in: the tab bar with its four tabs, Home on top, every tab
// reachable by a tap.
TEST_F(StartRoad, SignedInStartReachesEveryTab) {
    startSignedInAsDemo();
    ASSERT_NE(topScreen(), nullptr);
    for (const QString& tab : {QStringLiteral("问医"), QStringLiteral("发现"), QStringLiteral("我的"), QStringLiteral("首页")}) {
        ASSERT_TRUE(tapTab(tab)) << tab.toStdString();
        EXPECT_TRUE(MainTabBarViewController::displayedNavigationController()->isVisible()) << tab.toStdString();
    }
}

} // namespace
