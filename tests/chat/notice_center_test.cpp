// The notice centre's rows, deletion and the screen each conversation opens; system messages.
#include "messages_fixture.h"
#include "chat/ChatService.h"
#include "chat/ChatStore.h"

#include "chat/ChatNotifications.h"
#include "chat/NoticeCenterViewController.h"
#include "platform/foundation/Notify.h"
#include "chat/SystemMessageViewController.h"
#include "core/model/Store.h"
#include "core/route/FollowupRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "core/route/PlanRoutes.h"
#include "core/util/KQDateHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/Label.h"

#include <QJsonArray>
#include <QSet>
#include <memory>

class NoticeCenterTest : public MessagesTest {
protected:
    static KQEventModel event(const QString& id, qint64 type, qint64 status, qint64 time = 1000) {
        KQEventModel e;
        e.currentUserId = NimbUser::sharedInstance().userId();
        e.eventId = id;
        e.eventType = type;
        e.eventStatus = status;
        e.lastModifyTime = time;
        e.senderName = QStringLiteral("王");
        KQEventModel::setEventModelPriority(e);
        return e;
    }
};

TEST_F(NoticeCenterTest, RowStateTextsTagsAndLooks) {
    struct Case { qint64 type, status; QString content; const char* expect; bool kept, finished, tagHidden; };
    const Case cases[] = {
        {2, 2, QString(), "您向王医生发起了一份问诊咨询", false, false, false},
        {2, 2, QStringLiteral("最后一句"), "最后一句", false, false, false},
        {3, 1, QStringLiteral("x"), "王医生向您发起了医生专访", false, false, false},
        {4, 2, QStringLiteral("x"), "您向王医生发起了一份会诊咨询", true, false, false},
        {4, 3, QStringLiteral("x"), "尊敬的用户，您的线下会诊服务已完结，祝您身体早日康复，如需帮助，可联系科思客服！", true, true, false},
        {4, 8, QStringLiteral("x"), "您的会诊申请已成功，请确认支付！", true, false, false},
        {4, 9, QStringLiteral("x"), "支付已成功，等待客服与您联系！", true, false, false},
        {4, 5, QStringLiteral("x"), "申请已提交，等待审核中", true, false, false},
        {4, 6, QStringLiteral("x"), "很抱歉，您发起的会诊申请，审核未能通过，请确认您填写的申请信息是否完整准确，如需帮助，请联系zezu，谢谢！", true, true, false},
        // The review sentences belong to consultations: other tagged types keep their own text.
        {1, 6, QStringLiteral("问诊已关闭"), "问诊已关闭", false, true, false},
        {2, 5, QString(), "您向王医生发起了一份问诊咨询", false, false, false},
        {13, 5, QStringLiteral("评估中"), "评估中", false, false, false},
        {10, 6, QStringLiteral("义诊结束"), "义诊结束", false, true, false},
        {12, 6, QStringLiteral("求助结束"), "求助结束", false, true, false},
        {3, 7, QStringLiteral("x"), "x", false, true, false},
        {1, 3, QStringLiteral("x"), "x", false, true, false},
        // Types without a tag keep their content; their status gives the look as for any row.
        {5, 3, QStringLiteral("x"), "x", false, true, true},
        {6, 6, QStringLiteral("x"), "x", false, true, true},
        {-1, 3, QStringLiteral("x"), "x", false, true, true},
        {-1, 6, QStringLiteral("x"), "x", false, true, true},
        {-1, 7, QStringLiteral("x"), "x", false, true, true},
        {-1, 2, QStringLiteral("x"), "x", false, false, true},
        {7, 1, QStringLiteral("x"), "x", false, false, true},
    };
    for (const Case& c : cases) {
        KQEventModel e = event(QStringLiteral("e"), c.type, c.status);
        e.eventContent = c.content;
        const DoctorBacklogCell::RowState s = DoctorBacklogCell::rowState(e);
        EXPECT_EQ(s.content, QString::fromUtf8(c.expect)) << c.type << "/" << c.status;
        EXPECT_EQ(e.eventContent == QString::fromUtf8(c.expect) && c.content != QString::fromUtf8(c.expect), c.kept)
            << c.type << "/" << c.status;
        EXPECT_EQ(s.finished, c.finished) << c.type << "/" << c.status;
        EXPECT_EQ(s.tagHidden, c.tagHidden) << c.type;
    }
}

