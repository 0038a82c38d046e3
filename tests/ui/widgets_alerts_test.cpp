// The health advice page, the base cell, the stacked alert and the blurred pop-up stack.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Label.h"
#include "support/QtPrinters.h"
#include "support/UiHelpers.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/alerts/KQAlertView.h"
#include "ui/alerts/KQPopupBlurViewManager.h"
#include "ui/alerts/TableViewCell.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"

namespace {

namespace View = platform::View;

// Lays out the advice page and the base cell at set sizes, and drives the two kinds of pop-up
// through taps. Alerts live on a stack in qJSingleTon: the top one has the window and a
// controller, the one below loses its controller and gets a new one when the top closes. Blurred
// pop-ups stack in KQPopupBlurViewManager, over one shared background. Both stacks, the screen
// size and the animation switch outlive a test, so TearDown puts the size and the switch back and
// empties the stacks before it resets the windows.
class AlertWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetUi();
        test::showPhoneWindow();
    }
    void TearDown() override {
        kqtheme::setScreenSizeOverride({});
        // Animation is cut short before the alerts are dismissed, since one test turns it on: a
        // dismissal still running would otherwise reach past the reset below.
        platform::Animation::setInstant(true);
        for (KQAlertView* a : qJSingleTon::shareSingleTon().alertStack())
            a->dismissWithCompletion({});
        auto& blur = KQPopupBlurViewManager::sharedInstance();
        blur.setAnimation(false);
        while (!blur.viewArray().isEmpty())
            blur.popView();
        test::resetUi();
    }
};

// ---- HealthAlertViewController ----------------------------------------------------------------------

struct PageLayout {
    double width;
    // Left empty where only the computed size and centre are checked; isEmpty() then skips the
    // exact position.
    QRectF picture;
    double firstBottom, secondBottom, left, right;   // distances from the page's edges
};

TEST_F(AlertWidgets, HealthAlertScalesDownOnNarrowScreensButNeverUp) {
    // The scale is width / 375. At 320 (0.853) the left margin shrinks to 25 x 0.853 = 21.33 and a
    // button's height to 42.67, so the second button ends at 20 + 42.67 = 62.67, while the bottom
    // and right margins stay at 20 and 25. At 414 (1.104) it is the other way round: those two
    // margins grow to 22.08 and 27.6, and the left margin and the height of 50 stay, giving 22.08
    // + 50 = 72.08.
    for (const PageLayout& c : {PageLayout{375, {137.5, 143.5, 100, 100}, 20, 70, 25, 25},
                                PageLayout{320, {}, 20, 62.67, 21.33, 25},
                                PageLayout{414, {}, 22.08, 72.08, 25, 27.6}}) {
        SCOPED_TRACE(c.width);
        kqtheme::setScreenSizeOverride({c.width, 667});
        auto page = std::make_unique<HealthAlertViewController>();
        page->setTitleString("部分控制");
        page->setDetailString("您的PEF值处于黄区。");
        page->setButtonTitleList({"取消", "问医生"});
        page->view()->resize(qRound(c.width), 667);
        page->layoutIfNeeded();
        EXPECT_TRUE(page->prefersNavigationBarHidden());
        const QRectF pic = View::frame(page->imageView());
        const double side = std::min(100.0, 100 * c.width / 375);
        EXPECT_NEAR(pic.width(), side, 1);
        // The picture's centre is 140 scaled points above the page's middle, 667 / 2 = 333.5. At
        // 375 that is 193.5, so its top is at 193.5 - 50 = 143.5, as in the table; at 320 it is
        // 333.5 - 119.47 = 214.03.
        EXPECT_NEAR(pic.center().y(), 333.5 - std::min(140.0, 140 * c.width / 375), 1);
        if (!c.picture.isEmpty()) {
            EXPECT_NEAR(pic.x(), c.picture.x(), 0.5);
            EXPECT_NEAR(pic.y(), c.picture.y(), 0.5);
        }
        ASSERT_EQ(page->buttons().size(), 2);
        const QRectF b0 = View::frame(page->buttons()[0]), b1 = View::frame(page->buttons()[1]);
        EXPECT_NEAR(667 - b0.bottom(), c.firstBottom, 1);
        EXPECT_NEAR(667 - b1.bottom(), c.secondBottom, 1);
        EXPECT_NEAR(b0.left(), c.left, 1);
        EXPECT_NEAR(c.width - b0.right(), c.right, 1);
        EXPECT_FALSE(page->isAnchoredToButtons());
    }
}

