// The report of plan-task actions and the offline queue: the request body and its merge rule, the
// interval rule, the retry and drop rule of the flush, and what a reply does to the queue.
#include "plan_fixture.h"
#include "core/request/HealthActionRequests.h"

#include "core/model/HealthActionModel.h"
#include "core/storage/KQKeyValueStore.h"

namespace {

class PlanQueueTest : public PlanTest {};

TEST(PlanSubmitBody, MergesRowsByTaskInFirstSeenOrder) {
    auto mk = [](const char* task, const char* id, const QString& value) {
        CachedActionModel r;
        r.recoveryPlanStreamFormId = QStringLiteral("rp-1");
        r.taskId = QString::fromLatin1(task);
        r.actionId = QString::fromLatin1(id);
        r.actionValue = value;
        return r;
    };
    const auto merged = SubmitActionModel::getSubmitActionModelFromCacheActionModelList(
        {mk("A", "a1", QString()), mk("B", "b1", QString()), mk("A", "a2", QStringLiteral("3"))});
    ASSERT_TRUE(merged);
    const QJsonObject expected{
        {"recoveryPlanStreamFormId", "rp-1"},
        {"userRecoveryPlanList", QJsonArray{
            QJsonObject{{"taskId", "A"}, {"actionIdList", QJsonArray{"a1", "a2"}}, {"values", QJsonArray{"", "3"}}},
            QJsonObject{{"taskId", "B"}, {"actionIdList", QJsonArray{"b1"}}, {"values", QJsonArray{""}}}}}};
    EXPECT_EQ(*merged, expected);

    // One row (or one action): "values" only when there is a value.
    const QJsonObject one = *SubmitActionModel::getSubmitActionModelFromCacheActionModelList({mk("A", "a1", QString())});
    EXPECT_FALSE(one["userRecoveryPlanList"].toArray()[0].toObject().contains("values"));
    HealthActionModel a;
    a.taskId = "C";
    a.actionId = "c1";
    a.actionValue = "2";
    EXPECT_EQ(SubmitActionModel::getSubmitActionModelFromActionModel(a)["userRecoveryPlanList"].toArray()[0].toObject()["values"],
              QJsonArray{"2"});
    EXPECT_FALSE(SubmitActionModel::getSubmitActionModelFromCacheActionModelList({}));
}

TEST_F(PlanQueueTest, IntervalRuleCountsWholeSecondsPerTask) {
    logIn();
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0), QTimeZone("Asia/Shanghai")));
    healthaction::submitAction(action("t-read", "a-read", 600), nullptr, nullptr);
    auto other = *action("t-read", "another-action", 600);
    advanceClock(599.9);   // 10:09:59.9: 599 whole seconds
    EXPECT_FALSE(healthaction::canSubmitAction(other));
    // The time is kept per user and task: another user of the device is not held back.
    EXPECT_FALSE(KQKeyValueStore::sharedInstance().getNumberById(QStringLiteral("t-read")));
    const QString me = KQUtils::currentUserId();
    NimbUser::sharedInstance().setUserId(QStringLiteral("another-user"));
    EXPECT_TRUE(healthaction::canSubmitAction(other));
    NimbUser::sharedInstance().setUserId(me);
    EXPECT_FALSE(healthaction::canSubmitAction(other));
    advanceClock(0.1);
    EXPECT_TRUE(healthaction::canSubmitAction(other));
    // Without an interval, or without a task id, there is no limit.
    EXPECT_TRUE(healthaction::canSubmitAction(*action("t-read", "x", 0)));
    EXPECT_TRUE(healthaction::canSubmitAction(*action("", "x", 600)));
    waitUntil([&] { return queue().isEmpty(); });
}