// The row's time: the hour today, "昨天", the weekday within a week, the date before that, as the
// date helper words a stored time.
TEST_F(NoticeCenterTest, RowTimeIsWordedAsTheDateHelperWordsIt) {
    logIn();
    const qint64 now = platform::Clock::now().toMSecsSinceEpoch();
    const qint64 hour = 3600 * 1000, day = 24 * hour;
    DoctorBacklogCell cell;
    for (const qint64 ago : {qint64(0), 2 * hour, day, day + 3 * hour, 3 * day, 7 * day, 8 * day, 400 * day}) {
        const KQEventModel e = event(QStringLiteral("e"), 3, 1, now - ago);
        cell.setEventModel(e);
        const QString expected = KQDateHelper::stringWithDateString(KQDateHelper::stringFromDate(e.lastModifyDate()));
        EXPECT_FALSE(expected.isEmpty()) << ago;
        EXPECT_EQ(cell.dateLabel()->text(), expected) << ago;
    }
}

// The assistant's row shows the last message of its conversation, also one stored after the row
// was first built.
TEST_F(NoticeCenterTest, AssistantRowShowsAMessageStoredAfterItWasBuilt) {
    logIn();
    ASSERT_TRUE(chatstore::saveEvent(event(QStringLiteral("xms-row"), 6, 1, 5000)));
    KQMessage first = message(QStringLiteral("a1"), QStringLiteral("xms-row"), QStringLiteral("assistant"),
                              NimbUser::sharedInstance().userId(), 1000, 1);
    first.recordType = 4;
    first.content = QStringLiteral("第一句");
    ASSERT_TRUE(chatstore::saveMessage(first));
    server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::ok(QJsonArray{}));
    auto* screen = new NoticeCenterViewController();
    test::openInNavigation(screen);
    auto assistantLine = [screen]() -> QString {
        for (platform::TableViewCell* c : screen->tableView()->visibleCells())
            if (auto* cell = qobject_cast<DoctorBacklogCell*>(c); cell && cell->eventModel().eventType == 6)
                return cell->contentLabel()->text();
        return QStringLiteral("(no row)");
    };
    KS_TRY_COMPARE(assistantLine(), QStringLiteral("第一句"));

    KQMessage second = first;
    second.messageId = QStringLiteral("a2");
    second.sendDate = 2000;
    second.content = QStringLiteral("第二句");
    ASSERT_TRUE(chatstore::saveMessage(second));
    screen->refreshTableData();
    KS_TRY_COMPARE(assistantLine(), QStringLiteral("第二句"));
}

