// The drop-down menu: states, rows, choosing, the dimmed area, and a show during the closing slide.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTest>

#include "platform/ui/screens/Animation.h"
#include "ui/pickers/DQDropdownView.h"
#include "ui/theme/KQTheme.h"

namespace {

// Stands in for the menu's owner. Choices are kept as a list and dismissals as a count, so a test
// can tell one kind of report from the other and notice a doubled call.
struct RecordingDropdownDelegate : DQDropdownViewDelegate {
    QList<qint64> selected;
    int dismissed = 0;
    void dropDownViewDidSelect(qint64 index) override { selected << index; }
    void dropDownDismiss() override { ++dismissed; }
};

class DropdownTest : public ::testing::Test {
protected:
    // With instant animations, a show or hide has reached its end state by the next line. The
    // theme's screen size and the host widget must agree, since the expected frames are worked out
    // from 375 by 667.
    void SetUp() override {
        platform::Animation::setInstant(true);
        kqtheme::setScreenSizeOverride({375, 667});
        screen.resize(375, 667);
        screen.show();   // taps travel through the window to the widget under them
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    void TearDown() override {
        platform::Animation::setInstant(true);
        kqtheme::setScreenSizeOverride({});
    }
    QWidget screen;
};

TEST_F(DropdownTest, OpensUnderTheStripAndIgnoresRepeatedShowOrHide) {
    DQDropdownView menu({"全部", "哮喘", "慢阻肺", "过敏", "其他"}, QRectF(0, 20, 375, 44), &screen);
    EXPECT_EQ(menu.currentState(), DQDropdownView::Closed);
    // The strip ends at 20 + 44 = 64, and the menu takes what is left of the screen: 667 - 64 =
    // 603.
    EXPECT_EQ(menu.geometry(), QRect(0, 64, 375, 603));
    menu.hide();   // closed: nothing happens
    EXPECT_EQ(menu.currentState(), DQDropdownView::Closed);
    menu.showInView(&screen);
    EXPECT_TRUE(menu.isOpen());
    // Five items at 44 points a row make 220.
    EXPECT_EQ(menu.menuContentView()->height(), 220);
    EXPECT_DOUBLE_EQ(menu.dimAlpha(), 0.5);
    menu.showInView(&screen);   // open: nothing happens
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(menu.selectIndex(), 0);   // the first item shows as selected
}

TEST_F(DropdownTest, RowTextComesFromStringsOrTheNameEntry) {
    EXPECT_EQ(DQDropdownView::textForItem(QString("A")), "A");
    EXPECT_EQ(DQDropdownView::textForItem(QVariantMap{{"name", "B"}}), "B");
    EXPECT_EQ(DQDropdownView::textForItem(QJsonObject{{"name", "C"}}), "C");
    EXPECT_EQ(DQDropdownView::textForItem(42), "");
}

TEST_F(DropdownTest, AChoiceReportsOnlyTheRowAndTheDimmedAreaOnlyDismisses) {
    DQDropdownView menu({"A", "B", "C"}, QRectF(0, 20, 375, 44), &screen);
    RecordingDropdownDelegate d;
    menu.setDelegate(&d);
    menu.showInView(&screen);
    KQOptionTable* list = menu.menuContentView();
    // The row's rectangle is in the list's coordinates, but the click goes to the content widget,
    // so the point is mapped from one to the other first.
    QTest::mouseClick(list->content(), Qt::LeftButton, {}, list->content()->mapFrom(list, list->rowRect(2).center()));
    EXPECT_EQ(d.selected, (QList<qint64>{2}));
    EXPECT_EQ(d.dismissed, 0);
    EXPECT_EQ(menu.selectIndex(), 2);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_TRUE(menu.isHidden());

    menu.showInView(&screen);
    // Three rows end at 3 * 44 = 132 in the menu's own coordinates, so y = 400 falls on the dimmed
    // area below them.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(100, 400));
    EXPECT_EQ(d.dismissed, 1);
    // Still the one choice from the first half: a dismissal must not add a selection.
    EXPECT_EQ(d.selected.size(), 1);
    EXPECT_EQ(menu.currentState(), DQDropdownView::Closed);
}

TEST_F(DropdownTest, AShowDuringTheClosingSlideStaysOpen) {
    // Real animations are needed here, because an instant hide would leave no closing slide to
    // interrupt. TearDown turns instant mode back on.
    platform::Animation::setInstant(false);
    DQDropdownView menu({"A", "B"}, QRectF(0, 20, 375, 44), &screen);
    menu.showInView(&screen);
    menu.hide();
    menu.showInView(&screen);
    // Waiting until no animation runs gives the interrupted slide time to finish. If its end still
    // closed or hid the menu, the checks below would catch it.
    QTRY_VERIFY_WITH_TIMEOUT(platform::Animation::runningCount() == 0, 3000);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_FALSE(menu.isHidden());
    EXPECT_EQ(menu.menuContentView()->height(), 88);
}

} // namespace
