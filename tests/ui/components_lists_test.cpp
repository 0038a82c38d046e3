// The base paged list screen: paging through refresh and load more (with the page number moving
// only when a page arrived), the footer rule, pull-to-refresh and the automatic footer, the empty
// view and the placeholder row; the tree nodes of the history screens.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/AppFixture.h"
#include "support/UiFixture.h"
#include "support/UiHelpers.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/NoDataTableViewCell.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/lists/ViewNode.h"

using platform::RefreshState;
using PagedRows = PagedList<QVariant>;

namespace {

// A list screen as the app's list screens are written: pages of 20, replace on page 1, append
// after, a failure ends the offer of more pages. Replies are answered by the test.
class PagedListScreen : public CommonTableViewController {
public:
    struct Pending {
        int page;
        std::function<void(std::optional<int> rows)> answer;
    };
    PagedListScreen(bool header = true, bool footer = true) : CommonTableViewController(header, footer) {
        paging.setFetch([this](int page, PagedRows::Reply reply) {
            requested.push_back(page);
            pending.push_back({page, [reply, page](std::optional<int> rows) {
                                   if (!rows) return reply(std::nullopt);
                                   ListPage<QVariant> got;
                                   for (int i = 0; i < *rows; ++i) got.rows.append(QStringLiteral("p%1-%2").arg(page).arg(i));
                                   reply(got);
                               }});
        });
        paging.setApplied([this](PagedRows::Outcome outcome, int, int) {
            setTableArray(paging.rows());
            setHasMoreData(outcome != PagedRows::Outcome::Failed && paging.hasMore());
            endRefreshing();
            tableView()->reloadData();
        });
    }
    PagedRows paging;
    std::vector<int> requested;
    std::vector<Pending> pending;

    void refreshHeader() override { paging.refresh(); }
    void refreshFooter() override { paging.loadMore(); }

    // Answers the oldest outstanding request.
    void answer(std::optional<int> rows) {
        ASSERT_FALSE(pending.empty());
        auto p = pending.front();
        pending.erase(pending.begin());
        p.answer(rows);
    }
    platform::TableViewCell* cellForRow(platform::TableView& t, platform::IndexPath ip) override {
        auto* c = t.dequeueReusableCell(QStringLiteral("row"));
        if (!c) c = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("row"));
        c->textLabel()->setText(tableArray().value(ip.row).toString());
        return c;
    }
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 44; }
};

class ListTest : public UiAppTest {
protected:
    PagedListScreen* open(bool header = true, bool footer = true) {
        auto* s = new PagedListScreen(header, footer);
        test::openInNavigation(s);
        s->view();
        return s;
    }
};

TEST_F(ListTest, DefaultsOfTheBaseScreen) {
    PagedListScreen* s = open();
    EXPECT_EQ(s->noDataString(), QStringLiteral("无数据"));
    EXPECT_TRUE(s->hasMoreData());
    EXPECT_TRUE(s->tableArray().isEmpty());
    // The footer starts hidden even though hasMoreData is YES.
    ASSERT_NE(s->refreshFooterView(), nullptr);
    EXPECT_TRUE(s->refreshFooterView()->isFooterHidden());
    ASSERT_NE(s->refreshHeaderView(), nullptr);
    // The base answers one section, a row per object, and (unless overridden) height 0 and no cell.
    CommonTableViewController base(false, false);
    base.view();
    base.tableArray() = {1, 2, 3};
    EXPECT_EQ(base.numberOfSections(*base.tableView()), 1);
    EXPECT_EQ(base.numberOfRowsInSection(*base.tableView(), 0), 3);
    EXPECT_EQ(base.heightForRow(*base.tableView(), {0, 0}), 0);
    EXPECT_EQ(base.cellForRow(*base.tableView(), {0, 0}), nullptr);
    EXPECT_EQ(base.refreshFooterView(), nullptr);
    EXPECT_EQ(base.refreshHeaderView(), nullptr);
    // Nothing in the base shows the no-data text.
    EXPECT_FALSE(test::visibleTexts(s->view()).contains(QStringLiteral("无数据")));
}

