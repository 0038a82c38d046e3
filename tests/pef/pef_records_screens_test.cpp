// The personal-information screen with its height picker, the threshold row, and the day-records
// list with its cache, swipe buttons, delete and re-fetch, against the sandbox.
#include "pef_fixture.h"

#include "core/model/Store.h"
#include "ui/lists/HealthMedicineCell.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "pef/AddPEFViewController.h"
#include "pef/HealthDataEstimatePEFTableViewCell.h"
#include "pef/PEFCache.h"
#include "pef/PEFPersonalInfoViewController.h"
#include "pef/PEFRecordViewController.h"
#include "pef/PefService.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"

namespace {

// Exercises the personal-information and day-records screens, the threshold cell and the medicine
// row, comparing shown texts, requests sent to the sandbox and cached rows. A typical test sets
// the session, cache or scripted replies first, then opens a screen in a navigation stack, because
// the screen reads them as it opens. Replies arrive through the event loop, so results are waited
// for, while checks made straight after a call see the state before any answer. The helpers save a
// reading on the server or build one in memory. The session, server and message bar are shared, so
// order within a test matters.
class PefRecordsScreensTest : public PefTest {
protected:
    // The message bar is reached through static calls, so one raised by the reward test would
    // still be current in the next test unless it is reset here, before the base fixture takes
    // down the rest.
    void TearDown() override {
        platform::MessageBar::resetForTests();
        PefTest::TearDown();
    }
    // Saves a reading of today on the server; returns its id.
    QString saveToday(qint64 value, const QString& time) {
        // Stays empty when the save is refused, since the failure callback sets only the flag; a
        // caller comparing ids then fails on the comparison.
        QString id;
        bool done = false;
        pef::service::savePef(QJsonObject{{"estimatePEF", value}, {"date", time}},
                     [&](const PefSaveResult& d) {
                         id = d.pefId;
                         done = true;
                     },
                     [&](const QJsonValue&) { done = true; });
        // The service answers through callbacks, so the event loop has to turn before the id can
        // be read. Both callbacks set the flag, so a refusal ends the wait as well.
        waitUntil([&] { return done; });
        return id;
    }
    // Leaves currentUserId and saveDate unset. replaceReadingsNow gets user and day as arguments,
    // but a model saved straight through the Store needs both filled in by the caller, or the
    // per-user, per-day lookup cannot match it.
    static HealthPEFModel reading(const QString& id, const QString& time, qint64 value) {
        HealthPEFModel m;
        m.pefId = id;
        m.date = time;
        m.estimatePEF = value;
        return m;
    }
};

TEST_F(PefRecordsScreensTest, ScreensAreRegisteredByClassName) {
    // Screens are looked up by text, which the compiler cannot check against the class, so a
    // renamed or unregistered screen shows up only here.
    for (const char* name : {"PEFPersonalInfoViewController", "PEFRecordViewController"})
        EXPECT_TRUE(platform::ScreenRegistry::shared().contains(QString::fromLatin1(name))) << name;
}

// ---- personal information ----

TEST_F(PefRecordsScreensTest, PersonalInfoShowsTheSessionAndThePredictedValue) {
    logIn(30, QStringLiteral("男"));
    NimbUser::sharedInstance().setBirthDate(QStringLiteral("1990-03-07"));
    // A height of 0 stands for none recorded. The row still prints it as 0cm, while the picker
    // treats it as missing and opens on 170cm.
    NimbUser::sharedInstance().setHeight(0);
    auto* screen = new PEFPersonalInfoViewController();
    screen->setPredictionPef(520);
    test::openInNavigation(screen);
    EXPECT_TRUE(screen->headerLabel()->text().contains(QStringLiteral("PEF预测值为520L/min")));
    // Asserted before the texts are read, since a missing label would crash the test instead of
    // failing it. Sections 0, 1 and 2 hold sex, birth date and height.
    ASSERT_NE(screen->valueLabelOfSection(2), nullptr);
    EXPECT_EQ(screen->valueLabelOfSection(0)->text(), QStringLiteral("男"));
    EXPECT_EQ(screen->valueLabelOfSection(1)->text(), QStringLiteral("1990年03月07日"));
    EXPECT_EQ(screen->valueLabelOfSection(2)->text(), QStringLiteral("0cm"));

    // Rows 10cm ... 249cm; no recorded height (or one without a row) opens on 170cm.
    const QStringList rows = PEFPersonalInfoViewController::heightRows();
    // Both ends count: 249 - 10 + 1 = 240 rows. A height sits at row height - 10, so 165 is row
    // 155 and the fallback 170 is row 160; 250 would be row 240, one past the end, and therefore
    // falls back.
    ASSERT_EQ(rows.size(), 240);
    EXPECT_EQ(rows.first(), QStringLiteral("10cm"));
    EXPECT_EQ(rows.last(), QStringLiteral("249cm"));
    for (auto [height, text] : std::vector<std::pair<qint64, const char*>>{
             {0, "170cm"}, {165, "165cm"}, {10, "10cm"}, {249, "249cm"}, {250, "170cm"}, {-4, "170cm"}})
        EXPECT_EQ(rows.at(PEFPersonalInfoViewController::initialHeightRow(height)), QString::fromLatin1(text)) << height;

    // A birth date that is no day shows nothing rather than a wrong day.
    NimbUser::sharedInstance().setBirthDate(QStringLiteral("1990-3"));
    // The reload and the forced layout come before the label is fetched again, so the check reads
    // a row built from the new birth date and not the one already on show.
    screen->tableView()->reloadData();
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(screen->valueLabelOfSection(1)->text(), QString());

    // "确认" leaves without sending anything.
    auto* nav = screen->navigationController();
    // A second screen is pushed on top because leaving needs something to return to; the test then
    // sees the first screen become the top one again.
    auto* below = new PEFPersonalInfoViewController();
    nav->pushViewController(below, false);
    KS_TRY_VERIFY(nav->topViewController() == below);
    below->doneAction();
    KS_TRY_VERIFY(nav->topViewController() == screen);
    EXPECT_TRUE(server().received("PUT /ks-api/user/baseinfo").empty());
}

TEST_F(PefRecordsScreensTest, ChosenHeightIsSentAndKeptOnlyOnceAccepted) {
    logIn();
    // 165 differs from the fallback of 170, so the picker check below cannot pass by opening on
    // the default row.
    NimbUser::sharedInstance().setHeight(165);
    NimbUser::sharedInstance().setRecoveryPlanStreamFormId(QString());
    auto* screen = new PEFPersonalInfoViewController();
    test::openInNavigation(screen);

    // A tap on the height row opens the picker on the recorded height.
    screen->didSelectRow(*screen->tableView(), {2, 0});
    ActionSheetStringPicker* picker = ActionSheetStringPicker::current();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title, QStringLiteral("选择您的身高"));
    EXPECT_EQ(picker->rows().at(picker->pickerView()->selectedRow(0)), QStringLiteral("165cm"));
    // Turning the wheel only moves the selection; the choice is handed to the screen by
    // doneAction. The row is found by its text, so the test does not depend on where the list
    // starts.
    picker->pickerView()->selectRow(int(picker->rows().indexOf(QStringLiteral("172cm"))), 0);
    picker->doneAction();
    // These two checks run before the event loop turns, so the server's answer cannot have been
    // handled yet. They pin the split between the row, which changes at once, and the session,
    // which changes on acceptance.
    EXPECT_EQ(screen->valueLabelOfSection(2)->text(), QStringLiteral("172cm")) << "shown at once";
    EXPECT_EQ(NimbUser::sharedInstance().height(), 165) << "the session waits for the server";
    KS_TRY_VERIFY(NimbUser::sharedInstance().height() == 172);
    auto sent = server().received("PUT /ks-api/user/baseinfo");
    ASSERT_EQ(sent.size(), 1u);
    // The whole object is compared, so an extra key such as an empty recoveryPlanStreamFormId
    // would fail the test.
    EXPECT_EQ(sent.back().json(), (QJsonObject{{"height", 172}})) << "no form id without a plan";