TEST_F(NoticeCenterTest, ListDeletesFinishedConversationsAndOpensTheirScreens) {
    const DemoUser u = logIn();
    Spy<bool> pulled;
    chat::service::queryUnrecievedEventWithCompletionBlock(pulled.callback());
    ASSERT_TRUE(pulled.wait());
    KS_TRY_VERIFY(chatstore::queryEventList().size() == 3);
    ASSERT_TRUE(chatstore::saveEvent(event(QStringLiteral("done-inquiry"), 1, 3, 500)));
    ASSERT_TRUE(chatstore::saveEvent(event(QStringLiteral("open-inquiry"), 2, 2, 400)));

    auto* screen = new NoticeCenterViewController();
    test::openInNavigation(screen);
    KS_TRY_VERIFY(screen->eventList().size() == 5);
    platform::TableView& table = *screen->tableView();
    int finished = -1, open = -1, system = -1, followUp = -1;
    for (int i = 0; i < screen->eventList().size(); ++i) {
        const QString id = screen->eventList()[i].eventId;
        if (id == QLatin1String("done-inquiry")) finished = i;
        if (id == QLatin1String("open-inquiry")) open = i;
        if (screen->eventList()[i].eventType == 5) system = i;
        if (screen->eventList()[i].eventType == 3) followUp = i;
    }
    EXPECT_TRUE(screen->canEditRow(table, platform::IndexPath::forRow(finished, 0)));
    EXPECT_FALSE(screen->canEditRow(table, platform::IndexPath::forRow(open, 0)));
    EXPECT_FALSE(screen->canEditRow(table, platform::IndexPath::forRow(system, 0)));

    // The follow-up row shows its unread greeting as a number badge.
    table.layoutIfNeeded();
    auto* followUpCell = qobject_cast<DoctorBacklogCell*>(table.cellForRowAtIndexPath(platform::IndexPath::forRow(followUp, 0)));
    ASSERT_NE(followUpCell, nullptr);
    KS_TRY_VERIFY(followUpCell->badgeValue() == 1);
    EXPECT_EQ(followUpCell->titleLabel()->text(), QStringLiteral("李明"));   // the seeded doctor

    screen->commitEditing(table, platform::TableViewCellEditingStyle::Delete, platform::IndexPath::forRow(finished, 0));
    EXPECT_EQ(screen->eventList().size(), 4);
    KS_TRY_VERIFY(!server().received(QStringLiteral("DELETE /ks-api/message_center")).empty());
    EXPECT_EQ(server().received(QStringLiteral("DELETE /ks-api/message_center")).front().query.queryItemValue(QStringLiteral("sessionId")),
              QStringLiteral("done-inquiry"));
    EXPECT_EQ(chatstore::queryEventWithEventId(QStringLiteral("done-inquiry"))->deleteFlag, 1);
    screen->refreshTableData();
    KS_TRY_VERIFY(screen->eventList().size() == 4);

    // The system entry opens the system messages.
    for (int i = 0; i < screen->eventList().size(); ++i)
        if (screen->eventList()[i].eventType == 5) system = i;
    screen->didSelectRow(table, platform::IndexPath::forRow(system, 0));
    KS_TRY_VERIFY(qobject_cast<SystemMessageViewController*>(screen->navigationController()->topViewController()) != nullptr);

    // Logging out empties the list.
    NimbUser::sharedInstance().clearNimbUser();
    screen->refreshTableData();
    EXPECT_TRUE(screen->eventList().isEmpty());
}

TEST_F(NoticeCenterTest, LongPressPreviewsARowWithoutClearingItsUnreadCount) {
    logIn();
    KQEventModel system = event(QStringLiteral("sys-entry"), 5, 1, 900);
    system.unReceiveNum = 3;
    ASSERT_TRUE(chatstore::saveEvent(system));
    // The screen pulls the server's events as it appears; with nothing new the rows stay where they
    // are measured below, however late the answer comes.
    server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::ok(QJsonArray{}));
    auto* screen = new NoticeCenterViewController();
    test::openInNavigation(screen);
    KS_TRY_VERIFY(!screen->eventList().isEmpty());
    KS_TRY_VERIFY(!server().received(QStringLiteral("GET /ks-api/message_center/list")).empty());
    ASSERT_NE(screen->longPress(), nullptr);
    EXPECT_TRUE(screen->longPress()->isEnabled());
    int row = -1;
    for (int i = 0; i < screen->eventList().size(); ++i)
        if (screen->eventList()[i].eventId == QLatin1String("sys-entry")) row = i;
    ASSERT_GE(row, 0);
    platform::TableView& table = *screen->tableView();
    const QRectF rect = table.rectForRow(platform::IndexPath::forRow(row, 0));

    // A press beside every row shows nothing and still uses up the press.
    screen->showPeek(QPointF(10, rect.bottom() + 5000));
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
    EXPECT_FALSE(screen->longPress()->isEnabled());

    screen->check3DTouch();   // on appearing again
    EXPECT_TRUE(screen->longPress()->isEnabled());
    screen->showPeek(rect.center() - table.contentOffset());
    KS_TRY_VERIFY(qobject_cast<SystemMessageViewController*>(screen->navigationController()->topViewController()) != nullptr);
    EXPECT_EQ(chatstore::queryEventWithEventId(QStringLiteral("sys-entry"))->unReceiveNum, 3);
}

