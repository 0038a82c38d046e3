// The peak-flow records: JSON mapping, the per-user tables, and the sandbox's operations
// (set-up, save, grading, variability, lists by day, history pages, another user's rows).
#include "pef_fixture.h"

#include "core/model/PEFModels.h"
#include "core/model/Store.h"
#include "core/util/PEFRules.h"
#include "pef/PEFCache.h"
#include "pef/PefService.h"

namespace {

// Checks that peak-flow records survive mapping from JSON, storage in per-user tables and a trip
// through the sandbox. The table tests write and read through pefcache with made-up user ids. The
// sandbox tests go through pef::service, where call() turns the success and failure callbacks into
// one result to inspect. There the logged-in user decides whose records are touched, so switching
// users midway is part of the test, and initPef has to run before a daily summary can be had.
class PefRecordsTest : public PefTest {};

TEST_F(PefRecordsTest, SummaryMapsLenientlyAndComesBackWholeFromItsTable) {
    // The values deliberately have unexpected types: the text 520 becomes a number, 400.7 is cut
    // to 400, null becomes 0 and the number 12 becomes text.
    const QJsonObject json{
        {"bestPEF", "520"}, {"estimatePEF", 574}, {"lastData", 400.7}, {"normalRange", QJsonValue()},
        {"pefDailyVariationRate", 0.13}, {"tip", 12}, {"controlLevel", "部分控制"},
        {"value", QJsonArray{QJsonObject{{"pefId", 7}, {"date", "08:00"}, {"estimatePEF", 400}, {"level", "部分控制"}},
                             "junk", QJsonObject{{"estimatePEF", "oops"}}}},
    };
    DailyPEFList m = model::fromJson<DailyPEFList>(json);
    EXPECT_EQ(m.bestPEF, 520);
    EXPECT_EQ(m.lastData, 400);
    EXPECT_EQ(m.normalRange, 0);
    EXPECT_EQ(m.tip, QStringLiteral("12"));
    // Three entries go in and two come out. The bare string is dropped because it is no object,
    // while the object with an unreadable estimate is kept with 0, so one bad field does not lose
    // a reading.
    ASSERT_EQ(m.value.size(), 2);
    EXPECT_EQ(m.value[0].pefId, QStringLiteral("7"));
    EXPECT_EQ(m.value[1].estimatePEF, 0);

    // The day is an argument and not part of the JSON; it comes back as saveDate. The nested
    // readings must survive the table too, not just the plain columns.
    ASSERT_TRUE(pefcache::replaceDailyList(QStringLiteral("u1"), m, QStringLiteral("2016-03-07")));
    auto back = pefcache::dailyList(QStringLiteral("u1"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->saveDate, QStringLiteral("2016-03-07"));
    EXPECT_EQ(back->controlLevel, QStringLiteral("部分控制"));
    ASSERT_EQ(back->value.size(), 2);
    EXPECT_EQ(back->value[0].date, QStringLiteral("08:00"));
    EXPECT_DOUBLE_EQ(back->pefDailyVariationRate, 0.13);
}

TEST_F(PefRecordsTest, TablesAreScopedToTheUser) {
    // Summary: one row per user; replacing one user's row leaves the other's.
    DailyPEFList a; a.lastData = 1;
    DailyPEFList b; b.lastData = 2;
    pefcache::replaceDailyList(QStringLiteral("u1"), a, QStringLiteral("2016-03-07"));
    pefcache::replaceDailyList(QStringLiteral("u2"), b, QStringLiteral("2016-03-07"));
    a.lastData = 3;
    pefcache::replaceDailyList(QStringLiteral("u1"), a, QStringLiteral("2016-03-08"));
    // Three writes leave two rows, because the second write for u1 replaces its first, turning 1
    // into 3.
    EXPECT_EQ(model::Store::rowCount<DailyPEFList>(), 2);
    EXPECT_EQ(pefcache::dailyList(QStringLiteral("u1"))->lastData, 3);
    EXPECT_EQ(pefcache::dailyList(QStringLiteral("u2"))->lastData, 2);
    // Without a user id nothing is found and nothing is written, so no row without an owner can
    // appear.
    EXPECT_FALSE(pefcache::dailyList(QString()).has_value());
    EXPECT_FALSE(pefcache::replaceDailyList(QString(), a, QStringLiteral("2016-03-08")));

    // Last value.
    EXPECT_FALSE(pefcache::lastPef(QStringLiteral("u1")).has_value());
    // The other user's value is stored first, so a lookup that ignored the user would wrongly find
    // 420 for u1.
    pefcache::saveLastPef(QStringLiteral("u2"), 420);
    EXPECT_FALSE(pefcache::lastPef(QStringLiteral("u1")).has_value()) << "another user's row only";
    pefcache::saveLastPef(QStringLiteral("u1"), 380);
    pefcache::saveLastPef(QStringLiteral("u1"), 390);
    EXPECT_EQ(*pefcache::lastPef(QStringLiteral("u1")), 390);
    EXPECT_EQ(*pefcache::lastPef(QStringLiteral("u2")), 420);
    EXPECT_EQ(model::Store::rowCount<LastPefModel>(), 2);

    // History in the server's order; another user's days stay.
    PEFHistoryModel d1; d1.date = QStringLiteral("2016-03-07");
    PEFHistoryModel d2; d2.date = QStringLiteral("2016-03-06");
    HealthPEFModel r; r.date = QStringLiteral("08:00"); r.estimatePEF = 300;
    d1.pefMeasureDataVOList = {r};
    ASSERT_TRUE(pefcache::replaceHistoryNow(QStringLiteral("u1"), {d1, d2}));
    ASSERT_TRUE(pefcache::replaceHistoryNow(QStringLiteral("u2"), {d2}));
    const auto h = pefcache::history(QStringLiteral("u1"));
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].date, QStringLiteral("2016-03-07"));
    EXPECT_EQ(h[0].pefMeasureDataVOList.value(0).estimatePEF, 300);
    // The model was passed in without an owner; the cache fills in the user id while storing it.
    EXPECT_EQ(h[1].currentUserId, QStringLiteral("u1"));
    bool inserted = false;
    // This variant reports completion through a callback, so the rows are counted only after it
    // has fired; reading sooner could still find the two old days.
    pefcache::replaceHistory(QStringLiteral("u1"), {d2}, [&] { inserted = true; });
    ASSERT_TRUE(waitUntil([&] { return inserted; }));
    EXPECT_EQ(pefcache::history(QStringLiteral("u1")).size(), 1);
    EXPECT_EQ(pefcache::history(QStringLiteral("u2")).size(), 1);