TEST_F(AlertWidgets, HealthAlertLongTextStandsAboveTheButtonsAndButtonsReportIndexAndPage) {
    kqtheme::setScreenSizeOverride({375, 667});
    auto* page = new HealthAlertViewController;
    page->setTitleString("急性发作");
    // 480 characters are too much for the centred layout used for short texts. The page then
    // stacks its content upwards from the buttons, which isAnchoredToButtons() reports.
    page->setDetailString(QString(40, QChar(0x54EE)).repeated(12));
    page->setButtonTitleList({"取消", "问医生", "去医院"});
    page->setFromAddMedicine(true);
    QList<qint64> taps;
    HealthAlertViewController* got = nullptr;
    page->setButtonActionBlock([&](platform::Button* b, qint64 i, HealthAlertViewController* p) {
        taps << i;
        got = p;
        b->setEnabled(false);
    });
    auto* root = new platform::ViewController;
    platform::NavigationController* nav = test::openInNavigation(root);
    nav->pushViewController(page, false);
    ASSERT_TRUE(test::waitUntil([&] { return page->isViewLoaded() && page->buttons().size() == 3; }));
    page->layoutIfNeeded();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(page->isAnchoredToButtons());
    const double pageBottom = page->view()->height();
    // Three buttons of 50, the margin of 20 below them and 10 above put the end of the text 180
    // from the page's bottom. Title and picture follow upwards, 20 apart.
    EXPECT_NEAR(View::frame(page->detailLabel()).bottom(), pageBottom - (50 * 3 + 30), 1);
    EXPECT_NEAR(View::frame(page->titleLabel()).bottom(), View::frame(page->detailLabel()).top() - 20, 1);
    EXPECT_NEAR(View::frame(page->imageView()).bottom(), View::frame(page->titleLabel()).top() - 20, 1);

    ASSERT_TRUE(test::tap(page->buttons()[2]));
    ASSERT_TRUE(test::tap(page->buttons()[0]));
    EXPECT_EQ(taps, (QList<qint64>{2, 0}));
    EXPECT_EQ(got, page);
    EXPECT_FALSE(page->buttons()[2]->isEnabled());
    EXPECT_EQ(nav->topViewController(), page);   // the page never closes itself
}

TEST_F(AlertWidgets, HealthAlertWithoutButtonsShowsPictureTitleAndText) {
    auto page = std::make_unique<HealthAlertViewController>();
    page->setTitleString("重度");
    page->view()->resize(375, 667);
    page->layoutIfNeeded();
    EXPECT_TRUE(page->buttons().isEmpty());
    EXPECT_EQ(page->titleLabel()->text(), "重度");
    EXPECT_EQ(page->detailLabel()->text(), "");
    EXPECT_EQ(page->view()->findChildren<platform::Button*>().size(), 0);
}

// ---- TableViewCell ------------------------------------------------------------------------------------

TEST_F(AlertWidgets, BaseCellDrawsWhiteTopAndGreyBottomLines) {
    for (int h : {44, 80}) {
        TableViewCell cell(platform::TableViewCellStyle::Subtitle, "cell");
        cell.setBackgroundColor(QColor(0, 0, 0));   // dark, so that the white line shows
        cell.resize(200, h);
        const QImage img = cell.grab().toImage();
        const double dpr = img.devicePixelRatio();
        EXPECT_EQ(img.pixelColor(100 * dpr, 0), QColor(Qt::white)) << h;
        // x = 2 lies within the 5 points that the white line leaves free, while x = 100 is the
        // middle of the cell.
        EXPECT_EQ(img.pixelColor(2 * dpr, 0), QColor(Qt::black)) << "5 points short of the sides";
        EXPECT_EQ(img.pixelColor(100 * dpr, img.height() - 1), kqtheme::lineGrey()) << h;
        EXPECT_EQ(img.pixelColor(1, img.height() - 1), kqtheme::lineGrey()) << "full width";
        EXPECT_EQ(img.pixelColor(100 * dpr, h * dpr / 2), QColor(Qt::black));
    }
}

// ---- KQAlertView ----------------------------------------------------------------------------------

