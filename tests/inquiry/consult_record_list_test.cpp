// The consultation record list: per-filter paging, the row texts, and the cache across filters
// and users.
#include "support/ScreenFixture.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/NimbUser.h"
#include "inquiry/ConsultRecordListViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/account_common.h"
#include "support/UiHelpers.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/theme/KQTheme.h"

#include <QJsonArray>
#include <QJsonObject>
#include <map>

namespace {

// Opens the list screen in a navigation stack, answers its requests from a script or from the
// sandbox's own records, and compares the rows held in retainArray with the requests received and
// the rows cached. Replies arrive asynchronously, so a test waits for a row or request count
// before it checks the details. Two numbers meet here and may differ: the filter a row was loaded
// under, which goes into the request and keys the cache, and the record's own type, which decides
// the wording. The last two tests use no script and check which records the sandbox itself lists.
const QString kRecords = QStringLiteral("GET /ks-api/user/records/list");

// A page of records: ids "<prefix><n>" from `first`, of the given kind.
QJsonArray recordPage(const QString& prefix, int count, int first = 0, int type = 14) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"id", QStringLiteral("%1%2").arg(prefix).arg(first + i)}, {"type", type},
                                {"status", "1"}, {"doctorName", "王"},
                                {"date", QStringLiteral("2026-12-%1 10:00:00").arg(10 + (first + i) % 15)}});
    return rows;
}

class ConsultRecordListTest : public ScreenTest {
protected:
    ConsultRecordListViewController* open() {
        auto* list = new ConsultRecordListViewController(true, true);
        test::openInNavigation(list);
        return list;
    }
    // Every request as (type, pageNo); type -1 when none was sent.
    std::vector<std::pair<int, int>> sentPages() {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : server().received(kRecords)) {
            // A missing type reads as an empty string, and toInt would make 0 of it. The -1 keeps
            // "no parameter" apart from a type sent as 0.
            const QString type = r.query.queryItemValue("type");
            out.emplace_back(type.isEmpty() ? -1 : type.toInt(), r.query.queryItemValue("pageNo").toInt());
        }
        return out;
    }
};

TEST_F(ConsultRecordListTest, EachFilterPagesOnItsOwnAndAFailedMoreKeepsItsPage) {
    // The number of failures still due for each (type, page): page 2 of type 14 fails once and is
    // answered normally afterwards.
    std::map<std::pair<int, int>, int> failOnce{{{14, 2}, 1}};
    server().script(kRecords, [&](const sandbox::Request& r, sandbox::Context&) {
        const QString typeText = r.query.queryItemValue("type");
        // A request without a type counts as 0 here, so the unfiltered list gets ids of its own,
        // beginning with "t0-".
        const int type = typeText.isEmpty() ? 0 : typeText.toInt();
        const int page = r.query.queryItemValue("pageNo").toInt();
        // A pair not in the map is inserted with 0, so the test is 0 > 0 and the request passes.
        // For {14, 2} the first request sees 1 and fails; the second sees 0 and passes.
        if (failOnce[{type, page}]-- > 0) return sandbox::Reply::fail("-500", "忙");
        // Page 1 is exactly as long as the page size of 20 and so promises more; page 2 with 3
        // rows is short and ends the list at 20 + 3 = 23.
        const int count = page == 1 ? 20 : 3;
        return sandbox::Reply::ok(recordPage(QStringLiteral("t%1-").arg(type), count, (page - 1) * 20, type == 0 ? 1 : type));
    });
    ConsultRecordListViewController* list = open();
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 20; }));
    const auto first = server().received(kRecords).front();
    EXPECT_EQ(first.query.queryItemValue("pageNo"), "1");
    EXPECT_EQ(first.query.queryItemValue("pageSize"), "20");
    // Without a filter the parameter is left out altogether, not sent as 0.
    EXPECT_FALSE(first.query.hasQueryItem("type"));
    EXPECT_TRUE(list->hasMoreData()) << "a full page offers more";

    // "哮喘咨询": empty, so it loads at once under its own title.
    list->dropDownViewDidSelect(5);
    EXPECT_EQ(list->consultRecordType(), 14);
    EXPECT_EQ(list->typeButton()->titleButton()->title(), "哮喘咨询");
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 20; }));
    // Both filters answer with 20 rows, so the count alone does not tell them apart. The type of
    // the latest request does.
    EXPECT_EQ(server().received(kRecords).back().query.queryItemValue("type"), "14");

    // More under 14 fails: the page number stays, the rows stay, the next "more" asks for page 2 again.
    list->refreshFooter();
    // Three requests are the unfiltered page 1, page 1 of type 14 and the failing page 2. The
    // failure also takes down the has-more flag, yet the direct refreshFooter call below still
    // sends its request.
    ASSERT_TRUE(waitUntil([&] { return sentPages().size() == 3 && !list->hasMoreOfType(14); }));
    EXPECT_EQ(list->pageNoOfType(14), 1);
    EXPECT_EQ(list->retainArray().size(), 20);
    list->refreshFooter();
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 23; }));
    // The page number moves on with the successful reply, not with the request: it was still 1
    // after the failure and is 2 now.
    EXPECT_EQ(list->pageNoOfType(14), 2);
    EXPECT_FALSE(list->hasMoreData()) << "3 rows: the end";

    // Back and forth: a filter holding rows shows them without a request; "优质就医" kept its page.
    list->dropDownViewDidSelect(0);
    EXPECT_EQ(list->retainArray().size(), 20);
    list->dropDownViewDidSelect(5);
    EXPECT_EQ(list->retainArray().size(), 23);
    // Gives a request that switching filters might have queued the chance to show up in the log
    // compared next.
    test::processEvents();
    // Page 2 of type 14 appears twice, the failed attempt and its repeat. There is no fifth entry,
    // so going back and forth was served from the rows in memory.
    EXPECT_EQ(sentPages(), (std::vector<std::pair<int, int>>{{-1, 1}, {14, 1}, {14, 2}, {14, 2}}));
    // A filter that was not opened stands at page 0; the unfiltered list is kept under key 0 and
    // stands at page 1.
    EXPECT_EQ(list->pageNoOfType(17), 0);
    EXPECT_EQ(list->pageNoOfType(0), 1);
}

