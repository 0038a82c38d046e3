// The peak-flow screens on the shared widgets: the pull-down header and load-more footer, the
// table's empty view, the segment header's pages, the action-sheet date pickers, and the images the
// screens name.
#include "pef_fixture.h"

#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "pef/AddPEFViewController.h"
#include "pef/PEFHistoryViewController.h"
#include "pef/PEFViewController.h"
#include "pef/TodayPEFViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

namespace {

// Each test opens a screen in a navigation stack, works its widgets directly and compares the
// requests the sandbox server has recorded. Replies arrive through the event loop, so states that
// depend on them are polled with KS_TRY_VERIFY, while plain expectations check what must hold at
// once.
class PefSharedWidgetsTest : public PefTest {};

TEST_F(PefSharedWidgetsTest, ImagesTheScreensNameExist) {
    for (const char* name : {"PEFGuide", "downArrow", "health_medicine_time", "health_pef_name", "pef_edit",
                             "tableViewEmpty", "timeline", "triangle", "button_add", "navigationBack"})
        EXPECT_FALSE(kqtheme::imageNamed(QString::fromLatin1(name)).isNull()) << name;
}

TEST_F(PefSharedWidgetsTest, HistoryWithoutDaysShowsTheEmptyViewAndNoFooter) {
    // Not logged in: nothing is sent and the empty state shows.
    auto* anonymous = new PEFHistoryViewController();
    test::openInNavigation(anonymous);
    KS_TRY_VERIFY(test::findWidget<platform::Label>(anonymous->tableView(), QStringLiteral("暂无历史数据")) != nullptr);
    EXPECT_TRUE(anonymous->isEmptyViewShown());
    // Checked after the empty label has appeared, when the screen has settled. It also means that
    // a request seen in the second half comes from the second screen.
    EXPECT_TRUE(server().received("GET /ks-api/pef/records/list").empty());
    EXPECT_FALSE(anonymous->pullHeader()->isRefreshing());
    // Clears away the anonymous screen so that the logged-in half starts from an empty window; the
    // shared window may be null.
    test::resetUi();
    if (auto* w = platform::Window::shared()) w->reset();

    // A reply with no days and no more: the footer stays hidden without the no-more-data state.
    const DemoUser u = logIn();
    setUpPef(u);
    auto* history = new PEFHistoryViewController();
    test::openInNavigation(history);
    // Waits for a recorded request as well as for the end of refreshing, so the footer is examined
    // after the reply and not before the loading began.
    KS_TRY_VERIFY(!history->isHeaderRefreshing() && !server().received("GET /ks-api/pef/records/list").empty());
    EXPECT_FALSE(history->pullHeader()->isRefreshing());
    EXPECT_TRUE(history->loadMoreFooter()->isFooterHidden());
    EXPECT_EQ(history->loadMoreFooter()->state(), platform::RefreshState::Idle);
    KS_TRY_VERIFY(test::findWidget(history->tableView(), QStringLiteral("tableEmptyView")) != nullptr);

    // Pulling the list down reloads.
    const size_t before = server().received("GET /ks-api/pef/records/list").size();
    // Does the work of a finger's pull. The refreshing state is set at once, but the reply needs
    // the event loop, and the count is compared with the earlier one because opening the screen
    // has already loaded once.
    history->pullHeader()->beginRefreshing();
    EXPECT_TRUE(history->isHeaderRefreshing());
    KS_TRY_VERIFY(!history->pullHeader()->isRefreshing());
    EXPECT_EQ(server().received("GET /ks-api/pef/records/list").size(), before + 1);
}

TEST_F(PefSharedWidgetsTest, HistoryFooterStartedByTheUserEndsWithTheReply) {
    logIn();
    QJsonArray days;
    // A day without measurements still counts as a day in the list, so the array has one entry
    // after this reply.
    days.append(QJsonObject{{"date", "2016-03-07"}, {"pefMeasureDataVOList", QJsonArray{}}});
    server().script("GET /ks-api/pef/records/list", sandbox::Reply::ok(QJsonObject{{"pefRecordsVOs", days}, {"hasMore", true}}));
    auto* history = new PEFHistoryViewController();
    test::openInNavigation(history);
    KS_TRY_VERIFY(!history->isHeaderRefreshing() && history->PEFHistoryArray().size() == 1);
    platform::RefreshFooter* footer = history->loadMoreFooter();
    EXPECT_FALSE(footer->isFooterHidden());

    // The next page is empty and the last: the footer ends its loading and hides.
    server().script("GET /ks-api/pef/records/list",
                    sandbox::Reply::ok(QJsonObject{{"pefRecordsVOs", QJsonArray{}}, {"hasMore", false}}));
    // The new reply is scripted before this call, so the next page is answered with no days and
    // hasMore false.
    footer->beginRefreshing();
    EXPECT_TRUE(footer->isRefreshing());
    KS_TRY_VERIFY(!footer->isRefreshing());
    EXPECT_TRUE(footer->isFooterHidden());
    // The next page is asked for by the day before the oldest one loaded: the list ends at
    // 2016-03-07, so the request says 2016-03-06 and that day is not fetched twice.
    EXPECT_EQ(server().received("GET /ks-api/pef/records/list").back().query.queryItemValue("date"),
              QStringLiteral("2016-03-06"));
    // The empty page is added to the list and does not replace it.
    EXPECT_EQ(history->PEFHistoryArray().size(), 1);
}

TEST_F(PefSharedWidgetsTest, HistoryDateBarPicksTheNewestDayUpToToday) {
    const DemoUser u = logIn();
    setUpPef(u);
    auto* history = new PEFHistoryViewController();
    test::openInNavigation(history);
    KS_TRY_VERIFY(!history->isHeaderRefreshing());

    // Cancelling changes nothing.
    const size_t before = server().received("GET /ks-api/pef/records/list").size();
    history->selectDate();
    ASSERT_NE(ActionSheetDatePicker::current(), nullptr);
    ActionSheetDatePicker::current()->cancelAction();
    // Gives an unwanted request the chance to be sent and counted; comparing straight after the
    // cancel could miss it.
    runEventLoop(50);
    EXPECT_EQ(server().received("GET /ks-api/pef/records/list").size(), before);

    history->selectDate();
    ActionSheetDatePicker* picker = ActionSheetDatePicker::current();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->datePicker()->datePickerMode(), platform::DatePicker::Mode::Date);
    // An invalid date means no limit, so days as far back as the user likes can be picked.
    EXPECT_FALSE(picker->datePicker()->minimumDate().isValid());
    ASSERT_TRUE(picker->datePicker()->maximumDate().isValid());
    // The picker took its limit a moment before this line reads the clock, so the two may differ
    // slightly; a minute is allowed.
    EXPECT_LE(std::abs(picker->datePicker()->maximumDate().secsTo(platform::Clock::now())), 60) << "no day after today";
    const QDate day(2016, 3, 7);
    // Noon is far from both midnights, so a shift of a few hours could not turn the 7th into
    // another day.
    picker->datePicker()->setDate(QDateTime(day, QTime(12, 0), platform::Clock::timeZone()));
    picker->doneAction();
    EXPECT_EQ(history->selectedDate(), QStringLiteral("2016-03-07"));
    KS_TRY_VERIFY(server().received("GET /ks-api/pef/records/list").size() == before + 1);
    // A picked day is sent as it is, unlike the footer's request, which goes one day back.
    EXPECT_EQ(server().received("GET /ks-api/pef/records/list").back().query.queryItemValue("date"),
              QStringLiteral("2016-03-07"));

