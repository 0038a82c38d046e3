// The doctor screens against the sandbox: the doctor page (rows, follow, purchase bar, failures),
// the evaluation list (paging and cache), the evaluation and notice submits, the choice page and
// the short profile.
#include "doctor_fixture.h"

#include "core/model/Store.h"
#include "doctor/AnnouncementViewController.h"
#include "doctor/DoctorCells.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/DoctorEvaluateViewController.h"
#include "doctor/DoctorHeaderView.h"
#include "doctor/DoctorInquiryServiceView.h"
#include "doctor/DoctorProfileViewController.h"
#include "doctor/EvaluateViewController.h"
#include "doctor/SelectDoctorDetailViewController.h"
#include "inquiry/InquiryAdviceInfoView.h"
#include "inquiry/KQInquiryHelper.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "ui/theme/BottomButtonView.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"

#include <QUrlQuery>

namespace {

// Runs the doctor screens against an in-process sandbox server and checks what they show, send and
// store. A typical case logs in, seeds records or scripts a reply, sets the properties of a
// screen, opens it in a navigation controller and waits until the reply has been handled. The
// expectations then compare the widgets, the requests the server received and the rows in its
// database. Replies arrive asynchronously, so a check made straight after opening sees cached data
// at most. Several cases open a screen twice, with resetUi between, to tell cached content from
// fresh content.
const QString kDetail = QStringLiteral("GET /ks-api/doctor/detail");
const QString kEvaluations = QStringLiteral("GET /ks-api/evaluation/list");

// Builds count rows whose names are numbered from first, so a row tells which page it came from:
// count 5 with first 20 gives 用户20 to 用户24.
QJsonArray evaluationPage(const QString& doctorId, int count, int first = 0) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"doctorId", doctorId}, {"nameOrMobile", QStringLiteral("用户%1").arg(first + i)},
                                {"content", "很好"}, {"evaluationLevel", 0}, {"evaluationTime", "2026-12-01 10:00"}});
    return rows;
}

class DoctorScreensTest : public DoctorTest {
protected:
    // The properties are set before the page is opened because its detail request is built from
    // them. With the default fromType the page has its service buttons; fromType 1 together with a
    // service class gives the purchase bar.
    DoctorDetailedViewController* openDoctor(const QString& id, qint64 fromType = 0, qint64 serviceClass = 0) {
        auto* page = new DoctorDetailedViewController();
        page->setDoctorId(id);
        page->setFromType(fromType);
        page->setRehabilitationServiceClass(serviceClass);
        test::openInNavigation(page);
        return page;
    }
    // Waits for both the doctor and the end of the spinner, since a doctor from the cache can be
    // there while the request still runs. After a failed load it returns false, as no doctor
    // arrives.
    static bool loaded(DoctorDetailedViewController* page) {
        return test::waitUntil([&] { return page->doctor().has_value() && !platform::ProgressHUD::isVisible(); });
    }
    // The rows are saved under an empty user id, the same place where the submit case finds an
    // evaluation sent by a screen. The first row gets level 1, the others level 0.
    void addEvaluations(const QString& doctorId, int count) {
        for (int i = 0; i < count; ++i)
            server().db().saveRecord(QString(), sandbox::kind::evaluation,
                                     QJsonObject{{"doctorId", doctorId}, {"nameOrMobile", QStringLiteral("用户%1").arg(i)},
                                                 {"content", "耐心"}, {"evaluationLevel", i == 0 ? 1 : 0}});
    }
    // Returns the id of the saved consultation, which the evaluation screen needs to submit.
    QString finishedInquiry(const QString& userId, const QString& doctorId) {
        return server().db().saveRecord(userId, sandbox::kind::inquiry,
                                        QJsonObject{{"doctorId", doctorId}, {"state", "finished"}}, QStringLiteral("inquiryId"));
    }
};

// Screens are created from strings, so a renamed or unregistered class would show up at run time
// and not when compiling. This list pins the names.
TEST_F(DoctorScreensTest, ScreensAreRegisteredWithTheNamesCallersUse) {
    for (const char* name : {"DoctorDetailedViewController", "DoctorEvaluateViewController", "EvaluateViewController",
                             "AnnouncementViewController", "DoctorIntrudutionViewController", "SelectDoctorDetailViewController",
                             "DoctorProfileViewController", "PurchaseRehabilitationViewController"})
        EXPECT_TRUE(platform::ScreenRegistry::shared().contains(QString::fromLatin1(name))) << name;
    // The routes set the doctor by property name.
    platform::ViewController* page = platform::ScreenRegistry::shared().create(QStringLiteral("DoctorDetailedViewController"));
    ASSERT_TRUE(page);
    // QObject::setProperty returns true just for a declared property; for an unknown name it would
    // add a dynamic one and return false. The return value therefore proves that the property
    // exists, and the getter below that it reached the doctor id.
    EXPECT_TRUE(page->setProperty("doctorId", QStringLiteral("7")));
    EXPECT_EQ(static_cast<DoctorDetailedViewController*>(page)->doctorId(), "7");
    // The page was never put into a navigation controller, so the test frees it itself.
    delete page;
}