TEST_F(NoticeCenterTest, TappingARowOpensItsScreen) {
    logIn();
    ASSERT_TRUE(chatstore::saveEvent(event(QStringLiteral("sys-tap"), 5, 1, 900)));
    server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::ok(QJsonArray{}));
    auto* screen = new NoticeCenterViewController();
    test::openInNavigation(screen);
    KS_TRY_VERIFY(!screen->eventList().isEmpty());
    KS_TRY_VERIFY(!server().received(QStringLiteral("GET /ks-api/message_center/list")).empty());
    // The pull's answer reloads the list: the row is looked up and tapped once it stands, as a user
    // taps a row again that moved under the finger.
    auto opened = [&] { return qobject_cast<SystemMessageViewController*>(screen->navigationController()->topViewController()) != nullptr; };
    auto tapRow = [&] {
        int row = -1;
        for (int i = 0; i < screen->eventList().size(); ++i)
            if (screen->eventList()[i].eventId == QLatin1String("sys-tap")) row = i;
        platform::TableViewCell* cell =
            row < 0 ? nullptr : screen->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0));
        if (cell && cell->isVisible()) test::tap(cell);
        return waitUntil(opened, 500);
    };
    KS_TRY_VERIFY(tapRow());
}

TEST_F(NoticeCenterTest, OpeningAHelpRequestTwiceLeavesOneTipAndClearsTheUnreadCount) {
    actAs(QStringLiteral("u1"));
    KQEventModel help = event(QStringLiteral("help-1"), 14, 1);
    help.unReceiveNum = 4;
    ASSERT_TRUE(chatstore::saveEvent(help));
    NoticeCenterViewController::navigationWithEventModel(help, nullptr);
    NoticeCenterViewController::navigationWithEventModel(help, nullptr);
    EXPECT_EQ(chatstore::getMessageCountWithRecordTypes({9}), 1);
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("help-1"))->content, QStringLiteral("点击完善基本病史，让医生更了解您的状态"));
    KS_TRY_VERIFY(chatstore::queryEventWithEventId(QStringLiteral("help-1"))->unReceiveNum == 0);
    // Unknown kinds open the system messages; inquiries in other states open nothing.
    platform::ViewController* other = NoticeCenterViewController::viewControllerForEventModel(event(QStringLiteral("x"), 42, 1));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->metaObject()->className(), QByteArray("SystemMessageViewController"));
    delete other;
    EXPECT_EQ(NoticeCenterViewController::viewControllerForEventModel(event(QStringLiteral("y"), 1, 9)), nullptr);
}

