// The follow-up history: month grouping in server order, both date forms on every page, paging by
// full pages, a failed "more" that keeps the page number, the one-doctor lists and logging out.
#include "support/ScreenFixture.h"

#include "followup/FollowupHistoryViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "support/UiHelpers.h"
#include "sandbox/RecordKinds.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Drives the history screen against the sandbox server and checks the request bodies, month
// groups, cells and the chat opened from a row. The layout, service kind and doctor given to
// open() decide which request is sent: layout 1 asks QueryRecords, while layout 0 with a doctor
// asks QueryHistoryInquiry for kind 1 and the follow-up list for kind 2. Opening the screen loads
// page one and refreshFooter() asks for the next, so a reply has to be scripted before either
// call. Replies come in through the event loop, which is why the tests wait before they read the
// screen.
QJsonObject record(const QString& id, const QString& date, int status = 1) {
    return QJsonObject{{"id", id}, {"doctorId", "1"}, {"doctorName", "李明"}, {"status", status}, {"date", date}};
}

// Ids start at r0 on every call, so two pages built here overlap. The paging test relies on the
// screen appending rows without merging equal ids: 20 and then 19 give 39.
QJsonArray records(int count, const QString& date) {
    QJsonArray a;
    for (int i = 0; i < count; ++i) a.append(record(QStringLiteral("r%1").arg(i), date));
    return a;
}

class HistoryTest : public ScreenTest {
protected:
    // The three setters must run before the screen is opened, because the first request is already
    // built from them.
    FollowupHistoryViewController* open(qint64 layout, qint64 kind, const QString& doctorId = QString()) {
        auto* screen = new FollowupHistoryViewController(true, true);
        screen->setFollowupHistoryType(layout);
        screen->setServiceType(kind);
        screen->setUserId(doctorId);
        test::openInNavigation(screen);
        return screen;
    }
    // Counts requests that reached the server, including those answered with a failure.
    size_t sent(const QString& op) { return server().received(op).size(); }
};

TEST_F(HistoryTest, MonthsGroupInServerOrderAndEveryPageReadsBothDateForms) {
    // March, April, March again; a record without a readable date is left out.
    QJsonArray page1{record("a", "2026-03-02 10:00:00"), record("b", "2026-04-01 08:00:00"), record("c", "2026-03-20 09:30:00"),
                     record("x", "not a date")};
    // Sixteen more records fill the page to exactly 20, the page size, so a further page is
    // offered. April then holds record b and these sixteen, 17 in all.
    for (int i = 0; i < 16; ++i) page1.append(record(QStringLiteral("f%1").arg(i), "2026-04-05"));
    server().script("QueryRecords", sandbox::Reply::ok(page1));
    FollowupHistoryViewController* screen = open(1, 1);
    KS_TRY_VERIFY(!screen->yearArray().isEmpty());
    // A month takes its place when it is first met, so the later March record c joins the existing
    // first group instead of opening a third.
    EXPECT_EQ(screen->yearArray(), (QStringList{"2026年3月", "2026年4月"}));
    QStringList march;
    for (const ConsultModel& m : screen->recordsUnder("2026年3月")) march << m.recordId;
    EXPECT_EQ(march, (QStringList{"a", "c"}));
    EXPECT_EQ(screen->recordsUnder("2026年4月").size(), 17) << "the short date form is read on the first page too";
    EXPECT_TRUE(screen->hasMoreData()) << "20 records came, one dropped afterwards";
    // Service kind 1 is sent as type 0, and kind 2 as type 1 in the next test. Page numbers start
    // at 1.
    EXPECT_EQ(server().received("QueryRecords").back().json(), (QJsonObject{{"type", 0}, {"pageNo", 1}, {"pageSize", 20}}));

    // The next page carries the long form: it is read as well.
    server().script("QueryRecords", sandbox::Reply::ok(QJsonArray{record("d", "2026-05-01 07:00:00")}));
    // One record from a new month comes back, so the third group tells that the second page has
    // been handled.
    screen->refreshFooter();
    KS_TRY_VERIFY(screen->yearArray().size() == 3);
    EXPECT_EQ(screen->pageNo(), 2);
    EXPECT_FALSE(screen->hasMoreData()) << "fewer than 20";
}

TEST_F(HistoryTest, FailedMoreKeepsThePageAndFullPagesOfferMore) {
    server().script("QueryRecords", sandbox::Reply::ok(records(20, "2026-03-02 10:00:00")));
    FollowupHistoryViewController* screen = open(1, 2);
    KS_TRY_VERIFY(screen->modelArray().size() == 20);
    EXPECT_TRUE(screen->hasMoreData());
    EXPECT_EQ(server().received("QueryRecords").back().json()["type"].toInt(), 1);

    server().script("QueryRecords", sandbox::Reply::fail("-500", "busy"));
    screen->refreshFooter();
    // The request count alone would rise before the failure is handled, so the wait also needs the
    // footer to have stopped offering more.
    KS_TRY_VERIFY(sent("QueryRecords") == 2 && !screen->hasMoreData());
    EXPECT_EQ(screen->pageNo(), 1);
    EXPECT_EQ(screen->modelArray().size(), 20) << "the rows stay";
    server().script("QueryRecords", sandbox::Reply::ok(records(19, "2026-03-03")));
    // hasMoreData() is false here after the failure, yet the footer still sends a request. That
    // flag alone must not block a retry.
    screen->refreshFooter();
    KS_TRY_VERIFY(screen->modelArray().size() == 39);
    EXPECT_EQ(server().received("QueryRecords").back().json()["pageNo"].toInt(), 2) << "the failed page is asked again";
    EXPECT_FALSE(screen->hasMoreData());

    // Logging out empties the list without a request.
    const size_t before = sent("QueryRecords");
    // The user is cleared first, so logoutSuccess() runs with nobody signed in, and a reload at
    // that point would show up in the request count.
    NimbUser::sharedInstance().clearNimbUser();
    screen->logoutSuccess();
    EXPECT_TRUE(screen->modelArray().isEmpty());
    EXPECT_TRUE(screen->yearArray().isEmpty());
    EXPECT_EQ(sent("QueryRecords"), before);
}

