// A running inquiry's detail: the status panel's countdown and end-inquiry flow, and the screen's
// incremental load of the inquiry's state into the stores.
#include "inquiry/detail_fixture.h"
#include "chat/ChatStore.h"

#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "doctor/EvaluateViewController.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "inquiry/InquiryAdviceInfoView.h"
#include "core/model/KQInquiryDetailModel.h"
#include "inquiry/InquiryAdviceViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/foundation/Clock.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/chat_messages_state.h"

#include <QPointer>
#include <QTimeZone>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The conversation the screen embeds.
ChatViewController* conversation(platform::ViewController* chat) { return qobject_cast<ChatViewController*>(chat); }

// The same text serves to script a reply and to look up the requests received, so both must name
// method and path alike.
const QString kFinish = QStringLiteral("PUT /ks-api/inquiry/finish");
const QString kAdviceDetail = QStringLiteral("GET /ks-api/inquiry/detail");

// surplus is in minutes, with -1 for an inquiry still waiting for its answer. The default form
// status of 4 is one that shows the end button.
InquiryAdviceModel record(qint64 surplus, qint64 formStatus = 4, const QString& id = QStringLiteral("inq-1")) {
    InquiryAdviceModel m;
    m.inquiryStreamFormId = id;
    m.backup = QStringLiteral("喘不上气");
    m.createTime = QStringLiteral("2026-12-17 10:00");
    m.surplusTime = surplus;
    m.formStatus = formStatus;
    return m;
}

// Helpers for the panel and the detail screen. The panel tests need a navigation stack to see what
// ending an inquiry does to it; the screen tests open the detail with a scripted or a sandbox
// reply and then read the panel and the stores.
class InquiryDetailTest : public InquiryScreenTest {
protected:
    // root -> middle -> the panel's own screen on top.
    platform::NavigationController* stackOfThree() {
        // Three screens are needed because ending an inquiry takes out the one below the
        // evaluation only when the stack is deep enough. The wait makes sure that top is really in
        // front before a test acts on it.
        root = new platform::ViewController();
        platform::NavigationController* nav = test::openInNavigation(root);
        middle = new platform::ViewController();
        top = new platform::ViewController();
        nav->pushViewController(middle, false);
        nav->pushViewController(top, false);
        test::waitUntil([&] { return nav->topViewController() == top; });
        return nav;
    }
    // Opened as the message centre opens it: by class name, with the event's doctor as a map.
    InquiryAdviceViewController* openDetail(platform::NavigationController* nav, const QString& id) {
        auto* screen = qobject_cast<InquiryAdviceViewController*>(
            platform::ScreenRegistry::shared().create(QStringLiteral("InquiryAdviceViewController")));
        // setProperty works by name. Qt does not stop at a name the class does not declare but
        // attaches a dynamic property, so a misspelt name here would go unnoticed until the screen
        // lacks its value. The properties are set before the push, which brings the screen up.
        screen->setProperty("recordId", id);
        screen->setProperty("serviceType", 1);
        screen->setProperty("doctor", QVariantMap{{"doctorId", "doc-1"}, {"doctorName", "李明"}});
        nav->pushViewController(screen, false);
        return screen;
    }
    // The message belongs to the signed-in user and to one inquiry, and sendDate is in
    // milliseconds. These fields let a later visit find the newest message it already holds.
    KQMessage storedMessage(const QString& id, const QString& recordId, qint64 sendDate) {
        KQMessage m;
        m.currentUserId = user.userId;
        m.messageId = id;
        m.recordId = recordId;
        m.sendDate = sendDate;
        m.content = QStringLiteral("早");
        return m;
    }
    // Null until a test or stackOfThree() sets them. Tests that open the detail screen set only
    // root.
    platform::ViewController* root = nullptr;
    platform::ViewController* middle = nullptr;
    platform::ViewController* top = nullptr;
};

