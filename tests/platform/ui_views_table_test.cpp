// Table view: cells only for rows on screen, reuse, heights, sections, selection, swipe actions.
#include "platform/ui/views/Button.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks a table view through Source, a single object that is both its data source and its
// delegate and records what the table asks for and reports. A test that needs other rows, heights
// or titles sets them on Source first and then calls make(), which attaches it and forces a
// layout. The counters show how much work the table does; the index path lists show what clicks
// and swipes led to. Each cell's text is written from its index path, so expectCellsMatchRows can
// tell a cell that was reused without being set up again. The last two tests build tables of their
// own.
struct Source : TableViewDataSource, TableViewDelegate {
    // One entry for each section, holding its number of rows; by default a single section of
    // 10000.
    std::vector<int> rows{10000};
    std::vector<QString> titles;
    std::function<double(IndexPath)> height;
    int constructed = 0, cellCalls = 0, heightCalls = 0;
    std::vector<IndexPath> selected, deselected, invoked, committed;
    bool editable = false, customActions = true;

    int numberOfSections(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return rows[size_t(s)]; }
    TableViewCell* cellForRow(TableView& t, IndexPath ip) override {
        ++cellCalls;
        // No cell comes back while the pool is empty. Only then is a new one made and counted, so
        // constructed is the total number of cells the table has needed.
        TableViewCell* c = t.dequeueReusableCell(QStringLiteral("Cell"));
        if (!c) {
            c = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("Cell"));
            ++constructed;
        }
        // Written for new and reused cells alike, since a reused one still carries the text of its
        // earlier row.
        c->textLabel()->setText(QStringLiteral("%1-%2").arg(ip.section).arg(ip.row));
        return c;
    }
    // Sections beyond the list get a null string and then no header, so tests without titles have
    // rows only.
    QString titleForHeader(TableView&, int s) override { return s < int(titles.size()) ? titles[size_t(s)] : QString(); }
    double heightForRow(TableView&, IndexPath ip) override {
        ++heightCalls;
        // A negative height leaves the choice to the table, which uses 44 points in these tests.
        return height ? height(ip) : -1;
    }
    void didSelectRow(TableView&, IndexPath ip) override { selected.push_back(ip); }
    void didDeselectRow(TableView&, IndexPath ip) override { deselected.push_back(ip); }
    // Row 0 stays closed to editing even when editable is set, which gives the swipe test a row
    // that must not open.
    bool canEditRow(TableView&, IndexPath ip) override { return editable && ip.row != 0; }
    void commitEditing(TableView&, TableViewCellEditingStyle, IndexPath ip) override { committed.push_back(ip); }
    std::vector<TableViewRowAction> editActionsForRow(TableView&, IndexPath) override {
        // An empty list makes the table offer its own delete action, which ends in commitEditing.
        if (!customActions) return {};
        return {TableViewRowAction::make(TableViewRowAction::Style::Destructive, QStringLiteral("删除"),
                                         [this](IndexPath p) { invoked.push_back(p); }),
                TableViewRowAction::make(TableViewRowAction::Style::Normal, QStringLiteral("置顶"), [](IndexPath) {})};
    }
};

struct TableFixture : ::testing::Test {
    // Declared before the table, so it is destroyed after it: the table holds pointers to this
    // object, and the row actions capture it.
    Source source;
    std::unique_ptr<TableView> table;
    void make(TableViewStyle style = TableViewStyle::Plain) {
        table = std::make_unique<TableView>(style);
        table->resize(375, 667);
        table->setDataSource(&source);
        table->setDelegate(&source);
        table->show();
        // Forces the layout now, so a test can read visible rows and cells without running the
        // event loop first.
        table->layoutIfNeeded();
    }
    // The visible rows hold the cells configured for them, placed at their rows.
    void expectCellsMatchRows() {
        for (IndexPath ip : table->indexPathsForVisibleRows()) {
            TableViewCell* c = table->cellForRowAtIndexPath(ip);
            // A failed ASSERT returns from this helper only; the test calling it goes on, marked
            // as failed.
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->textLabel()->text(), QStringLiteral("%1-%2").arg(ip.section).arg(ip.row));
            // A widget's geometry is in whole pixels, so the row's rectangle is rounded before the
            // two are compared.
            EXPECT_EQ(QRectF(c->geometry()), table->rectForRow(ip).toRect());
            EXPECT_TRUE(c->isVisible());
        }
    }
    // Sends the events to the table itself and not to a cell, so the table has to work out which
    // row lies under the pointer.
    void drag(QPoint from, QPoint to, int steps = 6) {
        QTest::mousePress(table.get(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) QTest::mouseMove(table.get(), from + (to - from) * i / steps);
        QTest::mouseRelease(table.get(), Qt::LeftButton, {}, to);
    }
};