TEST_F(PlanQueueTest, OfflineSubmissionIsQueuedBeforeSuccessAndSurvivesARestart) {
    logIn();
    server().script("PUT /ks-api/user/recovery/task", sandbox::Reply::raw("", 503));
    bool succeeded = false, failed = false;
    int rowsAtSuccess = -1;
    healthaction::submitAction(action("t-med", "a-med-am"), [&] {
        succeeded = true;
        rowsAtSuccess = int(queue().size());
    }, [&](const QJsonValue&) { failed = true; });
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(rowsAtSuccess, 1);   // the success block only runs once the row is in the file
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    model::Store::closeShared();   // the app goes away; the queue is read back from the file
    const QList<CachedActionModel> rows = queue();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].actionId, "a-med-am");
    EXPECT_EQ(rows[0].retryCount, 0);
    EXPECT_EQ(rows[0].currentUserId, KQUtils::currentUserId());
}

TEST_F(PlanQueueTest, ReplyDeletesAcceptedRowsKeepsRefusedOnesAndShowsTheLastContent) {
    logIn();
    NimbUser::sharedInstance().setRecoveryPlanStreamFormId("rp-1001");
    model::Store::insert(row("A", "a1"));
    model::Store::insert(row("A", "a2"));
    server().script("PUT /ks-api/user/recovery/task", sandbox::Reply::ok(QJsonArray{
        QJsonObject{{"success", true}, {"actionId", "a1"}, {"content", "奖励"}},
        QJsonObject{{"success", "0"}, {"actionId", "a2"}, {"content", ""}}}));
    bool failed = false;
    CachedActionModel::submitActionList(queue(), nullptr, [&](const QJsonValue&) { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return queue().size() == 1; }));
    EXPECT_EQ(queue()[0].actionId, "a2");
    EXPECT_FALSE(failed);
    EXPECT_EQ(platform::MessageBar::current(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return server().received("GET /ks-api/home/partial_data").size() == 1; }));

    // One refused entry alone: the failure block runs with null and the row stays.
    server().script("PUT /ks-api/user/recovery/task", sandbox::Reply::ok(QJsonArray{
        QJsonObject{{"success", false}, {"actionId", "a2"}}}));
    QJsonValue failure = QJsonValue::Undefined;
    CachedActionModel::submitActionList(queue(), nullptr, [&](const QJsonValue& v) { failure = v; });
    ASSERT_TRUE(waitUntil([&] { return !failure.isUndefined(); }));
    EXPECT_TRUE(failure.isNull());
    EXPECT_EQ(queue().size(), 1);
}

TEST_F(PlanQueueTest, FlushSendsFiveTimesThenDropsAndTellsTheUser) {
    logIn();
    server().script("PUT /ks-api/user/recovery/task", sandbox::Reply::fail("-500", "busy"));
    model::Store::insert(row("A", "a1"));
    for (int flush = 1; flush <= 6; ++flush) {
        CachedActionModel::submitAllCachedAction();
        ASSERT_TRUE(waitUntil([] { return !CachedActionModel::isFlushing(); })) << flush;
        if (flush < 6) {
            ASSERT_EQ(queue().size(), 1);
            EXPECT_EQ(queue()[0].retryCount, flush);
        }
    }
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(reports().size(), 5u);
    EXPECT_TRUE(KQUtils::hudHistory().contains("info:" + plan::droppedActionsMessage(1)));
}

TEST_F(PlanQueueTest, FlushSendsEachPlanUnderItsOwnIdAndOnlyTheUsersRows) {
    const DemoUser u = logIn();
    model::Store::insert(row("t-med", "a-med-am", QString(), "rp-1001"));
    model::Store::insert(row("t-pef", "a-pef", QString(), "rp-2002"));
    model::Store::insert(row("t-med", "a-med-pm", QString(), "rp-1001"));
    CachedActionModel other = row("t-read", "a-read");
    other.currentUserId = "someone-else";
    model::Store::insert(other);

    CachedActionModel::submitAllCachedAction();
    ASSERT_TRUE(waitUntil([] { return !CachedActionModel::isFlushing(); }));
    const auto sent = reports();
    ASSERT_EQ(sent.size(), 2u);
    QMap<QString, QStringList> idsByPlan;
    for (const auto& r : sent) {
        const QJsonObject body = bodyOf(r);
        for (const QJsonValue& e : body["userRecoveryPlanList"].toArray())
            for (const QJsonValue& id : e.toObject()["actionIdList"].toArray())
                idsByPlan[body["recoveryPlanStreamFormId"].toString()] << id.toString();
    }
    EXPECT_EQ(idsByPlan["rp-1001"], QStringList({"a-med-am", "a-med-pm"}));
    EXPECT_EQ(idsByPlan["rp-2002"], QStringList({"a-pef"}));
    // The sandbox accepts the user's rows; the other user's row stays untouched.
    ASSERT_TRUE(waitUntil([&] { return queue().size() == 1; }));
    EXPECT_EQ(queue()[0].currentUserId, "someone-else");
    EXPECT_EQ(queue()[0].retryCount, 0);

    NimbUser::sharedInstance().clearNimbUser();
    server().clearReceived();
    CachedActionModel::submitAllCachedAction();
    runEventLoop(50);
    EXPECT_TRUE(reports().empty());
}