// The message centre opens the screens of features above chat by their routes. With stand-ins for
// those routes (this program links none of those features), each event kind asks for its route with
// the event's values.
TEST_F(NoticeCenterTest, EachEventKindAsksForItsRouteWithTheEventsValues) {
    actAs(QStringLiteral("u1"));
    QStringList asked;
    auto standIn = [&asked](const QString& what) -> platform::ViewController* {
        asked << what;
        return new platform::ViewController;
    };
    const auto n = [](qint64 v) { return QString::number(v); };
    route::add<InquiryAdviceRoute>([&](const InquiryAdviceRoute& r) {
        return standIn("advice " + r.recordId + " " + n(r.serviceType) + " " + r.doctorName);
    });
    route::add<InquiryFormRoute>([&](const InquiryFormRoute& r) { return standIn("form " + r.inquiryStreamFormId + " " + r.doctorName); });
    route::add<OfflineConsultConfirmRoute>([&](const OfflineConsultConfirmRoute& r) {
        return standIn("confirm " + r.recordId + " " + r.doctorName);
    });
    route::add<OfflineConsultDetailRoute>([&](const OfflineConsultDetailRoute& r) {
        return standIn("detail " + n(r.eventType) + " " + r.recordId + " " + r.userName);
    });
    route::add<HealthAskForHelpRoute>([&](const HealthAskForHelpRoute& r) {
        return standIn("help " + r.recordId + " " + n(r.eventType) + " " + n(r.eventStatus) + " " + r.title);
    });
    route::add<AsthmaInquiryRoute>([&](const AsthmaInquiryRoute& r) { return standIn("asthma " + r.recordId + " " + r.doctorName); });
    route::add<DoctorFeedBackRoute>([&](const DoctorFeedBackRoute& r) {
        return standIn("feedback " + r.recordId + " " + n(r.eventType) + " " + n(r.lastModifyTime) +
                       (r.fromRecordList ? " list" : " report"));
    });
    struct Case {
        qint64 type;
        qint64 status;
        QString asked;
    };
    const Case cases[] = {
        {1, 2, "advice e 1 王"}, {2, 3, "form e 王"},           {4, 8, "confirm e 王"},
        {4, 2, "detail 4 e 王"}, {12, 5, "help e 12 5 王"},      {16, 1, "asthma e 王"},
        {13, 1, "feedback e 13 1000 list"}, {18, 1, "feedback e 18 1000 report"},
    };
    for (const Case& c : cases) {
        asked.clear();
        std::unique_ptr<platform::ViewController> screen(
            NoticeCenterViewController::viewControllerForEventModel(event(QStringLiteral("e"), c.type, c.status)));
        ASSERT_NE(screen, nullptr) << c.type << "/" << c.status;
        EXPECT_EQ(asked, QStringList{c.asked}) << c.type << "/" << c.status;
        EXPECT_TRUE(screen->hidesBottomBarWhenPushed()) << c.type << "/" << c.status;
    }
    route::remove<InquiryAdviceRoute>();
    route::remove<InquiryFormRoute>();
    route::remove<OfflineConsultConfirmRoute>();
    route::remove<OfflineConsultDetailRoute>();
    route::remove<HealthAskForHelpRoute>();
    route::remove<AsthmaInquiryRoute>();
    route::remove<DoctorFeedBackRoute>();
    EXPECT_EQ(NoticeCenterViewController::viewControllerForEventModel(event(QStringLiteral("e"), 1, 2)), nullptr);
}

// ---- system messages ----

class SystemMessagesTest : public MessagesTest {};

TEST_F(SystemMessagesTest, RecordsAreUniquePerUserAndTheSyncMarkIsTheNewestChange) {
    actAs(QStringLiteral("u1"));
    SystemMsgModel a;
    a.currentUserId = QStringLiteral("u1");
    a.sysMsgId = QStringLiteral("s1");
    a.sendTime = QStringLiteral("2026-01-02 10:00:00");
    a.lastModifyTime = 100;
    SystemMsgModel b = a;
    b.sysMsgId = QStringLiteral("s2");
    b.sendTime = QStringLiteral("2026-01-01 10:00:00");
    b.lastModifyTime = 900;
    ASSERT_TRUE(SystemMsgModel::saveSystemMsg(a));
    ASSERT_TRUE(SystemMsgModel::saveSystemMsg(b));
    a.sysMsgTitle = QStringLiteral("later");
    ASSERT_TRUE(SystemMsgModel::saveSystemMsg(a));
    SystemMsgModel other = a;
    other.currentUserId = QStringLiteral("u2");
    ASSERT_TRUE(SystemMsgModel::saveSystemMsg(other));
    const auto all = SystemMsgModel::queryAllSystemMsgModel();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].sysMsgId, QStringLiteral("s1"));
    EXPECT_EQ(all[0].sysMsgTitle, QStringLiteral("later"));
    EXPECT_EQ(SystemMsgModel::queryLastSystemMsgModel()->sysMsgId, QStringLiteral("s2"));
    actAs(QString());
    EXPECT_TRUE(SystemMsgModel::queryAllSystemMsgModel().isEmpty());
    EXPECT_FALSE(SystemMsgModel::queryLastSystemMsgModel().has_value());
}