    // Rejected: the row shows the session's height again and the error.
    NimbUser::sharedInstance().setRecoveryPlanStreamFormId(QStringLiteral("form-9"));
    server().script("PUT /ks-api/user/baseinfo", sandbox::Reply::fail("-400", "bad"));
    screen->applyChosenHeight(QStringLiteral("180cm"));
    EXPECT_EQ(screen->valueLabelOfSection(2)->text(), QStringLiteral("180cm"));
    // The error text is awaited first because it marks the arrival of the rejection. Reading the
    // row any earlier would still find the chosen 180cm; afterwards it is rebuilt from the
    // session, which stayed at 172.
    KS_TRY_VERIFY(KQUtils::hudHistory().join('|').contains(QStringLiteral("身高修改失败！")));
    EXPECT_EQ(screen->valueLabelOfSection(2)->text(), QStringLiteral("172cm"));
    EXPECT_EQ(NimbUser::sharedInstance().height(), 172);
    // Fetched again so that back() is the rejected request and not the accepted one from before.
    sent = server().received("PUT /ks-api/user/baseinfo");
    EXPECT_EQ(sent.back().json().value("recoveryPlanStreamFormId").toString(), QStringLiteral("form-9"));
    EXPECT_EQ(sent.back().json().value("height").toInteger(), 180);