    // A day chosen while a reload is still under way is loaded too.
    KS_TRY_VERIFY(!history->pullHeader()->isRefreshing());
    // The delayed reply keeps the header refreshing long enough for the next day to be chosen in
    // the middle of the reload.
    server().script("GET /ks-api/pef/records/list", sandbox::Reply::ok(QJsonObject{}).after(0.3));
    history->pullHeader()->beginRefreshing();
    ASSERT_TRUE(history->pullHeader()->isRefreshing());
    history->applySelectedDay(QDate(2016, 2, 1));
    // One request for the picked day in March, one for the pull and one for the day in February
    // make three. Fewer would mean that the choice made during the reload was lost.
    KS_TRY_VERIFY(server().received("GET /ks-api/pef/records/list").size() == before + 3);
    EXPECT_EQ(server().received("GET /ks-api/pef/records/list").back().query.queryItemValue("date"),
              QStringLiteral("2016-02-01"));
}

TEST_F(PefSharedWidgetsTest, TodayPullsDownToFetchAgain) {
    const DemoUser u = logIn();
    setUpPef(u);
    auto* today = new TodayPEFViewController();
    test::openInNavigation(today);
    KS_TRY_VERIFY(!today->isHeaderRefreshing());
    const int fetches = today->fetchCount();
    today->pullHeader()->beginRefreshing();
    // The count rises as soon as the fetch starts, so no waiting is needed here.
    EXPECT_EQ(today->fetchCount(), fetches + 1);
    KS_TRY_VERIFY(!today->pullHeader()->isRefreshing());

    // A failed fetch ends the header too.
    server().script("GET /ks-api/pef/list/v2", sandbox::Reply::fail("-400", "bad"));
    today->pullHeader()->beginRefreshing();
    KS_TRY_VERIFY(!today->pullHeader()->isRefreshing());
    // Failed fetches count too. This also proves that the second pull really started, since a
    // header that had never begun would pass the wait above as well.
    EXPECT_EQ(today->fetchCount(), fetches + 2);
}

