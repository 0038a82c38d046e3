// Request, screen and tap tracking: merge rules, flush rules and the hooks.
#include "support/AppFixture.h"

#include "core/files/KQFileHelper.h"
#include "core/model/Store.h"
#include "core/tracking/KQNetWorkTracking.h"
#include "core/tracking/KQTracking.h"
#include "core/tracking/KQTrackingModels.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Drives the recording of requests, screen loads and taps, then checks the stored rows, the text
// logs and one server call. Recording calls hand their work to background queues, so a test waits
// for those queues before it reads model::Store, and calls settle() before it reads a log file.
// The fixture's clock moves only through advanceClock, which makes durations exact: 0.1 seconds is
// stored as 100. Flushes turn rows into log text, which readTrackingText returns, or an empty
// string when the file cannot be opened.
QString readTrackingText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class Tracking : public AppTest {
protected:
    // The base fixture comes first because the steps after it build on its state. Zero flush
    // delays let settle() finish quickly; the reachability status and the delays are shared by the
    // whole process, so TearDown has to set them again.
    void SetUp() override {
        AppTest::SetUp();
        platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWWAN);
        KQTracking::setFlushDelaysForTesting(0, 0);
        // This day is a Monday in ISO week 1 of 2019, so a date format built on the week-based
        // year would print 2019. HooksRecordScreensAndTaps relies on that.
        useFixedClock(QDateTime(QDate(2018, 12, 31), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    }
    // settle() must run before the delays and the status change, otherwise work left by the test
    // could still be running under the next test's settings.
    void TearDown() override {
        settle();
        KQTracking::setFlushDelaysForTesting(5, 8);
        platform::Reachability::shared().setStatusForTesting(platform::Reachability::Unknown);
        AppTest::TearDown();
    }
    // Polls until both pending counters are zero in the same check, then drains the two queues. A
    // failed ASSERT here leaves only settle(), not the calling test, which goes on with its own
    // checks.
    void settle() {
        ASSERT_TRUE(waitUntil([] { return KQTracking::pendingTrackingWork() == 0 && KQFileHelper::pendingLogWork() == 0; }, 20000));
        KQTracking::waitForTrackingQueues();
        KQFileHelper::waitForLogQueue();
    }
    // The hash pairs a reply with its start, so both calls must get the same one. The clock moves
    // between them, which makes the stored duration seconds times 1000.
    void request(qint64 hash, double seconds, const QString& url = "http://h/ks-api/api/", const QString& action = "QueryA") {
        KQNetWorkTracking::requestDidStartWithUrl(url, action, hash);
        advanceClock(seconds);
        KQNetWorkTracking::requestDidReciveResponseWithUrl(url, action, hash);
    }
    // Waits for the queues first, then reads by rowid, so the list follows the order in which the
    // surviving rows were inserted.
    QList<qint64> durations() {
        KQTracking::waitForTrackingQueues();
        QList<qint64> out;
        for (const auto& r : model::Store::search<NetWorkTrackingModel>({}, {}, "rowid")) out << r.requestDuration;
        return out;
    }
};

TEST_F(Tracking, RepliesMergeIntoAHalvingMean) {
    request(1, 0.1);
    request(2, 0.3);
    // Each new reply is averaged with the stored value: (100 + 300) / 2 = 200, then (200 + 100) /
    // 2 = 150. A true mean of the three would be about 167, so recent replies weigh more.
    EXPECT_EQ(durations(), (QList<qint64>{200}));
    request(3, 0.1);
    EXPECT_EQ(durations(), (QList<qint64>{150}));
    // A reply without its start row changes nothing; other operations keep their own rows.
    KQNetWorkTracking::requestDidReciveResponseWithUrl("http://h/ks-api/api/", "QueryA", 99);
    // Quotes in both the address and the action check that the values reach the store as data and
    // not as query text. The new pair gets a second row of 50.
    request(4, 0.05, "http://h/x?a='b'", "路径'引号");
    EXPECT_EQ(durations(), (QList<qint64>{150, 50}));
}

TEST_F(Tracking, ConcurrentStartsKeepTheirOwnRows) {
    KQNetWorkTracking::requestDidStartWithUrl("u", "A", 1);
    advanceClock(0.01);
    KQNetWorkTracking::requestDidStartWithUrl("u", "A", 2);
    advanceClock(0.1);
    // The second start went out at 0.01 s and is answered at 0.11 s, giving 100. The first went
    // out at 0 and is answered at 0.2 s, giving 200. Rows stay in start order, hence 200 before
    // 100.
    KQNetWorkTracking::requestDidReciveResponseWithUrl("u", "A", 2);   // later start replies first
    advanceClock(0.09);
    KQNetWorkTracking::requestDidReciveResponseWithUrl("u", "A", 1);
    EXPECT_EQ(durations(), (QList<qint64>{200, 100}));
    // The earliest row held 200, so it becomes (200 + 400) / 2 = 300. The row of 100 stays as it
    // was and start 3 leaves none of its own.
    request(3, 0.4, "u", "A");   // later replies merge into the earliest row
    EXPECT_EQ(durations(), (QList<qint64>{300, 100}));
}

TEST_F(Tracking, AStartThatNeverGotAReplyDoesNotBlockMerging) {
    KQNetWorkTracking::requestDidStartWithUrl("u", "A", 1);   // never answered
    advanceClock(120);
    // The three answered requests merge as 100, then (100 + 300) / 2 = 200, then (200 + 100) / 2 =
    // 150.
    request(2, 0.1, "u", "A");
    request(3, 0.3, "u", "A");
    request(4, 0.1, "u", "A");
    EXPECT_EQ(durations(), (QList<qint64>{150}));   // one row, the orphan is gone
}

TEST_F(Tracking, ScreensCountTheFirstAppearanceOnly) {
    ViewControllerTracking::viewWillLoad("HomeVC", 7);
    advanceClock(0.1);
    ViewControllerTracking::viewDidAppear("HomeVC", 7);
    advanceClock(5);
    // If this were counted, a duration of about 5100 would enter the mean. With only the loads of
    // hash 7 (100) and hash 8 (300), the single row for the class ends at 200.
    ViewControllerTracking::viewDidAppear("HomeVC", 7);   // appears again: not counted
    ViewControllerTracking::viewWillLoad("HomeVC", 8);
    advanceClock(0.3);
    ViewControllerTracking::viewDidAppear("HomeVC", 8);
    KQTracking::waitForTrackingQueues();
    const auto rows = model::Store::search<KQZVCTrackingModel>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].eventType, 2);
    EXPECT_EQ(rows[0].eventDuration, 200);
}