    // Cancelling the picker sends nothing.
    const size_t before = server().received("PUT /ks-api/user/baseinfo").size();
    screen->heightButton();
    ASSERT_NE(ActionSheetStringPicker::current(), nullptr);
    ActionSheetStringPicker::current()->cancelAction();
    // Nothing can be awaited when no request is expected, so the loop simply runs for a while to
    // let a wrong one go out.
    runEventLoop(50);
    EXPECT_EQ(server().received("PUT /ks-api/user/baseinfo").size(), before);
}

TEST_F(PefRecordsScreensTest, RewardOfAChangeIsAnnounced) {
    // A zero part is dropped, and the joining word appears only when both parts are present. With
    // neither, the bare prefix remains.
    struct { qint64 coin, exp; const char* text; } cases[] = {
        {5, 10, "恭喜获得5金币和10经验值"}, {0, 10, "恭喜获得10经验值"}, {5, 0, "恭喜获得5金币"}, {0, 0, "恭喜获得"}};
    for (const auto& c : cases)
        EXPECT_EQ(PEFPersonalInfoViewController::rewardMessage(c.coin, c.exp), QString::fromUtf8(c.text));

    logIn();
    // The coin comes as a number and the experience as text; both have to reach the announcement
    // as numbers, giving 5 and 10.
    server().script("PUT /ks-api/user/baseinfo", sandbox::Reply::ok(QJsonObject{{"coin", 5}, {"exp", "10"}}));
    // The optional tells an answer of false from no answer yet, so the wait below ends in either
    // case and the value is checked separately.
    std::optional<bool> result;
    PEFPersonalInfoViewController::submitModifyWithUserInfo(QJsonObject{{"height", 170}}, [&](bool ok) { result = ok; });
    KS_TRY_VERIFY(result.has_value());
    EXPECT_TRUE(*result);
    ASSERT_NE(platform::MessageBar::current(), nullptr);
    EXPECT_EQ(platform::MessageBar::current()->title(), QStringLiteral("完善信息奖励"));
    EXPECT_EQ(platform::MessageBar::current()->subtitle(), QStringLiteral("恭喜获得5金币和10经验值"));
}

// ---- threshold row ----

