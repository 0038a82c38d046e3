// The home record and its per-user cache, the rules the rows show it by, the home screen against
// the sandbox (rows and heights, per-user replies, login), the countdown, the curve, the daily
// actions and the sandbox's computed record.
#include "support/AppFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "chat/KQMessageCenterManager.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/QRNNetworkPrivate.h"
#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "home/NimbHomeCells.h"
#include "home/NimbHomeModel.h"
#include "home/NimbHomeViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "core/model/Store.h"
#include "core/session/NimbUser.h"
#include "platform/ui/screens/Window.h"
#include "platform/services/StepCounter.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/views/BannerCarousel.h"
#include "platform/ui/screens/TabBarController.h"
#include "ui/app/KQAppFrame.h"
#include "ui/theme/KQTheme.h"
#include "weather/KQLocationManager.h"
#include "sandbox/RecordKinds.h"

#include <QFontMetricsF>
#include <cstdlib>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

namespace {
// A request key joins the HTTP method and the path, and the same string both scripts the sandbox's
// reply and looks up the requests it received. A change to one of these addresses therefore has to
// be made here as well, or the lookups find nothing.
const QString kHome = QStringLiteral("GET /ks-api/home/user");
const QString kStep = QStringLiteral("PUT /ks-api/recovery/asthmaPlanDailyData/step");
const QString kHomeCheckIn = QStringLiteral("POST /ks-api/signed/sign");

// A null code leaves the controlInfo key out altogether, which is how a test builds a week without
// a value. The day defaults to one fixed date, so a test that must tell weeks apart changes it
// afterwards.
QJsonObject controlInfo(const char* code, const char* day = "2026-12-07") {
    QJsonObject o{{QStringLiteral("firstDayOfWeek"), QString::fromLatin1(day)}, {QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("F1")}};
    if (code) o.insert(QStringLiteral("controlInfo"), QString::fromLatin1(code));
    return o;
}

// Builds the data part of a home reply. The service flag decides its shape: with false the plan
// and the control weeks are absent, so the screen has five rows, and with true it has six. Callers
// insert a key again to override a default, since QJsonObject::insert replaces the existing value.
QJsonObject homeData(bool service, const QString& symptom = QStringLiteral("轻度")) {
    QJsonObject d{
        {QStringLiteral("asthmaService"), service},
        {QStringLiteral("login"), true},
        {QStringLiteral("actTest"), true},
        {QStringLiteral("currentDaySign"), true},
        {QStringLiteral("symptom"), symptom},
        {QStringLiteral("lastMeasurePEF"), 350},
        {QStringLiteral("pefAccidentLevel"), QStringLiteral("部分控制")},
        {QStringLiteral("tokenMedicineCountDown"), -2},
        {QStringLiteral("weatherDigestInfo"), QJsonObject{{QStringLiteral("cityName"), QStringLiteral("杭州")},
                                                          {QStringLiteral("kesiIndex"), QStringLiteral("66")},
                                                          {QStringLiteral("kesiLevel"), QStringLiteral("中度影响")}}},
        {QStringLiteral("promotionPageTopList"), QJsonArray{QJsonObject{{QStringLiteral("mediaUrl"), QStringLiteral("http://127.0.0.1/b.png")},
                                                                         {QStringLiteral("detailUrl"), QStringLiteral("http://127.0.0.1/p")}}}},
    };
    if (service) {
        // One of three tasks done is what the task row later shows as 33%, and dayNo 3 is the day
        // that goes into the step counter key.
        d.insert(QStringLiteral("userRecoveryPlan"), QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("F1")},
                                                                 {QStringLiteral("dayNo"), 3},
                                                                 {QStringLiteral("taskExist"), true},
                                                                 {QStringLiteral("finishPlanNum"), 1},
                                                                 {QStringLiteral("planNum"), 3}});
        // Codes "1" then "0" make the curve 1, 2, 3. The last week gives the header its word, here
        // "完全控制".
        d.insert(QStringLiteral("planControlGraphsInfos"), QJsonArray{controlInfo("1"), controlInfo("0")});
    }
    return d;
}

// Gives each test a sandbox server, a session pointed at it and an empty UI. The tests then seed
// the cache or script replies, open the screen, and wait on the server's record of requests or on
// the screen's own state.
class HomeTest : public AppTest {
protected:
    // The base set-up runs first because the session needs the server's address.
    void SetUp() override {
        AppTest::SetUp();
        testsupport::useSandboxSession(server().baseUrl());
        test::resetUi();
        KQStepCounter::sharedInstance().setSource({});   // no pedometer unless a test gives one
    }
    void TearDown() override {
        // The step tests install sources that capture their local variables by reference, and
        // those variables are gone by the time this runs. Clearing the source first means no later
        // query can call into them; after that, background work is drained and its queued results
        // get a turn of the event loop before the screens go.
        KQStepCounter::sharedInstance().setSource({});
        platform::dispatch::waitForBackground();
        runEventLoop(20);
        test::resetUi();
        // The shared window can be null here, so it is tested before it is reset.
        if (auto* w = platform::Window::shared()) w->reset();
        platform::ProgressHUD::resetForTests();
        runEventLoop(10);
        AppTest::TearDown();
    }
    // Cached rows and scripted replies have to be in place before this call: the screen holds the
    // cached record as soon as it returns, and it asks for the home record without a further call.
    NimbHomeViewController* openHome() {
        auto* screen = new NimbHomeViewController();
        test::openInNavigation(screen);
        return screen;
    }
};

// ---- record and cache --------------------------------------------------------------------------