TEST_F(DoctorScreensTest, DoctorPageShowsNoticeIntroductionAndThreeEvaluations) {
    logIn();
    NimbUser::sharedInstance().setAge(30);
    const QString id = seededDoctorId(QStringLiteral("李明"));
    // Five evaluations are more than the page requests (4) and more than it shows (3). The title
    // can say 5 just by using a total from the reply, not by counting rows.
    addEvaluations(id, 5);
    DoctorDetailedViewController* page = openDoctor(id);
    ASSERT_TRUE(loaded(page));
    const auto request = server().received(kDetail).front();
    EXPECT_EQ(request.query.queryItemValue("doctorId"), id);
    EXPECT_EQ(request.query.queryItemValue("pageSize"), "4");
    // A service class of 0 is left out of the request instead of being sent as 0.
    EXPECT_FALSE(request.query.hasQueryItem("serviceClass"));

    // notice, introduction, evaluation title, three evaluations, "查看更多评价"; no row of service tiles
    const auto cells = page->cellList();
    // 1 notice + 1 introduction + 1 title + 3 evaluations + 1 "more" row = 7. The index checks
    // below depend on this order.
    ASSERT_EQ(cells.size(), 7);
    EXPECT_EQ(cells[0]->objectName(), "noticeRow");
    EXPECT_TRUE(qobject_cast<DoctorIntroduceCell*>(cells[1]));
    EXPECT_EQ(cells[2]->findChild<platform::Label*>("evaluationTitle")->text(), "用户评价（5）");
    EXPECT_TRUE(qobject_cast<EvaluateCell*>(cells[5]));
    EXPECT_EQ(cells[6]->objectName(), "moreEvaluationRow");
    EXPECT_EQ(page->view()->findChild<QWidget*>("serviceDisplayRow"), nullptr);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 7);
    // The table takes its row heights from the cells. A mismatch would cut off or overlap rows
    // although the count is right.
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(page->tableView()->rectForRow({0, i}).height(), cells[i]->height());
    EXPECT_EQ(page->topView()->doctorNameLabel()->text(), "李明");
    // The service buttons are waited for on their own, as they may be created after the doctor has
    // loaded.
    ASSERT_TRUE(test::waitUntil([&] { return page->serviceView() != nullptr; }));
    EXPECT_EQ(page->serviceView()->inquiryView()->priceLabel()->text(), "已开启");
    EXPECT_EQ(page->serviceView()->healthPlanView()->priceLabel()->text(), "已开启");

    // Tapping the notice opens it read-only with the doctor's text.
    page->didSelectRow(*page->tableView(), {0, 0});
    auto* notice = qobject_cast<AnnouncementViewController*>(page->navigationController()->topViewController());
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->canEdit());
    EXPECT_EQ(notice->announcementText(), page->doctor()->notice);
}

// The second opening can fill its rows from the cache and then again from the reply. The reply has
// to rebuild the list, because appending would double the rows.
TEST_F(DoctorScreensTest, CachedReplyIsReplacedWithoutDuplicatingRows) {
    logIn();
    const QString id = seededDoctorId(QStringLiteral("王芳"));
    DoctorDetailedViewController* first = openDoctor(id);
    ASSERT_TRUE(loaded(first));
    const int rows = int(first->cellList().size());
    test::resetUi();
    // Without this the wait below would be met at once by the request of the first page.
    server().clearReceived();
    DoctorDetailedViewController* again = openDoctor(id);
    // A cached doctor alone would satisfy has_value(), so the new request is awaited too; loaded()
    // then waits for the spinner to go.
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(kDetail).empty() && again->doctor().has_value(); }));
    ASSERT_TRUE(loaded(again));
    // The cell list and the table are separate counts, so both are compared with the first
    // opening.
    EXPECT_EQ(int(again->cellList().size()), rows);
    EXPECT_EQ(again->tableView()->numberOfRowsInSection(0), rows);
}