// A long session: thousands of screens load, most appear, some never do. The table keeps one mean
// per screen class and the loads that never appeared are forgotten, oldest first.
TEST_F(Tracking, ScreenTrackingStaysBoundedOverThousandsOfOpens) {
    // h % 5 spreads the thousand shown loads over five class names, 200 loads each. The hashes of
    // the loads that never appear start at 100001, so they cannot collide with 1 to 1000.
    for (quint64 h = 1; h <= 1000; ++h) {
        const QString cls = QStringLiteral("Screen%1").arg(h % 5);
        ViewControllerTracking::viewWillLoad(cls, h);
        ViewControllerTracking::viewWillLoad("NeverShown", 100000 + h);
        advanceClock(0.01);
        ViewControllerTracking::viewDidAppear(cls, h);
    }
    KQTracking::waitForTrackingQueues();
    EXPECT_EQ(model::Store::rowCount<KQZVCTrackingModel>(), 5);
    // Five rows in total and none of another type means the unfinished loads are not in the table.
    // They are held apart, and pendingLoadCount must stay at 256 or less although 1000 were
    // started.
    EXPECT_EQ(model::Store::rowCount<KQZVCTrackingModel>("eventType <> 2", {}), 0);
    EXPECT_LE(ViewControllerTracking::pendingLoadCount(), 256);
    // Each load took 0.01 s, and averaging 10 with 10 stays 10, however many loads were merged.
    for (const auto& r : model::Store::search<KQZVCTrackingModel>()) EXPECT_EQ(r.eventDuration, 10) << r.className.toStdString();

    // A recent load still merges; one older than a day is gone and does not count.
    ViewControllerTracking::viewWillLoad("Late", 1);
    advanceClock(24 * 3600 + 1);
    ViewControllerTracking::viewWillLoad("Fresh", 2);
    advanceClock(0.03);
    ViewControllerTracking::viewDidAppear("Late", 1);
    ViewControllerTracking::viewDidAppear("Fresh", 2);
    KQTracking::waitForTrackingQueues();
    // Had the old load been measured, it would have left a row of about 86401030 ms. Fresh waited
    // 0.03 s and gives 30.
    EXPECT_EQ(model::Store::rowCount<KQZVCTrackingModel>("className = ?", {"Late"}), 0);
    const auto fresh = model::Store::search<KQZVCTrackingModel>("className = ?", {"Fresh"});
    ASSERT_EQ(fresh.size(), 1);
    EXPECT_EQ(fresh[0].eventDuration, 30);
}