TEST_F(HomeTest, RecordMapsAndRoundTripsThroughTheCachePerUser) {
    // The values -1 and 0 are chosen because a mapping that took them for "missing" would lose
    // them. Both must come back from the cache unchanged.
    QJsonObject a = homeData(true);
    a.insert(QStringLiteral("tokenMedicineCountDown"), -1);
    a.insert(QStringLiteral("lastMeasurePEF"), 0);
    ASSERT_TRUE(home::replaceCachedHomeModel(QStringLiteral("u1"), a));
    ASSERT_TRUE(home::replaceCachedHomeModel(QStringLiteral("u2"), homeData(false, QStringLiteral("咳嗽"))));
    // The empty user id is a key of its own and holds the record shown when nobody is logged in.
    ASSERT_TRUE(home::replaceCachedHomeModel(QString(), QJsonObject{{QStringLiteral("symptom"), QStringLiteral("游客")}}));

    const auto u1 = home::cachedHomeModel(QStringLiteral("u1"));
    ASSERT_TRUE(u1);
    EXPECT_EQ(u1->currentUserId, "u1");
    EXPECT_EQ(u1->tokenMedicineCountDown, -1);
    EXPECT_EQ(u1->lastMeasurePEF, 0);
    EXPECT_EQ(u1->planString("recoveryPlanStreamFormId"), "F1");
    EXPECT_EQ(u1->planInteger("dayNo"), 3);
    ASSERT_EQ(u1->planControlGraphsInfos.size(), 2);
    EXPECT_EQ(u1->planControlGraphsInfos[1].controlInfo, "0");
    EXPECT_EQ(u1->weatherDigestInfo.cityName, "杭州");
    ASSERT_EQ(u1->promotionPageTopList.size(), 1);
    // The reply and the record use different names: mediaUrl arrives as bannerUrl and detailUrl as
    // pageUrl. Keys the reply leaves out, such as the title, stay at their empty defaults.
    EXPECT_EQ(u1->promotionPageTopList[0].bannerUrl, "http://127.0.0.1/b.png");
    EXPECT_EQ(u1->promotionPageTopList[0].pageUrl, "http://127.0.0.1/p");
    EXPECT_TRUE(u1->promotionPageTopList[0].title.isEmpty());
    EXPECT_FALSE(u1->promotionPageTopList[0].fromKnowledge);

    EXPECT_EQ(home::cachedHomeModel(QStringLiteral("u2"))->symptom, "咳嗽");
    // The reply for u2 had no plan, so its list is empty even though u1's row, written just
    // before, holds two weeks.
    EXPECT_TRUE(home::cachedHomeModel(QStringLiteral("u2"))->planControlGraphsInfos.isEmpty());
    EXPECT_EQ(home::cachedHomeModel(QString())->symptom, "游客");
    // A user without a row gets an empty result and does not fall back to the row kept under the
    // empty id.
    EXPECT_FALSE(home::cachedHomeModel(QStringLiteral("u3")));

    // A reply that cannot be mapped keeps the user's row; a good one replaces it (one row only).
    EXPECT_FALSE(home::replaceCachedHomeModel(QStringLiteral("u2"), QJsonValue(QStringLiteral("junk"))));
    EXPECT_EQ(home::cachedHomeModel(QStringLiteral("u2"))->symptom, "咳嗽");
    ASSERT_TRUE(home::replaceCachedHomeModel(QStringLiteral("u2"), homeData(false, QStringLiteral("无痰"))));
    EXPECT_EQ(home::cachedHomeModel(QStringLiteral("u2"))->symptom, "无痰");
    // The rows are counted in the store because a leftover duplicate would not show through
    // cachedHomeModel, which returns a single record.
    EXPECT_EQ(model::Store::rowCount<NimbHomeModel>(QStringLiteral("currentUserId = ?"), {QStringLiteral("u2")}), 1);
}

// ---- rules -------------------------------------------------------------------------------------

TEST(HomeRules, ControlCurveValuesAndWord) {
    // The word has three states: a text to show, an empty string that clears the word, and
    // nullopt, which tells the caller to leave the present word alone.
    struct Case { QList<const char*> codes; QList<double> values; std::optional<QString> word; };
    // The values begin with a fixed 1, followed by 3 minus the code for each of at most the last
    // four weeks. In the first case the codes 2, 2, 1, 1, 0, 0 keep 1, 1, 0, 0, which gives 1, 2,
    // 2, 3, 3. Codes that are missing or not a number give 0, as does "3". The word comes from the
    // last week.
    const Case cases[] = {
        {{"2", "2", "1", "1", "0", "0"}, {1, 2, 2, 3, 3}, QStringLiteral("完全控制")},
        {{"2"}, {1, 1}, QStringLiteral("未控制")},
        {{"1", "3"}, {1, 2, 0}, std::nullopt},            // off the grid: the word stays
        {{"0", nullptr}, {1, 3, 0}, QString()},            // a missing week never reads as controlled
        {{"0", "abc"}, {1, 3, 0}, QString()},
    };
    for (const Case& c : cases) {
        // The weeks go through the JSON mapping and are not filled in by hand, so a missing or
        // non-numeric code reaches the curve in the form a real reply would give it.
        QList<KQHomePlanControlInfo> infos;
        for (const char* code : c.codes) infos << model::fromJson<KQHomePlanControlInfo>(controlInfo(code));
        const home::ControlCurve curve = home::controlCurve(infos);
        EXPECT_EQ(curve.values, c.values) << c.codes.size();
        EXPECT_EQ(curve.word, c.word) << c.codes.size();
        // There is one entry fewer than there are values because the starting point belongs to no
        // week. An index into the values is therefore one ahead of the index into the entries.
        EXPECT_EQ(curve.entries.size(), c.values.size() - 1);
    }
    // Without weeks there is no starting point either, so the list is empty and does not hold a
    // lone 1.
    EXPECT_TRUE(home::controlCurve({}).values.isEmpty());
}

// Times are in milliseconds and are cut down to whole seconds, so 500 shows as zero. 3723000 is
// 3600 + 120 + 3 seconds, hence 01:02:03. Hours do not wrap at a day: one second under 100 hours
// reads 99:59:59.
TEST(HomeRules, MedicineFacesAndCountdownText) {
    EXPECT_EQ(home::countdownText(4000), "00:00:04");
    EXPECT_EQ(home::countdownText(500), "00:00:00");
    EXPECT_EQ(home::countdownText(3723000), "01:02:03");
    EXPECT_EQ(home::countdownText(360000000 - 1000), "99:59:59");
    struct Case { qint64 t; bool in; home::MedicineFace::Kind kind; const char* top; const char* bottom; };
    // A positive number is time left, while zero and the negatives are states: 0 is done, -1 is
    // not set up, -2 is no reminder, and -5 stands for a dose that is due, which has no top text.
    // With the second argument false, even 5000 gives the "去设置" face.
    const Case cases[] = {
        {5000, true, home::MedicineFace::Countdown, "00:00:05", "用药倒计时"},
        {0, true, home::MedicineFace::Text, "已完成", "用药提醒"},
        {-1, true, home::MedicineFace::Text, "去设置", "用药提醒"},
        {-2, true, home::MedicineFace::Text, "无提醒", "用药提醒"},
        {-5, true, home::MedicineFace::DoseDue, "", "该吃药了"},
        {5000, false, home::MedicineFace::Text, "去设置", "用药提醒"},
    };
    for (const Case& c : cases) {
        const auto f = home::medicineFace(c.t, c.in);
        EXPECT_EQ(f.kind, c.kind) << c.t;
        EXPECT_EQ(f.top, QString::fromUtf8(c.top)) << c.t;
        EXPECT_EQ(f.bottom, QString::fromUtf8(c.bottom)) << c.t;
    }
}