TEST_F(DoctorScreensTest, FollowTogglesOnTheServerAndOnlyAfterItConfirms) {
    const DemoUser user = logIn();
    const QString id = seededDoctorId(QStringLiteral("陈静"));
    DoctorDetailedViewController* page = openDoctor(id);
    // Before the doctor is known nothing is sent and the button stays usable.
    page->collectButton(page->topView()->collectionButton());
    // The early tap must leave the button enabled, or the doctor could not be followed once
    // loaded.
    EXPECT_TRUE(page->topView()->collectionButton()->isEnabled());
    ASSERT_TRUE(loaded(page));
    EXPECT_FALSE(page->doctor()->attention);
    page->collectButton(page->topView()->collectionButton());
    ASSERT_TRUE(hudShowed(QStringLiteral("success:已收藏")));
    // The flag, the image and the server record must agree after the success message. The button
    // is enabled again, ready for the opposite action.
    EXPECT_TRUE(page->doctor()->attention);
    EXPECT_TRUE(page->topView()->followedImage());
    EXPECT_TRUE(page->topView()->collectionButton()->isEnabled());
    EXPECT_EQ(server().db().countRecords(user.userId, sandbox::kind::attention), 1);

    page->collectButton(page->topView()->collectionButton());
    ASSERT_TRUE(hudShowed(QStringLiteral("success:已取消收藏")));
    EXPECT_FALSE(page->doctor()->attention);
    EXPECT_EQ(server().db().countRecords(user.userId, sandbox::kind::attention), 0);

    // The doctor is not followed at this point, so the third tap tries to follow and is refused.
    // The flag must stay false and the button usable for another try.
    server().script(QStringLiteral("POST /ks-api/attention"), sandbox::Reply::fail("-500", "服务器忙"));
    page->collectButton(page->topView()->collectionButton());
    ASSERT_TRUE(hudShowed(QStringLiteral("error:收藏失败")));
    EXPECT_FALSE(page->doctor()->attention);
    EXPECT_TRUE(page->topView()->collectionButton()->isEnabled());
}

TEST_F(DoctorScreensTest, PurchaseBarFollowsTheServiceOfTheReplyAndBuys) {
    const DemoUser user = logIn();
    const QString id = seededDoctorId(QStringLiteral("李明"));
    // fromType 1 selects the purchase mode, in which the bar shows the service of the requested
    // class. When the reply has no such service, the bar stays visible but disabled.
    DoctorDetailedViewController* closed = openDoctor(id, 1, 14);   // a team class: not offered by a doctor
    ASSERT_TRUE(loaded(closed));
    EXPECT_EQ(closed->bottomButton()->titleString(), "未开启服务");
    EXPECT_FALSE(closed->bottomButton()->customButton()->isEnabled());
    EXPECT_EQ(closed->tableView()->numberOfSections(), 1);
    EXPECT_DOUBLE_EQ(closed->heightForHeader(*closed->tableView(), 0), 0);   // no service buttons in this mode
    test::resetUi();

    DoctorDetailedViewController* open = openDoctor(id, 1, 12);
    ASSERT_TRUE(loaded(open));
    // back() picks the newest detail request; the one before it, from the closed page, asked for
    // class 14.
    EXPECT_EQ(server().received(kDetail).back().query.queryItemValue("serviceClass"), "12");
    // The title is put together from the action, the name of the service and its price, here 999.
    EXPECT_EQ(open->bottomButton()->titleString(), "购买康复计划(年)(999)");
    ASSERT_TRUE(open->bottomButton()->customButton()->isEnabled());
    open->bottomButton()->customButtonAction();
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(QStringLiteral("POST /ks-api/recovery/rehabilitation_order")).empty(); }));
    ASSERT_TRUE(test::waitUntil([] { return !platform::ProgressHUD::isVisible(); }));
    // Placing the order must not start the plan by itself; the record appears after
    // payNewestOrder, when the count goes from 0 to 1.
    EXPECT_EQ(server().db().countRecords(user.userId, sandbox::kind::rehabilitation), 0) << "the order waits for its payment";
    ASSERT_TRUE(payNewestOrder(user));
    EXPECT_EQ(server().db().countRecords(user.userId, sandbox::kind::rehabilitation), 1);
    const auto order = server().received(QStringLiteral("POST /ks-api/recovery/rehabilitation_order")).back().json();
    EXPECT_EQ(order.value("serviceClass").toInt(), 12);
    EXPECT_EQ(order.value("doctorId").toString(), id);
    // The order names a doctor, so the key for a team must be missing altogether and not just
    // empty.
    EXPECT_FALSE(order.contains("doctorTeamId"));
    test::resetUi();

    // Now the plan with this doctor runs: buying again asks first.
    NimbUser::sharedInstance().setAge(30);
    // Class 13 differs from the class 12 bought above. The question still appears, because a plan
    // with this doctor is already running.
    DoctorDetailedViewController* running = openDoctor(id, 1, 13);
    ASSERT_TRUE(loaded(running));
    EXPECT_EQ(running->doctor()->doingRehabilitationServiceType, 2);
    running->bottomButton()->customButtonAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_TRUE(test::currentAlertTexts().title.startsWith("您正在进行该医生的服务"));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    test::processEvents();
    // Requests are counted from the start of the test, so exactly one means that cancelling sent
    // no second order.
    EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/recovery/rehabilitation_order")).size(), 1u);
}