TEST_F(SystemMessagesTest, ScreenSyncsConfirmsAndAnswersAnInvitation) {
    const DemoUser u = logIn();
    auto* screen = new SystemMessageViewController();
    test::openInNavigation(screen);
    KS_TRY_VERIFY(screen->messages().size() == 2);
    const auto lists = server().received(QStringLiteral("GET /ks-api/sys_msg/list"));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].query.isEmpty()) << "the first pull asks for the whole list";
    KS_TRY_VERIFY(!server().received(QStringLiteral("PUT /ks-api/sys_msg/info")).empty());
    const QJsonObject receipt = bodyOf(server().received(QStringLiteral("PUT /ks-api/sys_msg/info")).front());
    EXPECT_EQ(receipt.value(QStringLiteral("scene")).toInt(), 0);
    EXPECT_EQ(receipt.value(QStringLiteral("msgIds")).toArray().size(), 2);
    const QString invite = QStringLiteral("sm-invite-") + u.userId;
    EXPECT_EQ(screen->messages()[0].sysMsgId, invite) << "newest sendTime first";

    screen->tableView()->layoutIfNeeded();
    auto* cell = qobject_cast<SystemMessageTableViewCell*>(screen->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->acceptButton()->isVisible());
    EXPECT_EQ(cell->rejectButton()->title(), QStringLiteral("拒绝"));
    cell->buttonAction(0);
    KS_TRY_VERIFY(test::currentAlertTexts().shown);
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("您只能加入一个团队，确定要加入？"));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("确定")));
    KS_TRY_VERIFY(!server().received(QStringLiteral("POST /ks-api/sys_msg/business_operation")).empty());
    const QJsonObject answer = bodyOf(server().received(QStringLiteral("POST /ks-api/sys_msg/business_operation")).front());
    EXPECT_EQ(answer.value(QStringLiteral("sysMsgId")).toString(), invite);
    EXPECT_EQ(answer.value(QStringLiteral("status")).toString(), QStringLiteral("1"));

    // The answer's refresh asks only for changes and brings the new state.
    KS_TRY_VERIFY(server().received(QStringLiteral("GET /ks-api/sys_msg/list")).size() == 2);
    const auto second = server().received(QStringLiteral("GET /ks-api/sys_msg/list"))[1];
    EXPECT_EQ(second.query.queryItemValue(QStringLiteral("readState")), QStringLiteral("0"));
    EXPECT_FALSE(second.query.queryItemValue(QStringLiteral("lastSyncTime")).isEmpty());
    KS_TRY_VERIFY(!screen->messages().isEmpty() && screen->messages()[0].status == QStringLiteral("1"));
    EXPECT_EQ(screen->messages().size(), 2) << "a refresh replaces the list";

    NimbUser::sharedInstance().clearNimbUser();
    screen->refreshHeader();
    EXPECT_TRUE(screen->messages().isEmpty());
}

