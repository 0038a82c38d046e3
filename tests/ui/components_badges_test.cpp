// Badges: texts, sizes, aggregation and tab anchors.
#include <gtest/gtest.h>


#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/AppFixture.h"
#include "support/UiHelpers.h"
#include "ui/badges/KQBadgeView.h"

namespace {

// Checks what badges display, how they are measured, how a container adds up the badges inside it,
// and where tab badges sit. Three small builders make the models, and the tests attach them
// through the UIView and UITabBar functions, then read back the label, bubble, dot or anchors. A
// view keeps its badge parts between calls, so several checks show one badge after another on the
// same view. Container totals are updated later, so those checks wait.
KQBadgeModelPtr number(qint64 n) {
    auto m = KQBadgeModel::badgeModelWithType(KQBadgeModel::Number);
    m->badgeNumber = n;
    return m;
}
KQBadgeModelPtr text(const QString& t) {
    auto m = KQBadgeModel::badgeModelWithType(KQBadgeModel::Text);
    m->badgeValue = t;
    return m;
}
KQBadgeModelPtr dot() { return KQBadgeModel::badgeModelWithType(KQBadgeModel::Dot); }

class BadgeTest : public AppTest {};

TEST_F(BadgeTest, TextsAndBubbleSizes) {
    QWidget view;
    view.resize(40, 40);
    struct Case { KQBadgeModelPtr model; QString shown; };
    for (const Case& c : {Case{number(1), "1"}, Case{number(99), "99"}, Case{number(100), "99+"},
                          Case{number(12345), "99+"}, Case{text("新"), "新"}, Case{text("NEW"), "NEW"}}) {
        SCOPED_TRACE(c.shown.toStdString());
        UIView::kq_showWithBadgeModel(&view, c.model);
        platform::Label* label = UIView::kq_badgeLabel(&view);
        platform::ImageView* bubble = UIView::kq_badgeValueView(&view);
        ASSERT_TRUE(label && bubble);
        EXPECT_EQ(label->text(), c.shown);
        EXPECT_FALSE(bubble->isHidden());
        const QSize fit = label->sizeHint();
        const QRectF f = platform::View::frame(bubble);
        // A single character gets a round bubble: the larger side of the text plus 4, at least 18.
        // A 9 by 15 text gives 19 by 19. Longer texts get 6 on each dimension, so 20 by 13 gives
        // 26 by 19.
        if (c.shown.size() < 2) {
            EXPECT_EQ(f.width(), f.height());
            EXPECT_EQ(f.width(), std::max(18.0, double(std::max(fit.width(), fit.height()) + 4)));
        } else {
            EXPECT_EQ(f.width(), std::max(18, fit.width() + 6));
            EXPECT_EQ(f.height(), std::max(18, fit.height() + 6));
        }
        EXPECT_GE(f.height(), 18);
        // Centred on the view's top-right corner.
        EXPECT_NEAR(f.center().x(), 40, 1);
        EXPECT_NEAR(f.center().y(), 0, 1);
    }
}

TEST_F(BadgeTest, EmptyBadgesRemoveTheModelAndSameObjectDoesNotRedraw) {
    QWidget view;
    view.resize(40, 40);
    // Zero, negative and empty text each count as no badge. A 5 is shown first every time, so
    // there is something to take away.
    for (auto m : {number(0), number(-3), text("")}) {
        UIView::kq_showWithBadgeModel(&view, number(5));
        ASSERT_FALSE(UIView::kq_badgeValueView(&view)->isHidden());
        UIView::kq_showWithBadgeModel(&view, m);
        EXPECT_EQ(UIView::kq_badgeModel(&view), nullptr);
        EXPECT_TRUE(UIView::kq_badgeValueView(&view)->isHidden());
    }
    auto m = number(3);
    UIView::kq_showWithBadgeModel(&view, m);
    // The model is changed in place and handed over again. The same object is taken as already
    // shown, so the label stays at 3; a new number needs a new model object.
    m->badgeNumber = 50;
    UIView::kq_showWithBadgeModel(&view, m);
    EXPECT_EQ(UIView::kq_badgeLabel(&view)->text(), "3");

    // A dot replaces the bubble and the reverse; both stay attached.
    UIView::kq_showWithBadgeModel(&view, dot());
    auto* point = UIView::kq_badgePointView(&view);
    ASSERT_NE(point, nullptr);
    EXPECT_FALSE(point->isHidden());
    EXPECT_TRUE(UIView::kq_badgeValueView(&view)->isHidden());
    EXPECT_EQ(platform::View::frame(point).size(), QSizeF(12, 12));
    UIView::kq_showWithBadgeModel(&view, number(2));
    EXPECT_TRUE(point->isHidden());
    EXPECT_EQ(point->parentWidget(), &view);
    EXPECT_FALSE(UIView::kq_badgeValueView(&view)->isHidden());
}

TEST_F(BadgeTest, AggregationAndContainers) {
    using UIView::kq_badgeModelWithBadgeModelList;
    EXPECT_EQ(kq_badgeModelWithBadgeModelList({}), nullptr);
    auto t = text("hi");
    // A single model comes back as the same object, not a copy, which the last check of this test
    // relies on.
    EXPECT_EQ(kq_badgeModelWithBadgeModelList({t}), t);
    // A dot adds nothing to a sum: 3 and a dot stay 3, and the result is a number.
    auto sum = kq_badgeModelWithBadgeModelList({number(3), dot()});
    EXPECT_EQ(sum->badgeViewType, KQBadgeModel::Number);
    EXPECT_EQ(sum->badgeNumber, 3);
    EXPECT_EQ(kq_badgeModelWithBadgeModelList({dot(), dot()})->badgeViewType, KQBadgeModel::Dot);

    // A container follows the badges inside it, one loop turn later; the walk stops at views that
    // carry a badge of their own.
    QWidget root;
    auto* box = new QWidget(&root);
    auto* a = new QWidget(box);
    // The second badge sits one level deeper, inside a plain widget, so the walk has to pass
    // through views without a badge.
    auto* b = new QWidget(new QWidget(box));
    auto* inner = new QWidget(a);
    UIView::kq_showWithBadgeModel(inner, number(100));   // hidden below a, which has its own
    UIView::kq_observeBadgeChange(box);
    UIView::kq_showWithBadgeModel(a, number(2));
    UIView::kq_showWithBadgeModel(b, number(5));
    // 2 from a plus 5 from b gives 7. Counting the badge hidden below a as well would give 107.
    ASSERT_TRUE(test::waitUntil([&] {
        auto m = UIView::kq_badgeModel(box);
        return m && m->badgeNumber == 7;
    }));
    EXPECT_EQ(UIView::kq_badgeLabel(box)->text(), "7");
    // With b cleared, a is the only badge left, so the container ends up holding a's own model
    // object.
    UIView::kq_showWithBadgeModel(b, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return UIView::kq_badgeModel(box) == UIView::kq_badgeModel(a); }));
}