TEST_F(DoctorScreensTest, NetworkFailureEndsTheSpinnerWithAMessage) {
    logIn();
    // The body is HTML with status 502, so there is no result code to read and the page has to
    // treat the reply as a network failure.
    server().script(kDetail, sandbox::Reply::raw("<html>bad gateway</html>", 502, "text/html"));
    DoctorDetailedViewController* page = openDoctor(QStringLiteral("1"));
    ASSERT_TRUE(hudShowed(QStringLiteral("error:网络连接失败，请稍后重试"))) << KQUtils::hudHistory().join(",").toStdString();
    // No doctor and no rows: the failure must not leave a half-filled page behind.
    EXPECT_FALSE(page->doctor().has_value());
    EXPECT_TRUE(page->cellList().isEmpty());
}

// Result code -2 means that the page has nothing left to show, so it leaves the navigation stack
// by itself. The doctor page and the team page must both do so.
TEST_F(DoctorScreensTest, ResultMinusTwoClosesTheDoctorAndTheTeamPage) {
    logIn();
    const QString kTeam = QStringLiteral("GET /ks-api/doctor_team/get_doctor_team_info/user");
    // The factory makes a new page for each run, because the page is taken off the stack and
    // cannot be reused.
    struct Case { QString path; std::function<platform::ViewController*()> make; };
    const Case cases[] = {
        {kDetail, [] { auto* p = new DoctorDetailedViewController(); p->setDoctorId(QStringLiteral("1")); return p; }},
        {kTeam, [] { auto* p = new DoctorTeamDetailViewController(); p->setDoctorTeamId(QStringLiteral("team-1")); return p; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        server().script(c.path, sandbox::Reply::fail("-2", "医生已停止服务"));
        // Some screen has to lie below the page to return to. The notice screen serves as that
        // root and plays no other part.
        auto* root = new AnnouncementViewController();
        platform::NavigationController* nav = test::openInNavigation(root);
        nav->pushViewController(c.make(), false);
        // Waiting for the request first shows that the page really asked the server before it
        // closed.
        ASSERT_TRUE(test::waitUntil([&] { return !server().received(c.path).empty(); }));
        ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() == root; }, 5000));
        test::resetUi();
    }
}

TEST_F(DoctorScreensTest, EvaluationPagingKeepsThePageAfterAFailedLoadMore) {
    logIn();
    // Records each requested page number in order. The script below holds references to this and
    // to failures, so both must live as long as it can be called.
    std::vector<int> pages;
    int failures = 1;
    server().script(kEvaluations, [&](const sandbox::Request& r, sandbox::Context&) {
        const int page = r.query.queryItemValue("pageNo").toInt();
        pages.push_back(page);
        // The counter is touched just for page 2: the first request sees 1 > 0 and fails, the next
        // sees 0 > 0 and goes through.
        if (page == 2 && failures-- > 0) return sandbox::Reply::fail("-500", "忙");
        // Page 1 returns 20 rows from 用户0, page 2 returns 5 rows from (2 - 1) * 20 = 用户20.
        return sandbox::Reply::ok(evaluationPage("A", page == 1 ? 20 : 5, (page - 1) * 20));
    });
    auto* list = new DoctorEvaluateViewController(true, true);
    list->setDoctorId("A");
    test::openInNavigation(list);
    ASSERT_TRUE(test::waitUntil([&] { return list->evaluations().size() == 20; }));
    EXPECT_TRUE(list->hasMoreData());   // a full page: more may come
    list->refreshFooter();
    // A failed load also ends hasMoreData, so the footer stops. Waiting for the flag as well makes
    // sure that the failure has been handled and not merely requested.
    ASSERT_TRUE(test::waitUntil([&] { return pages.size() == 2 && !list->hasMoreData(); }));
    // The page number goes up after a success and not before the request. Had the failure counted,
    // the next try would ask for page 3 and rows 20 to 24 would be lost; the recorded pages 1, 2,
    // 2 show that it does not.
    EXPECT_EQ(list->pageNo(), 1);
    EXPECT_EQ(list->evaluations().size(), 20);
    list->refreshFooter();
    ASSERT_TRUE(test::waitUntil([&] { return list->evaluations().size() == 25; }));
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(list->pageNo(), 2);
    EXPECT_FALSE(list->hasMoreData());   // 5 rows: the end
    EXPECT_EQ(list->evaluations().at(20).nameOrMobile, "用户20");
    // The cache holds the page loaded last: reopened while the server cannot answer, page 2 shows.
    EXPECT_EQ(DoctorEvaluateViewController::cachedEvaluations("A").size(), 5);
    test::resetUi();
    server().script(kEvaluations, sandbox::Reply::fail("-500", "忙"));
    auto* again = new DoctorEvaluateViewController(true, true);
    again->setDoctorId("A");
    test::openInNavigation(again);
    // Checked without a wait, because the cached rows are loaded while the screen opens. Their
    // first name is 用户20, so they come from page 2.
    ASSERT_EQ(again->evaluations().size(), 5);
    EXPECT_EQ(again->evaluations().first().nameOrMobile, "用户20");
}