TEST_F(TableFixture, CreatesCellsOnlyForVisibleRowsAndReusesThemWhileScrolling) {
    make();
    // 667 / 44: rows 0..15 are on screen.
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 16u);
    // Row 15 starts at 660, just above the bottom edge at 667, while row 16 would start at 704.
    EXPECT_EQ(source.constructed, 16);
    EXPECT_EQ(source.heightCalls, 10000);   // each height once per reload
    EXPECT_EQ(table->contentSize().height(), 10000 * 44.0);
    expectCellsMatchRows();

    // Steps of 7 points are smaller than a row, so rows enter and leave one at a time and each
    // cell that leaves can serve the next row.
    for (int step = 1; step <= 200; ++step) table->setContentOffset(QPointF(0, step * 7.0));
    // One more than at the start: at offset 42, say, part of row 0 still shows while row 16,
    // starting at 704, is already above the bottom edge at 709.
    EXPECT_LE(source.constructed, 17);
    expectCellsMatchRows();

    // Ten points into row 5000, the bottom edge lies 677 points below that row's top. 677 / 44 is
    // a little over 15, so row 5015 is the last one visible.
    table->setContentOffset(QPointF(0, 44.0 * 5000 + 10));
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.front(), (IndexPath{0, 5000}));
    EXPECT_EQ(visible.back(), (IndexPath{0, 5015}));
    EXPECT_LE(source.constructed, 17);
    EXPECT_EQ(source.heightCalls, 10000);   // scrolling asks no heights
    expectCellsMatchRows();
    // Cells that left the screen wait in the pool, hidden.
    EXPECT_EQ(int(table->visibleCells().size()) + table->reusePoolSize(QStringLiteral("Cell")), source.constructed);

    source.rows = {3};
    table->reloadData();
    // The reload asks again, but only for the three rows there are now: 10000 + 3.
    EXPECT_EQ(source.heightCalls, 10003);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_LE(source.constructed, 17);
}

TEST_F(TableFixture, PerRowHeightsPlaceRowsAndScrollToRowLandsOnThem) {
    source.rows = {1000};
    // Heights run 20, 30, 40, 50, 60 and repeat, so every five rows take 200 points.
    source.height = [](IndexPath ip) { return 20.0 + (ip.row % 5) * 10.0; };
    make();
    // Adds up the heights row by row, independently of the table: top(7) is 200 + 20 + 30 = 250,
    // and top(1000) is 40000.
    auto top = [](int row) {
        double y = 0;
        for (int r = 0; r < row; ++r) y += 20.0 + (r % 5) * 10.0;
        return y;
    };
    EXPECT_EQ(table->rectForRow({0, 7}), QRectF(0, top(7), 375, 40));
    EXPECT_EQ(table->contentSize().height(), top(1000));

    table->scrollToRow({0, 500}, TableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top(500));
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 500}));
    expectCellsMatchRows();

    table->scrollToRow({0, 500}, TableViewScrollPosition::Bottom, false);
    // The bottom edge of row 500 meets the bottom of the view: 20020 - 667 = 19353.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top(501) - 667);
    table->scrollToRow({0, 500}, TableViewScrollPosition::Middle, false);
    // The middle of the row, 20010, meets the middle of the view: 20010 - 333.5 = 19676.5.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), (top(500) + top(501)) / 2 - 667 / 2.0);
    // Near the end the offset stops at the last screenful.
    table->scrollToRow({0, 999}, TableViewScrollPosition::Top, false);
    // Row 999 starts at 39940, but the last full screen starts at 40000 - 667 = 39333, so the row
    // cannot reach the top.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top(1000) - 667);
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 999}));
    // The point is in content coordinates: row 321 starts at 12820, far above what is on screen,
    // and is still found.
    EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(10, top(321) + 1)), (IndexPath{0, 321}));

    // Out-of-range rows do nothing.
    table->scrollToRow({3, 0}, TableViewScrollPosition::Top, false);
    table->scrollToRow({0, 5000}, TableViewScrollPosition::Top, false);
    // The offset is the one left by the scroll to row 999, so neither call moved the table.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), top(1000) - 667);
}