TEST_F(PefRecordsScreensTest, ThresholdRowShowsTheValueAndItsFractions) {
    HealthDataEstimatePEFTableViewCell cell;
    // The value is the leading number of a text, and each fraction is rounded to the nearest
    // whole: 437 gives 349.6, shown as 350, and 262.2, shown as 262. Text without a leading number
    // counts as 0. Empty text, the literal (null) and anything that is not a string, even the
    // number 500, show a dash.
    struct { QJsonValue in; const char* v; const char* v8; const char* v6; } cases[] = {
        {QStringLiteral("500"), "500L/min", "400L/min", "300L/min"},
        {QStringLiteral("437"), "437L/min", "350L/min", "262L/min"},
        {QStringLiteral(" 520abc"), "520L/min", "416L/min", "312L/min"},
        {QStringLiteral("abc"), "0L/min", "0L/min", "0L/min"},
        {QStringLiteral(""), "-", "-", "-"},
        {QStringLiteral("(null)"), "-", "-", "-"},
        {QJsonValue(500), "-", "-", "-"},
        {QJsonValue(), "-", "-", "-"},
    };
    // One cell serves all cases, as a reused table row would, so the dash cases also prove that
    // the figures of the previous value are cleared from all three labels.
    for (const auto& c : cases) {
        cell.setEstimatePEF(c.in);
        EXPECT_EQ(cell.estimatePEFLabel()->text(), QString::fromUtf8(c.v)) << c.in.toVariant().toString().toStdString();
        EXPECT_EQ(cell.estimatePEFLabel0_8()->text(), QString::fromUtf8(c.v8));
        EXPECT_EQ(cell.estimatePEFLabel0_6()->text(), QString::fromUtf8(c.v6));
    }
    EXPECT_DOUBLE_EQ(platform::View::frame(&cell).height(), 80);
    EXPECT_NE(test::findWidget<platform::Label>(&cell, QStringLiteral("80%阈值")), nullptr);
}

// ---- day records ----

TEST_F(PefRecordsScreensTest, RecordsGivenByTheOpenerAreShownWithoutARequest) {
    logIn();
    auto* screen = new PEFRecordViewController();
    // The list is set before the screen is opened, because opening is the moment at which it
    // decides whether to fetch.
    screen->setPefModelList({reading("1", "08:00", 420), reading("2", "20:30", 380)});
    test::openInNavigation(screen);
    runEventLoop(50);
    EXPECT_TRUE(server().received("GET /ks-api/pef/list").empty());
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    auto* row = screen->cellArray().at(1);
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("20:30"));
    EXPECT_EQ(row->valueLabel()->text(), QStringLiteral("380L/min"));
    EXPECT_DOUBLE_EQ(screen->heightForRow(*screen->tableView(), {0, 1}), 48);

    // Swiping reveals "修改" (green) then "删除"; a tap on one closes them.
    const auto actions = screen->editActionsForRow(*screen->tableView(), {0, 0});
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].title, QStringLiteral("修改"));
    EXPECT_EQ(actions[0].backgroundColor, QColor(38, 177, 125));
    EXPECT_EQ(actions[1].title, QStringLiteral("删除"));
    EXPECT_EQ(actions[1].backgroundColor, QColor(97, 235, 212));
    ASSERT_TRUE(screen->tableView()->showEditActions({0, 0}));
    auto* cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->editActionButtons().size(), 2u);

    // "修改" opens the entry on this stack with the reading; its completion fetches the list.
    auto* nav = screen->navigationController();
    // The button is picked by its text, since the order of the buttons in the cell need not match
    // the order of the actions.
    test::tap(cell->editActionButtons().front()->text() == QStringLiteral("修改") ? cell->editActionButtons().front()
                                                                                 : cell->editActionButtons().back());
    KS_TRY_VERIFY(qobject_cast<AddPEFViewController*>(nav->topViewController()) != nullptr);
    EXPECT_FALSE(screen->tableView()->indexPathForSwipedRow().has_value());
    auto* entry = qobject_cast<AddPEFViewController*>(nav->topViewController());
    ASSERT_TRUE(entry->pefModel().has_value());
    EXPECT_EQ(entry->pefModel()->pefId, QStringLiteral("1"));
    // The completion is called directly, without saving anything in the entry. It makes the screen
    // fetch even though its first list came from the opener, hence exactly one request.
    entry->completionBlock()();
    KS_TRY_VERIFY(server().received("GET /ks-api/pef/list").size() == 1);
}

