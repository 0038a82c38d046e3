// Buying the rehabilitation plan: the purchase screen shows the plan's detail (its page and its
// "购买" button) and buys from the doctor or team it was opened for, after a warning over a running
// plan, or opens the search for those who offer it. The card pager (peeking neighbours, doctor,
// team and picture cards) and the plan's rows (a doctor with the price, a paragraph of detail).
#include "plan_fixture.h"

#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "pay/RehabilitationDetailViewController.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "plan/CustomPageWidthScrollView.h"
#include "plan/HealthPlanCells.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "sandbox/RecordKinds.h"

#include <QTest>

namespace {

class PlanPurchaseTest : public PlanTest {
protected:
    QString seededDoctorId() {
        const auto doctors = server().db().listRecords(QString(), sandbox::kind::doctor);
        return doctors.empty() ? QString() : doctors.front().value(QStringLiteral("doctorId")).toVariant().toString();
    }
    PurchaseRehabilitationViewController* open(PurchaseRehabilitationViewController* s) {
        m_nav = test::openInNavigation(s);
        EXPECT_TRUE(waitUntil([&] { return !s->offers().isEmpty(); }));
        return s;
    }
    std::vector<sandbox::Request> orders() { return server().received(QStringLiteral("POST /ks-api/recovery/rehabilitation_order")); }
    platform::NavigationController* m_nav = nullptr;
};

TEST_F(PlanPurchaseTest, ScreenShowsThePlansDetailAndBuysAfterTheWarning) {
    logIn();
    const QString doctorId = seededDoctorId();
    ASSERT_FALSE(doctorId.isEmpty());
    auto* s = open(PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorId(doctorId, QStringLiteral("李明"), 2));
    EXPECT_EQ(s->navigationItem()->title(), "服务说明");
    RehabilitationDetailViewController* detail = s->detailViewController();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->view()->parentWidget(), s->view());
    EXPECT_EQ(platform::View::frame(detail->view()).size(), QSizeF(s->view()->width(), s->view()->height()));
    // The first offer: its page and its name and price on the button.
    ASSERT_TRUE(waitUntil([&] { return s->purchaseButton() && s->purchaseButton()->title() == "购买康复计划(年)(999)"; }));
    EXPECT_TRUE(detail->webView()->webUrl().endsWith("/pages/plan/rehabilitation.html")) << detail->webView()->webUrl().toStdString();
    // The page pauses and resumes with the screen.
    EXPECT_EQ(detail->webView()->appearanceState(), platform::ViewController::AppearanceState::Appeared);
    m_nav->pushViewController(new platform::ViewController(), false);
    ASSERT_TRUE(waitUntil([&] { return detail->webView()->appearanceState() == platform::ViewController::AppearanceState::Disappeared; }));
    m_nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return detail->webView()->appearanceState() == platform::ViewController::AppearanceState::Appeared; }));

    // A running plan of the same doctor: the re-buy warning first; "取消" buys nothing.
    ASSERT_TRUE(test::tap(s->purchaseButton()));
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "您正在进行该医生的服务，是否重新购买？\n（购买后将会终止当前的服务）");
    ASSERT_TRUE(test::tapAlertButton("取消"));
    runEventLoop(20);
    EXPECT_TRUE(orders().empty());
    ASSERT_TRUE(test::tap(s->purchaseButton()));
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    ASSERT_TRUE(test::tapAlertButton("确定"));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<ConfirmOrderViewController*>(m_nav->topViewController()) != nullptr; }));
    ASSERT_EQ(orders().size(), 1u);
    EXPECT_EQ(orders()[0].json().value("doctorId").toVariant().toString(), doctorId);
    EXPECT_EQ(orders()[0].json().value("serviceClass").toInt(), 12);
}