// The cache is shared by all doctors of one user and is emptied when a first page arrives. Opening
// A and then B therefore leaves just the rows of B, and opening A again turns that round.
TEST_F(DoctorScreensTest, EvaluationCacheHoldsTheUsersLastFirstPageOnly) {
    const DemoUser user = logIn();
    server().script(kEvaluations, [](const sandbox::Request& r, sandbox::Context&) {
        const QString doctor = r.query.queryItemValue("doctorId");
        // Doctor A gets 3 rows and B gets 2, so a size alone tells whose rows are in the cache.
        return sandbox::Reply::ok(evaluationPage(doctor, doctor == "A" ? 3 : 2));
    });
    for (const char* doctor : {"A", "B"}) {
        auto* list = new DoctorEvaluateViewController(true, true);
        list->setDoctorId(QString::fromLatin1(doctor));
        test::openInNavigation(list);
        ASSERT_TRUE(test::waitUntil([&] { return !list->evaluations().isEmpty(); }));
        test::resetUi();
    }
    // A first page replaces every cached evaluation of the user, whatever its doctor.
    EXPECT_TRUE(DoctorEvaluateViewController::cachedEvaluations("A").isEmpty());
    EXPECT_EQ(DoctorEvaluateViewController::cachedEvaluations("B").size(), 2);
    auto* first = new DoctorEvaluateViewController(true, true);
    first->setDoctorId("A");
    test::openInNavigation(first);
    // Requests add up over the test: A, B and A again make 3. The cache is awaited separately,
    // since it is written after the reply arrives.
    ASSERT_TRUE(test::waitUntil([&] { return server().received(kEvaluations).size() == 3; }));
    ASSERT_TRUE(test::waitUntil([&] { return DoctorEvaluateViewController::cachedEvaluations("A").size() == 3; }));
    EXPECT_TRUE(DoctorEvaluateViewController::cachedEvaluations("B").isEmpty());
    test::resetUi();

    // Reopened while the server cannot answer, A's rows show from the cache; a reply that is not a
    // list leaves them in place.
    server().script(kEvaluations, sandbox::Reply::ok(QJsonObject{{"oops", 1}}));
    auto* list = new DoctorEvaluateViewController(true, true);
    list->setDoctorId("A");
    test::openInNavigation(list);
    EXPECT_EQ(list->evaluations().size(), 3);
    ASSERT_TRUE(test::waitUntil([&] { return server().received(kEvaluations).size() == 4; }));
    // An ignored reply changes nothing that could be waited for, so the pending events are run
    // before the rows are checked again.
    test::processEvents();
    EXPECT_EQ(list->evaluations().size(), 3);
    EXPECT_EQ(DoctorEvaluateViewController::cachedEvaluations("A").size(), 3);

    // Another user of the device sees none of it.
    NimbUser::sharedInstance().setUserId(QStringLiteral("someone-else"));
    EXPECT_TRUE(DoctorEvaluateViewController::cachedEvaluations("A").isEmpty());
    // The cache is read for the current user, so the id is put back after the check with a
    // stranger.
    NimbUser::sharedInstance().setUserId(user.userId);
}