TEST_F(PefRecordsScreensTest, TodaysCacheShowsFirstThenTheServersListReplacesIt) {
    const DemoUser u = logIn();
    const DemoUser other = otherUser();
    setUpPef(u);
    // The seeds differ in one key each: o1 has the wrong user, y1 the wrong day, and c1, saved
    // below, matches both. A lookup that ignored either key would show more than one row.
    pefcache::replaceReadingsNow(other.userId, {reading("o1", "07:00", 999)}, pefcache::today());
    pefcache::replaceReadingsNow(u.userId, {reading("y1", "09:00", 111)}, QStringLiteral("2000-01-01"));
    // A row of today added beside yesterday's one (replaceReadingsNow would drop the other day).
    HealthPEFModel mine = reading("c1", "06:15", 333);
    mine.currentUserId = u.userId;
    mine.saveDate = pefcache::today();
    model::Store::save(mine);
    // The server's reading is 456 while the cached one is 333, so the value on show tells which
    // source it came from.
    const QString id = saveToday(456, QStringLiteral("00:00"));

    // The reply is held back for good, so whatever the first screen shows can only come from the
    // cache.
    server().script("GET /ks-api/pef/list", sandbox::Reply::ok(QJsonArray{}).never());
    auto* shown = new PEFRecordViewController();
    shown->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    test::openInNavigation(shown);
    ASSERT_EQ(shown->pefModelList().size(), 1) << "only today's rows of this user";
    EXPECT_EQ(shown->pefModelList().first().pefId, QStringLiteral("c1"));
    KS_TRY_VERIFY(!server().received("GET /ks-api/pef/list").empty());
    EXPECT_EQ(server().received("GET /ks-api/pef/list").back().query.queryItemValue("recoveryPlanStreamFormId"),
              QStringLiteral("form-1"));
    // The first screen is still waiting for its answer, so it is taken down before the scripts are
    // cleared and the second one opens.
    test::resetUi();
    if (auto* w = platform::Window::shared()) w->reset();

    server().clearScripts();
    auto* screen = new PEFRecordViewController();
    test::openInNavigation(screen);
    KS_TRY_VERIFY(!screen->isLoading());
    ASSERT_EQ(screen->pefModelList().size(), 1);
    EXPECT_EQ(screen->pefModelList().first().pefId, id);
    EXPECT_EQ(screen->cellArray().first()->valueLabel()->text(), QStringLiteral("456L/min"));
    EXPECT_FALSE(server().received("GET /ks-api/pef/list").back().query.hasQueryItem("recoveryPlanStreamFormId"));
    // The user's rows of every day are replaced; the other user's stay.
    const auto mineNow = model::Store::search<HealthPEFModel>(QStringLiteral("currentUserId = ?"), {u.userId});
    ASSERT_EQ(mineNow.size(), 1);
    EXPECT_EQ(mineNow.first().pefId, id);
    EXPECT_EQ(mineNow.first().saveDate, pefcache::today());
    EXPECT_EQ(pefcache::readings(other.userId, pefcache::today()).size(), 1);

    // A reply that is no list, and a failed request, keep the rows and the cache.
    for (const sandbox::Reply& r : {sandbox::Reply::ok(QJsonObject{{"x", 1}}), sandbox::Reply::fail("-400", "bad")}) {
        server().script("GET /ks-api/pef/list", r);
        screen->queryData();
        KS_TRY_VERIFY(!screen->isLoading());
        EXPECT_EQ(screen->pefModelList().size(), 1);
        EXPECT_EQ(pefcache::readings(u.userId, pefcache::today()).size(), 1);
    }
    EXPECT_TRUE(KQUtils::hudHistory().join('|').contains(QStringLiteral("查询PEF列表失败")));
}