// Only -1 means waiting; 0 and other negative values mean ended. Positive minutes are split by 60,
// so 125 gives 2 hours and 5 minutes, and 59 gives 0 hours and 59 minutes.
TEST_F(InquiryDetailTest, PanelCountdownStates) {
    struct Case { qint64 surplus; const char* shown; bool running; };
    const Case cases[] = {{-1, "等待回复", false}, {0, "已结束", false}, {-5, "已结束", false},
                          {60, "1小时0分", true}, {59, "0小时59分", true}, {125, "2小时5分", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surplus);
        // A new panel for each case, so no timer is carried over from the case before.
        InquiryAdviceInfoView panel;
        panel.setInquiryModel(record(c.surplus));
        EXPECT_TRUE(panel.counterLabel()->text().contains(QString::fromUtf8(c.shown)));
        // A timer exists only while there is something to count; waiting and ended records have
        // none.
        EXPECT_EQ(panel.timer() != nullptr, c.running);
        if (c.running) {
            EXPECT_TRUE(panel.counterLabel()->text().contains(QStringLiteral("剩余时间：")));
        }
        EXPECT_EQ(panel.inquiryPurpuse()->text(), QStringLiteral("咨询目的：喘不上气"));
        EXPECT_EQ(panel.inquiryDate()->text(), QStringLiteral("咨询时间：2026-12-17 10:00"));
    }
}

// Unlike the consult tab's countdown, setting a record does not count at once: 61 becomes 60 only
// at the first tick. The interval of 60 seconds fits values kept in minutes.
TEST_F(InquiryDetailTest, PanelTicksDownToEndedAndANewRecordRestartsTheCount) {
    InquiryAdviceInfoView panel;
    panel.setInquiryModel(record(61));
    ASSERT_TRUE(panel.timer());
    EXPECT_DOUBLE_EQ(panel.timer()->timeInterval(), 60);
    panel.timer()->fire();
    EXPECT_TRUE(panel.counterLabel()->text().contains(QStringLiteral("1小时0分")));
    panel.timer()->fire();
    EXPECT_TRUE(panel.counterLabel()->text().contains(QStringLiteral("0小时59分")));
    // A second record keeps the running timer and counts from its own value.
    platform::Timer* running = panel.timer();
    // The count stood at 59. Had the timer gone on with the old value, the next tick would show 58
    // minutes; from the new record's 1 it reaches 0, shows the ended text and removes the timer.
    panel.setInquiryModel(record(1));
    EXPECT_EQ(panel.timer(), running);
    panel.timer()->fire();
    EXPECT_EQ(panel.counterLabel()->text(), QStringLiteral("已结束"));
    EXPECT_EQ(panel.timer(), nullptr);
    // A waiting record after a running one stops the count too.
    panel.setInquiryModel(record(30));
    // The timer must go, or its next tick would overwrite the waiting text with a count.
    panel.setInquiryModel(record(-1));
    EXPECT_EQ(panel.timer(), nullptr);
    EXPECT_EQ(panel.counterLabel()->text(), QStringLiteral("等待回复"));
}

// Five form statuses are each tried with a waiting and a running record. Only status 1 hides the
// button, whatever the remaining time says.
TEST_F(InquiryDetailTest, EndButtonFollowsFormStatusAlone) {
    for (qint64 status : {0, 1, 2, 3, 4}) {
        for (qint64 surplus : {-1, 30}) {
            InquiryAdviceInfoView panel;
            panel.setInquiryModel(record(surplus, status));
            EXPECT_EQ(panel.evalutateButton()->isHidden(), status == 1) << status << " " << surplus;
        }
    }
}

TEST_F(InquiryDetailTest, EndingAsksFirstAndCancelSendsNothing) {
    platform::NavigationController* nav = stackOfThree();
    // The panel sits inside the view of the top screen, so it is part of the navigation stack that
    // ending the inquiry works on.
    auto* panel = new InquiryAdviceInfoView(375, top->view());
    // Before a record there is nothing to end.
    panel->evalutateButton()->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_FALSE(test::currentAlertTexts().shown);

    panel->setInquiryModel(record(30));
    panel->evalutateButton()->sendActions(platform::ControlEvent::TouchUpInside);
    const auto alert = test::currentAlertTexts();
    ASSERT_TRUE(alert.shown);
    EXPECT_EQ(alert.title, QStringLiteral("确认要结束问诊?"));
    EXPECT_EQ(alert.buttons, (QStringList{"取消", "确定"}));
    ASSERT_TRUE(test::tapAlertButton("取消"));
    // A request would arrive only after the event loop has run. Without this short run the check
    // below would pass even if cancelling did send one.
    runEventLoop(20);
    EXPECT_TRUE(server().received(kFinish).empty());
    EXPECT_EQ(nav->viewControllers().size(), 3);
}