TEST_F(ConsultRecordListTest, EmptyFirstPageAndBadRepliesShowNoRecordsAndKeepTheRows) {
    int calls = 0;
    server().script(kRecords, [&](const sandbox::Request&, sandbox::Context&) {
        ++calls;
        // One row short of the page size of 20, the nearest case in which no more is offered.
        if (calls == 1) return sandbox::Reply::ok(recordPage("a", 19));
        if (calls == 2) return sandbox::Reply::ok(QJsonObject{{"rows", 1}});   // not a list
        return sandbox::Reply::ok(QJsonArray{});
    });
    ConsultRecordListViewController* list = open();
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 19; }));
    EXPECT_FALSE(list->hasMoreData()) << "19 rows: no more";
    list->refreshHeaderView()->beginRefreshing();   // the user pulls
    // The counter rises while the server is still making its reply, before the screen has seen it.
    // Waiting for the refresh header to stop as well makes sure the bad reply has been handled.
    ASSERT_TRUE(waitUntil([&] { return calls == 2 && !list->refreshHeaderView()->isRefreshing(); }));
    test::processEvents();
    EXPECT_EQ(list->retainArray().size(), 19);
    // A reply that is no list leaves the cache alone too, so the rows on the screen and the stored
    // ones stay in step.
    EXPECT_EQ(ConsultRecordListViewController::cachedRows(0).size(), 19);
    list->refreshHeaderView()->beginRefreshing();
    // An empty list is a valid answer, unlike the malformed one before it, and therefore clears
    // the rows.
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return test::visibleTexts(list->view()).contains("暂无记录"); }));
}