TEST_F(PefSharedWidgetsTest, SegmentHeaderTurnsToTheHistoryPage) {
    logIn();
    auto* screen = new PEFViewController();
    test::openInNavigation(screen);
    SegmentView* segment = screen->segmentControl();
    ASSERT_NE(segment->segmentedControl(), nullptr);
    EXPECT_EQ(segment->segmentedControl()->items(), (QStringList{QStringLiteral("今日PEF"), QStringLiteral("PEF历史")}));
    EXPECT_EQ(segment->selectedSegmentIndex(), 0);
    // A tap on the second segment selects the history page and scrolls to it.
    segment->segmentedControl()->setSelectedSegmentIndex(1);
    // The tap is played in two steps: the index is set on the control, then the action is called
    // with that control as its sender.
    segment->didClicksegmentedControlAction(segment->segmentedControl());
    ASSERT_NE(screen->pefHistoryViewController(), nullptr);
    const double S = segment->width();
    // Pages lie side by side in the scroll view's content, each one segment view wide, so page 1
    // starts at x = 1 * S.
    EXPECT_DOUBLE_EQ(platform::View::frame(screen->pefHistoryViewController()->view()).x(), S);
    EXPECT_EQ(screen->pefHistoryViewController()->view()->parentWidget(), segment->scrollView()->contentView());
    // The scrolling may take time and end on a fraction, hence the polling and the tolerance of
    // one unit.
    KS_TRY_VERIFY(std::abs(segment->scrollView()->contentOffset().x() - S) < 1);
    EXPECT_TRUE(segment->scrollView()->isScrollEnabled());

    // Selecting today's page again refreshes it 0.3 s later.
    TodayPEFViewController* today = screen->todayPEFViewController();
    // Lets a running refresh finish first, so that the count taken next changes only through the
    // page selection.
    KS_TRY_VERIFY(!today->isHeaderRefreshing());
    const int fetches = today->fetchCount();
    segment->scrollToIndex(0);
    // Still unchanged right after the selection: the refresh is delayed, not run inside
    // scrollToIndex.
    EXPECT_EQ(today->fetchCount(), fetches);
    KS_TRY_VERIFY(today->fetchCount() == fetches + 1);

    // The back button of the header leaves the screen.
    auto* nav = screen->navigationController();
    // A second screen is pushed because the first is the root of the stack and has nothing to go
    // back to.
    auto* second = new PEFViewController();
    nav->pushViewController(second, false);
    KS_TRY_VERIFY(nav->topViewController() == second && second->isViewLoaded());
    ASSERT_NE(second->segmentControl()->leftButtonItem(), nullptr);
    second->segmentControl()->leftButtonItem()->sendActions(platform::ControlEvent::TouchUpInside);
    KS_TRY_VERIFY(nav->topViewController() == screen);
}