TEST_F(InquiryDetailTest, EndingOpensTheEvaluationAndTakesTheDetailOutOfTheWayBack) {
    platform::NavigationController* nav = stackOfThree();
    // Only puts up the question. The request goes out when 确定 is tapped, so scripting the reply
    // after this call is still in time.
    InquiryAdviceInfoView::finishInquiryWithInquiryId("inq-9", nav);
    server().script(kFinish, sandbox::Reply::ok());
    ASSERT_TRUE(test::tapAlertButton("确定"));
    // Filled by the wait below as soon as the top screen is an evaluation; until then the cast
    // gives null and the wait goes on.
    EvaluateViewController* eval = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (eval = qobject_cast<EvaluateViewController*>(nav->topViewController())); }));
    EXPECT_EQ(server().received(kFinish).back().json().value("inquiryStreamFormId").toString(), "inq-9");
    // The evaluation must be about the inquiry just ended, so the id has to be the one sent in the
    // request.
    EXPECT_EQ(eval->property("inquiryId").toString(), "inq-9");
    EXPECT_EQ(eval->property("inquiryType").toLongLong(), 0);
    // The screen below the evaluation is gone; with only two screens nothing is removed.
    EXPECT_EQ(nav->viewControllers(), (QList<platform::ViewController*>{root, middle, eval}));
}

TEST_F(InquiryDetailTest, AnEndedInquiryIsEvaluatedAsTypeZeroWhateverItsKind) {
    // Neither the type the panel's record names nor the one the device stored with the inquiry
    // reaches the evaluation: it is opened, and sent, with type 0.
    KQInquiryDetailModel stored;
    // A stored inquiry with type 3. Its case gives the panel type 0, so a 3 in the evaluation
    // could only have come from this store.
    stored.inquiryStreamFormId = "inq-3";
    stored.inquiryType = 3;
    ASSERT_TRUE(stored.save());
    struct Case { const char* id; qint64 panelType; };
    // The first and last cases put the type in the panel's record, 12 and 1; the middle one has it
    // only in the stored inquiry. Between them they cover both sources.
    const Case cases[] = {{"inq-12", 12}, {"inq-3", 0}, {"inq-1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        platform::NavigationController* nav = stackOfThree();
        auto* panel = new InquiryAdviceInfoView(375, top->view());
        // The record is built from a reply rather than field by field, so the inquiryType takes
        // the same way in as it does from the server.
        const auto shown = InquiryAdviceModel::fromReply(QJsonObject{{"inquiryStreamFormId", c.id}, {"surplusTime", 30},
                                                                     {"formStatus", 4}, {"inquiryType", c.panelType}});
        ASSERT_TRUE(shown);
        panel->setInquiryModel(*shown);
        server().script(kFinish, sandbox::Reply::ok());
        server().script(QStringLiteral("POST /ks-api/evaluation/comment/new"), sandbox::Reply::ok());
        panel->evalutateButton()->sendActions(platform::ControlEvent::TouchUpInside);
        ASSERT_TRUE(test::tapAlertButton("确定"));
        EvaluateViewController* eval = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (eval = qobject_cast<EvaluateViewController*>(nav->topViewController())); }));
        EXPECT_EQ(eval->property("inquiryType").toLongLong(), 0);
        // The loop sends one evaluation per case and received() keeps them all. Comparing with
        // this count makes back() the request of the present case.
        const size_t before = server().received(QStringLiteral("POST /ks-api/evaluation/comment/new")).size();
        eval->evaButton()->sendActions(platform::ControlEvent::TouchUpInside);
        ASSERT_TRUE(test::waitUntil([&] { return server().received(QStringLiteral("POST /ks-api/evaluation/comment/new")).size() > before; }));
        const QJsonObject sent = server().received(QStringLiteral("POST /ks-api/evaluation/comment/new")).back().json();
        EXPECT_EQ(sent.value("businessId").toString(), QString::fromLatin1(c.id));
        ASSERT_TRUE(sent.contains("businessType"));
        // The fallback of -1 tells a missing or non-numeric type from a real 0; a plain fallback
        // of 0 would let both pass.
        EXPECT_EQ(sent.value("businessType").toInteger(-1), 0);
        test::resetUi();
    }
}

