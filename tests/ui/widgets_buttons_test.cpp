// Block buttons, the image-and-title button, bar button items and the bottom bars.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTest>
#include <QToolButton>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "support/UiHelpers.h"
#include "platform/ui/views/View.h"
#include "support/QtPrinters.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {

namespace View = platform::View;

// Clicks the buttons and bars with simulated mouse events and compares their frames with values
// worked out from the screen size. SetUp fixes that size at 375 x 667 before a test builds its
// widgets, since the bottom bar takes its frame from it, and TearDown lifts the override so that
// it does not leak into later tests. Where a block takes an argument, it is the button that was
// tapped. The tests that open screens in a window call resetUi themselves.
class ButtonWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Animation::setInstant(true);
        kqtheme::setScreenSizeOverride({375, 667});
    }
    void TearDown() override { kqtheme::setScreenSizeOverride({}); }
    static QPixmap square(int side) {
        QPixmap pm(side, side);
        pm.fill(Qt::red);
        return pm;
    }
};

TEST_F(ButtonWidgets, BlockButtonCallsItsBlockWithItself) {
    BlockButton b;
    b.resize(40, 40);
    QTest::mouseClick(&b, Qt::LeftButton);   // no block: nothing
    QList<platform::Button*> senders;
    b.setActionBlock([&](platform::Button* s) { senders << s; });
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(senders, QList<platform::Button*>{&b});
}

TEST_F(ButtonWidgets, ImageTitleButtonLaysOutByType) {
    for (qint64 type : {qint64(ImageTitleButton::ImageLeftOfTitle), qint64(ImageTitleButton::TitleLeftOfImage),
                        qint64(ImageTitleButton::ImageAboveTitle), qint64(1)}) {
        SCOPED_TRACE(type);
        ImageTitleButton b(type, ThemeFont::ThemeFont14(), "上一日", square(20), QRectF(0, 0, 100, 44));
        const QRectF i = View::frame(b.imageButton()), t = View::frame(b.titleButton());
        // Image and title are centred as a pair without their gap, then moved 5 left, and a gap of
        // 5 comes between them. With a title 40 wide, 50 - 60 / 2 - 5 = 15: the image spans 15 to
        // 35 and the title starts at 40.
        const double iw = i.width(), tw = t.width(), start = 50 - (iw + tw) / 2 - 5;
        ASSERT_EQ(iw, 20);
        switch (type) {
        case ImageTitleButton::ImageLeftOfTitle:
            EXPECT_NEAR(i.x(), start, 0.5);
            EXPECT_NEAR(t.x(), i.right() + 5, 0.5);
            break;
        case ImageTitleButton::TitleLeftOfImage:
            EXPECT_NEAR(t.x(), start, 0.5);
            EXPECT_NEAR(i.x(), t.right() + 5, 0.5);
            break;
        case ImageTitleButton::ImageAboveTitle:
            EXPECT_NEAR(i.center().x(), 50, 0.5);
            EXPECT_NEAR(t.y(), i.bottom(), 0.5);   // no gap
            break;
        default:   // any other type leaves the parts at the origin
            EXPECT_EQ(i.topLeft(), QPointF(0, 0));
            EXPECT_EQ(t.topLeft(), QPointF(0, 0));
        }
    }
}

TEST_F(ButtonWidgets, ImageTitleButtonSizeToFitAndTapsAnywhere) {
    ImageTitleButton b(ImageTitleButton::ImageLeftOfTitle, ThemeFont::ThemeFont14(), "北京", square(20),
                       QRectF(10, 0, 200, 44));
    const double iw = View::frame(b.imageButton()).width(), tw = View::frame(b.titleButton()).width();
    b.sizeToFitImageTitleButton();
    // Only 2 points are added to the two widths, although the gap is 5. By the start formula of
    // the test above, the image then begins at (iw + tw + 2) / 2 - (iw + tw) / 2 - 5 = 1 - 5 = -4.
    EXPECT_NEAR(View::frame(&b).width(), iw + tw + 2, 0.5);
    EXPECT_EQ(View::frame(&b).x(), 10);
    // The pair with its 5-point gap is wider than the button: it starts 4 points left of it.
    EXPECT_NEAR(View::frame(b.imageButton()).x(), -4, 0.5);

    QList<QWidget*> senders;
    b.setActionBlock([&](QWidget* s) { senders << s; });
    QTest::mouseClick(b.titleButton(), Qt::LeftButton);
    QTest::mouseClick(b.imageButton(), Qt::LeftButton);
    // The block is given the part that was clicked, not the ImageTitleButton around it.
    EXPECT_EQ(senders, (QList<QWidget*>{b.titleButton(), b.imageButton()}));

    b.transformMakeRotation(M_PI);
    b.transformMakeRotation(0);   // absolute, not added
    EXPECT_DOUBLE_EQ(b.rotation(), 0);
}