TEST_F(TableFixture, SectionsWithHeadersAndAPinnedHeaderInPlainStyle) {
    source.rows = {20, 20, 20};
    source.titles = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    auto* header = new QWidget;
    header->resize(375, 100);
    make();
    table->setTableHeaderView(header);
    // Section 0 follows the 100-point table header and takes 28 for its own header and 880 for its
    // rows, so section 1 starts at 1008.
    EXPECT_EQ(table->rectForHeaderInSection(1), QRectF(0, 100 + 28 + 20 * 44, 375, 28));
    EXPECT_EQ(table->rectForRow({1, 0}).top(), 100 + 28 + 20 * 44 + 28);
    // Each section takes 28 + 880 = 908 points, so the content is 100 + 3 * 908 = 2824 high.
    EXPECT_EQ(table->contentSize().height(), 100 + 3 * (28 + 20 * 44));
    QWidget* h0 = table->headerViewForSection(0);
    ASSERT_NE(h0, nullptr);
    EXPECT_EQ(h0->geometry(), QRect(0, 100, 375, 28));
    auto labels = h0->findChildren<Label*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), QStringLiteral("甲"));

    // Scrolled into section 1: its header stays at the top of the screen.
    const double y = 100 + 28 + 20 * 44 + 200;
    table->setContentOffset(QPointF(0, y));
    QWidget* h1 = table->headerViewForSection(1);
    ASSERT_NE(h1, nullptr);
    // Header frames are in content coordinates, so a header that stays at the top of the screen
    // has its top equal to the offset, here 1208, and not its own place at 1008.
    EXPECT_EQ(h1->geometry().top(), int(y));
    // Section 0 ends at 1008, above the visible area, so its header view is no longer kept.
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    expectCellsMatchRows();
    // The header covers the row scrolled to the top.
    table->scrollToRow({1, 10}, TableViewScrollPosition::Top, false);
    // The offset stops 28 points short of the row, at 1476 - 28 = 1448, so the pinned header ends
    // where the row begins.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), table->rectForRow({1, 10}).top() - 28);
}

TEST_F(TableFixture, ClickingARowSelectsItThroughTheDelegate) {
    source.rows = {30};
    make();
    TableViewCell* c3 = table->cellForRowAtIndexPath({0, 3});
    ASSERT_NE(c3, nullptr);
    // The click goes to the cell widget, so this also checks that the table hears of clicks on its
    // cells.
    QTest::mouseClick(c3, Qt::LeftButton, {}, c3->rect().center());
    ASSERT_EQ(source.selected.size(), 1u);
    EXPECT_EQ(source.selected[0], (IndexPath{0, 3}));
    EXPECT_TRUE(c3->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));

    // A click on a label inside another row reaches the table too.
    TableViewCell* c5 = table->cellForRowAtIndexPath({0, 5});
    QTest::mouseClick(c5->textLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(source.selected.size(), 2u);
    EXPECT_EQ(source.selected[1], (IndexPath{0, 5}));
    // One row is selected at a time: choosing row 5 reports row 3 as deselected, and the cell of
    // row 3 loses its mark.
    EXPECT_EQ(source.deselected, std::vector<IndexPath>{(IndexPath{0, 3})});
    EXPECT_FALSE(c3->isSelected());

    // A drag scrolls and selects nothing.
    drag(QPoint(100, 400), QPoint(100, 200));
    EXPECT_GT(table->contentOffset().y(), 0);
    EXPECT_EQ(source.selected.size(), 2u);

    table->setAllowsSelection(false);
    // The table has scrolled, so a cell on screen now is taken instead of one from before the
    // drag.
    TableViewCell* c = table->visibleCells().front();
    QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
    EXPECT_EQ(source.selected.size(), 2u);
}