TEST_F(ConsultRecordListTest, CacheKeepsEveryPagePerFilterAndUser) {
    server().script(kRecords, [&](const sandbox::Request& r, sandbox::Context&) {
        const int page = r.query.queryItemValue("pageNo").toInt();
        // The same records under "全部" (their own kind 16) and under "哮喘咨询".
        return sandbox::Reply::ok(recordPage("r", page == 1 ? 20 : 2, (page - 1) * 20, 16));
    });
    ConsultRecordListViewController* list = open();
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 20; }));
    list->dropDownViewDidSelect(5);
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 20; }));
    list->refreshFooter();
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 22; }));

    const QList<CaseModel> under14 = ConsultRecordListViewController::cachedRows(14);
    ASSERT_EQ(under14.size(), 22) << "the second page adds to the first";
    // The row carries the filter it was loaded under, 14, while its own type is 16. The wording
    // follows the own type, hence the team text without "医生".
    EXPECT_EQ(under14.first().consultRecordType, 14);
    EXPECT_EQ(CaseListTableViewCell::detailText(under14.first()), "我向王发起的团队哮喘咨询");
    EXPECT_EQ(model::Store::rowCount<CaseModel>("currentUserId = ? AND formId = ?", {user.userId, "r0"}), 2)
        << "one record under two filters keeps both rows";
    // 20 rows are stored under filter 0 and 22 under 14, 42 together. Merged by record they are r0
    // to r21, which makes 22.
    const QList<CaseModel> all = ConsultRecordListViewController::cachedRows(0);
    EXPECT_EQ(all.size(), 22) << "全部 starts from every cached record of the user, each once";
    // Read through the unfiltered list, the same record takes its own type, 16, as its
    // consultRecordType instead of a filter's number.
    EXPECT_EQ(all.first().consultRecordType, 16);
    EXPECT_EQ(CaseListTableViewCell::detailText(all.first()), "我向王发起的团队哮喘咨询");

    // A new page 1 replaces only its filter's rows.
    list->refreshHeader();
    // The list goes from 22 rows back to 20 and from page 2 to page 1, so both conditions are
    // false until the new first page has been taken in.
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 20 && list->pageNoOfType(14) == 1; }));
    EXPECT_EQ(ConsultRecordListViewController::cachedRows(14).size(), 20);
    // The rows loaded without a filter are counted apart through loadedFilter, and their 20 are
    // untouched by the replacement under 14.
    EXPECT_EQ(model::Store::rowCount<CaseModel>("currentUserId = ? AND loadedFilter = ?", {user.userId, 0}), 20);

    // A reopened list shows the cache before the server answers; another user sees nothing of it.
    server().script(kRecords, sandbox::Reply::ok().never());
    test::resetUi();
    ConsultRecordListViewController* again = open();
    EXPECT_EQ(again->retainArray().size(), 20) << "r0 to r19, once each";
    // The cache is read for whoever is the current user at the time of the call. The id lives in a
    // shared instance, so it is put back at the end.
    NimbUser::sharedInstance().setUserId(QStringLiteral("someone-else"));
    EXPECT_TRUE(ConsultRecordListViewController::cachedRows(0).isEmpty());
    EXPECT_TRUE(ConsultRecordListViewController::cachedRows(14).isEmpty());
    NimbUser::sharedInstance().setUserId(user.userId);
}

TEST_F(ConsultRecordListTest, RowTextsFollowKindStatusAndTime) {
    struct Case { qint64 filter; qint64 type; const char* name; const char* text; };
    // Each row gives the filter, the record's type, the name and the expected text. A null name
    // leaves doctorName unset: type 1 then writes "XX", and types 13 and 15 name the platform
    // instead. Where filter and type differ, as in 13 with 15 or 14 with 16, the text is that of
    // the type. Types 15, 16 and 18 put the name without "医生" after it.
    const Case cases[] = {
        {1, 1, "李", "我向李医生发起了一次问诊"},          {1, 1, nullptr, "我向XX医生发起了一次问诊"},
        {3, 3, "李", "李医生对我发起了一次随访"},          {8, 8, "李", "我向李医生发起的咨询"},
        {4, 4, "李", "我向李医生发起的线下会诊"},          {10, 10, "李", "我向李医生发起的义诊"},
        {13, 13, nullptr, "平台对你的哮喘评估"},           {13, 13, "李", "李医生对你的哮喘评估"},
        {13, 15, "呼吸团队", "呼吸团队对你的哮喘评估"},    {15, 15, nullptr, "平台对你的哮喘评估"},
        {15, 15, "呼吸团队", "呼吸团队对你的哮喘评估"},    {14, 14, "李", "我向李医生发起的哮喘咨询"},
        {14, 16, "呼吸团队", "我向呼吸团队发起的团队哮喘咨询"}, {16, 16, "呼吸团队", "我向呼吸团队发起的团队哮喘咨询"},
        {17, 17, "李", "我向李医生发起的优质就医"},        {18, 18, "团队", "我向团队发起的团队优质就医"},
        {17, 18, "团队", "我向团队发起的团队优质就医"},
    };
    for (const Case& c : cases) {
        CaseModel m;
        m.type = c.type;
        if (c.name) m.doctorName = QString::fromUtf8(c.name);
        m.assignOwner("u", c.filter);
        EXPECT_EQ(CaseListTableViewCell::detailText(m), QString::fromUtf8(c.text)) << c.filter << "/" << c.type;
    }
    CaseModel m;
    m.status = "5";
    EXPECT_EQ(CaseListTableViewCell::statusText(m), "已取消");
    EXPECT_EQ(CaseListTableViewCell::statusColor(m), kqtheme::midText());
    m.status = "3";
    EXPECT_EQ(CaseListTableViewCell::statusText(m), "正在进行");
    EXPECT_EQ(CaseListTableViewCell::statusColor(m), kqtheme::appGreen());
    m.status = "2";
    EXPECT_EQ(CaseListTableViewCell::statusText(m), "已完成");
    EXPECT_EQ(CaseListTableViewCell::timeText("2026-03-05 08:09:10"), "03月05日 08:09");
    // A date too short to hold day and time gives an empty text rather than a partial one.
    EXPECT_EQ(CaseListTableViewCell::timeText("2026-03"), "");
}