// The stack changes only after the server has agreed. On a failure the detail stays in front, with
// its message, and no evaluation is opened.
TEST_F(InquiryDetailTest, FailedEndSaysSoAndLeavesTheStack) {
    platform::NavigationController* nav = stackOfThree();
    server().script(kFinish, sandbox::Reply::fail("-500", "x"));
    InquiryAdviceInfoView::finishInquiryWithInquiryId("inq-9", nav);
    ASSERT_TRUE(test::tapAlertButton("确定"));
    ASSERT_TRUE(hudShowed(QStringLiteral("error:结束问诊失败")));
    EXPECT_EQ(nav->viewControllers(), (QList<platform::ViewController*>{root, middle, top}));
}

// What is asked for depends on the messages already on the device: none gives all=1 and no time,
// while some give all=0 and the send time of the newest.
TEST_F(InquiryDetailTest, FirstVisitAsksForAllThenLaterVisitsForNewerMessagesOnly) {
    // The reply carries both parts that the screen hands on: the state, with 90 minutes left, goes
    // to the panel as 1 hour and 30 minutes, and the one message goes to the conversation's store.
    server().script(kAdviceDetail, sandbox::Reply::ok(QJsonObject{
        {"inquiryStreamFormId", "inq-1"}, {"backup", "咳嗽"}, {"surplusTime", 90}, {"formStatus", 4},
        {"recordDetailDTOList", QJsonArray{QJsonObject{{"id", "m-7"}, {"recordId", "inq-1"}, {"content", "你好"},
                                                       {"sendDate", 1700000000500.0}, {"senderId", "doc-1"},
                                                       {"receiverId", user.userId}}}}}));
    root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    InquiryAdviceViewController* screen = openDetail(nav, "inq-1");
    ASSERT_TRUE(test::waitUntil([&] { return screen->inquiryModel().has_value(); }));
    const auto first = server().received(kAdviceDetail).back();
    EXPECT_EQ(first.query.queryItemValue("InquiryId"), "inq-1");
    EXPECT_EQ(first.query.queryItemValue("all"), "1");
    EXPECT_FALSE(first.query.hasQueryItem("lastModifyTime"));
    EXPECT_TRUE(screen->adviceView()->counterLabel()->text().contains(QStringLiteral("1小时30分")));
    EXPECT_EQ(conversation(screen->chatTableView())->recordType(), 1);
    // The reply's messages reach the message store.
    ASSERT_TRUE(test::waitUntil([&] { return chatstore::queryMessageWithId("m-7").has_value(); }));

    // Next visit: the newest stored message's time.
    chatstore::saveMessage(storedMessage("m-8", "inq-1", 1700000009000));
    // The first screen is left and a new one opened, because the request is made when a detail
    // screen loads.
    nav->popViewControllerAnimated(false);
    InquiryAdviceViewController* again = openDetail(nav, "inq-1");
    ASSERT_TRUE(test::waitUntil([&] { return again->inquiryModel().has_value(); }));
    const auto second = server().received(kAdviceDetail).back();
    EXPECT_EQ(second.query.queryItemValue("all"), "0");
    EXPECT_EQ(second.query.queryItemValue("lastModifyTime"), "1700000009000");
}

// Three loads, of inq-1, inq-2 and inq-2 again, must leave a single row. Each save replaces the
// user's row even when the inquiry is a different one.
TEST_F(InquiryDetailTest, EachLoadLeavesOneStoredRowPerUser) {
    root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    for (const QString& id : {QStringLiteral("inq-1"), QStringLiteral("inq-2")}) {
        server().script(kAdviceDetail, sandbox::Reply::ok(QJsonObject{{"inquiryStreamFormId", id}, {"surplusTime", -1}}));
        InquiryAdviceViewController* screen = openDetail(nav, id);
        ASSERT_TRUE(test::waitUntil([&] { return screen->inquiryModel().has_value(); }));
        nav->popViewControllerAnimated(false);
    }
    // The inquiry helper names the doctor alone.
    auto* named = new InquiryAdviceViewController();
    // Here the doctor comes as a plain name and not as a map. Both the screen and the conversation
    // inside it have to take it as their title.
    named->setProperty("doctorName", "王芳");
    named->setProperty("recordId", "inq-2");
    nav->pushViewController(named, false);
    EXPECT_EQ(named->title(), "王芳");
    EXPECT_EQ(named->chatTableView()->title(), "王芳");
    ASSERT_TRUE(test::waitUntil([&] { return named->inquiryModel().has_value(); }));

    // The search has no filter, so a row left over from an earlier load would show up in the
    // count.
    const auto rows = model::Store::search<InquiryAdviceModel>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].inquiryStreamFormId, "inq-2");
    EXPECT_EQ(rows[0].currentUserId, user.userId);
    EXPECT_EQ(rows[0].surplusTime, -1);
}