// Small pure rules that need neither a server nor a screen, which is why this suite runs without
// the fixture.
TEST(HomeRules, ColoursProgressRewardsAddressesKeysAndCarousel) {
    EXPECT_EQ(home::pefLevelColor(QStringLiteral("未控制")), QColor(0xFF, 0x45, 0x44));
    EXPECT_EQ(home::pefLevelColor(QStringLiteral("部分控制")), QColor(0xF9, 0xD6, 0x1C));
    // A level that is not there takes the green colour, so a user with no measurement does not see
    // a warning colour.
    EXPECT_EQ(home::pefLevelColor(QString()), QColor(0x26, 0xB1, 0x7D));

    EXPECT_EQ(home::progressText(home::taskProgress(1, 3)), "33%");
    // With no tasks planned the progress is 0, which also avoids dividing by zero. More tasks
    // finished than planned, 7 of 5, is held at 1 so the bar cannot run past its end.
    EXPECT_EQ(home::taskProgress(0, 0), 0);
    EXPECT_EQ(home::taskProgress(7, 5), 1);

    // The arguments are the fixed and the random coins, then the fixed and the random experience.
    // The text shows the sum of each pair: 2 and 1 experience read as 3.
    auto reward = [](int c, int cr, int e, int er) {
        return home::checkInRewardText(CheckInReward{.ksCoin = c, .ksCoinRandom = cr, .ksExp = e, .ksExpRandom = er});
    };
    EXPECT_EQ(reward(5, 0, 2, 1), "恭喜获得5金币和3经验值");
    EXPECT_EQ(reward(0, 0, 3, 0), "恭喜获得和3经验值");
    EXPECT_EQ(reward(0, 0, 0, 0), "恭喜获得");

    // The first flag decides whether the parameter is added at all, and the second gives its
    // value. An address that already has a query gets "&" in place of a second "?".
    EXPECT_EQ(home::actTestUrl(QStringLiteral("http://h/act"), true, true), "http://h/act?healthplan=1");
    EXPECT_EQ(home::actTestUrl(QStringLiteral("http://h/act?a=1"), true, false), "http://h/act?a=1&healthplan=0");
    EXPECT_EQ(home::actTestUrl(QStringLiteral("http://h/act"), false, true), "http://h/act");

    // User "1" on day 23 and user "12" on day 3 would both end in "123" if id and day were simply
    // joined. The key must keep them apart, or one user's upload would close another user's day.
    EXPECT_NE(home::stepCounterKey(QStringLiteral("1"), 23), home::stepCounterKey(QStringLiteral("12"), 3));
    // The plan id is stored in the user defaults under this very name. An order id with the same
    // text must not turn into the same key, or marking the order as asked would overwrite the plan
    // id.
    EXPECT_NE(home::renewalKey(QStringLiteral("recoveryPlanStreamFormId")), QStringLiteral("recoveryPlanStreamFormId"));

    BannerModel a, b, c;
    a.bannerUrl = QStringLiteral("a"); b.bannerUrl = QStringLiteral("b"); c.bannerUrl = QStringLiteral("c");
    // For endless scrolling the list gets a copy of the last banner in front, tagged -1, and a
    // copy of the first one at the end, tagged with the count. Three banners become c, a, b, c, a.
    const auto items = home::carouselItems({a, b, c});
    QList<int> tags;
    QStringList images;
    for (const auto& i : items) { tags << i.value(QStringLiteral("tag")).toInt(); images << i.value(QStringLiteral("image")).toString(); }
    EXPECT_EQ(tags, (QList<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(images, (QStringList{"c", "a", "b", "c", "a"}));
    // A banner without a title has no title key at all, so a reader of the item can tell "none"
    // from an empty one.
    EXPECT_FALSE(items[1].contains(QStringLiteral("title")));
    // A single banner has nothing to scroll to and gets no copies.
    EXPECT_EQ(home::carouselItems({a}).size(), 1);
}

// ---- screen ------------------------------------------------------------------------------------

TEST_F(HomeTest, CachedRecordShowsAtOnceThenTheReplyReplacesItWithItsRows) {
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    // The cached and the scripted record differ in the symptom text, which tells the checks below
    // which of the two is on the screen.
    ASSERT_TRUE(home::replaceCachedHomeModel(user.userId, homeData(false, QStringLiteral("缓存"))));
    // The delay keeps the reply away long enough for the cached state to be checked first.
    server().script(kHome, sandbox::Reply::ok(homeData(true, QStringLiteral("最新"))).after(0.2));

    NimbHomeViewController* screen = openHome();
    ASSERT_TRUE(screen->nimbHomeModel());
    EXPECT_EQ(screen->nimbHomeModel()->symptom, "缓存");
    ASSERT_EQ(screen->healthCenterCellArray().size(), 5);
    // The task cell object exists even while its row is absent, so what counts is its place in the
    // array.
    EXPECT_FALSE(screen->healthCenterCellArray().contains(screen->taskCell()));
    const double W = kqtheme::screenWidth();
    auto height = [&](int row) { return screen->heightForRow(*screen->tableView(), platform::IndexPath::forRow(row, 0)); };
    // Without a plan the header is 150 units high on a width of 375. With one it is 190, since the
    // curve needs the room.
    EXPECT_DOUBLE_EQ(height(0), W * 150 / 375);

    KS_TRY_VERIFY(screen->nimbHomeModel()->symptom == "最新");
    ASSERT_EQ(screen->healthCenterCellArray().size(), 6);
    // Heights scale with the screen width. On a screen 375 wide they are 190, 254, 75, 120, 120
    // and 120.
    const QList<double> heights{W * 190 / 375, W * 254 / 375, W * 75 / 375, W * 120 / 375, W * 120 / 375, W * 120 / 375};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(height(i), heights[i]) << i;
    EXPECT_EQ(screen->healthCenterCellArray()[3], screen->taskCell());
    EXPECT_EQ(home::cachedHomeModel(user.userId)->symptom, "最新");
    // The plan id is also written to the user defaults, where openHealthDatasView finds it without
    // having a home record at hand.
    EXPECT_EQ(platform::UserDefaults::standard().value(QStringLiteral("recoveryPlanStreamFormId")).toString(), "F1");

    // Row contents from the record.
    EXPECT_EQ(screen->headerCell()->controlButton()->text(), "完全控制");
    // The tiles are addressed by type, not by position: 4 is the medicine tile, 5 the peak flow
    // and 6 the symptom.
    EXPECT_EQ(screen->planInfoCell()->getItemViewWithType(5)->topLabel()->text(), "350");
    EXPECT_EQ(screen->planInfoCell()->getItemViewWithType(6)->topLabel()->text(), "最新");
    EXPECT_EQ(screen->planInfoCell()->getItemViewWithType(4)->topLabel()->text(), "无提醒");
    // The tile shortens the level: the reply says "中度影响" and the label shows "中度".
    EXPECT_EQ(screen->weatherCell()->levelLabel()->text(), "中度");
    EXPECT_EQ(screen->taskCell()->progressLabel()->text(), "33%");

    // The request named the city; a reply without the plan removes the task row, keeping the object.
    auto* task = screen->taskCell();
    server().script(kHome, sandbox::Reply::ok(homeData(false)));
    screen->refreshHeader();
    KS_TRY_VERIFY(screen->healthCenterCellArray().size() == 5);
    EXPECT_EQ(screen->taskCell(), task);
}

// A home reply the app refuses (over the size bound, or of too many rows) leaves a fresh home with
// nothing to show: it says so in the app's words, and the pull to refresh loads it.
TEST_F(HomeTest, AFreshHomeWhoseReplyIsRefusedSaysSoAndThePullLoadsIt) {
    testsupport::logInOnSession(demoUser());
    const QByteArray head = R"({"result":"1","message":"","data":{"symptom":"大","padding":")";
    // Head and padding together are one byte over the limit, before the closing characters are
    // even counted. The size is taken from the network layer, so the test follows when the limit
    // changes.
    const QByteArray oversized = head + QByteArray(QRNNetworkPrivate::maxReplyBytes() - head.size() + 1, 'x') + R"("}})";
    // 49,999 objects with a trailing comma plus a last one without make exactly 50,000 rows in
    // valid JSON, far shorter than the first body, so it is the row count that is put to the test.
    const QByteArray manyRows = R"({"result":"1","message":"","data":{"promotionPageTopList":[)"
                                + QByteArray("{},").repeated(49999) + R"({}]}})";
    const struct { const char* name; QByteArray body; } cases[] = {{"over the size bound", oversized}, {"of 50,000 rows", manyRows}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::resetUi();
        server().script(kHome, sandbox::Reply::raw(c.body, 200, "application/json"));
        // The server keeps the requests of the earlier case, so the wait below looks for growth
        // over this number. A plain "not empty" would be true at once in the second case.
        const std::size_t asked = server().received(kHome).size();
        NimbHomeViewController* screen = openHome();
        ASSERT_TRUE(test::waitUntil([&] { return server().received(kHome).size() > asked && !screen->isRefreshing(); }));
        // This is a separate wait because the refresh flag and the failure text need not change in
        // the same turn of the event loop.
        ASSERT_TRUE(test::waitUntil([&] { return !screen->loadFailureText().isEmpty(); }));
        EXPECT_FALSE(screen->nimbHomeModel().has_value());
        EXPECT_EQ(screen->loadFailureText(), QStringLiteral("首页加载失败，请下拉刷新重试"));
        // The label is looked up by its object name, so renaming it in the screen breaks this
        // check.
        auto* words = screen->tableView()->findChild<QLabel*>(QStringLiteral("homeLoadFailure"));
        ASSERT_TRUE(words);
        EXPECT_TRUE(words->isVisible());
        EXPECT_EQ(words->text(), screen->loadFailureText());

        // The user pulls the list down and lets go: the home loads.
        server().script(kHome, sandbox::Reply::ok(homeData(false, QStringLiteral("最新"))));
        // The pull is played as real mouse input: a press, twelve moves of 10 points and a release
        // 120 points further down. It covers the table's gesture handling, which a direct call to
        // refreshHeader would skip.
        platform::TableView* table = screen->tableView();
        const QPoint start(100, 100);
        QTest::mousePress(table, Qt::LeftButton, {}, start);
        for (int dy = 10; dy <= 120; dy += 10) QTest::mouseMove(table, start + QPoint(0, dy));
        QTest::mouseRelease(table, Qt::LeftButton, {}, start + QPoint(0, 120));
        ASSERT_TRUE(test::waitUntil([&] { return screen->nimbHomeModel().has_value(); }));
        EXPECT_EQ(screen->nimbHomeModel()->symptom, "最新");
        EXPECT_EQ(screen->healthCenterCellArray().size(), 5);
        ASSERT_TRUE(test::waitUntil([&] { return screen->loadFailureText().isEmpty(); }));
        // The label may be gone or merely hidden after a successful load. Either is accepted, as
        // long as it is not visible.
        EXPECT_FALSE(screen->tableView()->findChild<QLabel*>(QStringLiteral("homeLoadFailure")) &&
                     screen->tableView()->findChild<QLabel*>(QStringLiteral("homeLoadFailure"))->isVisible());
        // The successful pull has written a cached row. If it stayed, the next case would open
        // with that record and would not be a fresh home.
        model::Store::removeWhere<NimbHomeModel>();   // the next case starts fresh again
    }
}