// A minimal screen for the hooks: className() supplies the name expected in the rows, and the
// button is null until viewDidLoad has run. The "action" property carries the text that the tap
// row must show.
class TrackedScreen : public platform::ViewController {
public:
    QString className() const override { return QStringLiteral("TrackedScreen"); }
    platform::Button* button = nullptr;
protected:
    void viewDidLoad() override {
        button = new platform::Button(view());
        button->setTitle(QStringLiteral("提交"));
        button->setProperty("action", QStringLiteral("submitAction:"));
        button->setGeometry(10, 10, 100, 40);
    }
};

TEST_F(Tracking, HooksRecordScreensAndTaps) {
    TrackedScreen screen;
    screen.view()->resize(375, 667);
    screen.view()->show();
    // The clock moves only between the first use of view() and the appearance, so the recorded
    // load time must be exactly 250. The tap comes 0.25 s after 10:00:00, still within second 00.
    advanceClock(0.25);
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    QTest::mouseClick(screen.button, Qt::LeftButton);
    KQTracking::waitForTrackingQueues();

    const auto screens = model::Store::search<KQZVCTrackingModel>("className = ?", {"TrackedScreen"});
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].eventType, 2);
    EXPECT_EQ(screens[0].eventDuration, 250);
    const auto taps = model::Store::search<KQZActionTrackingModel>();
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0].vc, "TrackedScreen");
    EXPECT_EQ(taps[0].name, "提交");
    EXPECT_EQ(taps[0].action, "submitAction:");
    EXPECT_EQ(taps[0].date, "2018年12月31日 10:00 00");   // the calendar year, not the week-based 2019
}

TEST_F(Tracking, TapFlushNeedsThreeRowsAndEmptiesTheTable) {
    ApplicationSendActionTracking::recordTap("a1:", "VC", "one");
    advanceClock(1);
    ApplicationSendActionTracking::recordTap("a2:", "VC", "two");
    ApplicationSendActionTracking::uploadActionTrackingData();
    settle();
    EXPECT_FALSE(QFile::exists(KQFileHelper::logFilePath("actionLog.txt")));
    EXPECT_EQ(model::Store::rowCount<KQZActionTrackingModel>(), 2);

    // Two days on, the flush interval can no longer be what holds the log back, so the third row
    // is what this half tests.
    advanceClock(172800);   // two days later
    ApplicationSendActionTracking::recordTap("a3:", "VC", "three");
    ApplicationSendActionTracking::uploadActionTrackingData();
    settle();
    const QString log = readTrackingText(KQFileHelper::logFilePath("actionLog.txt"));
    EXPECT_TRUE(log.contains("系统版本："));
    const qsizetype p3 = log.indexOf("按钮名:three"), p2 = log.indexOf("按钮名:two"), p1 = log.indexOf("按钮名:one");
    // indexOf gives -1 for a missing text, which could pass the order check below, so presence is
    // asserted first.
    ASSERT_TRUE(p3 >= 0 && p2 >= 0 && p1 >= 0);
    EXPECT_TRUE(p3 < p2 && p2 < p1);   // newest first
    EXPECT_TRUE(log.contains("类名:VC,按钮名:three,动作:a3:,时间:"));
    EXPECT_EQ(model::Store::rowCount<KQZActionTrackingModel>(), 0);
    EXPECT_GT(platform::UserDefaults::standard().doubleForKey("kPreviousActionTrackingDateKey"), 0);
}