TEST_F(BadgeTest, TabBarAnchors) {
    platform::TabBarController tabs;
    QList<platform::ViewController*> screens{new platform::ViewController, new platform::ViewController,
                                              new platform::ViewController};
    tabs.setViewControllers(screens);
    platform::TabBar* bar = tabs.tabBar();
    bar->resize(300, 50);
    // Indexes run from 0 to 2 for three screens. The refused index also creates no anchors, while
    // the next valid one creates them for all three tabs.
    UITabBar::kq_showWithBadgeModel(bar, number(1), 3);   // past the last item: nothing
    EXPECT_TRUE(UITabBar::kq_tabBarItemList(bar).isEmpty());
    UITabBar::kq_showWithBadgeModel(bar, number(4), 1);
    const auto anchors = UITabBar::kq_tabBarItemList(bar);
    ASSERT_EQ(anchors.size(), 3);
    // An offset of (0, 0) becomes (14, 14).
    EXPECT_EQ(UITabBar::valueForUndefinedKey(bar, "kq_badgeOffset").toPointF(), QPointF(14, 14));
    // Each tab is 300 / 3 = 100 wide. The middle of tab 1 is at x 150 and y 25; the offset moves
    // right and up, giving (164, 11).
    EXPECT_EQ(platform::View::frame(anchors[1]).topLeft(), QPointF(50 + 100 + 14, 25 - 14));
    EXPECT_EQ(UIView::kq_badgeLabel(anchors[1])->text(), "4");
    // A new offset moves the existing anchors at once, including that of tab 2, which has no
    // badge: (254, 23).
    UITabBar::kq_setItemBadgeOffset(bar, QPointF(4, 2));
    EXPECT_EQ(platform::View::frame(anchors[2]).topLeft(), QPointF(50 + 200 + 4, 25 - 2));
}

} // namespace