// The breathing index shows whole in its 60-point-wide place: two digits in the large size, three
// ("100") smaller instead of cut to "10".
TEST_F(HomeTest, WeatherIndexFitsItsPlace) {
    NimbHomeWeatherCell cell;
    for (const char* index : {"45", "100", "1000"}) {
        WeatherModel m;
        m.kesiIndex = QString::fromLatin1(index);
        m.cityName = QStringLiteral("杭州");
        cell.setWeatherModel(m);
        QLabel* label = cell.kesiIndexLabel();
        EXPECT_EQ(label->text(), m.kesiIndex);
        // The advance width of the text in the label's own font is what decides whether it is cut
        // off, so it is compared with the label's width for each length.
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), label->width()) << index;
        // Two digits must keep the full 44 pixels, which stops a change from shrinking every index
        // just to make the long ones fit.
        if (m.kesiIndex.size() == 2) EXPECT_EQ(label->font().pixelSize(), 44);
        else EXPECT_LT(label->font().pixelSize(), 44) << index;
    }
}

// The task bar's marker, with its percentage, shows in its own green over the bar: the white card
// behind it does not paint the marker and its label as a white box.
TEST_F(HomeTest, TaskBarMarkerShowsOverTheBar) {
    NimbHomeFitPefInfoCell cell;
    cell.resize(qRound(kqtheme::screenWidth()), qRound(NimbHomeFitPefInfoCell::cellHeight()));
    // Progress 0 puts the marker at the start of the bar and 0.5 in the middle, so the colour is
    // checked at two positions.
    for (double progress : {0.0, 0.5}) {
        cell.setProgress(progress);
        const QImage shot = cell.grab().toImage();
        QWidget* marker = cell.proActorView();
        // The sample is taken in the middle of the marker's width and 3 points below its top edge,
        // mapped to the cell's coordinates because the whole cell is what was grabbed.
        const QPoint top = marker->mapTo(&cell, QPoint(marker->width() / 2, 3));
        // The grabbed image is in device pixels, so the point has to be multiplied by the pixel
        // ratio. Without that, a high-density screen would be sampled at the wrong spot.
        const QColor seen = shot.pixelColor(top * shot.devicePixelRatio());
        const QColor green(0x43, 0xBF, 0xAD);
        // The differences of the three channels are added up and may reach 12, which leaves room
        // for smoothing and rounding but is far too little for white to pass.
        EXPECT_LE(std::abs(seen.red() - green.red()) + std::abs(seen.green() - green.green()) + std::abs(seen.blue() - green.blue()), 12)
            << progress << " " << seen.name().toStdString();
    }
}

// Covers two ways a reply may fail to apply: its data is not a record, or its user is no longer
// the current one. Both users' cached rows must come through unchanged.
TEST_F(HomeTest, ReplyForAnotherUserAndUnmappableRepliesChangeNothing) {
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    ASSERT_TRUE(home::replaceCachedHomeModel(user.userId, homeData(false, QStringLiteral("A"))));
    ASSERT_TRUE(home::replaceCachedHomeModel(QStringLiteral("other"), homeData(false, QStringLiteral("B"))));
    server().script(kHome, sandbox::Reply::ok(QJsonValue(QStringLiteral("not a record"))));
    NimbHomeViewController* screen = openHome();
    // First the request has to have arrived and the refresh to have ended. The short run of the
    // event loop then gives a wrong update time to show itself before the record is checked.
    KS_TRY_VERIFY(!server().received(kHome).empty() && !screen->isRefreshing());
    runEventLoop(20);
    EXPECT_EQ(screen->nimbHomeModel()->symptom, "A");
    EXPECT_EQ(home::cachedHomeModel(user.userId)->symptom, "A");

    // A slow reply asked for by this user arrives after another user logged in: it is dropped, and
    // the login showed the new user's cache at once.
    server().script(kHome, sandbox::Reply::ok(homeData(false, QStringLiteral("late"))).after(0.3));
    screen->refreshHeader();
    // The second request must have reached the server before the user changes. Otherwise it would
    // be sent under the new id and its reply would rightly be shown.
    KS_TRY_VERIFY(server().received(kHome).size() >= 2);
    NimbUser::sharedInstance().setUserId(QStringLiteral("other"));
    // The next request fails on purpose. The new user's own reply then cannot alter the record,
    // and whatever changes "B" could only be the late reply.
    server().script(kHome, sandbox::Reply::fail(QStringLiteral("-2"), QString()));
    screen->loginSuccess();
    EXPECT_EQ(screen->nimbHomeModel()->symptom, "B");
    KS_TRY_VERIFY(server().received(kHome).size() >= 3 && !screen->isRefreshing());
    // 400 ms is longer than the 0.3 s delay of the old reply, so that reply has had time to arrive
    // by the checks below.
    runEventLoop(400);
    EXPECT_EQ(screen->nimbHomeModel()->symptom, "B");
    EXPECT_EQ(home::cachedHomeModel(QStringLiteral("other"))->symptom, "B");
    EXPECT_EQ(home::cachedHomeModel(user.userId)->symptom, "A");
}