TEST_F(PefSharedWidgetsTest, PlanDayHeaderShowsOnePageThatDoesNotScroll) {
    logIn();
    auto* screen = new PEFViewController();
    // Set before the screen opens, so the header is built for a plan day: no segmented control,
    // just today's page, which receives the same id.
    screen->setAsthmaPlanDailyDataId(QStringLiteral("d1"));
    screen->setSelectDate(QDateTime(QDate(2016, 3, 7), QTime(12, 0), platform::Clock::timeZone()));
    test::openInNavigation(screen);
    EXPECT_EQ(screen->segmentControl()->segmentedControl(), nullptr);
    EXPECT_FALSE(screen->segmentControl()->scrollView()->isScrollEnabled());
    ASSERT_NE(screen->todayPEFViewController(), nullptr);
    EXPECT_EQ(screen->todayPEFViewController()->asthmaPlanDailyDataId(), QStringLiteral("d1"));
    EXPECT_TRUE(screen->todayPEFViewController()->view()->isVisible());
}

TEST_F(PefSharedWidgetsTest, EntryTimePickerOffersTheModesLimits) {
    logIn();
    auto* entry = new AddPEFViewController();
    test::openInNavigation(entry);
    entry->didSelectRow(*entry->tableView(), {0, 0});
    ActionSheetDatePicker* picker = ActionSheetDatePicker::current();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title, QStringLiteral("测量时间"));
    EXPECT_EQ(picker->datePicker()->datePickerMode(), platform::DatePicker::Mode::Time);
    EXPECT_TRUE(picker->datePicker()->maximumDate().isValid()) << "no time later than now";
    // Lifts the limit of the present time, because 00:05 would lie beyond it when the test runs in
    // the first minutes after midnight.
    picker->datePicker()->setMaximumDate(QDateTime());
    picker->datePicker()->setDate(QDateTime(QDate::currentDate(), QTime(0, 5), platform::Clock::timeZone()));
    picker->doneAction();
    EXPECT_EQ(entry->pefTimeString(), QStringLiteral("00:05"));
    test::resetUi();
    if (auto* w = platform::Window::shared()) w->reset();

    // An earlier day: date and time, up to the end of yesterday.
    auto* earlier = new AddPEFViewController();
    // Must be set before the screen opens and its row is selected; it changes the picker from a
    // time of today to a date and time in the past.
    earlier->setFromPEFHistory(true);
    test::openInNavigation(earlier);
    earlier->didSelectRow(*earlier->tableView(), {0, 0});
    picker = ActionSheetDatePicker::current();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->datePicker()->datePickerMode(), platform::DatePicker::Mode::DateAndTime);
    // Day and hour depend on the time zone, so the limit is converted to the clock's zone before
    // either is read.
    const QDateTime max = picker->datePicker()->maximumDate().toTimeZone(platform::Clock::timeZone());
    EXPECT_EQ(max.date(), platform::Clock::now().toTimeZone(platform::Clock::timeZone()).date().addDays(-1));
    EXPECT_EQ(max.time().hour(), 23);
    picker->cancelAction();
}

} // namespace