// A success without data and a failure are handled alike: the message shows, the screen leaves by
// itself, and the row stored earlier is not touched.
TEST_F(InquiryDetailTest, ReplyWithoutStateSaysSoAndLeavesKeepingTheStoredRow) {
    InquiryAdviceModel kept = record(10);
    // Stored before the screens open, with 10 minutes left, so the last check can tell a kept row
    // from one that was emptied or overwritten.
    ASSERT_TRUE(kept.saveAsOnlyRowOfCurrentUser());
    for (const sandbox::Reply& reply : {sandbox::Reply::ok(), sandbox::Reply::fail("-500", "x")}) {
        server().script(kAdviceDetail, reply);
        root = new platform::ViewController();
        platform::NavigationController* nav = test::openInNavigation(root);
        InquiryAdviceViewController* screen = openDetail(nav, "inq-1");
        // The screen takes itself off the stack and may be deleted with that. The guarded pointer
        // turns null then, so the check below does not read a destroyed object.
        QPointer<InquiryAdviceViewController> guard(screen);
        ASSERT_TRUE(hudShowed(QStringLiteral("error:加载问诊详情失败")));
        ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() == root; }));
        EXPECT_FALSE(guard && guard->inquiryModel().has_value());
        // Both replies lead to the same message. Without clearing, the second round would find the
        // first round's message and go on too early.
        KQUtils::clearHudHistory();
        test::resetUi();
    }
    const auto stored = InquiryAdviceModel::storedForCurrentUser();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->surplusTime, 10);
}

} // namespace

namespace {

// Against the sandbox's own inquiry state: waiting until the doctor answers, then the remaining
// minutes on the shared clock, and only newer messages on a later visit.
TEST_F(InquiryDetailTest, SandboxCountsTheInquiryFromTheDoctorsFirstAnswer) {
    // The clock stands at the minute the inquiry is created, so the remaining time can be worked
    // out exactly.
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    // The inquiry is stored open and without a doctor's message, so its countdown has not begun.
    const QString id = server().db().saveRecord(user.userId, sandbox::kind::inquiry,
                                                QJsonObject{{"doctorId", "1"}, {"state", "open"}, {"createTime", "2026-12-17 10:00"},
                                                            {"form", QJsonObject{{"purpose", QJsonObject{{"backup", "夜咳"}}}}}},
                                                "inquiryId");
    root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    InquiryAdviceViewController* screen = openDetail(nav, id);
    ASSERT_TRUE(test::waitUntil([&] { return screen->inquiryModel().has_value(); }));
    EXPECT_EQ(screen->adviceView()->counterLabel()->text(), "等待回复");
    EXPECT_EQ(screen->adviceView()->inquiryPurpuse()->text(), "咨询目的：夜咳");
    nav->popViewControllerAnimated(false);

    // The doctor answers now; 90 minutes later 22 hours 30 minutes are left.
    const qint64 now = platform::Clock::millisecondsSince1970();
    sandbox::Context ctx{server(), server().db(), user.userId};
    // Stores the doctor's answer in the sandbox directly. From its sendDate the remaining time is
    // counted.
    sandbox::chatstate::storeMessage(ctx, user.userId,
                                     QJsonObject{{"id", "d-1"}, {"recordId", id}, {"senderId", "1"}, {"receiverId", user.userId},
                                                 {"content", "您好"}, {"sendDate", now}, {"recordType", 1}},
                                     false);
    advanceClock(90 * 60);
    screen = openDetail(nav, id);
    ASSERT_TRUE(test::waitUntil([&] { return screen->inquiryModel().has_value(); }));
    // The count starts from 24 hours at the doctor's first answer: 1440 minutes less 90 leave
    // 1350, which is 22 hours and 30 minutes.
    EXPECT_TRUE(screen->adviceView()->counterLabel()->text().contains("22小时30分"));
    ASSERT_EQ(screen->inquiryModel()->recordDetailDTOList.size(), 1);
    // The next visit asks from the newest stored message on, so this one has to be in the store
    // before the screen is opened again.
    ASSERT_TRUE(test::waitUntil([&] { return chatstore::queryMessageWithId("d-1").has_value(); }));
    nav->popViewControllerAnimated(false);

    // Held messages are not sent again.
    screen = openDetail(nav, id);
    ASSERT_TRUE(test::waitUntil([&] { return screen->inquiryModel().has_value(); }));
    // The device now holds d-1 and asks only for what is newer, so the state comes back with an
    // empty message list.
    EXPECT_TRUE(screen->inquiryModel()->recordDetailDTOList.isEmpty());
}

} // namespace