TEST_F(ListTest, PagingThroughRefreshLoadMoreEndAndFailure) {
    PagedListScreen* s = open();
    auto* footer = s->refreshFooterView();

    s->refreshHeaderView()->beginRefreshing();
    EXPECT_TRUE(s->refreshHeaderView()->isRefreshing());
    s->answer(20);
    EXPECT_EQ(s->tableArray().size(), 20);
    EXPECT_FALSE(s->refreshHeaderView()->isRefreshing());
    EXPECT_FALSE(footer->isFooterHidden());
    EXPECT_EQ(footer->state(), RefreshState::Idle);

    // Load more: page 2 is appended.
    footer->beginRefreshing();
    EXPECT_EQ(footer->stateText(), platform::RefreshFooter::refreshingText());
    s->answer(20);
    EXPECT_EQ(s->tableArray().size(), 40);
    EXPECT_EQ(s->paging.pageNo(), 2);

    // A failed "load more" ends the offer and leaves the page number where it was.
    footer->beginRefreshing();
    s->answer(std::nullopt);
    EXPECT_EQ(s->paging.pageNo(), 2);
    EXPECT_FALSE(s->hasMoreData());
    EXPECT_TRUE(footer->isFooterHidden());
    EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
    EXPECT_EQ(s->tableArray().size(), 40);   // the rows stay

    // When more is offered again, the next pull asks for the page that failed, not the one after.
    s->setHasMoreData(true);
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    footer->beginRefreshing();
    s->answer(5);   // a short page: the end of the data
    EXPECT_EQ((std::vector<int>{1, 2, 3, 3}), s->requested);
    EXPECT_EQ(s->tableArray().size(), 45);
    EXPECT_FALSE(s->hasMoreData());
    EXPECT_TRUE(footer->isFooterHidden());
    footer->beginRefreshing();   // a hidden footer does not start
    EXPECT_EQ(s->requested.size(), 4u);

    // Refresh starts again at page 1 and replaces the rows.
    s->refreshHeaderView()->beginRefreshing();
    s->answer(20);
    EXPECT_EQ(s->tableArray().size(), 20);
    EXPECT_EQ(s->paging.pageNo(), 1);
    EXPECT_FALSE(footer->isFooterHidden());
}

TEST_F(ListTest, ALateReplyOfAnAbandonedRequestIsDropped) {
    PagedListScreen* s = open();
    s->refreshHeaderView()->beginRefreshing();
    s->answer(20);
    s->refreshFooterView()->beginRefreshing();   // asks page 2
    s->refreshHeaderView()->beginRefreshing();   // the user pulls: page 1 now
    s->answer(20);                               // page 2 arrives late: dropped
    EXPECT_EQ(s->tableArray().size(), 20);
    EXPECT_EQ(s->paging.pageNo(), 1);
    s->answer(20);
    EXPECT_EQ(s->tableArray().size(), 20);
    EXPECT_EQ(s->paging.pageNo(), 1);
}

TEST_F(ListTest, FooterRule) {
    PagedListScreen* s = open();
    auto* footer = s->refreshFooterView();
    // NO on an empty list: hidden, state unchanged.
    s->setHasMoreData(false);
    EXPECT_TRUE(footer->isFooterHidden());
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    // NO with rows: no-more-data, then hidden; YES brings it back idle.
    s->tableArray() = {1};
    s->setHasMoreData(false);
    EXPECT_TRUE(footer->isFooterHidden());
    EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
    EXPECT_EQ(footer->stateText(), platform::RefreshFooter::noMoreDataText());
    s->setHasMoreData(true);
    EXPECT_FALSE(footer->isFooterHidden());
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    EXPECT_TRUE(footer->isVisible());

    // Without a footer the value is only stored.
    PagedListScreen noFooter(false, false);
    noFooter.view();
    noFooter.setHasMoreData(false);
    EXPECT_FALSE(noFooter.hasMoreData());
    EXPECT_EQ(noFooter.tableView()->findChild<platform::RefreshFooter*>(), nullptr);
}