TEST_F(DoctorScreensTest, EvaluationSubmitIsOnePerFinishedConsultation) {
    const DemoUser user = logIn();
    const QString doctorId = seededDoctorId(QStringLiteral("王芳"));
    const QString inquiryId = finishedInquiry(user.userId, doctorId);
    // The inquiry screens open it after the user ended the inquiry.
    auto* root = new AnnouncementViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    InquiryAdviceInfoView::showEvaluateView(nav, inquiryId, 0);
    auto* screen = qobject_cast<EvaluateViewController*>(nav->topViewController());
    ASSERT_TRUE(screen);
    // The text view is built after the push, so it has to exist before the test types into it.
    ASSERT_TRUE(test::waitUntil([&] { return screen->textView() != nullptr; }));
    EXPECT_EQ(screen->selectIndex(), 1);
    screen->setSelectIndex(3);
    screen->textView()->setText(QStringLiteral("等了很久"));
    screen->evaAction(screen->evaButton());
    EXPECT_FALSE(screen->evaButton()->isEnabled());   // a second tap cannot send again
    ASSERT_TRUE(hudShowed(QStringLiteral("success:评价成功")));
    const auto sent = server().received(QStringLiteral("POST /ks-api/evaluation/comment/new")).back().json();
    // The selected index starts at 1 while the level sent starts at 0: index 3 goes out as level
    // 2.
    EXPECT_EQ(sent.value("evaluationLevel").toInt(), 2);
    EXPECT_EQ(sent.value("businessType").toInt(), 0);
    EXPECT_EQ(sent.value("content").toString(), "等了很久");
    const auto stored = server().db().listRecords(QString(), sandbox::kind::evaluation);
    ASSERT_EQ(stored.size(), 1u);
    // The stored evaluation must carry the doctor of the consultation, or it would not count on
    // the doctor's page below.
    EXPECT_EQ(stored.front().value("doctorId").toString(), doctorId);
    test::resetUi();

    // The doctor's count and praise rate follow.
    DoctorDetailedViewController* page = openDoctor(doctorId);
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(page->doctor()->evaluationNum, 1);
    // One evaluation of level 2 is no praise, so 0 of 1 gives a rate of 0. The shown rate must
    // keep that 0 and not replace it with a default.
    EXPECT_DOUBLE_EQ(page->doctor()->praiseRate, 0);
    EXPECT_DOUBLE_EQ(SimpleEvaluateView::shownPraiseRate(*page->doctor()), 0);
    test::resetUi();

    // The same consultation cannot be evaluated twice: the choice and the text stay.
    auto* again = new EvaluateViewController();
    again->setInquiryId(inquiryId);
    test::openInNavigation(again);
    again->setSelectIndex(2);
    again->textView()->setText(QStringLiteral("再评一次"));
    // Empties the message history so that the wait below is met by this submit alone.
    KQUtils::clearHudHistory();
    again->evaAction(again->evaButton());
    ASSERT_TRUE(hudShowed(QStringLiteral("error:评论失败")));
    // After a refusal the button must work again and the input must stay, so the user can retry
    // without typing anew.
    EXPECT_TRUE(again->evaButton()->isEnabled());
    EXPECT_EQ(again->selectIndex(), 2);
    EXPECT_EQ(again->textView()->text(), "再评一次");
    EXPECT_EQ(server().db().listRecords(QString(), sandbox::kind::evaluation).size(), 1u);
}

TEST_F(DoctorScreensTest, ReadOnlyNoticeKeepsTheDoctorsText) {
    const DemoUser user = logIn();
    // The logged-in user has a notice of their own with a different text, so the check below can
    // tell which of the two is shown.
    server().db().saveRecord(user.userId, sandbox::kind::doctorNotice, QJsonObject{{"notice", "我自己的公告"}, {"noticeTime", "昨天"}});
    auto* screen = new AnnouncementViewController();
    screen->setAnnouncementText(QStringLiteral("医生的公告"));
    test::openInNavigation(screen);
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(QStringLiteral("QueryDoctorNotice")).empty(); }));
    // The stored value shows that the reply with the user's own notice has been handled. Checked
    // earlier, the text could be right merely because nothing had arrived yet.
    ASSERT_TRUE(test::waitUntil([&] {
        return platform::UserDefaults::standard().value(AnnouncementViewController::getNoticeKey()).isValid();
    }));
    EXPECT_EQ(screen->noticeTextView()->text(), "医生的公告");
    EXPECT_FALSE(screen->noticeTextView()->isEditable());
    // Without the right bar button there is no way to publish from the read-only view.
    EXPECT_FALSE(screen->rightBarButtonItem());
}