TEST_F(Tracking, ScreenFlushCountsOnlyMeasuredLoads) {
    auto measure = [this](const QString& cls, quint64 hash, double seconds) {
        ViewControllerTracking::viewWillLoad(cls, hash);
        advanceClock(seconds);
        ViewControllerTracking::viewDidAppear(cls, hash);
    };
    measure("AVC", 1, 0.1);
    measure("BVC", 2, 0.3);
    for (quint64 h = 10; h < 13; ++h) ViewControllerTracking::viewWillLoad("NeverShown", h);   // loaded, never appeared
    KQTracking::waitForTrackingQueues();
    ViewControllerTracking::uploadTrackingData();
    settle();
    const QString path = KQFileHelper::logFilePath("viewLoadLog.txt");
    EXPECT_FALSE(QFile::exists(path));   // five loads, but only two measured ones

    advanceClock(172800);
    measure("CVC", 3, 0.2);
    KQTracking::waitForTrackingQueues();
    ViewControllerTracking::uploadTrackingData();
    settle();
    const QString log = readTrackingText(path);
    // Slowest first: 300, 200, 100. The loads were made in the order A, B, C, so neither insertion
    // nor name order would give this text.
    EXPECT_TRUE(log.contains("\n\nBVC,300\nCVC,200\nAVC,100\n")) << log.toStdString();
}

TEST_F(Tracking, FlushesAtMostEveryTwoDays) {
    request(1, 0.1);
    request(2, 0.3, "u2", "B");
    KQTracking::waitForTrackingQueues();
    KQNetWorkTracking::uploadRequestTrackingData();
    settle();
    const QString path = KQFileHelper::logFilePath("requestLog.txt");
    const QString first = readTrackingText(path);
    EXPECT_TRUE(first.contains("u2,B,300\nhttp://h/ks-api/api/,QueryA,100\n")) << first.toStdString();
    KQNetWorkTracking::uploadRequestTrackingData();   // same launch window: nothing
    // One second short of 172800, so the file must stay as it was. The two seconds added later
    // bring the gap to 172801 and the flush goes through.
    advanceClock(172799);
    KQNetWorkTracking::uploadRequestTrackingData();
    settle();
    EXPECT_EQ(readTrackingText(path), first);
    advanceClock(2);
    KQNetWorkTracking::uploadRequestTrackingData();
    settle();
    // Two headers in one file show that the second flush was appended after the first. Unlike the
    // tap table, the request table keeps its rows.
    EXPECT_EQ(readTrackingText(path).count("系统版本："), 2);
    EXPECT_EQ(durations().size(), 2);   // request rows are kept
}

TEST_F(Tracking, TapRecordsGoToTheServer) {
    platform::UserDefaults::standard().setValue("kIpSelectHttp", server().baseUrl());
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
    KQUIActionRecordHelper::tapActionWithTargetName(QString(), "首页");   // nothing
    KQUIActionRecordHelper::tapActionWithTargetName("PEF-进入", "首页");
    // The record is sent in the background, so the test waits for the PUT to arrive. Finding
    // exactly one afterwards also shows that the null name sent nothing.
    ASSERT_TRUE(waitUntil([&] { return !server().received("PUT /ks-api/statistics/ui_action_records").empty(); }));
    const auto r = server().received("PUT /ks-api/statistics/ui_action_records");
    ASSERT_EQ(r.size(), 1u);
    const QJsonObject a = r[0].json().value("actions").toArray().at(0).toObject();
    EXPECT_EQ(a.value("c").toString(), "PEF-进入");
    EXPECT_EQ(a.value("p").toString(), "首页");
    EXPECT_EQ(a.value("t").toInt(), 1);
    // The time is in milliseconds, here 1546221600000, which does not fit an int. It is read as a
    // double, which holds whole numbers of this size exactly.
    EXPECT_EQ(qint64(a.value("st").toDouble()), QDateTime(QDate(2018, 12, 31), QTime(10, 0), QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch());
}

} // namespace