TEST_F(ListTest, PullingDownRefreshesAndReachingTheEndLoadsMore) {
    PagedListScreen* s = open();
    platform::TableView* table = s->tableView();
    ASSERT_TRUE(test::waitUntil([&] { return table->height() > 300; }));
    // The list may already sit below a navigation bar: the header adds its own height to that.
    const double base = table->contentInset().top;

    // A short pull springs back without refreshing.
    const QPoint start(100, 100);
    QTest::mousePress(table, Qt::LeftButton, {}, start);
    for (int dy = 5; dy <= 30; dy += 5) QTest::mouseMove(table, start + QPoint(0, dy));
    EXPECT_EQ(s->refreshHeaderView()->stateText(), platform::RefreshHeader::idleText());
    QTest::mouseRelease(table, Qt::LeftButton, {}, start + QPoint(0, 30));
    test::processEvents();
    EXPECT_TRUE(s->requested.empty());

    // A long pull shows "release to refresh" and starts the refresh when let go.
    QTest::mousePress(table, Qt::LeftButton, {}, start);
    for (int dy = 10; dy <= 120; dy += 10) QTest::mouseMove(table, start + QPoint(0, dy));
    EXPECT_EQ(s->refreshHeaderView()->stateText(), platform::RefreshHeader::pullingText());
    QTest::mouseRelease(table, Qt::LeftButton, {}, start + QPoint(0, 120));
    ASSERT_TRUE(test::waitUntil([&] { return !s->requested.empty(); }));
    EXPECT_EQ(s->requested.front(), 1);
    EXPECT_EQ(s->refreshHeaderView()->stateText(), platform::RefreshHeader::refreshingText());
    ASSERT_TRUE(test::waitUntil([&] { return table->contentOffset().y() == -(base + platform::RefreshHeader::kHeight); }));
    s->answer(20);
    ASSERT_TRUE(test::waitUntil([&] { return table->contentOffset().y() == -base; }));
    EXPECT_EQ(table->contentInset().top, base);

    // Scrolling the end of the list into view starts "load more" by itself.
    table->setContentOffset(table->maximumContentOffset());
    ASSERT_EQ(s->requested.size(), 2u);
    EXPECT_EQ(s->requested.back(), 2);
    EXPECT_TRUE(s->refreshFooterView()->isRefreshing());
}

TEST_F(ListTest, EndingARefreshWhileTheHeaderScrollsInBringsTheListBackToRest) {
    PagedListScreen* s = open();
    platform::TableView* table = s->tableView();
    platform::RefreshHeader* header = s->refreshHeaderView();
    ASSERT_TRUE(test::waitUntil([&] { return table->height() > 300; }));
    const double base = table->contentInset().top;   // the navigation bar's height
    EXPECT_EQ(base, 64);
    // Real timing: the scroll that shows the header is still running when the refresh ends.
    platform::Animation::setInstant(false);

    enum class End { AtOnce, HalfWay, AfterTheScroll };
    for (End when : {End::AtOnce, End::HalfWay, End::AfterTheScroll}) {
        SCOPED_TRACE(int(when));
        header->beginRefreshing();
        EXPECT_EQ(table->contentInset().top, base + platform::RefreshHeader::kHeight);
        if (when == End::HalfWay) {
            ASSERT_TRUE(test::waitUntil([&] { return table->contentOffset().y() < -base - 5; }));
        } else if (when == End::AfterTheScroll) {
            ASSERT_TRUE(test::waitUntil([&] { return !table->isScrollAnimating(); }));
        }
        header->endRefreshing();
        ASSERT_TRUE(test::waitUntil([&] { return !table->isScrollAnimating(); }));
        EXPECT_EQ(table->contentOffset().y(), -base);
        EXPECT_EQ(table->contentInset().top, base);
        EXPECT_EQ(header->stateText(), platform::RefreshHeader::idleText());
    }
}

TEST_F(ListTest, InsetAddedByTheNavigationBarDuringARefreshStays) {
    // The screen starts refreshing before it is put under the navigation bar.
    auto* s = new PagedListScreen();
    s->view();
    s->refreshHeaderView()->beginRefreshing();
    test::openInNavigation(s);
    platform::TableView* table = s->tableView();
    ASSERT_TRUE(test::waitUntil([&] { return table->height() > 300 && !table->isScrollAnimating(); }));
    EXPECT_EQ(table->contentInset().top, 64 + platform::RefreshHeader::kHeight);
    s->refreshHeaderView()->endRefreshing();
    ASSERT_TRUE(test::waitUntil([&] { return !table->isScrollAnimating(); }));
    EXPECT_EQ(table->contentInset().top, 64);
    EXPECT_EQ(table->contentOffset().y(), -64);
}