// The length limit is kept in two places: a change is checked before it happens, and text that is
// already too long is cut afterwards.
TEST_F(DoctorScreensTest, NoticeEditorLimitsTo200AndPublishesTrimmedText) {
    const DemoUser user = logIn();
    auto* screen = new AnnouncementViewController();
    screen->setCanEdit(true);
    test::openInNavigation(screen);
    ASSERT_TRUE(test::waitUntil([&] { return screen->noticeTextView()->isEditable(); }));   // no notice yet: the editor
    EXPECT_EQ(screen->lastLabel()->text(), "还能输入200字");
    EXPECT_EQ(screen->noticeTextView()->placeholder(), "请填写公告内容...");
    // For a screen 375 wide with 15 on each side: 345 * 0.45 = 155.25, less 5 gives 150.25. The
    // comparison allows a difference of 1 for rounding.
    const double cardMinimum = (375 - 30) * 0.45 - 5;
    EXPECT_NEAR(screen->contentView()->height(), cardMinimum, 1);

    screen->noticeTextView()->setText(QString(250, QChar(u'字')));
    // The change handler is called by hand after setText. It cuts 250 characters to 200 and
    // updates the label to 0 left.
    screen->textViewDidChange(*screen->noticeTextView());
    EXPECT_EQ(screen->noticeTextView()->text().size(), 200);
    EXPECT_EQ(screen->lastLabel()->text(), "还能输入0字");
    EXPECT_FALSE(screen->shouldChangeTextInRange(*screen->noticeTextView(), 200, 0, QStringLiteral("多")) &&
                 screen->noticeTextView()->text().size() > 200);
    // The handler is not called this time, so the text stays at 201 and the checks below run above
    // the limit.
    screen->noticeTextView()->setText(QString(201, QChar(u'字')));
    EXPECT_FALSE(screen->shouldChangeTextInRange(*screen->noticeTextView(), 201, 0, QStringLiteral("多")));
    // Replacing one character at position 200 with nothing is a deletion. It must be allowed even
    // above the limit, or the user could never get back under it.
    EXPECT_TRUE(screen->shouldChangeTextInRange(*screen->noticeTextView(), 200, 1, QString()));

    // Blanks at both ends and the line break are removed before sending; the request and the
    // stored record both hold the four characters in between.
    screen->noticeTextView()->setText(QStringLiteral("  周六停诊 \n"));
    screen->rightButtonAction();
    ASSERT_TRUE(hudShowed(QStringLiteral("success:公告发送成功")));
    EXPECT_EQ(server().received(QStringLiteral("CreateDoctorNotice")).back().json().value("notice").toString(), "周六停诊");
    const auto stored = server().db().listRecords(user.userId, sandbox::kind::doctorNotice);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().value("notice").toString(), "周六停诊");
}

TEST_F(DoctorScreensTest, ChoicePageEnablesChoosingOnlyAfterTheServerConfirms) {
    logIn();
    const QString id = seededDoctorId(QStringLiteral("张伟"));
    // The cached name differs from the name on the server, so the label shows where the doctor
    // came from.
    Doctor cached = Doctor::initWithDoctorId(id, QStringLiteral("缓存的张伟"));
    Doctor::saveDoctorList({cached}, DoctorStoreType::kChoicePage);
    // The page reads the cache when it opens, so the background save has to be finished by then.
    platform::dispatch::waitForBackground();
    server().script(QStringLiteral("QueryDoctorDetail"), sandbox::Reply::raw("down", 503));
    auto* page = new SelectDoctorDetailViewController();
    page->setDoctorId(id);
    QStringList chosen;
    page->setSelectDoctorBlock([&](const Doctor& d) { chosen << d.doctorName; });
    test::openInNavigation(page);
    // No wait here: the cached doctor must be visible at once, before the server has answered.
    EXPECT_EQ(page->topView()->doctorNameLabel()->text(), "缓存的张伟");
    ASSERT_TRUE(test::waitUntil([&] { return !platform::ProgressHUD::isVisible(); }));
    EXPECT_FALSE(KQUtils::hudHistory().contains(QStringLiteral("error:加载失败")));   // a cached doctor: silent
    // Cached data is enough to look at but not to choose from, so the button stays disabled after
    // the failed request.
    EXPECT_FALSE(page->selectBottomView()->customButton()->isEnabled());
    test::resetUi();

    // Removes the 503 reply, so the sandbox answers the next page from its seeded doctors.
    server().clearScripts();
    auto* live = new SelectDoctorDetailViewController();
    live->setDoctorId(id);
    live->setSelectDoctorBlock([&](const Doctor& d) { chosen << d.doctorName; });
    test::openInNavigation(live);
    ASSERT_TRUE(test::waitUntil([&] { return live->selectBottomView()->customButton()->isEnabled(); }));
    EXPECT_EQ(server().received(QStringLiteral("QueryDoctorDetail")).back().json().value("id").toString(), id);
    EXPECT_EQ(live->topView()->doctorNameLabel()->text(), "张伟");
    EXPECT_FALSE(live->topView()->drTypeLabel()->isHidden());   // a children's doctor
    EXPECT_TRUE(qobject_cast<DoctorDiscountPackageTableViewCell*>(live->cellList().back()));
    live->selectBottomView()->customButtonAction();
    // The block gets the doctor of the reply, not the cached one. The list has a single entry
    // because nothing was chosen on the first page.
    EXPECT_EQ(chosen, QStringList{"张伟"});
    // The confirmed doctor is written to the cache in the background, so the read below has to
    // wait for it.
    platform::dispatch::waitForBackground();
    const auto stored = Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kChoicePage);
    ASSERT_EQ(stored.size(), 1);   // the cached copy was replaced, not added to
    EXPECT_EQ(stored.front().doctorName, "张伟");
}