TEST_F(AlertWidgets, StackedAlertsHideTheOneBelowAndBringItBack) {
    platform::Window* appWindow = platform::Window::keyWindow();
    int aTaps = 0, bTaps = 0;
    KQAlertView* a = KQAlertView::showOneButtonWithTitle("A", "first", 0, "知道了", [&] { ++aTaps; });
    auto& single = qJSingleTon::shareSingleTon();
    EXPECT_TRUE(single.isAlertWindowShown());
    EXPECT_TRUE(a->isAlertReady());
    EXPECT_EQ(single.oldKeyWindow(), appWindow);

    QPointer<KQAlertView> b = KQAlertView::showTwoButtonsWithTitle("B", "second", 1, "取消", {}, 0, "确定",
                                                                   [&] { ++bTaps; });
    EXPECT_EQ(single.alertStack(), (QList<KQAlertView*>{a, b}));
    EXPECT_NE(single.rootViewController, a->vc());   // its controller goes when B takes the window
    // Carries out pending deleteLater() deletions now instead of in a later event loop turn. A
    // itself lives on in the stack, without a controller.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(a->vc(), nullptr);
    EXPECT_TRUE(b->isAlertReady());
    EXPECT_EQ(b->alertButtons().at(0)->titleColor(), kqtheme::midText());
    EXPECT_EQ(b->alertButtons().at(1)->titleColor(), kqtheme::rgb(235, 97, 0));

    // The null placeholder only closes; A comes back.
    ASSERT_TRUE(test::tap(b->alertButtons().at(0)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(bTaps, 0);
    EXPECT_EQ(single.alertStack(), QList<KQAlertView*>{a});
    // This is a new controller, as A's first one was deleted above.
    EXPECT_NE(a->vc(), nullptr);
    EXPECT_TRUE(a->isAlertReady());

    // Cover taps do nothing on alerts made by the class methods.
    ASSERT_TRUE(test::tap(a->vc()->coverView()));
    EXPECT_EQ(single.alertStack().size(), 1);

    ASSERT_TRUE(test::tap(a->alertButtons().at(0)));
    EXPECT_EQ(aTaps, 1);
    // With the last alert gone the alert window is hidden, and the key window is again the one
    // noted at the start.
    EXPECT_TRUE(single.alertStack().isEmpty());
    EXPECT_FALSE(single.isAlertWindowShown());
    EXPECT_TRUE(single.backgroundWindow()->size().isEmpty());
    EXPECT_EQ(platform::Window::keyWindow(), appWindow);
}

TEST_F(AlertWidgets, StandardAlertLayoutByButtonCount) {
    kqtheme::setScreenSizeOverride({375, 667});
    // A title without a message: buttons 41 below the title, no line above them.
    KQAlertView* one = KQAlertView::showOneButtonWithTitle("提示", "", 5, "好", {});
    // The title ends at 35, so the button starts at 35 + 41 = 76; its height of 46 brings the
    // alert to 122.
    EXPECT_EQ(View::frame(one->alertButtons().at(0)), QRectF(0, 76, 312, 46));
    EXPECT_EQ(View::frame(one).height(), 122);
    EXPECT_EQ(one->findChildren<QWidget*>("line").size(), 0);
    one->dismissWithCompletion({});

    QList<qint64> picked;
    KQAlertView* three = KQAlertView::showMultipleButtonsWithTitle(
        "", "", [&](qint64 i) { picked << i; },
        {QVariantMap{{"1", "拍照"}}, QVariantMap{{"2", "相册"}}, QVariantMap{{"0", "取消"}}});
    // Without title and text the buttons still start at 41, so the height is 41 + 3 x 46 = 179.
    // The lines counted next are one fewer than the buttons.
    EXPECT_EQ(View::frame(three).size(), QSizeF(312, 41 + 46 * 3));
    EXPECT_EQ(three->findChildren<QWidget*>("line").size(), 2);
    ASSERT_TRUE(test::tap(three->alertButtons().at(2)));
    // The block gets the button's position, not the key of its map: the third entry has the key
    // "0", yet 2 is reported.
    EXPECT_EQ(picked, QList<qint64>{2});

    // Nothing at all: zero height.
    auto* empty = new KQAlertView;
    empty->setup();
    EXPECT_EQ(View::frame(empty).height(), 0);
    delete empty;
}

TEST_F(AlertWidgets, CustomAlertClosesOnCoverTapWhenAllowed) {
    auto* body = new QWidget;
    body->resize(250, 180);
    // The second argument lets a tap on the cover close the alert; alerts made by the class
    // methods ignore such taps.
    auto* alert = new KQAlertView(body, true);
    EXPECT_TRUE(alert->isCustomAlert());
    EXPECT_EQ(View::frame(alert).size(), QSizeF(250, 180));
    alert->show();
    EXPECT_EQ(body->parentWidget(), alert);
    ASSERT_TRUE(alert->vc());
    QTest::mouseClick(alert->vc()->coverView(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(qJSingleTon::shareSingleTon().alertStack().isEmpty());
}

TEST_F(AlertWidgets, AlertShownWhileTheOneBelowIsAppearingTakesOverAtOnce) {
    // With real animation A is still coming in when B is shown, as no event loop turn lies between
    // the two calls.
    platform::Animation::setInstant(false);
    KQAlertView* a = KQAlertView::showOneButtonWithTitle("A", "", 0, "好", {});
    EXPECT_FALSE(a->isAlertReady());
    KQAlertView* b = KQAlertView::showOneButtonWithTitle("B", "", 0, "好", {});
    EXPECT_NE(b->vc(), nullptr);   // shown over a new controller without waiting
    EXPECT_EQ(qJSingleTon::shareSingleTon().alertStack().size(), 2);
    ASSERT_TRUE(test::waitUntil([&] { return b->isAlertReady(); }));
    // Clicks that do not match the buttons call nothing and do not fail.
    b->setClicks({});
    // Pairs the one button with an empty click, so the direct alertBtnClick() below calls nothing
    // and just closes B, which brings A back.
    b->setClicks({KQAlertView::Click()});
    platform::Animation::setInstant(true);
    b->alertBtnClick(b->alertButtons().at(0));
    ASSERT_TRUE(test::waitUntil([&] { return a->isAlertReady(); }));
}

// ---- KQPopupBlurViewManager -------------------------------------------------------------------------

TEST_F(AlertWidgets, BlurStackPopsOnlyTheTopView) {
    auto& m = KQPopupBlurViewManager::sharedInstance();
    m.popView();   // an empty stack only hides the background
    EXPECT_TRUE(m.backgroundView()->isHidden());

    auto* first = new QWidget;
    first->resize(300, 200);
    QPointer<QWidget> second = new QWidget;
    second->resize(300, 100);
    m.pushView(first, 0.0);
    m.pushView(second, 10.0);
    EXPECT_EQ(m.viewArray(), (QList<QWidget*>{first, second}));
    // The second argument of pushView is the distance from the bottom edge, so y = 667 - (100 +
    // 10) = 557. Across, the view is centred: (375 - 300) / 2 = 37.5, rounded to 38.
    EXPECT_EQ(second->geometry(), QRect(38, 667 - 110, 300, 100));
    EXPECT_DOUBLE_EQ(m.backgroundView()->alpha(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return !m.backgroundView()->blurredImage().isNull(); }));

    m.popView();
    EXPECT_EQ(m.viewArray(), QList<QWidget*>{first});
    EXPECT_FALSE(m.backgroundView()->isHidden());
    // A popped view is deleted by the manager, but not on the spot: the QPointer is read only
    // after pending deletions have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    m.popView();
    EXPECT_TRUE(m.viewArray().isEmpty());
    EXPECT_TRUE(m.backgroundView()->isHidden());
}

TEST_F(AlertWidgets, BlurBackgroundTapPopsOnlyAfterATouchPopPush) {
    auto& m = KQPopupBlurViewManager::sharedInstance();
    auto* a = new QWidget;
    a->resize(200, 100);
    m.pushView(a, 0.0, true);
    EXPECT_TRUE(m.canTouchPop());
    QTest::mouseClick(m.backgroundButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(m.viewArray().isEmpty());

    auto* b = new QWidget;
    b->resize(200, 100);
    m.pushView(b, 0.0, true);
    auto* c = new QWidget;
    c->resize(200, 100);
    // The type of the second argument picks the overload: a double is the distance from the
    // bottom, a bool the animation switch. An int converts to either, so the literals 0.0 and
    // false matter.
    m.pushView(c, false);   // any later push switches tap-to-pop off; no animation, top at 100
    EXPECT_FALSE(m.canTouchPop());
    EXPECT_EQ(c->y(), 100);
    QTest::mouseClick(m.backgroundButton(), Qt::LeftButton, {}, QPoint(10, 10));
    // The latest push decides for the whole stack: b was pushed with true, yet the tap no longer
    // removes anything. popView() works regardless.
    EXPECT_EQ(m.viewArray().size(), 2);
    m.popView();
    m.popView();
    EXPECT_TRUE(m.viewArray().isEmpty());
}

} // namespace