// ---- countdown and curve -----------------------------------------------------------------------

TEST_F(HomeTest, CountdownTicksAndANewRecordGoesOnWithTheRunningTimer) {
    testsupport::logInOnSession(demoUser());
    NimbHomePlanInfoCell cell;
    NimbHomeModel m;
    m.tokenMedicineCountDown = 3000;
    // The cell keeps a pointer to the record and writes the remaining time back into it, so the
    // record has to live as long as the cell uses it. Here 3000 becomes 2000 through the immediate
    // first tick.
    cell.setNimbHomeModel(&m);
    QLabel* top = cell.getItemViewWithType(4)->topLabel();
    EXPECT_EQ(top->text(), "00:00:02");   // the first tick runs at once
    EXPECT_TRUE(cell.countdownRunning());
    cell.medicineCountdown();
    EXPECT_EQ(top->text(), "00:00:01");
    cell.medicineCountdown();   // below 1: stops at 0 and keeps the text
    EXPECT_EQ(m.tokenMedicineCountDown, 0);
    EXPECT_FALSE(cell.countdownRunning());
    EXPECT_EQ(top->text(), "00:00:01");
    // Reaching zero leaves the last time on the tile. Setting the same record again, now at 0, is
    // what brings up the finished face.
    cell.setNimbHomeModel(&m);
    EXPECT_EQ(top->text(), "已完成");

    // A home refresh while the countdown runs: no tick of its own, the new record's time shown,
    // and the running timer goes on with the record the row now holds.
    NimbHomeModel a;
    // The timer stopped above, so setting this record starts a new one and takes a tick at once:
    // 3724000 becomes 3723000. The explicit tick after it gives 3722000.
    a.tokenMedicineCountDown = 3723000 + 1000;
    cell.setNimbHomeModel(&a);
    cell.medicineCountdown();
    EXPECT_EQ(a.tokenMedicineCountDown, 3723000 - 1000);
    NimbHomeModel b;
    b.tokenMedicineCountDown = 10000;
    cell.setNimbHomeModel(&b);
    // The timer was already running, so the new record is not charged a tick on being set. If it
    // were, frequent refreshes would make the countdown run too fast.
    EXPECT_EQ(b.tokenMedicineCountDown, 10000);
    EXPECT_EQ(top->text(), "00:00:10");
    EXPECT_TRUE(cell.countdownRunning());
    cell.medicineCountdown();
    EXPECT_EQ(b.tokenMedicineCountDown, 9000);
    EXPECT_EQ(top->text(), "00:00:09");
    EXPECT_EQ(a.tokenMedicineCountDown, 3723000 - 1000);   // the old record is left alone

    // A record without a countdown ends it: no later tick writes over its state.
    NimbHomeModel none;
    none.tokenMedicineCountDown = -1;
    cell.setNimbHomeModel(&none);
    EXPECT_FALSE(cell.countdownRunning());
    EXPECT_EQ(top->text(), "去设置");
    EXPECT_EQ(none.tokenMedicineCountDown, -1);
}

// A user without an asthma file goes straight to the tile's screen: the tiles ask no set-up first.
TEST_F(HomeTest, TilesOpenTheirScreensWithoutAnAsthmaFilePrompt) {
    testsupport::logInOnSession(demoUser());
    const std::pair<int, const char*> tiles[] = {{6, "SymptomRecordViewController"}, {2, "HealthPlanDatasViewController"}};
    NimbHomeModel m;   // outlives the cells, which keep a pointer to it
    // The ACT test is done but the basic information is not. That is the state in which a set-up
    // prompt could come up, and the test expects none.
    m.actTest = true;
    m.initBaseInfo = false;
    m.tokenMedicineCountDown = -2;
    m.userRecoveryPlan = QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("F9")}};
    for (const auto& [type, screen] : tiles) {
        SCOPED_TRACE(type);
        auto* host = new platform::ViewController();
        platform::NavigationController* stack = test::openInNavigation(host);
        auto* cell = new NimbHomePlanInfoCell();   // the host's view owns it
        cell->setParent(host->view());
        cell->show();
        cell->setNimbHomeModel(&m);
        test::tap(cell->getItemViewWithType(type)->button());
        // The screen on top is identified by its class name once the push has happened, so the
        // test needs no header for either screen.
        KS_TRY_VERIFY(stack->topViewController()->className() == QLatin1String(screen));
        EXPECT_FALSE(test::currentAlertTexts().shown) << test::currentAlertTexts().title.toStdString();
        // Each tile starts from an empty UI, so a screen or alert from the first cannot satisfy
        // the checks of the second.
        test::resetUi();
    }
}

// With 1000 ms or less left, the immediate first tick brings the time below 1, so the countdown
// ends inside the call that sets the record. Reaching zero normally keeps the text already shown,
// which here would be the former state's "去设置" or "无提醒", so the tile has to be given its zero time
// and its countdown caption first.
TEST_F(HomeTest, UnderASecondLeftShowsZeroCountdownAndNoTimer) {
    testsupport::logInOnSession(demoUser());
    for (qint64 t : {1, 500, 1000}) {
        for (qint64 before : {-1, -2}) {   // the tile showed "去设置" / "无提醒" before
            SCOPED_TRACE(QStringLiteral("T=%1 after %2").arg(t).arg(before).toStdString());
            NimbHomePlanInfoCell cell;
            NimbHomeModel old;
            old.tokenMedicineCountDown = before;
            cell.setNimbHomeModel(&old);
            NimbHomeModel m;
            m.tokenMedicineCountDown = t;
            cell.setNimbHomeModel(&m);
            NimbHomeSubjectItemView* item = cell.getItemViewWithType(4);
            EXPECT_EQ(item->topLabel()->text(), "00:00:00");
            EXPECT_EQ(item->bottomLabel()->text(), "用药倒计时");
            // The top place of the tile shows either a text or a picture, so showing the time
            // means the image is hidden.
            EXPECT_FALSE(item->topLabel()->isHidden());
            EXPECT_TRUE(item->imageView()->isHidden());
            EXPECT_EQ(m.tokenMedicineCountDown, 0);
            EXPECT_FALSE(cell.countdownRunning());
        }
    }
}