TEST_F(ListTest, EmptyViewShowsPictureAndOptionalText) {
    PagedListScreen* s = open();
    platform::TableView* table = s->tableView();
    struct Case { bool withText; QString text; bool label; };
    for (const Case& c : {Case{false, {}, false}, Case{true, QString(), false}, Case{true, QStringLiteral("暂无记录"), true}}) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.withText) UITableView::showEmptyView(table, true, c.text);
        else UITableView::showEmptyView(table, true);
        // Built on a later turn of the main queue.
        ASSERT_TRUE(test::waitUntil([&] {
            return table->tableFooterView() && table->tableFooterView()->objectName() == "tableEmptyView";
        }));
        QWidget* empty = table->tableFooterView();
        EXPECT_EQ(empty->height(), 350);
        auto* label = empty->findChild<platform::Label*>("tableEmptyLabel");
        EXPECT_EQ(label != nullptr, c.label);
        if (label) {
            EXPECT_EQ(label->text(), c.text);
        }
        ASSERT_NE(empty->findChild<platform::ImageView*>("tableEmptyImage"), nullptr);
        UITableView::showEmptyView(table, false);
        // Back to the plain footer of KQUtils::processTableView.
        ASSERT_TRUE(test::waitUntil([&] {
            return table->tableFooterView() && table->tableFooterView()->objectName() == "kq_emptyFooter";
        }));
        EXPECT_EQ(table->tableFooterView()->height(), 0);
        EXPECT_EQ(table->separatorInset(), platform::EdgeInsets());
    }
}

TEST_F(ListTest, PlaceholderRowIsTallAndSwallowsTaps) {
    EXPECT_EQ(NoDataTableViewCell::cellHeight(), 280);
    struct OneRow : platform::TableViewDataSource, platform::TableViewDelegate {
        int selected = 0;
        int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
        platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override {
            return new NoDataTableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NoDataTableViewCell"));
        }
        double heightForRow(platform::TableView&, platform::IndexPath) override { return NoDataTableViewCell::cellHeight(); }
        void didSelectRow(platform::TableView&, platform::IndexPath) override { ++selected; }
    } rows;
    platform::TableView table;
    table.resize(320, 500);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    table.reloadData();
    table.layoutIfNeeded();
    auto* cell = qobject_cast<NoDataTableViewCell*>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->height(), 280);
    EXPECT_TRUE(test::tap(cell->coverButton()));
    EXPECT_EQ(rows.selected, 0);
}

TEST(ViewNodeTest, TreeBuildingExpansionAndFlattening) {
    // Records: (year, date, id) in server order.
    QVariantList records;
    for (auto r : {QStringList{"2024", "2024-05-02", "a"}, QStringList{"2024", "2024-05-01", "b"},
                   QStringList{"2023", "2023-12-30", "c"}, QStringList{"2024", "2024-05-02", "d"}})
        records.append(r);
    auto roots = buildYearDateTree(
        records, [](const QVariant& v) { return v.toStringList()[0]; }, [](const QVariant& v) { return v.toStringList()[1]; },
        [](const QString& date) { return QVariant(date); }, [](const QVariant& v) { return QVariant(v.toStringList()[2]); });
    auto names = [](const std::vector<std::shared_ptr<ViewNode>>& flat) {
        QStringList out;
        for (auto& n : flat)
            out << (n->nodeLevel == 0 ? n->nodeData.value<LEVEL0_Model>().name : n->nodeData.toString());
        return out;
    };
    EXPECT_EQ(names(ViewNode::flatten(roots)),
              (QStringList{"2024年", "2024-05-02", "a", "d", "2024-05-01", "b", "2023年", "2023-12-30", "c"}));
    EXPECT_EQ(roots[0]->nodeData.value<LEVEL0_Model>().headImgPath, QStringLiteral("contacts_collect.png"));
    for (auto& n : ViewNode::flatten(roots)) EXPECT_EQ(n->type, n->nodeLevel);

    // A record has no child list at all; a collapsed date hides only its records, a collapsed year
    // its dates and records.
    auto record = (*(*roots[0]->sonNodes)[0]->sonNodes)[0];
    EXPECT_FALSE(record->sonNodes.has_value());
    (*roots[0]->sonNodes)[0]->isExpanded = false;
    EXPECT_EQ(names(ViewNode::flatten(roots)),
              (QStringList{"2024年", "2024-05-02", "2024-05-01", "b", "2023年", "2023-12-30", "c"}));
    roots[1]->isExpanded = false;
    EXPECT_EQ(names(ViewNode::flatten(roots)), (QStringList{"2024年", "2024-05-02", "2024-05-01", "b", "2023年"}));

    LEVEL0_Cell cell;
    EXPECT_EQ(cell.reuseIdentifier(), QStringLiteral("level0cell"));
    EXPECT_EQ(cell.selectionStyle(), platform::TableViewCellSelectionStyle::None);
    cell.setNode(roots[0]);
    EXPECT_EQ(cell.node(), roots[0]);
}

} // namespace