TEST_F(NoticeCenterTest, ChangesWhileCoveredReloadOnReturn) {
    logIn();
    auto* screen = new NoticeCenterViewController();
    platform::NavigationController* nav = test::openInNavigation(screen);
    KS_TRY_VERIFY(screen->eventList().size() == 3);
    auto* cover = new platform::ViewController();
    nav->pushViewController(cover, false);
    KS_TRY_VERIFY(nav->topViewController() == cover);
    ASSERT_TRUE(chatstore::saveEvent(event(QStringLiteral("late"), 3, 1, 99999999999999)));
    notify::post(EventsReceived{});
    KS_TRY_VERIFY(screen->needsReload());
    EXPECT_EQ(screen->eventList().size(), 3);
    nav->popViewControllerAnimated(false);
    KS_TRY_VERIFY(screen->eventList().size() == 4);
    EXPECT_EQ(screen->eventList().front().eventId, QStringLiteral("late"));
}

// ---- a long list, read a page at a time ----

class NoticeCenterPagingTest : public NoticeCenterTest {
protected:
    static constexpr int kRows = NoticeCenterViewController::kPageSize * 3 + 3;

    // kRows open follow-ups, newest first by id number; two pairs share a time, one pair across
    // the first page's end.
    void storeLongList() {
        QList<KQEventModel> rows;
        for (int i = 0; i < kRows; ++i) {
            qint64 time = 1000000 - i * 10;
            if (i == NoticeCenterViewController::kPageSize) time += 10;   // as old as the row before it
            if (i == 7) time += 10;
            rows << event(QStringLiteral("c%1").arg(i), 3, 1, time);
        }
        // Stored oldest first, so that the stored order is not the shown one.
        for (qsizetype i = rows.size() - 1; i >= 0; --i) ASSERT_TRUE(chatstore::saveEvent(rows[i]));
    }

    NoticeCenterViewController* openList() {
        server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::ok(QJsonArray{}));
        auto* screen = new NoticeCenterViewController();
        test::openInNavigation(screen);
        return screen;
    }

    // Scrolls to the end of the rows loaded until no page follows; false when the list stops growing.
    static bool scrollToEnd(NoticeCenterViewController* screen) {
        platform::TableView& table = *screen->tableView();
        for (int turns = 0; turns < 50; ++turns) {
            const qsizetype loaded = screen->eventList().size();
            table.setContentOffset(table.maximumContentOffset());
            table.layoutIfNeeded();
            if (!screen->hasMoreEvents()) return true;
            if (!waitUntil([&] { return screen->eventList().size() > loaded || !screen->hasMoreEvents(); }, 5000)) return false;
        }
        return false;
    }

    static QStringList ids(const QList<KQEventModel>& list) {
        QStringList out;
        for (const KQEventModel& e : list) out << e.eventId;
        return out;
    }
};

TEST_F(NoticeCenterPagingTest, TheLastConversationIsReachedByScrollingInTheListsOrder) {
    logIn();
    storeLongList();
    auto* screen = openList();
    KS_TRY_VERIFY(!screen->eventList().isEmpty());
    EXPECT_EQ(screen->eventList().size(), NoticeCenterViewController::kPageSize) << "one page at first";
    EXPECT_TRUE(screen->hasMoreEvents());

    ASSERT_TRUE(scrollToEnd(screen));
    // Every conversation once, in the order of the whole list.
    QStringList expected;
    for (int i = 0; i < kRows; ++i) expected << QStringLiteral("c%1").arg(i);
    std::swap(expected[NoticeCenterViewController::kPageSize - 1], expected[NoticeCenterViewController::kPageSize]);
    std::swap(expected[6], expected[7]);
    EXPECT_EQ(ids(screen->eventList()), expected);

    // The last row is on screen with its conversation.
    platform::TableView& table = *screen->tableView();
    table.layoutIfNeeded();
    auto* last = qobject_cast<DoctorBacklogCell*>(table.cellForRowAtIndexPath(platform::IndexPath::forRow(kRows - 1, 0)));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisible());
    EXPECT_EQ(last->eventModel().eventId, QStringLiteral("c%1").arg(kRows - 1));
    EXPECT_EQ(last->contentLabel()->text(), QStringLiteral("王医生向您发起了医生专访"));
}