    // Readings of a day.
    pefcache::replaceReadingsNow(QStringLiteral("u1"), {r, r}, QStringLiteral("2016-03-06"));
    pefcache::replaceReadingsNow(QStringLiteral("u2"), {r}, QStringLiteral("2016-03-07"));
    pefcache::replaceReadingsNow(QStringLiteral("u1"), {r}, QStringLiteral("2016-03-07"));
    EXPECT_EQ(pefcache::readings(QStringLiteral("u1"), QStringLiteral("2016-03-06")).size(), 0) << "all days replaced";
    EXPECT_EQ(pefcache::readings(QStringLiteral("u1"), QStringLiteral("2016-03-07")).size(), 1);
    EXPECT_EQ(pefcache::readings(QStringLiteral("u2"), QStringLiteral("2016-03-07")).size(), 1);
}

// ---- the sandbox ----

QJsonObject saveParams(qint64 value, const QString& time, const QString& day = {}) {
    // The day is left out altogether when empty, which makes the reading one of today; an empty
    // text is not sent.
    QJsonObject p{{"estimatePEF", value}, {"date", time}};
    if (!day.isEmpty()) p.insert("estimateTime", day);
    return p;
}

TEST_F(PefRecordsTest, SandboxSetsUpGradesAndSummarisesPerUser) {
    const DemoUser u = logIn(30, QStringLiteral("男"));
    // Not set up yet: "-5011".
    auto before = call([](auto s, auto f) { pef::service::queryDailyList({}, s, f); });
    ASSERT_FALSE(before.ok);
    EXPECT_EQ(before.reply.toObject().value("result").toString(), QStringLiteral("-5011"));

    ASSERT_TRUE(call([](auto s, auto f) { pef::service::initPef(170, {}, s, f); }).ok);
    auto predicted = call([](auto s, auto f) { pef::service::queryEstimatePef({}, s, f); });
    ASSERT_TRUE(predicted.ok);
    // The prediction uses the height just set with the age and sex from the login: 170 cm, 30
    // years and male give 574, as in the shared rules.
    EXPECT_EQ(predicted.as<PefEstimate>().estimatePEF, 574);

    auto first = call([](auto s, auto f) { pef::service::savePef(saveParams(500, "00:00"), s, f); });
    ASSERT_TRUE(first.ok) << first.reply.toObject().value("message").toString().toStdString();
    EXPECT_EQ(first.as<PefSaveResult>().level, QStringLiteral("控制"));
    auto second = call([](auto s, auto f) { pef::service::savePef(saveParams(400, "00:00"), s, f); });
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.as<PefSaveResult>().level, QStringLiteral("部分控制"));
    // The rate is the spread over the mean of the day: (500 - 400) / 450, about 0.2222. The
    // tolerance leaves room for a rate rounded to four decimals.
    EXPECT_NEAR(second.as<PefSaveResult>().pefDailyVariationRate, 100.0 / 450.0, 1e-4);
    const QString secondId = second.as<PefSaveResult>().pefId;
    EXPECT_FALSE(secondId.isEmpty());

    auto today = call([](auto s, auto f) { pef::service::queryDailyList({}, s, f); });
    ASSERT_TRUE(today.ok);
    DailyPEFList summary = today.as<std::optional<DailyPEFList>>().value_or(DailyPEFList());
    EXPECT_EQ(summary.estimatePEF, 574);
    // The best value is the day's highest, while the last one is the latest saved; both readings
    // carry the same time, so the order of saving settles it. The normal range is 80% of the
    // prediction: 574 * 0.8 = 459.2, shown as 459.
    EXPECT_EQ(summary.bestPEF, 500);
    EXPECT_EQ(summary.lastData, 400);
    EXPECT_EQ(summary.normalRange, 459);
    EXPECT_EQ(summary.controlLevel, QStringLiteral("部分控制"));
    ASSERT_EQ(summary.value.size(), 2);

    // Bad input is refused and stores nothing.
    EXPECT_FALSE(call([](auto s, auto f) { pef::service::savePef(saveParams(300, "25:99"), s, f); }).ok);
    EXPECT_FALSE(call([](auto s, auto f) { pef::service::savePef(saveParams(300, "08:00", "2016-02-30"), s, f); }).ok);
    EXPECT_FALSE(call([](auto s, auto f) { pef::service::queryHistory({}, "07-03-2016", s, f); }).ok);

    // Another user sees none of these and cannot delete them.
    const DemoUser other = otherUser();
    useUser(other);
    ASSERT_TRUE(call([](auto s, auto f) { pef::service::initPef(160, {}, s, f); }).ok);
    auto theirs = call([](auto s, auto f) { pef::service::queryDailyList({}, s, f); });
    ASSERT_TRUE(theirs.ok);
    EXPECT_TRUE(theirs.as<std::optional<DailyPEFList>>().value_or(DailyPEFList()).value.isEmpty());
    EXPECT_FALSE(call([&](auto s, auto f) { pef::service::deletePef(secondId, "删除PEF", s, f); }).ok);

    useUser(u);
    // The same id that was refused to the other user works for its owner, which also shows that
    // the refused attempt had not removed the reading. One of the two saved readings is left.
    ASSERT_TRUE(call([&](auto s, auto f) { pef::service::deletePef(secondId, "删除PEF", s, f); }).ok);
    auto after = call([](auto s, auto f) { pef::service::queryList({}, s, f); });
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(after.as<std::optional<QList<HealthPEFModel>>>().value_or(QList<HealthPEFModel>()).size(), 1);
}