TEST_F(ConsultRecordListTest, TheMeTabOpensItAndATapGoesToTheMessageCentreSession) {
    server().script(kRecords, sandbox::Reply::ok(recordPage("x", 1)));
    ConsultRecordListViewController* list = open();
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 1; }));
    platform::TableView* table = list->tableView();
    // The table builds its cells separately from the rows arriving in the list, so the cells need
    // a wait of their own.
    ASSERT_TRUE(waitUntil([&] { return !table->visibleCells().empty(); }));
    auto* cell = qobject_cast<CaseListTableViewCell*>(table->visibleCells().front());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->detailLabel()->text(), "我向王医生发起的哮喘咨询");
    EXPECT_EQ(cell->statusLabel()->text(), "正在进行");
    // The tap asks the message centre for the record's session (an unknown one opens nothing).
    list->didSelectRow(*table, platform::IndexPath{0, 0});
    ASSERT_TRUE(waitUntil([&] { return !server().received("GET /ks-api/message_center").empty(); }));
    EXPECT_EQ(server().received("GET /ks-api/message_center").front().query.queryItemValue("sessionId"), "x0");
    // That nothing opens cannot be waited for as an event. The loop runs for a while so that a
    // wrongly pushed screen would have time to appear.
    runEventLoop(100);
    EXPECT_EQ(list->navigationController()->topViewController(), list);
}

TEST_F(ConsultRecordListTest, SandboxListsRecordsByCodeWithTheirTeamVariants) {
    // The day is 1 followed by the last digit of the type, so 14, 16, 17 and 1 give the 14th,
    // 16th, 17th and 11th.
    for (const auto& [id, type] : std::vector<std::pair<QString, int>>{{"a", 14}, {"b", 16}, {"c", 17}, {"d", 1}})
        server().db().saveRecord(user.userId, sandbox::kind::consultRecord,
                                 QJsonObject{{"id", id}, {"type", type}, {"status", 1}, {"doctorName", "王"},
                                             {"date", QStringLiteral("2026-12-1%1 09:00:00").arg(type % 10)}},
                                 QStringLiteral("id"));
    EXPECT_TRUE(platform::ScreenRegistry::shared().contains("ConsultRecordListViewController")) << "the Me tab opens it by name";
    ConsultRecordListViewController* list = open();
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 4; }));
    list->dropDownViewDidSelect(5);
    // Filter 14 brings back types 14 and 16, the single doctor's and the team's; 17 and 1 are left
    // out.
    ASSERT_TRUE(waitUntil([&] { return list->retainArray().size() == 2; }));
    QStringList texts;
    for (const CaseModel& m : list->retainArray()) texts << CaseListTableViewCell::detailText(m);
    // Sorting makes the comparison independent of the list's order. It goes by character code, in
    // which "医" comes before "发", so the doctor's text is first.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"我向王医生发起的哮喘咨询", "我向王发起的团队哮喘咨询"}));
    list->dropDownViewDidSelect(2);   // 随访: none
    // An empty list could also mean that the reply is still outstanding, so the third request and
    // the end of the progress display are awaited first.
    ASSERT_TRUE(waitUntil([&] { return server().received(kRecords).size() == 3 && !platform::ProgressHUD::isVisible(); }));
    EXPECT_TRUE(list->retainArray().isEmpty());
}