TEST_F(TableFixture, SwipingARowRevealsItsActionsAndAButtonInvokesOne) {
    source.rows = {30};
    source.editable = true;
    make();
    const QRectF row2 = table->rectForRow({0, 2});
    const int y = int(row2.center().y());
    // The drag goes 230 points left and only 3 down. That slight drift must neither scroll the
    // table nor keep the row from opening.
    drag(QPoint(330, y), QPoint(100, y + 3));
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isShowingEditActions());
    EXPECT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(table->contentOffset().y(), 0);   // a sideways drag does not scroll
    auto buttons = cell->editActionButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(static_cast<Button*>(buttons[0])->title(), QStringLiteral("删除"));   // first action at the right edge
    EXPECT_EQ(static_cast<Button*>(buttons[1])->title(), QStringLiteral("置顶"));
    EXPECT_TRUE(buttons[0]->isVisible());
    EXPECT_TRUE(source.selected.empty());

    // Pressing an action runs its handler with the path of the swiped row, closes the row and does
    // not select it.
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, buttons[0]->rect().center());
    EXPECT_EQ(source.invoked, std::vector<IndexPath>{(IndexPath{0, 2})});
    EXPECT_FALSE(cell->isShowingEditActions());
    EXPECT_TRUE(source.selected.empty());

    // A row that cannot be edited does not open; swiping an open row back closes it.
    const int y0 = int(table->rectForRow({0, 0}).center().y());
    // The same leftward swipe on row 0, which canEditRow refuses.
    drag(QPoint(330, y0), QPoint(100, y0));
    EXPECT_FALSE(table->indexPathForSwipedRow().has_value());
    drag(QPoint(330, y), QPoint(100, y));
    ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 2}));
    drag(QPoint(150, y), QPoint(360, y));
    EXPECT_FALSE(table->indexPathForSwipedRow().has_value());
    EXPECT_FALSE(cell->isShowingEditActions());

    // Without actions of its own an editable row offers delete, which commits the edit.
    source.customActions = false;
    ASSERT_TRUE(table->showEditActions({0, 4}));
    auto del = table->cellForRowAtIndexPath({0, 4})->editActionButtons();
    // The built-in delete has the same title as the first action of Source, so the count of one is
    // what tells the two cases apart.
    ASSERT_EQ(del.size(), 1u);
    EXPECT_EQ(static_cast<Button*>(del[0])->title(), QStringLiteral("删除"));
    QTest::mouseClick(del[0], Qt::LeftButton, {}, del[0]->rect().center());
    // The built-in action reports through commitEditing and not through a row action's handler.
    EXPECT_EQ(source.committed, std::vector<IndexPath>{(IndexPath{0, 4})});
}

TEST_F(TableFixture, AfterReloadHooksRunAndMissingCellsShowEmptyRows) {
    struct NoCells : TableViewDataSource {
        int numberOfRowsInSection(TableView&, int) override { return 3; }
        TableViewCell* cellForRow(TableView&, IndexPath) override { return nullptr; }
    } none;
    TableView t;
    t.resize(320, 480);
    int hooks = 0;
    // Adds the row count on each run, so the 3 expected below means the hook ran exactly once over
    // attaching the source, showing and reloading.
    t.onAfterReload().push_back([&hooks](TableView& tv) { hooks += tv.numberOfRowsInSection(0); });
    t.setDataSource(&none);
    t.show();
    t.reloadData();
    EXPECT_EQ(hooks, 3);
    // The source returned no cell at all, so the table has put in one of its own for each of the
    // three rows.
    EXPECT_EQ(t.visibleCells().size(), 3u);
}

TEST(RefreshControls, LetGoOfTheirTableBeforeItStopsBeingOne) {
    // The controls outlive the table's own destructor (QWidget deletes children last); a child
    // deleted before them shows what they hold on to at that point.
    auto* table = new TableView();
    // Made before the header and footer, so it comes earlier in the list of children. Qt deletes
    // children in that order, and both controls still exist when this one goes.
    auto* probe = new QObject(table);
    auto* header = new RefreshHeader(table, [] {});
    auto* footer = new RefreshFooter(table, [] {});
    ASSERT_EQ(header->scrollView(), table);
    bool checked = false;
    // Runs inside the delete below, when the table's own destructor is over and only its QWidget
    // part is left. The captured locals are still alive then.
    QObject::connect(probe, &QObject::destroyed, [&] {
        checked = true;
        EXPECT_EQ(header->scrollView(), nullptr);
        EXPECT_EQ(footer->scrollView(), nullptr);
        // Nothing reaches a scroll view any more: these are no-ops now.
        header->beginRefreshing();
        footer->place();
        // With no scroll view to act on, beginRefreshing must not leave the header marked as
        // refreshing.
        EXPECT_FALSE(header->isRefreshing());
    });
    delete table;
    // Had the lambda not run, its expectations would have been skipped silently; this makes that a
    // failure.
    EXPECT_TRUE(checked);
}

} // namespace