TEST_F(PlanPurchaseTest, TeamPlanUsesTheTeamsClassAndNoOneChosenOpensTheSearch) {
    logIn();
    auto* team = open(PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorTeamId("team-1", QStringLiteral("哮喘管理团队"), 1));
    ASSERT_TRUE(waitUntil([&] { return team->purchaseButton()->title() == "购买康复计划(年)(999)"; }));
    ASSERT_TRUE(test::tap(team->purchaseButton()));
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "确定要切换到哮喘管理团队的服务吗？\n（切换后将会终止当前医生的服务）");
    ASSERT_TRUE(test::tapAlertButton("确定"));
    ASSERT_TRUE(waitUntil([&] { return orders().size() == 1; }));
    EXPECT_EQ(orders()[0].json().value("doctorTeamId").toString(), "team-1");
    EXPECT_EQ(orders()[0].json().value("serviceClass").toInt(), 14);
    test::resetUi();

    // Opened with neither doctor nor team (as "切换服务" does without a plan doctor): the button
    // opens the search for those who offer the plan, and buys nothing.
    auto* none = open(PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorId(QString(), QString(), 0));
    ASSERT_TRUE(waitUntil([&] { return none->purchaseButton()->isEnabled() && !none->purchaseButton()->title().isEmpty(); }));
    ASSERT_TRUE(test::tap(none->purchaseButton()));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<SearchedDoctorAndTeamViewController*>(m_nav->topViewController()) != nullptr; }));
    auto* search = static_cast<SearchedDoctorAndTeamViewController*>(m_nav->topViewController());
    EXPECT_EQ(search->title(), "哮喘管理相关的医生");
    EXPECT_TRUE(search->fromHealthPlan());
    EXPECT_EQ(orders().size(), 1u);
}

TEST_F(PlanPurchaseTest, AReplyWithoutOffersKeepsTheDetailEmpty) {
    logIn();
    server().script("GET /ks-api/recovery/rehabilitation_service_info", sandbox::Reply::ok(QJsonObject{{"infos", "oops"}}));
    auto* s = new PurchaseRehabilitationViewController();
    m_nav = test::openInNavigation(s);
    ASSERT_TRUE(waitUntil([&] { return server().received("GET /ks-api/recovery/rehabilitation_service_info").size() == 1; }));
    runEventLoop(30);
    EXPECT_TRUE(s->offers().isEmpty());
    EXPECT_EQ(s->purchaseButton()->title(), "购买");
    EXPECT_FALSE(s->purchaseButton()->isEnabled());
    EXPECT_TRUE(s->detailViewController()->webView()->webUrl().isEmpty());
}

// ---- the card pager ----

QList<AttentionDoctorModel> doctors(int n) {
    QList<AttentionDoctorModel> out;
    for (int i = 0; i < n; ++i) {
        AttentionDoctorModel d;
        d.doctorId = QStringLiteral("d-%1").arg(i);
        d.name = QStringLiteral("医生%1").arg(i);
        out << d;
    }
    return out;
}

class PlanPagerTest : public PlanTest {
protected:
    // The pager as the service page shows it: pages narrower than the pager.
    CustomPageWidthScrollView* pager() {
        const double W = kqtheme::screenWidth();
        m_host = std::make_unique<QWidget>();
        m_host->resize(int(W), 667);
        auto* p = new CustomPageWidthScrollView(QRectF(0, 100, W, W * 404 / 375), W * 278 / 375, m_host.get());
        p->setKItemMargin(W * 24 / 375);
        m_host->show();
        return p;
    }
    static QPoint centreIn(QWidget* w, QWidget* root) { return w->mapTo(root, w->rect().center()); }
    std::unique_ptr<QWidget> m_host;
};