// Every consultation the user paid for (or had free) is a record: a sent and paid inquiry, a
// quality-care visit once its order is paid; an inquiry still waiting for its payment is not.
TEST_F(ConsultRecordListTest, SandboxListsThePaidConsultationsOfTheOtherBooks) {
    // The doctors are stored under an empty owner, not under the signed-in user; the first one
    // serves for all the records below.
    const QString doctorId = server().db().listRecords(QString(), sandbox::kind::doctor, 0, 1, false).front().value("doctorId").toString();
    auto inquiry = [&](bool paid, const char* state, bool evaluated) {
        return server().db().saveRecord(user.userId, sandbox::kind::inquiry,
                                        QJsonObject{{"doctorId", doctorId}, {"state", state}, {"formSent", true}, {"paid", paid},
                                                    {"evaluated", evaluated}, {"createTime", "2026-12-10 09:30"}},
                                        QStringLiteral("inquiryId"));
    };
    const QString running = inquiry(true, "open", false);
    const QString done = inquiry(true, "finished", true);
    inquiry(false, "open", false);

    auto post = [&](const QString& url, const QJsonObject& params) {
        QJsonValue out;
        bool finished = false;
        auto api = KQNetWorkApi::create(params, url, QString());
        api->setRequestMethod(QRNRequestMethodPost);
        // Both callbacks set finished, so a failure ends the wait as well and leaves an empty
        // object. They write to locals by reference, which is why the lambda waits before it
        // returns.
        api->requestWithSuccessBlock([&](const QJsonValue& d) { out = d; finished = true; }, [&](const QJsonValue&) { finished = true; });
        EXPECT_TRUE(waitUntil([&] { return finished; }));
        return out.toObject();
    };
    const QJsonObject visit = post(KQWebHost::outpatientApplyUrl(), {{"receiverId", doctorId}, {"receiverType", 1}, {"useType", 2}});
    const QString visitId = visit.value("outpatientStreamFormId").toString();
    ASSERT_FALSE(visitId.isEmpty());
    auto listed = [&] {
        std::map<QString, QJsonObject> byId;
        bool finished = false;
        auto api = KQNetWorkApi::create(QJsonObject{{"pageNo", 1}, {"pageSize", 20}}, KQWebHost::userRecordsListUrl(), QString());
        api->setRequestMethod(QRNRequestMethodGet);
        api->requestWithSuccessBlock([&](const QJsonValue& d) {
            // Keyed by id, the rows can be looked up whatever their order. A repeated id would
            // collapse into one entry.
            for (const QJsonValue& v : d.toArray()) byId[v.toObject().value("id").toString()] = v.toObject();
            finished = true;
        }, [&](const QJsonValue&) { finished = true; });
        EXPECT_TRUE(waitUntil([&] { return finished; }));
        return byId;
    };
    auto rows = listed();
    EXPECT_EQ(rows.size(), 2u) << "the unpaid inquiry and the unpaid visit are not listed";
    EXPECT_EQ(rows[running].value("type").toInt(), 1);
    EXPECT_EQ(rows[running].value("status").toInt(), 1);
    // The inquiry was saved as "2026-12-10 09:30"; the list gives the time with seconds added.
    EXPECT_EQ(rows[running].value("date").toString(), "2026-12-10 09:30:00");
    EXPECT_FALSE(rows[running].value("doctorName").toString().isEmpty());
    // The finished and evaluated inquiry is listed with status 2, the open one above with status
    // 1.
    EXPECT_EQ(rows[done].value("status").toInt(), 2);

    server().db().updateProfile(user.userId, QJsonObject{{"accountBalance", 500}});
    // The visit's order is confirmed with this same password, so it has to be set before the
    // payment is posted.
    sandbox::account::setPayPassword(server().db(), user.userId, QStringLiteral("123456"));
    post(KQWebHost::confirmPaymentUrl(), {{"orderGroupId", visit.value("createOrder").toObject().value("orderGroupId")},
                                          {"financePassword", "123456"}});
    rows = listed();
    // Must come before rows[visitId], since indexing a map inserts a missing key and would hide
    // that the visit is not listed.
    ASSERT_TRUE(rows.count(visitId));
    EXPECT_EQ(rows[visitId].value("type").toInt(), 17);
    CaseModel visitRow = model::fromJson<CaseModel>(rows[visitId]);
    // The reply holds the record's type but no filter, so the field is filled by hand as the
    // unfiltered list would have it, here with 17.
    visitRow.consultRecordType = visitRow.type;   // as listed under "全部"
    EXPECT_EQ(CaseListTableViewCell::detailText(visitRow), QStringLiteral("我向")
              + rows[visitId].value("doctorName").toString() + QStringLiteral("医生发起的优质就医"));
}

} // namespace