TEST_F(ButtonWidgets, TitleBarButtonEnablesAndDisables) {
    int taps = 0;
    KQTitleBarButtonItem item([&] { ++taps; }, "完成");
    EXPECT_EQ(View::frame(item.button()).y(), 5);
    EXPECT_EQ(View::frame(item.button()).height(), 30);
    item.setBarButtonNotEnabled();
    EXPECT_DOUBLE_EQ(item.titleAlpha(), 0.4);
    QTest::mouseClick(item.button(), Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    item.setBarButtonEnabled();
    EXPECT_DOUBLE_EQ(item.titleAlpha(), 1);
    QTest::mouseClick(item.button(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    KQTitleBarButtonItem wide({}, QString(30, QChar(0x5B8C)));
    EXPECT_GT(View::frame(wide.button()).width(), 200);   // nothing limits the width
}

// Text in the bar keeps 15 points from the window's edges, as the bar's own text items do.
TEST_F(ButtonWidgets, TitleBarTextKeepsItsMarginFromTheWindowEdges) {
    auto* screen = new platform::ViewController();
    screen->navigationItem()->setLeftBarButtonItem(new KQTitleBarButtonItem({}, "取消", screen));
    screen->navigationItem()->setRightBarButtonItem(new KQTitleBarButtonItem({}, "提交", screen));
    platform::NavigationController* nav = test::openInNavigation(screen);
    QWidget* bar = nav->navigationBar();
    const int W = bar->width();
    QList<platform::Button*> texts;
    // Only visible buttons count, as a hidden one has no place in the bar to measure.
    for (auto* b : bar->findChildren<platform::Button*>(QStringLiteral("KQTitleBarButtonItem")))
        if (b->isVisible()) texts << b;
    ASSERT_EQ(texts.size(), 2);
    for (platform::Button* b : texts) {
        const QRect at(b->mapTo(bar, QPoint(0, 0)), b->size());
        const double textWidth = QFontMetricsF(b->titleFont()).horizontalAdvance(b->title());
        // QRect::right() is left + width - 1, so 1 is added to get the true edge. A button from
        // 315 to 375 with a right inset of 15 ends its text at 374 + 1 - 15 = 360, just within W -
        // 15 for a bar 375 wide.
        const double textLeft = at.right() + 1 - b->contentEdgeInsets().right - textWidth;   // aligned right
        const double textRight = at.right() + 1 - b->contentEdgeInsets().right;
        EXPECT_GE(textLeft, 15) << qPrintable(b->title());
        EXPECT_LE(textRight, W - 15) << qPrintable(b->title());
    }
    auto* plain = new platform::BarButtonItem("保存", [] {});
    screen->navigationItem()->setRightBarButtonItem(plain);
    auto* save = test::findWidget<QToolButton>(bar, "保存");
    ASSERT_NE(save, nullptr);
    const QRect at(save->mapTo(bar, QPoint(0, 0)), save->size());
    const int textWidth = save->fontMetrics().horizontalAdvance(save->text());
    // This item is a QToolButton with its text in the middle, so the text ends at the centre plus
    // half its width.
    EXPECT_LE(at.center().x() + textWidth / 2, W - 15) << "the bar's own text item";
    // The fixture's TearDown only lifts the size override, so the window is cleared here.
    test::resetUi();
}

TEST_F(ButtonWidgets, BottomBarDisabledButtonIgnoresTapsAndTwoButtonFormKeepsTheBlock) {
    BottomButtonView bar("选择该医生");
    // The height is 43 x 375 / 320 = 50.390625; in whole points the bar starts at 617 and is 50
    // high.
    EXPECT_EQ(View::frame(&bar), QRectF(0, 667 - 50.390625, 375, 50.390625).toRect());
    int main = 0, right = 0;
    bar.setBlock([&](platform::Button*) { ++main; });
    bar.disEnabledButton();
    EXPECT_DOUBLE_EQ(bar.buttonAlpha(), 0.3);
    EXPECT_FALSE(bar.customButton()->isHidden());
    QTest::mouseClick(bar.customButton(), Qt::LeftButton);
    EXPECT_EQ(main, 0);
    bar.enabledButton();
    QTest::mouseClick(bar.customButton(), Qt::LeftButton);
    EXPECT_EQ(main, 1);

    platform::Button* first = bar.customButton();
    bar.setLeftTitle("问医生", "优质就医", kqtheme::appGreen(), Qt::red);
    // The two-button form reuses the single button as its left half and keeps its block, so the
    // click below raises main from 1 to 2 without another setBlock().
    EXPECT_EQ(bar.customButton(), first);
    EXPECT_EQ(View::frame(first).width(), qRound(375 * 0.5));
    bar.setRightBlock([&](platform::Button*) { ++right; });
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::mouseClick(bar.rightButton(), Qt::LeftButton);
    EXPECT_EQ(main, 2);
    EXPECT_EQ(right, 1);
    bar.setTitleString("再问");
    EXPECT_EQ(first->title(), "再问");
    EXPECT_EQ(bar.rightButton()->title(), "优质就医");

    EXPECT_DOUBLE_EQ(HealthBottomButtonView::viewHeight(), 50.390625);
    kqtheme::setScreenSizeOverride({320, 568});
    // Worked out from the override in force, with no bar rebuilt: at a width of 320 the scale is 1
    // and the height 43.
    EXPECT_DOUBLE_EQ(HealthBottomButtonView::viewHeight(), 43);
}

} // namespace

// A pushed screen with the house back button that may trim its stack before a swipe back.
class SwipeDecidingScreen : public platform::ViewController, public platform::InteractivePopDelegate {
public:
    // The answer given to a swipe; asked counts the requests, which have to come to one for each
    // swipe.
    bool allow = true;
    bool trimBelow = false;
    int asked = 0;
    void viewDidLoad() override {
        platform::ViewController::viewDidLoad();
        // Made when the view loads, because the button registers the screen as the pop delegate of
        // its stack and sets nothing for a screen in no stack. The block looks up
        // navigationController() at the tap, so it uses the stack the screen is in then.
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([this] { navigationController()->popViewControllerAnimated(false); }, this, this));
    }
    bool interactivePopShouldBegin(platform::NavigationController& nav) override {
        ++asked;
        if (trimBelow) {
            // Removing index 1 until two are left keeps the root and the top screen: [root, x,
            // this] becomes [root, this]. The new stack is set before the answer is returned, so
            // the swipe already goes back to the root.
            QList<platform::ViewController*> stack = nav.viewControllers();
            while (stack.size() > 2) stack.removeAt(1);
            nav.setViewControllers(stack, false);
        }
        return allow;
    }
};

TEST_F(ButtonWidgets, BackButtonMakesItsScreenDecideTheSwipeBack) {
    test::resetUi();
    auto* root = new platform::ViewController();
    auto* nav = test::openInNavigation(root);
    // Presses 5 points from the left edge and lets go 200 further right. No move event is sent
    // between, so the release position alone has to tell the distance.
    auto swipe = [](platform::ViewController* top) {
        QTest::mousePress(top->view(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
        QTest::mouseRelease(top->view(), Qt::LeftButton, Qt::NoModifier, QPoint(205, 310));
    };

    // The screen refuses: the swipe leaves it on top.
    auto* screen = new SwipeDecidingScreen();
    screen->allow = false;
    nav->pushViewController(screen, false);
    ASSERT_TRUE(dynamic_cast<KQBackBarButton*>(screen->navigationItem()->leftBarButtonItem()));
    EXPECT_EQ(nav->interactivePopDelegate(), screen);
    swipe(screen);
    EXPECT_EQ(screen->asked, 1);
    EXPECT_EQ(nav->topViewController(), screen);

    // It trims the screens between the root and itself, then lets the swipe go back to the root.
    nav->popToRootViewControllerAnimated(false);
    nav->pushViewController(new platform::ViewController(), false);
    auto* trimming = new SwipeDecidingScreen();
    trimming->trimBelow = true;
    nav->pushViewController(trimming, false);
    ASSERT_EQ(nav->viewControllers().size(), 3);
    swipe(trimming);
    EXPECT_EQ(trimming->asked, 1);
    // Without the trimming the swipe would uncover the plain screen and leave two screens on the
    // stack.
    EXPECT_EQ(nav->viewControllers(), QList<platform::ViewController*>{root});

    // A back button made for a screen in no stack sets nothing and still calls its block.
    int taps = 0;
    platform::ViewController loose;
    KQBackBarButton item([&taps] { ++taps; }, &loose);
    QTest::mouseClick(item.button(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    test::resetUi();
}