TEST_F(PlanQueueTest, LoginHandOverFlushesTheQueue) {
    const DemoUser u = logIn();
    model::Store::insert(row("t-med", "a-med-am"));
    ASSERT_TRUE(NimbUser::sharedInstance().userLoginWithParams(
        QJsonObject{{QStringLiteral("id"), u.userId}, {QStringLiteral("accessToken"), u.accessToken}}, true));
    ASSERT_TRUE(waitUntil([&] { return queue().isEmpty(); }));
    EXPECT_EQ(reports().size(), 1u);
}

} // namespace

namespace {

// The disk is full: the queue cannot take another row. Online the tap is sent all the same and
// counts once the server has it; a tap that can be neither queued nor sent is lost, and the user
// is told.
class PlanQueueFullDiskTest : public PlanTest, public ::testing::WithParamInterface<bool> {
protected:
    // Lets the file grow no more and fills the queue's pages with another user's smaller rows.
    static void fillTheDisk() {
        ASSERT_TRUE(model::Store::ensureTable<CachedActionModel>());
        model::Store::queue().inDatabase([](db::Database& d) {
            qint64 pages = 0;
            {
                db::ResultSet rs = d.executeQuery(QStringLiteral("PRAGMA page_count"));
                ASSERT_TRUE(rs.next());
                pages = rs.statement().columnInt64(0);
            }
            ASSERT_TRUE(d.executeStatements(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
        });
        CachedActionModel filler;
        filler.currentUserId = QStringLiteral("f");
        int n = 0;
        while (n < 100000 && model::Store::insert(filler) > 0) ++n;
        ASSERT_LT(n, 100000);
        ASSERT_EQ(model::Store::insert(row("t-med", "a-med-am")), 0);
    }
};

TEST_P(PlanQueueFullDiskTest, ATapThatCannotBeQueuedIsSentAndALostOneIsTold) {
    const bool serverAnswers = GetParam();
    logIn();
    KQUtils::clearHudHistory();
    if (!serverAnswers) server().script("PUT /ks-api/user/recovery/task", sandbox::Reply::raw("", 503));
    fillTheDisk();
    int succeeded = 0, failed = 0;
    healthaction::submitAction(action("t-med", "a-med-am"), [&] { ++succeeded; }, [&](const QJsonValue&) { ++failed; });
    ASSERT_TRUE(waitUntil([&] { return succeeded + failed > 0; }));
    runEventLoop(50);
    // A 503 leaves it unknown whether the server acted: the same report is asked again while its
    // time lasts, then the user is told.
    EXPECT_EQ(reports().size(), serverAnswers ? 1u : std::size_t(1 + KQNetWorkApi::kMaxRepeats));
    EXPECT_EQ(succeeded, serverAnswers ? 1 : 0);
    EXPECT_EQ(failed, serverAnswers ? 0 : 1);
    EXPECT_EQ(KQUtils::hudHistory().contains(QStringLiteral("info:") + plan::unqueuedActionMessage()), !serverAnswers);
    EXPECT_TRUE(model::Store::search<CachedActionModel>(QStringLiteral("currentUserId = ?"), {KQUtils::currentUserId()}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Server, PlanQueueFullDiskTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return std::string(i.param ? "Answers" : "IsDown"); });

} // namespace
