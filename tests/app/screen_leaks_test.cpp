// Screens that build cells of their own before the table shows them: a closed screen leaves no
// widget behind, however often it is opened.
#include "support/ScreenFixture.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"

#include <QApplication>

namespace {

class ScreenLeaks : public ScreenTest {
protected:
    // Opens the screen on a stack, lets its replies arrive, closes it and lets the deletions run.
    void openAndClose(const QString& className, platform::NavigationController* stack, platform::ViewController* root) {
        platform::ViewController* screen = platform::ScreenRegistry::shared().create(className);
        ASSERT_NE(screen, nullptr) << className.toStdString();
        stack->pushViewController(screen, false);
        ASSERT_TRUE(test::waitUntil([&] { return stack->topViewController() == screen && screen->isViewLoaded(); }));
        platform::dispatch::waitForBackground();
        runEventLoop(50);
        stack->popToRootViewControllerAnimated(false);
        ASSERT_TRUE(test::waitUntil([&] { return stack->topViewController() == root; }));
        platform::dispatch::waitForBackground();
        runEventLoop(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ScreenLeaks, ClosedScreensLeaveNoWidgetsBehind) {
    for (const char* name : {"BasicHealthDataViewController", "DoctorFeedBackViewController", "FirstAddMedicineViewController"}) {
        SCOPED_TRACE(name);
        const QString className = QString::fromLatin1(name);
        auto* root = new platform::ViewController;
        platform::NavigationController* stack = test::openInNavigation(root);
        // The first opening may fill caches that live for the process (pictures, shared bars).
        openAndClose(className, stack, root);
        const qsizetype alive = QApplication::allWidgets().size();
        for (int i = 0; i < 5; ++i) openAndClose(className, stack, root);
        EXPECT_EQ(QApplication::allWidgets().size(), alive);
        test::resetUi();
    }
}

} // namespace