TEST_F(PlanPagerTest, NeighboursPeekAndTheirButtonsAndSwipesWork) {
    CustomPageWidthScrollView* p = pager();
    p->loadDoctors(doctors(3));
    QList<QString> chosen;
    p->selectDoctorBlock = [&](const AttentionDoctorModel& d) { chosen << d.doctorId; };
    ASSERT_EQ(p->cards().size(), 3);
    runEventLoop(10);
    const double W = kqtheme::screenWidth();
    // The first card stands centred; the second peeks in at the right edge.
    QWidget* first = p->cards()[0];
    QWidget* second = p->cards()[1];
    const QRect firstRect(first->mapTo(p, QPoint(0, 0)), first->size());
    EXPECT_NEAR(firstRect.center().x(), W / 2, 1.5);
    EXPECT_NEAR(first->width(), W * 254 / 375, 1.0);
    const int secondLeft = second->mapTo(p, QPoint(0, 0)).x();
    EXPECT_GT(secondLeft, firstRect.right());
    EXPECT_LT(secondLeft, p->width());
    EXPECT_EQ(static_cast<platform::RoundedView*>(first)->cornerRadius(), 10);

    // A click on the visible strip of the neighbour lands on that card, not on the pager.
    const QPoint onNeighbour(secondLeft + 3, int(W * 60 / 375));
    QWidget* hit = p->childAt(onNeighbour);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == second || second->isAncestorOf(hit));
    // Its button, once the neighbour is in view, picks its doctor: the tag minus 100 is the index.
    auto* button = second->findChild<platform::Button*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->title(), "让医生1医生管理您的哮喘");
    EXPECT_EQ(button->tag(), 101);

    // A swipe to the left anywhere on the pager moves one page.
    QWidget* sv = p->scrollView();
    QTest::mousePress(sv, Qt::LeftButton, Qt::NoModifier, QPoint(int(W * 0.7), 40));
    for (int x = int(W * 0.7); x >= int(W * 0.2); x -= 20) QTest::mouseMove(sv, QPoint(x, 40), 5);
    QTest::mouseRelease(sv, Qt::LeftButton, Qt::NoModifier, QPoint(int(W * 0.2), 40), 5);
    ASSERT_TRUE(waitUntil([&] { return p->currentPage() == 1 && !p->scrollView()->isScrollAnimating(); }));
    EXPECT_NEAR(second->mapTo(p, second->rect().center()).x(), W / 2, 1.5);
    ASSERT_TRUE(test::tap(button));
    EXPECT_EQ(chosen, QList<QString>{"d-1"});

    // One doctor: one centred card and nothing beside it; none: no card and no content width.
    p->loadDoctors(doctors(1));
    runEventLoop(10);
    ASSERT_EQ(p->cards().size(), 1);
    EXPECT_EQ(p->currentPage(), 0);
    EXPECT_NEAR(p->cards()[0]->mapTo(p, p->cards()[0]->rect().center()).x(), W / 2, 1.5);
    p->loadDoctors({});
    EXPECT_TRUE(p->cards().isEmpty());
    EXPECT_EQ(p->scrollView()->contentSize().width(), 0);
}

TEST_F(PlanPagerTest, TeamCardsShowTheirTextsAndATapPicksTheTeam) {
    CustomPageWidthScrollView* p = pager();
    DoctorTeamModel a, b;
    a.teamId = "team-a";
    a.name = "哮喘团队";
    a.introduce = "专注哮喘";
    a.provideServices = {"图文问诊", "康复计划"};
    b.teamId = "team-b";
    b.name = "儿童团队";
    b.provideServiceString = "电话问诊";
    b.provideServices = {"图文问诊"};
    p->loadDoctorTeams({a, b});
    QList<QString> chosen;
    p->selectDoctorTeamBlock = [&](const DoctorTeamModel& t) { chosen << t.teamId; };
    ASSERT_EQ(p->cards().size(), 2);
    runEventLoop(10);
    const QStringList texts = test::visibleTexts(p->cards()[0]);
    EXPECT_TRUE(texts.contains("简介：专注哮喘")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("团队服务：图文问诊康复计划")) << texts.join('|').toStdString();
    EXPECT_EQ(p->doctorTeams()[0].provideServiceString, "图文问诊康复计划");   // kept on the record
    EXPECT_EQ(p->doctorTeams()[1].provideServiceString, "电话问诊");          // its own text stays
    // A tap on the text of a card picks its team; the peeking neighbour answers a tap too.
    QWidget* first = p->cards()[0];
    QTest::mouseClick(p->scrollView(), Qt::LeftButton, Qt::NoModifier, first->mapTo(p->scrollView(), QPoint(20, 20)));
    QWidget* second = p->cards()[1];
    QTest::mouseClick(p->scrollView(), Qt::LeftButton, Qt::NoModifier, second->mapTo(p->scrollView(), QPoint(4, 60)));
    EXPECT_EQ(chosen, (QList<QString>{"team-a", "team-b"}));

    // Pictures: one card per name, at the page's x and width.
    p->loadImages({"placeholederImage", "placeholederImage", "placeholederImage"});
    ASSERT_EQ(p->cards().size(), 3);
    EXPECT_NEAR(platform::View::frame(p->cards()[2]).x(), 2 * p->kLJItemWidth() + p->kItemMargin() / 2, 0.5);
    EXPECT_NEAR(p->cards()[2]->width(), p->kLJItemWidth() - p->kItemMargin(), 1.0);
}