TEST_F(PefRecordsScreensTest, DeletingTheOnlyRowLeavesTheEmptyStateAndAFailureKeepsIt) {
    const DemoUser u = logIn();
    setUpPef(u);
    const QString id = saveToday(410, QStringLiteral("00:00"));
    auto* screen = new PEFRecordViewController();
    test::openInNavigation(screen);
    KS_TRY_VERIFY(screen->cellArray().size() == 1);
    EXPECT_FALSE(screen->isEmptyViewShown());

    // The refusal is scripted first, so the same row can be deleted for real afterwards; that
    // second attempt works only if the failure left the row and its model in place.
    server().script("DELETE /ks-api/pef", sandbox::Reply::fail("-400", "bad"));
    screen->deleteAction(screen->cellArray().first(), screen->pefModelList().first());
    KS_TRY_VERIFY(KQUtils::hudHistory().join('|').contains(QStringLiteral("删除失败！请重试")));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);

    server().clearScripts();
    screen->deleteAction(screen->cellArray().first(), screen->pefModelList().first());
    KS_TRY_VERIFY(screen->tableView()->numberOfRowsInSection(0) == 0);
    const auto sent = server().received("DELETE /ks-api/pef");
    // The id is accepted from the query or from the JSON body, so the test pins which reading is
    // deleted and not how the id travels.
    EXPECT_EQ(sent.back().query.queryItemValue("pefId").isEmpty() ? sent.back().json().value("pefId").toVariant().toString()
                                                                  : sent.back().query.queryItemValue("pefId"),
              id);
    EXPECT_TRUE(screen->isEmptyViewShown());
    KS_TRY_VERIFY(test::findWidget(screen->tableView(), QStringLiteral("tableEmptyView")) != nullptr);
    EXPECT_EQ(screen->pefModelList().size(), 1) << "the list and the cache wait for the next fetch";

    // The bottom button opens an empty entry; its completion fetches the list again.
    const size_t fetches = server().received("GET /ks-api/pef/list").size();
    screen->doneAction();
    auto* nav = screen->navigationController();
    KS_TRY_VERIFY(qobject_cast<AddPEFViewController*>(nav->topViewController()) != nullptr);
    auto* entry = qobject_cast<AddPEFViewController*>(nav->topViewController());
    EXPECT_FALSE(entry->pefModel().has_value());
    entry->completionBlock()();
    KS_TRY_VERIFY(server().received("GET /ks-api/pef/list").size() == fetches + 1);
    KS_TRY_VERIFY(!screen->isLoading());
    // The reading is gone from the server, so this fetch empties the model list that the delete
    // had left at one entry.
    EXPECT_TRUE(screen->pefModelList().isEmpty());
}

TEST_F(PefRecordsScreensTest, ADeleteAnsweredAfterTheRowsWereRebuiltRemovesNothingElse) {
    logIn();
    auto* screen = new PEFRecordViewController();
    screen->setPefModelList({reading("1", "08:00", 420), reading("2", "09:00", 430)});
    test::openInNavigation(screen);
    // The delay keeps the delete open while the rows are rebuilt, so the answer refers to a cell
    // that is no longer in the list.
    server().script("DELETE /ks-api/pef", sandbox::Reply::ok().after(0.3));
    HealthMedicineCell* first = screen->cellArray().first();
    screen->deleteAction(first, screen->pefModelList().first());
    // Meanwhile the rows are rebuilt from another list.
    screen->setPefModelList({reading("3", "10:00", 440), reading("4", "11:00", 450)});
    screen->setupCells();
    KS_TRY_VERIFY(!server().received("DELETE /ks-api/pef").empty());
    // The loop runs on past the delayed answer. Had the delete gone by row number, it would now
    // have taken the reading of 10:00, the new first row.
    runEventLoop(500);
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->cellArray().first()->nameLabel()->text(), QStringLiteral("10:00"));
}

TEST_F(PefRecordsScreensTest, MedicineRowLaysOutAndTakesTapsOnlyWithABlock) {
    // The constructor flag decides whether a text field exists, so callers must expect a null one
    // on plain rows.
    HealthMedicineCell plain(false);
    EXPECT_EQ(plain.textField(), nullptr);
    EXPECT_DOUBLE_EQ(platform::View::frame(&plain).height(), 48);
    // With no action block the button lets mouse events through, so a tap reaches the row
    // underneath.
    EXPECT_TRUE(plain.actionButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    int taps = 0;
    plain.actionButton()->setActionBlock([&](platform::Button*) { ++taps; });
    // The block is set first and the layout run after it, since the check expects the button to
    // take taps once layout has seen a block.
    plain.layoutSubviews();
    EXPECT_FALSE(plain.actionButton()->testAttribute(Qt::WA_TransparentForMouseEvents));

    HealthMedicineCell withField(true);
    ASSERT_NE(withField.textField(), nullptr);
    const QRect place = withField.textField()->geometry();
    EXPECT_EQ(place.size(), QSize(100, 30));
    // The new place differs from the default 100 by 30 in width, so a layout that put the field
    // back would be noticed.
    withField.textField()->setGeometry(QRect(10, 9, 60, 30));   // a caller moves it
    withField.layoutSubviews();
    EXPECT_EQ(withField.textField()->geometry(), QRect(10, 9, 60, 30));
}

} // namespace