TEST_F(HomeTest, CurvePointsSitAtQuarterWidthsAndMarkersOpenTheirWeek) {
    const double W = kqtheme::screenWidth();
    NimbHomeHeaderCell cell;
    cell.resize(int(W), int(W * 190 / 375));
    NimbHomeModel m = model::fromJson<NimbHomeModel>(homeData(true));
    m.planControlGraphsInfos.clear();
    for (const char* code : {"2", "1", "0", "1"}) m.planControlGraphsInfos << model::fromJson<KQHomePlanControlInfo>(controlInfo(code));
    // The third week gets a date of its own. All the others share the default, so the date on the
    // opened screen proves which marker was tapped.
    m.planControlGraphsInfos[2].firstDayOfWeek = QStringLiteral("2026-11-30");
    cell.setHomeModel(m);
    GVGraphView* graph = cell.asthmaControlView()->graph();
    // Codes 2, 1, 0, 1 become 1, 2, 3, 2, with the starting 1 in front. The button's word follows
    // the last week, code "1".
    EXPECT_EQ(cell.asthmaControlView()->controlList(), (QList<double>{1, 1, 2, 3, 2}));
    EXPECT_EQ(cell.controlButton()->text(), "部分控制");
    const double offset = cell.asthmaControlView()->x();
    // The expected positions are worked out for a width of 375 and are skipped on others. The
    // weeks are 88.75 apart: 53.75, 142.5, 231.25 and 320. The view's own offset is added because
    // the graph counts from its left edge.
    if (W == 375) {
        const double xs[] = {53.75, 142.5, 231.25, 320};
        for (int i = 1; i <= 4; ++i) EXPECT_NEAR(graph->pointAtIndex(i).x() + offset, xs[i - 1], 1.0) << i;
    }
    const double h = graph->height();
    // The y axis points down and 12 points stay free at the top and at the bottom. With a height
    // of 124, value 3 lies at 124 - (100 * 0.75 + 12) = 37.
    EXPECT_DOUBLE_EQ(graph->pointAtIndex(3).y(), h - ((h - 24) * 0.75 + 12));   // value 3 of range 0..4
    ASSERT_EQ(graph->markers().size(), 5);
    // A marker carries its caption as a dynamic property holding a QObject pointer. The cast gives
    // null when it is not a label, hence the check before it is used.
    auto* thisWeek = qobject_cast<QLabel*>(graph->markers().last()->property("label").value<QObject*>());
    ASSERT_TRUE(thisWeek);
    EXPECT_EQ(thisWeek->text(), "本周");
    EXPECT_EQ(thisWeek->geometry().center().x(), graph->markers().last()->geometry().center().x());

    // A tap on the third week opens that week's data (the start point opens nothing).
    auto* host = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(host);
    cell.setParent(host->view());
    // Marker 0 is the starting point, which has no week behind it, so the stack must still hold
    // just the host.
    graph->markers()[0]->click();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    // Marker 3 belongs to the third week, at index 2 of the record's list, because the starting
    // point takes up marker 0.
    graph->markers()[3]->click();
    ASSERT_TRUE(platform::ScreenRegistry::shared().contains(QStringLiteral("HealthPlanDatasViewController")));
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    platform::ViewController* top = nav->viewControllers().last();
    EXPECT_EQ(top->property("selectDate").toString(), "2026-11-30");
    EXPECT_EQ(top->property("fromType").toLongLong(), 1);
    EXPECT_EQ(top->property("recoveryPlanStreamFormId").toString(), "F1");
    // The cell lives on the stack while a Qt parent deletes its children. Taking it out of the
    // host's view ends that claim before the test's local objects go.
    cell.setParent(nullptr);
}

// ---- daily actions -----------------------------------------------------------------------------

TEST_F(HomeTest, OnlyAnExplicitLoginFalseLogsOut) {
    testsupport::logInOnSession(demoUser());
    NimbHomeViewController screen;
    // A missing key and a null must both count as "not told". Reading the field with a default of
    // false would log the user out on any reply that leaves it out.
    screen.checkLogin(QJsonObject{});
    screen.checkLogin(QJsonObject{{QStringLiteral("login"), QJsonValue()}});
    screen.checkLogin(QJsonObject{{QStringLiteral("login"), true}});
    EXPECT_FALSE(KQUtils::currentUserId().isEmpty());
    screen.checkLogin(QJsonObject{{QStringLiteral("login"), false}});
    // The logout is waited for, as the user id need not be cleared by the time checkLogin returns.
    KS_TRY_VERIFY(KQUtils::currentUserId().isEmpty());
}

// The home reply sets off both actions, and both are guarded by remembered keys: the upload by
// user and plan day, the renewal question by order id. The test therefore repeats the reply and
// then changes just the order.
TEST_F(HomeTest, StepsUploadOncePerUserAndPlanDayAndRenewalAsksOncePerOrder) {
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    int queries = 0;
    // The source counts its calls, so the test can tell "not read again" from "read but not sent".
    KQStepCounter::sharedInstance().setSource([&](const QDateTime&, const QDateTime&) -> qint64 {
        ++queries;
        return 4321;
    });
    QJsonObject data = homeData(true);
    data.insert(QStringLiteral("lastAsthmaOrderId"), QStringLiteral("O-1"));
    server().script(kHome, sandbox::Reply::ok(data));
    NimbHomeViewController* screen = openHome();
    KS_TRY_VERIFY(server().received(kStep).size() == 1);
    const QJsonObject sent = server().received(kStep).front().json();
    EXPECT_EQ(sent.value(QStringLiteral("step")).toInteger(), 4321);
    EXPECT_EQ(sent.value(QStringLiteral("recoveryPlanStreamFormId")).toString(), "F1");
    KS_TRY_VERIFY(test::currentAlertTexts().shown);
    EXPECT_EQ(test::currentAlertTexts().message, "您的哮喘管理服务已经完结，您还希望继续续订哮喘管理服务吗？");
    // Declining still counts as having been asked, so the refresh below brings no second prompt
    // for O-1.
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));

    // The same plan day and order: no second upload, no second prompt.
    screen->refreshHeader();
    KS_TRY_VERIFY(server().received(kHome).size() >= 2 && !screen->isRefreshing());
    runEventLoop(50);
    // The count stays at 1 because a finished day is recognised before the pedometer is read, not
    // merely before the upload.
    EXPECT_EQ(queries, 1);
    EXPECT_FALSE(test::currentAlertTexts().shown);
    // A new order asks again.
    data.insert(QStringLiteral("lastAsthmaOrderId"), QStringLiteral("O-2"));
    // The plan day is the same as before and only the order id differs, which shows that the two
    // guards work independently.
    server().script(kHome, sandbox::Reply::ok(data));
    screen->refreshHeader();
    KS_TRY_VERIFY(test::currentAlertTexts().shown);
}