// ---- the plan's rows ----

TEST(PlanDoctorRow, KeywordPriceTagAndHeights) {
    struct Case { const char* keyWord; qint64 drType; bool coins; double price; const char* keyLine; const char* priceLine; double height; };
    const Case cases[] = {
        {"哮喘&&慢阻肺", 1, true, 30, "哮喘", "价格:30 科思币", 116},
        {"", 0, false, 2.5, "", "价格:￥ 2", 100},          // C rounding: half to even
        {"过敏", 0, false, 199.6, "过敏", "价格:￥ 200", 116},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priceLine);
        Doctor d;
        d.doctorName = "王医生";
        d.clinicLevel = "主任医师";
        d.hospitalName = "第一人民医院";
        d.keyWord = QString::fromUtf8(c.keyWord);
        d.drType = c.drType;
        HealthPlanDoctorTableViewCell cell;
        AsthmaGuarderIntroModel intro;
        intro.discountPrice = float(c.price);
        cell.setAsthmaGuarderIntroModel(intro);
        cell.setPayKSB(c.coins);
        cell.setDoctor(d);
        EXPECT_EQ(HealthPlanDoctorTableViewCell::priceText(c.price, c.coins), QString::fromUtf8(c.priceLine));
        EXPECT_EQ(cell.priceLineText(), QString::fromUtf8(c.priceLine));
        EXPECT_EQ(HealthPlanDoctorTableViewCell::cellHeightForDoctor(d), c.height);
        EXPECT_EQ(cell.height(), int(c.height));
        EXPECT_EQ(cell.keyWordLabel()->isVisibleTo(&cell), c.keyWord[0] != 0);
        if (c.keyWord[0]) { EXPECT_EQ(cell.keyWordLabel()->text(), QString::fromUtf8(c.keyLine)); }
        EXPECT_EQ(cell.doctorTypeTag()->isVisibleTo(&cell), c.drType == 1);
        EXPECT_EQ(cell.doctorTypeLabel()->text(), "儿科");
        // Lines stack under the name: keyword (when any), hospital, price.
        const QRectF name = platform::View::frame(cell.doctorNameLabel());
        const QRectF hospital = platform::View::frame(cell.hospitalNameLabel());
        const QRectF price = platform::View::frame(cell.drLabelLabel());
        EXPECT_EQ(name.y(), c.keyWord[0] ? 20 : 23);
        EXPECT_EQ(hospital.y(), c.keyWord[0] ? name.bottom() + 7 + 14 + 8 : name.bottom() + 7);
        EXPECT_EQ(price.y(), hospital.bottom() + 8);
        EXPECT_LE(price.bottom(), c.height);
    }
}

TEST(PlanDetailRow, RowGrowsWithItsParagraph) {
    HealthPlanDetailTableViewCell cell("placeholederImage", "服务内容");
    EXPECT_EQ(cell.titleLabel()->text(), "服务内容");
    cell.setContent("一行");
    const double one = cell.rowHeight();
    cell.setContent(QString("很长的一段服务说明。").repeated(20));
    EXPECT_GT(cell.rowHeight(), one);
    EXPECT_NEAR(cell.rowHeight(), cell.contentLabel()->height() + 55, 1.0);
    EXPECT_EQ(cell.width(), int(kqtheme::screenWidth()));
    EXPECT_EQ(cell.contentLabel()->property("tag").toInt(), 100);
}

} // namespace