TEST_F(NoticeCenterPagingTest, ANewConversationShowsAtTheTopAndKeepsTheRowsScrolledTo) {
    logIn();
    storeLongList();
    auto* screen = openList();
    KS_TRY_VERIFY(!screen->eventList().isEmpty());
    platform::TableView& table = *screen->tableView();
    table.setContentOffset(table.maximumContentOffset());
    table.layoutIfNeeded();
    KS_TRY_VERIFY(screen->eventList().size() > NoticeCenterViewController::kPageSize);
    const qsizetype loaded = screen->eventList().size();
    const QStringList before = ids(screen->eventList());

    ASSERT_TRUE(chatstore::saveEvent(event(QStringLiteral("newest"), 3, 1, 99999999999999)));
    notify::post(EventsReceived{});
    KS_TRY_VERIFY(!screen->eventList().isEmpty() && screen->eventList().front().eventId == QStringLiteral("newest"));
    EXPECT_EQ(screen->eventList().size(), loaded + 1) << "the rows loaded before stay loaded";
    EXPECT_EQ(ids(screen->eventList()).mid(1), before);

    // Deleting a finished row while pages are still to come loses no other row.
    KQEventModel done = event(QStringLiteral("c2"), 3, 3, 1000000 - 20);
    done.eventPriority = 1;   // finished here, still in its place in the list
    ASSERT_TRUE(chatstore::saveEvent(done));
    screen->refreshTableData();
    KS_TRY_VERIFY(screen->eventList().size() > 3 && screen->eventList()[3].eventStatus == 3);
    ASSERT_TRUE(screen->canEditRow(table, platform::IndexPath::forRow(3, 0)));
    screen->commitEditing(table, platform::TableViewCellEditingStyle::Delete, platform::IndexPath::forRow(3, 0));
    ASSERT_TRUE(scrollToEnd(screen));
    const QStringList shown = ids(screen->eventList());
    EXPECT_EQ(shown.size(), kRows);   // the newest in, c2 out
    EXPECT_FALSE(shown.contains(QStringLiteral("c2")));
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), kRows);
    EXPECT_EQ(shown.last(), QStringLiteral("c%1").arg(kRows - 1));
}

TEST_F(NoticeCenterPagingTest, UnreadCountsCoverRowsNotLoadedAndTheirBadgesShowOnceScrolledTo) {
    const DemoUser u = logIn();
    storeLongList();
    const QString deep = QStringLiteral("c%1").arg(kRows - 2);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(chatstore::saveMessage(message(QStringLiteral("m%1").arg(i), deep, QStringLiteral("doctor"), u.userId, 100 + i)));
    auto* screen = openList();
    KS_TRY_VERIFY(!screen->eventList().isEmpty());
    ASSERT_FALSE(ids(screen->eventList()).contains(deep));
    EXPECT_EQ(chatstore::displayedUnreadMessageCount(), 3) << "the count is the store's, not the rows loaded";

    ASSERT_TRUE(scrollToEnd(screen));
    const int row = int(ids(screen->eventList()).indexOf(deep));
    ASSERT_GE(row, 0);
    platform::TableView& table = *screen->tableView();
    table.scrollToRow(platform::IndexPath::forRow(row, 0), platform::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    auto* cell = qobject_cast<DoctorBacklogCell*>(table.cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
    ASSERT_NE(cell, nullptr);
    KS_TRY_VERIFY(cell->badgeValue() == 3);
    auto* other = qobject_cast<DoctorBacklogCell*>(table.cellForRowAtIndexPath(platform::IndexPath::forRow(row + 1, 0)));
    ASSERT_NE(other, nullptr);
    KS_TRY_VERIFY(other->badgeValue() == -1);
}