// Motion data that cannot be read (-1) sends nothing and leaves the day open, so the count read on a
// later visit goes out; the sandbox refuses a negative count as the platform does.
TEST_F(HomeTest, UnreadableStepsSendNothingAndLeaveTheDayOpen) {
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    int queries = 0;
    // The source reads this variable at the time of the call, so a later change gives the next
    // visit a readable count without a new source.
    qint64 count = -1;
    KQStepCounter::sharedInstance().setSource([&](const QDateTime&, const QDateTime&) -> qint64 {
        ++queries;
        return count;
    });
    server().script(kHome, sandbox::Reply::ok(homeData(true)));
    NimbHomeViewController* screen = openHome();
    KS_TRY_VERIFY(queries == 1);
    // The absence of a request proves something only after the background work has finished and
    // its results have been delivered.
    platform::dispatch::waitForBackground();
    runEventLoop(50);
    EXPECT_TRUE(server().received(kStep).empty());
    // The key for plan day 3 is what closes the day. It must not be written for an unreadable
    // count, or the upload below would not take place.
    EXPECT_FALSE(platform::UserDefaults::standard().contains(home::stepCounterKey(user.userId, 3)));

    count = 1200;
    screen->refreshHeader();
    KS_TRY_VERIFY(server().received(kStep).size() == 1);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(server().received(kStep).front().json().value(QStringLiteral("step")).toInteger(), 1200);
    // The request shows that the app sent the count. The stored record shows that the sandbox
    // accepted it, which may be a moment later, so it gets its own wait.
    KS_TRY_VERIFY(server().db().listRecords(user.userId, sandbox::kind::step).size() == 1);
    EXPECT_EQ(server().db().listRecords(user.userId, sandbox::kind::step).front().value(QStringLiteral("step")).toInteger(), 1200);
    screen->refreshHeader();
    KS_TRY_VERIFY(server().received(kHome).size() >= 3 && !screen->isRefreshing());
    runEventLoop(50);
    EXPECT_EQ(queries, 2) << "the day is closed once its count went out";

    // These values go straight to the endpoint, past the app's own check: a negative number, a
    // fraction and a text. Each has to come back as a failure.
    for (const QJsonValue& bad : {QJsonValue(-1), QJsonValue(12.5), QJsonValue(QStringLiteral("x"))}) {
        bool failed = false, done = false;
        auto api = KQNetWorkApi::create(QJsonObject{{QStringLiteral("step"), bad}}, KQWebHost::uploadYesterdayStepCount(),
                                        QStringLiteral("上传昨日步数"));
        api->setRequestMethod(3);
        // Both callbacks set done, so the wait ends on either outcome, and a wrong acceptance
        // shows up as failed still being false and not as a timeout.
        api->requestWithSuccessBlock([&](const QJsonValue&) { done = true; }, [&](const QJsonValue&) { failed = done = true; });
        KS_TRY_VERIFY(done);
        EXPECT_TRUE(failed);
    }
    // The earlier upload of 1200 is still the only record, so none of the refused counts was
    // stored.
    EXPECT_EQ(server().db().listRecords(user.userId, sandbox::kind::step).size(), 1u);
}

TEST_F(HomeTest, CheckInRunsOnlyWhenTheReplySaysNotSignedToday) {
    testsupport::logInOnSession(demoUser());
    // Each check-in is one request to the sandbox.
    auto checkIns = [&] { return server().received(kHomeCheckIn).size(); };
    NimbHomeViewController screen;
    // A missing key is treated like "already signed". Only the explicit false in the third call
    // may send a check-in.
    screen.canCheckInWithParams(QJsonObject{});
    screen.canCheckInWithParams(QJsonObject{{QStringLiteral("currentDaySign"), true}});
    screen.canCheckInWithParams(QJsonObject{{QStringLiteral("currentDaySign"), false}});
    KS_TRY_VERIFY(checkIns() == 1);
    // A check-in wrongly sent by one of the first two calls might arrive late, so the count is
    // read once more after a pause.
    runEventLoop(50);
    EXPECT_EQ(checkIns(), 1u);
}

// ---- the sandbox's record ----------------------------------------------------------------------

TEST_F(HomeTest, SandboxComputesTheRecordFromTheUsersStoredData) {
    // No reply is scripted here, so the sandbox builds the record itself from what is stored for
    // the user. That covers the way from the stored kinds to the fields of the home record.
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    server().db().saveRecord(user.userId, sandbox::kind::pef,
                             QJsonObject{{QStringLiteral("estimatePEF"), 410}, {QStringLiteral("level"), QStringLiteral("控制")}});
    server().db().saveRecord(user.userId, sandbox::kind::healthPlan,
                             QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("P9")},
                                         {QStringLiteral("controlGraphs"), QJsonArray{controlInfo("2")}}});
    // The city has to be chosen before the screen opens, because the first request already carries
    // its name.
    KQLocationManager::loadCityListIfNeeded();
    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("杭州")));
    NimbHomeViewController* screen = openHome();
    KS_TRY_VERIFY(screen->nimbHomeModel() && screen->nimbHomeModel()->asthmaService);
    const NimbHomeModel& m = *screen->nimbHomeModel();
    EXPECT_EQ(m.lastMeasurePEF, 410);
    EXPECT_EQ(m.planString("recoveryPlanStreamFormId"), "P9");
    EXPECT_EQ(m.planControlGraphsInfos.size(), 1);
    // No medicine plan is stored for this user, and -1 is the state the tile shows as "去设置".
    EXPECT_EQ(m.tokenMedicineCountDown, -1);
    EXPECT_TRUE(m.login);
    EXPECT_EQ(m.weatherDigestInfo.cityName, "杭州");
    EXPECT_FALSE(m.weatherDigestInfo.kesiIndex.isEmpty());
    const auto sent = server().received(kHome);
    ASSERT_FALSE(sent.empty());
    // The name travels percent-encoded in the query, so it is read fully decoded for the
    // comparison.
    EXPECT_EQ(sent.back().query.queryItemValue("cityName", QUrl::FullyDecoded), "杭州");
    EXPECT_GE(m.promotionPageTopList.size(), 1);
    EXPECT_EQ(screen->headerCell()->controlButton()->text(), "未控制");
}

TEST_F(HomeTest, SandboxCountsDownToTodaysOpenDoses) {
    // A plan of two doses a day: doses nobody has touched yet are open, so the tile counts down to
    // the next one or says one is due; "已完成" only once today's doses are taken.
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    server().db().saveRecord(user.userId, sandbox::kind::medicinePlan,
        QJsonObject{{QStringLiteral("medicineName"), QStringLiteral("布地奈德")}, {QStringLiteral("frequencyType"), 1},
                    {QStringLiteral("planStartTime"), QStringLiteral("2026-12-01")},
                    {QStringLiteral("medicineList"), QJsonArray{
                        QJsonObject{{QStringLiteral("medicineTokenTime"), QStringLiteral("08:00")}, {QStringLiteral("medicineNum"), 1}, {QStringLiteral("medicineUnit"), QStringLiteral("粒")}},
                        QJsonObject{{QStringLiteral("medicineTokenTime"), QStringLiteral("18:00")}, {QStringLiteral("medicineNum"), 1}, {QStringLiteral("medicineUnit"), QStringLiteral("粒")}}}}},
        QStringLiteral("medicineInfoId"));
    // The plan's id is assigned on saving and read back here, since the ids of the dose rows are
    // built from it.
    const QString planId = server().db().listRecords(user.userId, sandbox::kind::medicinePlan).front().value(QStringLiteral("medicineInfoId")).toString();
    // The value the reply carried, as cached (the tile's own countdown ticks on the screen's copy).
    auto countdownAt = [&](QTime now) -> qint64 {
        // The time zone is fixed together with the date, so the distance to a dose does not depend
        // on the machine the test runs on.
        useFixedClock(QDateTime(QDate(2026, 12, 17), now, QTimeZone("Asia/Shanghai")));
        // With the cached row removed, the wait below can end only on a record written by a new
        // reply, not on the one of the previous time.
        model::Store::removeWhere<NimbHomeModel>();
        openHome();
        // 12345 matches none of the expected values, so a reply that does not come fails the
        // comparison and cannot pass by chance.
        if (!waitUntil([&] { return home::cachedHomeModel(user.userId).has_value(); })) return 12345;
        return home::cachedHomeModel(user.userId)->tokenMedicineCountDown;
    };
    // From 07:00 to the first dose at 08:00 is one hour, or 3600000 ms.
    EXPECT_EQ(countdownAt(QTime(7, 0)), 3600000);
    // At noon the 08:00 dose is past and still open. It is reported as due, and the 18:00 dose is
    // not counted down to while that lasts.
    EXPECT_EQ(countdownAt(QTime(12, 0)), -3);
    // A dose row's id is made of the plan id, the day and the dose's position in medicineList, so
    // 0 is the 08:00 dose and 1 the 18:00 one.
    for (int i : {0, 1})
        server().db().saveRecord(user.userId, sandbox::kind::medicineDose,
                                 QJsonObject{{QStringLiteral("planId"), QStringLiteral("%1-20261217-%2").arg(planId).arg(i)},
                                             {QStringLiteral("day"), QStringLiteral("2026-12-17")}, {QStringLiteral("token"), true}},
                                 QStringLiteral("rowId"));
    EXPECT_EQ(countdownAt(QTime(12, 0)), 0);   // both taken: "已完成"
    // A plan that starts on a later day (as a new plan does): no "已完成" before its first dose.
    server().db().saveRecord(user.userId, sandbox::kind::medicinePlan,
        QJsonObject{{QStringLiteral("medicineName"), QStringLiteral("孟鲁司特")}, {QStringLiteral("frequencyType"), 1},
                    {QStringLiteral("planStartTime"), QStringLiteral("2026-12-19")},
                    {QStringLiteral("medicineList"), QJsonArray{QJsonObject{{QStringLiteral("medicineTokenTime"), QStringLiteral("07:00")},
                                                                            {QStringLiteral("medicineNum"), 1}, {QStringLiteral("medicineUnit"), QStringLiteral("片")}}}}},
        QStringLiteral("medicineInfoId"));
    // The first plan is deleted so that the countdown can come from the new plan alone. Otherwise
    // its doses on the following day would be nearer.
    for (const auto& plan : server().db().listRecords(user.userId, sandbox::kind::medicinePlan))
        if (plan.value(QStringLiteral("medicineName")).toString() == QStringLiteral("布地奈德"))
            server().db().deleteRecord(user.userId, sandbox::kind::medicinePlan, plan.value(QStringLiteral("medicineInfoId")).toString());
    // From noon on the 17th it is 12 hours to midnight, 24 more through the 18th and 7 on the
    // 19th, 43 hours in all.
    EXPECT_EQ(countdownAt(QTime(12, 0)), (12 + 24 + 7) * qint64(3600000));
}