TEST_F(HistoryTest, OneDoctorsListsNameTheDoctorAndFollowUpsHaveOnePage) {
    FollowupHistoryViewController* inquiries = open(0, 1, "1");
    KS_TRY_VERIFY(sent("QueryHistoryInquiry") == 1);
    // The one-doctor request names the doctor under dutyDoctorId and carries no type.
    EXPECT_EQ(server().received("QueryHistoryInquiry").back().json(),
              (QJsonObject{{"dutyDoctorId", "1"}, {"pageNo", 1}, {"pageSize", 20}}));
    EXPECT_EQ(inquiries->navigationItem()->title(), "历史问诊");
    test::resetUi();

    // These records carry their date as messageTime, and the screen keeps them in doctorRecords().
    server().script("GET /ks-api/follow_up/records/list",
                    sandbox::Reply::ok(QJsonArray{QJsonObject{{"id", "s1"}, {"doctorName", "李明"}, {"status", 2}, {"messageTime", "2026-03-02"}},
                                                  QJsonObject{{"id", "s2"}, {"doctorName", "李明"}, {"status", 1}, {"messageTime", "2026-03-03"}}}));
    FollowupHistoryViewController* followUps = open(0, 2, "1");
    KS_TRY_VERIFY(followUps->doctorRecords().size() == 2);
    EXPECT_EQ(followUps->navigationItem()->title(), "历史随访");
    EXPECT_FALSE(followUps->hasMoreData());
    followUps->refreshFooter();
    // A request that must not happen cannot be waited for, so the loop runs briefly to let a wrong
    // one arrive before counting.
    runEventLoop(20);
    EXPECT_EQ(sent("GET /ks-api/follow_up/records/list"), 1u) << "no second page";
}

TEST_F(HistoryTest, RunningMeansStatusOneForFollowUpsAndOpensTheirChat) {
    server().script("QueryRecords", sandbox::Reply::ok(QJsonArray{record("s0", "2026-03-02 10:00:00", 0),
                                                                  record("s1", "2026-03-01 10:00:00", 1)}));
    FollowupHistoryViewController* screen = open(1, 2);
    KS_TRY_VERIFY(screen->modelArray().size() == 2);
    platform::TableView& table = *screen->tableView();
    struct Row { int row; const char* state; bool finished; };
    // For service kind 2 only status 1 counts as running; status 0 shows as finished.
    const Row rows[] = {{0, "已完结", true}, {1, "正在进行", false}};
    for (const Row& r : rows) {
        // The cast is unchecked, so this test depends on layout 1 building CaseclipTableViewCell
        // rows.
        auto* cell = static_cast<CaseclipTableViewCell*>(screen->cellForRow(table, platform::IndexPath::forRow(r.row, 0)));
        EXPECT_EQ(cell->stateLabel()->text(), QString::fromUtf8(r.state));
        EXPECT_EQ(cell->nameLabel()->text(), "李明医生对您发起了一次专访");
        screen->didSelectRow(table, platform::IndexPath::forRow(r.row, 0));
        platform::NavigationController* nav = screen->navigationController();
        KS_TRY_VERIFY(nav->topViewController() != screen);
        platform::ViewController* chat = nav->topViewController();
        // The chat is examined through its class name and properties, so the test needs no header
        // of that screen.
        EXPECT_EQ(chat->className(), "ChatViewController");
        EXPECT_EQ(chat->property("recordType").toLongLong(), 3);
        EXPECT_EQ(chat->property("isChatFinished").toBool(), r.finished) << r.row;
        nav->popViewControllerAnimated(false);
        // The next round waits for a top screen other than this one. Without waiting for the pop
        // here, the old chat could satisfy that at once and be checked for the wrong row.
        KS_TRY_VERIFY(nav->topViewController() == screen);
    }
}

TEST_F(HistoryTest, SandboxListsTheUsersInquiriesNewestFirst) {
    sandbox::Db& db = server().db();
    const DemoUser u = demoUser();
    // No reply is scripted, so the sandbox builds the list from these stored records. The older
    // one is saved first, so insertion order cannot pass for newest first.
    db.saveRecord(u.userId, sandbox::kind::inquiry, QJsonObject{{"doctorId", "1"}, {"state", "open"}, {"createTime", "2026-03-02 10:00"}}, "inquiryId");
    db.saveRecord(u.userId, sandbox::kind::inquiry, QJsonObject{{"doctorId", "2"}, {"state", "finished"}, {"createTime", "2026-04-02 10:00"}}, "inquiryId");
    FollowupHistoryViewController* screen = open(1, 1);
    KS_TRY_VERIFY(screen->modelArray().size() == 2);
    EXPECT_EQ(screen->yearArray(), (QStringList{"2026年4月", "2026年3月"}));
    // The stored inquiry holds only doctorId "2"; the sandbox adds the name when it answers.
    EXPECT_EQ(screen->modelArray().front().doctorName, "王芳");
    // The stored state "finished" reaches the screen as status 2.
    EXPECT_EQ(screen->modelArray().front().status, 2);
}

} // namespace
