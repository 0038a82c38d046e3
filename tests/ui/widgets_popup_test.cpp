// The pop-up manager: placement, dimming, tap-to-close, stacking and a push during a closing slide.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/theme/KQTheme.h"
#include "support/UiHelpers.h"

namespace {

// The pop-up manager is one shared instance, so its position, its tap setting and its shown views
// would carry over from one test to the next. Set-up makes animations instant and shows the phone
// window; tear-down brings the manager back to a known state with nothing shown.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Animation::setInstant(true);
        test::showPhoneWindow();
    }
    void TearDown() override {
        // Instant mode comes first because a test may have switched real animation on. The pop
        // below then finishes at once, and the deferred deletes can be run before the next test.
        platform::Animation::setInstant(true);
        auto& m = KQPopupViewManager::sharedInstance();
        m.setPositionY(-1, false, false, 0);
        m.popView();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The view has no parent. Once pushed, it is deleted by the manager's closing, so a test must
    // not delete it and should watch it through a QPointer if it needs it afterwards.
    static QWidget* makeView(int w, int h) {
        auto* v = new QWidget;
        v->resize(w, h);
        return v;
    }
};

TEST_F(PopupTest, PlacesTheViewByPositionY) {
    auto& m = KQPopupViewManager::sharedInstance();
    struct Case { double positionY; int expectedTop; double storedAfter; };
    // A position of -1 centres the view: (667 - 200) / 2 = 233.5, drawn at 234, and the manager
    // then stores the computed 233.5 in place of -1. Other values are the gap below the view: 0
    // gives a top of 667 - 200 = 467, and 10 gives 457.
    for (const Case& c : {Case{-1, 234, 233.5}, Case{0, 467, 0}, Case{10, 457, 10}}) {
        SCOPED_TRACE(c.positionY);
        m.setPositionY(c.positionY, false, true, 0);
        QPointer<QWidget> v = makeView(300, 200);
        m.pushView(v);
        EXPECT_TRUE(m.isShown());
        EXPECT_EQ(m.parentWidget(), platform::Window::shared()->widget());
        // x 37.5 and y 233.5 land on whole pixels.
        EXPECT_EQ(v->geometry(), QRect(38, c.expectedTop, 300, 200));
        EXPECT_DOUBLE_EQ(m.dimAlpha(), 0.6);
        EXPECT_DOUBLE_EQ(m.positionY(), c.storedAfter);
        m.popView();
        EXPECT_FALSE(m.isShown());
        EXPECT_EQ(m.view(), nullptr);
        // A closed view is deleted through a deferred delete, which runs only when posted events
        // are sent. Without this line the QPointer would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(v.isNull());
    }
}

TEST_F(PopupTest, TapOnTheDimmedAreaClosesOnlyWhenAllowed) {
    auto& m = KQPopupViewManager::sharedInstance();
    // The second argument decides whether a tap on the dimmed area closes the pop-up. It is false
    // here and true in the second half.
    m.setPositionY(0, false, true, 0);
    m.pushView(makeView(375, 200));
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(m.isShown());

    m.popView();
    m.setPositionY(0, true, true, 0);
    QWidget* v = makeView(375, 200);
    m.pushView(v);
    // The view covers y 467 to 667, so 600 hits it and 100 hits the dimmed area above.
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(100, 600));   // inside the view: stays
    EXPECT_TRUE(m.isShown());
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(m.isShown());
}

TEST_F(PopupTest, OnePopClosesEveryStackedView) {
    auto& m = KQPopupViewManager::sharedInstance();
    m.setPositionY(0, false, true, 0);
    QPointer<QWidget> first = makeView(375, 300), second = makeView(300, 100);
    m.pushView(first);
    m.pushView(second);
    EXPECT_EQ(m.view(), second.data());
    // Views are listed in the order they were pushed, and view() is the last of them.
    EXPECT_EQ(m.shownViews(), (QList<QWidget*>{first, second}));
    m.popView();
    EXPECT_FALSE(m.isShown());
    EXPECT_TRUE(m.shownViews().isEmpty());
    m.popView();   // nothing shown: nothing happens
    EXPECT_FALSE(m.isShown());
}

TEST_F(PopupTest, APushDuringTheClosingSlideStaysShown) {
    // Only a real animation leaves the closing slide still running when the next view is pushed.
    platform::Animation::setInstant(false);
    auto& m = KQPopupViewManager::sharedInstance();
    m.setPositionY(0, false, true, 0);
    QPointer<QWidget> old = makeView(375, 200);
    m.pushView(old);
    m.popView();                      // slides down for 0.35 s
    QPointer<QWidget> fresh = makeView(375, 250);
    m.setPositionY(0, false, true, 0);
    m.pushView(fresh);
    // The wait lasts until the old slide has ended, since its end is the moment when clean-up
    // could take the new view along. The old view must then be gone, while the new one stays with
    // its top at 667 - 250 = 417 and the dimming at full strength.
    QTRY_VERIFY_WITH_TIMEOUT(platform::Animation::runningCount() == 0, 3000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    ASSERT_FALSE(fresh.isNull());
    EXPECT_TRUE(m.isShown());
    EXPECT_EQ(m.view(), fresh.data());
    EXPECT_EQ(fresh->geometry().top(), 667 - 250);
    EXPECT_DOUBLE_EQ(m.dimAlpha(), 0.6);
}

} // namespace