// Other parts reach a screen by its class name through the registry, so a lost registration would
// show up only when the name is looked up.
TEST_F(HomeTest, EntriesAreRegistered) {
    EXPECT_TRUE(platform::ScreenRegistry::shared().contains(QStringLiteral("NimbHomeViewController")));
}

} // namespace

namespace {

TEST_F(HomeTest, BannerLinksOpenOnlyThroughTheAppsRoutesOrAsWebPages) {
    platform::UrlOpener::shared().clear();
    NimbHomeBannerCell cell;
    // An empty list takes up no height and builds no carousel, so the row leaves no blank strip.
    cell.setBannerArray({});
    EXPECT_EQ(cell.bannerHeight(), 0);
    EXPECT_FALSE(cell.adScrollView());
    BannerModel b;
    b.bannerUrl = QStringLiteral("http://127.0.0.1:9/b.png");
    cell.setBannerArray({b, b, b});
    ASSERT_TRUE(cell.adScrollView());
    EXPECT_DOUBLE_EQ(cell.bannerHeight(), kqtheme::screenWidth() * 120 / 375);
    // Three banners give five items, because the carousel adds a copy at either end for wrapping
    // round.
    EXPECT_EQ(cell.adScrollView()->items().size(), 5);
    // Neither a missing link, a script link nor an app link reaches the outside URL opener.
    for (const char* url : {"", "javascript:alert(1)", "file:///etc/passwd", "ksqxnimb://open?scene=nothing"})
        cell.foucusImageFrameDidSelectItem({{QStringLiteral("detailUrl"), QString::fromLatin1(url)}});
    runEventLoop(20);
    EXPECT_TRUE(platform::UrlOpener::shared().opened().isEmpty());
    EXPECT_FALSE(home::pushWebPage(nullptr, QStringLiteral("javascript:alert(1)")));
}

TEST_F(HomeTest, NightTaskOnTheShownHomeReloadsUnderTheIndicator) {
    testsupport::logInOnSession(demoUser());
    server().script(kHome, sandbox::Reply::ok(homeData(false)));
    NimbHomeViewController* screen = openHome();
    // The first load must be over before the requests are counted. A request still on its way
    // would otherwise be taken for the reload.
    KS_TRY_VERIFY(!server().received(kHome).empty() && !screen->isRefreshing());
    const auto before = server().received(kHome).size();
    screen->showTaskUpdateNavigateToHome(true);
    KS_TRY_VERIFY(test::hudText() == "任务已更新");
    // Exactly one more request is expected, so the night task must not set off two loads on a home
    // that is already shown.
    EXPECT_EQ(server().received(kHome).size(), before + 1);
}

// The evening's tasks that launched the app (the message centre's "nightTask") land on the home
// tab from whichever tab was shown, and the home reloads.
TEST_F(HomeTest, NightTaskNotificationSelectsTheHomeTabAndReloads) {
    testsupport::logInOnSession(demoUser());
    server().script(kHome, sandbox::Reply::ok(homeData(false)));
    // The home sits on the first of two tabs and the other one is a plain screen, which gives the
    // notification a tab to switch away from.
    auto* screen = new NimbHomeViewController();
    auto* tabs = new platform::TabBarController();
    tabs->setViewControllers({new platform::NavigationController(screen),
                              new platform::NavigationController(new platform::ViewController())});
    platform::Window::shared()->setRootViewController(tabs);
    platform::Window::shared()->makeKeyAndVisible();
    KQAppFrame::setTabBar(tabs, {});
    // The app frame keeps a global pointer to the tab bar. The destructor clears it however the
    // test body is left, including by a failed assertion, so no later test finds a tab bar that no
    // longer exists.
    struct Frame {
        ~Frame() { KQAppFrame::setTabBar(nullptr, {}); }
    } frame;
    KS_TRY_VERIFY(!server().received(kHome).empty() && !screen->isRefreshing());
    // Another tab is shown on purpose. From the home tab the check of the selected index would
    // pass without any switch.
    tabs->setSelectedIndex(1);
    const auto before = server().received(kHome).size();
    // The value of "type" is itself JSON text with a "type" inside, so the receiver has to parse
    // it a second time to reach "nightTask".
    KQMessageCenterManager::receiveApplicationNotifacation(
        {{QStringLiteral("type"), QStringLiteral(R"({"type":"nightTask"})")}});
    // The tab must already have changed when the call returns, while the reload is waited for.
    EXPECT_EQ(tabs->selectedIndex(), 0);
    KS_TRY_VERIFY(server().received(kHome).size() > before && !screen->isRefreshing());
}

TEST_F(HomeTest, PlanDataShortcutAsksForLoginWithoutAUser) {
    auto* host = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(host);
    NimbHomeViewController::openHealthDatasView(nav);
    // Without a user the call pushes nothing onto the stack it was given, which still holds just
    // the host.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    testsupport::logInOnSession(demoUser());
    // No home screen is open in this test, so the plan id on the opened screen can come only from
    // the user defaults.
    platform::UserDefaults::standard().setValue(QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("F7"));
    NimbHomeViewController::openHealthDatasView(nav);
    ASSERT_TRUE(platform::ScreenRegistry::shared().contains(QStringLiteral("HealthPlanDatasViewController")));
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    EXPECT_EQ(nav->viewControllers().last()->property("recoveryPlanStreamFormId").toString(), "F7");
}

} // namespace