namespace {

// The form button works from the loaded state, not from the id the screen was opened with. It does
// nothing until the reply has come and opens the form of that inquiry afterwards.
TEST_F(InquiryDetailTest, PanelOpensTheFormOfTheLoadedInquiryOnly) {
    ASSERT_TRUE(platform::ScreenRegistry::shared().contains("InquiryFormViewController"));
    // The delayed reply leaves a span in which the panel is already there but its record is not,
    // which the first tap needs.
    server().script(kAdviceDetail, sandbox::Reply::ok(QJsonObject{{"inquiryStreamFormId", "inq-5"}, {"surplusTime", -1}}).after(1.0));
    root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    InquiryAdviceViewController* screen = openDetail(nav, "inq-5");
    ASSERT_TRUE(test::waitUntil([&] { return screen->adviceView() != nullptr; }));
    // Before the state has arrived there is no inquiry to open.
    screen->adviceView()->formButton()->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_EQ(nav->topViewController(), screen);
    ASSERT_TRUE(test::waitUntil([&] { return screen->inquiryModel().has_value(); }));
    screen->adviceView()->formButton()->sendActions(platform::ControlEvent::TouchUpInside);
    // Opening the form takes a moment; any other screen on top ends the wait, and the checks below
    // then identify it by its properties.
    ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() != screen; }));
    platform::ViewController* form = nav->topViewController();
    EXPECT_EQ(form->property("inquiryStreamFormId").toString(), "inq-5");
    const QVariantMap doctor = form->property("doctor").toMap();
    EXPECT_EQ(doctor.value("doctorName").toString(), "问诊详情");
    // The doctor given to the detail screen at opening is handed on, so the form knows the id
    // without asking for it.
    EXPECT_EQ(doctor.value("doctorId").toString(), "doc-1");
}

} // namespace