TEST_F(DoctorScreensTest, ProfileIsStoredForTheUserWhoFetchedIt) {
    const DemoUser user = logIn();
    const QString id = seededDoctorId(QStringLiteral("王芳"));
    auto* screen = new DoctorProfileViewController();
    screen->setDoctorId(id);
    test::openInNavigation(screen);
    // The header stays hidden until there is a profile to show, since nothing is stored for this
    // doctor yet.
    EXPECT_TRUE(screen->topView()->isHidden());
    ASSERT_TRUE(test::waitUntil([&] { return screen->doctorProfile().has_value(); }));
    EXPECT_FALSE(screen->topView()->isHidden());
    EXPECT_FALSE(screen->removeAttentionView()->isHidden());
    EXPECT_EQ(screen->keywordLabel()->text(), "哮喘管理专家");
    EXPECT_DOUBLE_EQ(screen->midView()->height(), 174);
    // The two follow views take turns: exactly one is visible. The action hides the one shown so
    // far and brings up the other after the server has answered.
    screen->attentionAction(true);
    ASSERT_TRUE(test::waitUntil([&] { return screen->removeAttentionView() && screen->removeAttentionView()->isHidden(); }));
    EXPECT_FALSE(screen->attentionView()->isHidden());
    test::resetUi();

    // The lookup takes just the doctor id; the user comes from NimbUser. That is why the same call
    // finds nothing under another id, and why the id is restored before the offline part.
    EXPECT_TRUE(DoctorProfileModel::storedProfile(id).has_value());
    NimbUser::sharedInstance().setUserId(QStringLiteral("another"));
    EXPECT_FALSE(DoctorProfileModel::storedProfile(id).has_value());
    NimbUser::sharedInstance().setUserId(user.userId);

    // Offline, the stored profile shows and the failure is reported.
    server().script(QStringLiteral("GET /ks-api/doctor/improvised_info"), sandbox::Reply::raw("down", 503));
    auto* again = new DoctorProfileViewController();
    again->setDoctorId(id);
    test::openInNavigation(again);
    // Visible without a wait, so the content comes from the stored profile. Unlike the choice
    // page, this screen still reports the failed request.
    EXPECT_FALSE(again->topView()->isHidden());
    ASSERT_TRUE(hudShowed(QStringLiteral("error:加载医生简介失败！")));
}

TEST_F(DoctorScreensTest, CreatingASecondInquiryExplainsTheOpenOne) {
    const DemoUser u = logIn();
    const QString id = seededDoctorId(QStringLiteral("李明"));
    // The button lives on the stack and the helper keeps using it until the reply, so the test
    // must not end while a request is running.
    platform::Button button;
    KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId(id, QStringLiteral("李明")), &button);
    // The button is disabled as soon as the request starts, which keeps a double tap from creating
    // two inquiries.
    EXPECT_FALSE(button.isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return button.isEnabled(); }));
    const auto sent = server().received(QStringLiteral("POST /ks-api/inquiry")).back().json();
    EXPECT_EQ(sent.value("doctorId").toString(), id);
    // Its form sent and paid, the inquiry is with the doctor.
    const std::vector<QJsonObject> open = server().db().listRecords(u.userId, sandbox::kind::inquiry);
    // The first call created exactly one inquiry, so front() below is the one to be marked.
    ASSERT_EQ(open.size(), 1u);
    // With both flags set the inquiry counts as waiting for the doctor's answer. The second
    // attempt then ends in an alert that says so.
    ASSERT_TRUE(server().db().updateRecord(u.userId, sandbox::kind::inquiry, open.front().value("inquiryId").toString(),
                                           QJsonObject{{"formSent", true}, {"paid", true}}));
    KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId(id, QStringLiteral("李明")), &button);
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_TRUE(test::currentAlertTexts().message.contains("未回复"));
}

} // namespace