TEST_F(PefRecordsTest, SandboxHistoryPagesBackwardsByDay) {
    logIn();
    ASSERT_TRUE(call([](auto s, auto f) { pef::service::initPef(170, {}, s, f); }).ok);
    // Today is taken in Shanghai time, whatever the zone of the machine. At 20:00 UTC it is
    // already 04:00 of the next day there, and a local date could shift every expected day by one.
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Shanghai")).date();
    // Starting at 1 leaves today without a reading. The value encodes the distance, so 401 belongs
    // to yesterday and 410 to ten days ago.
    for (int i = 1; i <= 10; ++i) {
        const QString day = today.addDays(-i).toString("yyyy-MM-dd");
        ASSERT_TRUE(call([&](auto s, auto f) { pef::service::savePef(saveParams(400 + i, "08:00", day), s, f); }).ok);
    }
    auto page1 = call([](auto s, auto f) { pef::service::queryHistory({}, {}, s, f); });
    ASSERT_TRUE(page1.ok);
    const auto days1 = page1.as<pef::service::HistoryPage>().days;
    ASSERT_EQ(days1.size(), 7);
    EXPECT_TRUE(page1.as<pef::service::HistoryPage>().hasMore);
    EXPECT_EQ(days1.first().date, today.addDays(-1).toString("yyyy-MM-dd"));
    EXPECT_EQ(days1.first().pefMeasureDataVOList.value(0).estimatePEF, 401);

    // The starting day of a page is itself included, so the next page begins one day before the
    // last one shown. Page one covers days 1 to 7 back, the second starts at day 8 and returns 8,
    // 9 and 10.
    const QString next = pef::dayBefore(days1.last().date);
    auto page2 = call([&](auto s, auto f) { pef::service::queryHistory({}, next, s, f); });
    ASSERT_TRUE(page2.ok);
    const auto days2 = page2.as<pef::service::HistoryPage>().days;
    ASSERT_EQ(days2.size(), 3);
    EXPECT_FALSE(page2.as<pef::service::HistoryPage>().hasMore);
    EXPECT_EQ(days2.last().date, today.addDays(-10).toString("yyyy-MM-dd"));
}

} // namespace