namespace {

// The sandbox's whole record of an inquiry, as the form screen reads it, maps to the detail record.
TEST_F(InquiryDetailTest, SandboxRecordOfASentFormMapsToTheDetailRecord) {
    QString doctorId;
    // The seeded doctor's id is found by name, so the test does not depend on how the sandbox
    // numbers its doctors.
    for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
        if (d.value("name").toString() == "李明") doctorId = d.value("doctorId").toString();
    // The stored form uses the names under which it was sent. The checks below show where they end
    // up: backup becomes the word in additionalInfo, pointSum the asthma score, and medName the
    // medicine's name.
    const QString id = server().db().saveRecord(
        user.userId, sandbox::kind::inquiry,
        QJsonObject{{"doctorId", doctorId}, {"state", "open"}, {"inquiryType", 12}, {"createTime", "2026-12-17 10:00"},
                    {"form", QJsonObject{{"purpose", QJsonObject{{"backup", "夜咳"}, {"images", QJsonArray{"http://x/1.png"}}}},
                                         {"asthmaAct", QJsonObject{{"pointSum", 18}}},
                                         {"medicineInfos", QJsonArray{QJsonObject{{"medName", "布地奈德"}}}}}}},
        "inquiryId");
    // Stays empty both when the request fails and when the reply cannot be read as a record, so
    // one check covers the two.
    std::optional<KQInquiryDetailModel> record;
    bool answered = false;
    auto api = KQNetWorkApi::create(QJsonObject{{"inquiryStreamFormId", id}, {"all", true}},
                                    KQWebHost::queryInquiryFormDetailUrl(), QString());
    api->setRequestMethod(QRNRequestMethodGet);
    // The callbacks write to locals by reference, so the test must not go on before one of them
    // has run. Both set answered; a failed request therefore ends the wait at once and is reported
    // by the check on record.
    api->requestWithSuccessBlock([&](const QJsonValue& data) { record = KQInquiryDetailModel::fromReply(data); answered = true; },
                                 [&](const QJsonValue&) { answered = true; });
    ASSERT_TRUE(test::waitUntil([&] { return answered; }));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->inquiryStreamFormId, id);
    // An open inquiry without a doctor's message has status 1, and its text says that the answer
    // is awaited.
    EXPECT_EQ(record->status, 1);
    EXPECT_EQ(record->statusText(), "等待医生回复");
    EXPECT_EQ(record->inquiryType, 12);
    EXPECT_EQ(record->doctorDTO.doctorId, doctorId);
    EXPECT_EQ(record->doctorDTO.name, "李明");
    EXPECT_EQ(record->userDTO.value("id").toString(), user.userId);
    EXPECT_EQ(record->additionalInfo.value("word").toString(), "夜咳");
    EXPECT_EQ(record->asthmaActPointSum(), 18);
    ASSERT_EQ(record->medicineInfos.size(), 1);
    EXPECT_EQ(record->medicineInfos[0].medicineName, "布地奈德");

    // A form without answer sections sent its lists beside its other parameters: they are kept too.
    const QString listsOnly = server().db().saveRecord(
        user.userId, sandbox::kind::inquiry,
        QJsonObject{{"doctorId", doctorId}, {"state", "open"}, {"inquiryType", 12}, {"createTime", "2026-12-17 11:00"},
                    {"form", QJsonObject{{"medicineInfoList", QJsonArray{QJsonObject{{"medName", "孟鲁司特"}}}},
                                         {"pictureList", QJsonArray{QJsonObject{{"name", "胸部CT"}, {"originalUrl", "http://x/ct.png"}}}}}}},
        "inquiryId");
    // Both are reset before the next request; otherwise the wait would end at once and the checks
    // would read the first inquiry's record.
    answered = false;
    record.reset();
    auto lists = KQNetWorkApi::create(QJsonObject{{"inquiryStreamFormId", listsOnly}, {"all", true}},
                                      KQWebHost::queryInquiryFormDetailUrl(), QString());
    lists->setRequestMethod(QRNRequestMethodGet);
    lists->requestWithSuccessBlock([&](const QJsonValue& data) { record = KQInquiryDetailModel::fromReply(data); answered = true; },
                                   [&](const QJsonValue&) { answered = true; });
    ASSERT_TRUE(test::waitUntil([&] { return answered; }));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->medicineInfos.size(), 1);
    EXPECT_EQ(record->medicineInfos[0].medicineName, "孟鲁司特");
    ASSERT_EQ(record->laboratorySheets.size(), 1);
    EXPECT_EQ(record->laboratorySheets[0].value("name").toString(), "胸部CT");
    // Someone else's inquiry is not handed out.
    answered = false;
    record.reset();
    // The inquiry belongs to another user id, while the request is made as the signed-in user.
    // Asking with a correct inquiry id must not be enough to get the record.
    const QString foreign = server().db().saveRecord("someone-else", sandbox::kind::inquiry, QJsonObject{{"state", "open"}}, "inquiryId");
    auto other = KQNetWorkApi::create(QJsonObject{{"inquiryStreamFormId", foreign}, {"all", true}},
                                      KQWebHost::queryInquiryFormDetailUrl(), QString());
    other->setRequestMethod(QRNRequestMethodGet);
    other->requestWithSuccessBlock([&](const QJsonValue& data) { record = KQInquiryDetailModel::fromReply(data); answered = true; },
                                   [&](const QJsonValue&) { answered = true; });
    ASSERT_TRUE(test::waitUntil([&] { return answered; }));
    // The wait ends on either callback, so this holds for a refusal as well as for a reply without
    // a usable record.
    EXPECT_FALSE(record);
}

} // namespace
