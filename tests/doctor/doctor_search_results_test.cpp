// The doctor search's results and choices: the no-result row, a failed search stepping aside, the
// parameters each entry setter sends, the filter menu's button groups and background, the opener's
// preset filter, the keyword panel over the search screen, and a chosen doctor or team going back
// to the screen that asked for it.
#include "doctor_fixture.h"

#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/DoctorTeamListViewController.h"
#include "doctor/DoctorListViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/PullDownMenu.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/screens/Animation.h"
#include "doctor/SearchContentViewController.h"
#include "ui/lists/SearchNoResultTableViewCell.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "doctor/SingleSelectButtonView.h"
#include "pay/orders/CreateOrderViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"

#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {
const QString kResultSearch = QStringLiteral("GET /ks-api/search/list");
const QString kResultTeams = QStringLiteral("GET /ks-api/doctor_team/query_doctor_teams");

SearchNoResultTableViewCell* noResultRow(platform::TableView& table, int section) {
    table.layoutIfNeeded();
    return qobject_cast<SearchNoResultTableViewCell*>(table.cellForRowAtIndexPath(platform::IndexPath{section, 0}));
}
} // namespace

class DoctorSearchResultsTest : public DoctorTest {};

// Nothing found shows "未找到与" + keyword + "相关结果" in both modes; a failed search hides the list
// (the earlier rows must not pass for the new keyword's) until the next search shows it again.
TEST_F(DoctorSearchResultsTest, NoResultRowAndAFailedSearchStepsAside) {
    struct Case { int searchType; int section; };
    for (const Case c : {Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.searchType);
        DoctorListViewController list;
        list.setSearchType(c.searchType);
        list.view()->resize(375, 600);
        list.view()->show();
        list.setContent(QStringLiteral("李明"));
        ASSERT_TRUE(test::waitUntil([&] { return list.doctors().size() == 1; }));
        EXPECT_FALSE(list.showsNoResultRow());

        list.setContent(QStringLiteral("无此人"));
        ASSERT_TRUE(test::waitUntil([&] { return list.showsNoResultRow(); }));
        platform::TableView& table = *list.tableView();
        EXPECT_EQ(table.numberOfRowsInSection(c.section), 1);
        SearchNoResultTableViewCell* row = noResultRow(table, c.section);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->leadLabel()->text(), "未找到与");
        EXPECT_EQ(row->keywordLabel()->text(), "无此人");
        EXPECT_EQ(row->tailLabel()->text(), "相关结果");
        EXPECT_EQ(row->detailLabel()->text(), "建议您搜索相似关键词");
        EXPECT_EQ(row->keywordLabel()->textColor(), kqtheme::appGreen());
        // One line: the keyword between the two fixed texts, the hint under the first.
        EXPECT_DOUBLE_EQ(row->keywordLabel()->geometry().x(), row->leadLabel()->geometry().right() + 1);
        EXPECT_DOUBLE_EQ(row->tailLabel()->geometry().x(), row->keywordLabel()->geometry().right() + 1);
        EXPECT_DOUBLE_EQ(row->detailLabel()->geometry().x(), row->leadLabel()->geometry().x());
        EXPECT_DOUBLE_EQ(list.heightForRow(table, {c.section, 0}), 200);

        server().script(kResultSearch, sandbox::Reply::fail("-500", "服务器忙"));
        list.setContent(QStringLiteral("李明"));
        ASSERT_TRUE(test::waitUntil([&] { return list.view()->isHidden(); }));
        server().clearScripts();
        list.setContent(QStringLiteral("王芳"));
        EXPECT_FALSE(list.view()->isHidden());
        ASSERT_TRUE(test::waitUntil([&] { return list.doctors().size() == 1 && list.doctors().front().doctorName == "王芳"; }));
    }

    DoctorTeamListViewController teams;
    teams.view()->resize(375, 600);
    teams.setDoctorTeamListType(2);
    ASSERT_TRUE(test::waitUntil([&] { return teams.teams().size() == 2; }));
    server().script(kResultTeams, sandbox::Reply::fail("-500", "服务器忙"));
    teams.setContent(QStringLiteral("儿童"));
    ASSERT_TRUE(test::waitUntil([&] { return teams.view()->isHidden(); }));
    server().clearScripts();
    teams.setContent(QStringLiteral("儿童"));
    EXPECT_FALSE(teams.view()->isHidden());
    ASSERT_TRUE(test::waitUntil([&] { return teams.teams().size() == 1; }));
}

TEST_F(DoctorSearchResultsTest, EntrySettersDecideKeywordDiseaseAndOwnDoctors) {
    struct Case {
        QString sickId, content;
        bool showMyDoctor;
        bool keywordSent;
        QString keyword;
    };
    const Case cases[] = {
        {QString(), QString(), true, true, QString()},                 // no disease: the keyword always goes, empty too
        {QStringLiteral("s1"), QString(), false, false, QString()},     // a disease without a keyword
        {QStringLiteral("s1"), QStringLiteral("李"), true, true, QStringLiteral("李")},
    };
    for (const Case& c : cases) {
        DoctorListViewController list;
        list.setShowMyDoctor(c.showMyDoctor);
        list.setSickId(c.sickId);
        list.setContent(c.content);
        const QJsonObject p = list.requestParams(1);
        EXPECT_EQ(p.contains("keyword"), c.keywordSent) << c.sickId.toStdString();
        EXPECT_EQ(p.value("keyword").toString(), c.keyword);
        EXPECT_EQ(p.contains("sickId"), !c.sickId.isEmpty());
        EXPECT_EQ(p.value("loadUserDoctors"), QJsonValue(c.showMyDoctor));
    }
    {
        // An earlier keyword does not narrow a later disease search.
        DoctorListViewController list;
        list.setContent(QStringLiteral("李"));
        list.setContent(QString());
        list.setSickId(QStringLiteral("s2"));
        EXPECT_FALSE(list.requestParams(1).contains("keyword"));
    }

    // The team list: a disease takes "sickId" and a typed "keyword"; without one "keyWord".
    DoctorTeamListViewController teams;
    teams.view()->resize(375, 600);
    teams.setSickId(QStringLiteral("s1"));
    teams.setContent(QString(""));
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(kResultTeams).empty(); }));
    const QUrlQuery q = server().received(kResultTeams).back().query;
    EXPECT_EQ(q.queryItemValue("sickId"), "s1");
    EXPECT_FALSE(q.hasQueryItem("keyword"));
    EXPECT_FALSE(q.hasQueryItem("keyWord"));

    // Showing prices only redraws the rows: no request.
    DoctorListViewController shown;
    shown.view()->resize(375, 600);
    shown.setTableArray({Doctor::initWithDoctorId("d1", "李明")});
    const auto sent = server().received(kResultSearch).size();
    shown.setShowPrice(true);
    EXPECT_TRUE(shown.showPrice());
    runEventLoop(20);
    EXPECT_EQ(server().received(kResultSearch).size(), sent);
}

TEST_F(DoctorSearchResultsTest, ButtonGroupsKeepTheirLabelsAndOneSelection) {
    using Group = SingleSelectButtonView::Group;
    SingleSelectButtonView diseases(375, QList<Group>{{QStringLiteral("成人疾病"), {QStringLiteral("哮喘"), QStringLiteral("肺炎")}},
                                                      {QStringLiteral("儿科疾病"), {QStringLiteral("鼻炎"), QStringLiteral("肺炎")}}});
    ASSERT_EQ(diseases.groupLabels().size(), 2);
    EXPECT_EQ(diseases.groupLabels().at(1)->text(), "儿科疾病");
    EXPECT_EQ(diseases.saveSelectButtonType(), -1);
    // The buttons of a group start 5 under its label; the second label starts a row under them.
    EXPECT_DOUBLE_EQ(diseases.buttonArray().at(0)->geometry().y(), 35);
    EXPECT_DOUBLE_EQ(diseases.buttonArray().at(0)->geometry().x(), 30);
    EXPECT_DOUBLE_EQ(diseases.groupLabels().at(1)->geometry().y(), 35 + 32);
    EXPECT_DOUBLE_EQ(diseases.viewHeight(), 67 + 35 + 32);

    struct Case { qint64 type; QString name; int index; int selectedType; };
    const Case cases[] = {{1, QStringLiteral("肺炎"), 3, 1}, {0, QStringLiteral("肺炎"), 1, 0}, {1, QStringLiteral("鼻炎"), 2, 1}};
    for (const Case& c : cases) {
        diseases.clearSelectButton();
        diseases.setDoctorType(c.type, c.name);
        EXPECT_EQ(diseases.selectedIndex(), c.index) << c.type << c.name.toStdString();
        EXPECT_EQ(diseases.saveSelectButtonType(), c.selectedType);
        EXPECT_EQ(diseases.saveSelectButton(), c.name);
    }
    // A tap moves the one selection; a tap on the selected button clears it.
    diseases.buttonArray().at(0)->click();
    EXPECT_EQ(diseases.saveSelectButton(), "哮喘");
    EXPECT_FALSE(diseases.buttonArray().at(2)->isSelected());
    EXPECT_EQ(diseases.buttonArray().at(0)->titleColor(), QColor(Qt::white));
    diseases.buttonArray().at(0)->click();
    EXPECT_TRUE(diseases.saveSelectButton().isNull());
    EXPECT_EQ(diseases.saveSelectButtonType(), -1);

    SingleSelectButtonView empty(375, QStringList{});
    EXPECT_DOUBLE_EQ(empty.viewHeight(), 42);
}

TEST_F(DoctorSearchResultsTest, FilterMenuClosesOnTheDimmedGroundAndLabelsItsGroups) {
    QWidget host;
    host.resize(375, 600);
    host.show();
    PullDownMenu menu(QRectF(0, 0, 375, 38), QString(), false, &host);
    menu.show();
    int reported = 0;
    menu.setChoiceBlock([&](const doctorsearch::MenuChoice&) { ++reported; });

    // Both disease groups under their labels: the two "肺炎" buttons tell their group apart.
    menu.buttonTap(1);
    ASSERT_TRUE(menu.isShown());
    QStringList labels;
    for (auto* l : menu.panel()->findChildren<platform::Label*>())
        if (l->isVisibleTo(menu.panel())) labels << l->text();
    for (const char* t : {"按职称", "按疾病", "成人疾病", "儿科疾病"}) EXPECT_TRUE(labels.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(menu.diseaseButtonView()->groupLabels().size(), 2);
    menu.buttonTap(1);

    // The sort list shows all seven orders whole; a tap under it, on the dimmed ground, closes
    // without a choice.
    EXPECT_LE(menu.titleWidth(2), 100);
    menu.buttonTap(2);
    ASSERT_TRUE(menu.isShown());
    EXPECT_TRUE(menu.indicatorOpen(2));
    EXPECT_FALSE(menu.indicatorOpen(0));
    QWidget* panel = menu.panel();
    auto* sorts = panel->findChild<platform::ScrollView*>();
    ASSERT_NE(sorts, nullptr);
    EXPECT_EQ(sorts->height(), 7 * 44) << "an order cut in half at the bottom";
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 400));
    EXPECT_FALSE(menu.isShown());
    EXPECT_FALSE(menu.indicatorOpen(2));
    EXPECT_EQ(reported, 0);
    // A press over the list is no background tap; a row is a choice.
    menu.buttonTap(2);
    QTest::mouseClick(menu.panel(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    EXPECT_TRUE(menu.isShown());
    menu.selectSort(3);
    EXPECT_FALSE(menu.isShown());
    EXPECT_EQ(reported, 1);
    // The choices of the button groups survive closing and reopening the panel.
    menu.buttonTap(1);
    menu.selectDiseaseButton(0);
    menu.filterSaved();
    menu.buttonTap(1);
    EXPECT_EQ(menu.selectedDisease(), 0);
}

// The sort and city rows are plain rows on the white list, each with its separator; the province
// rows are grey. Opening drops the lists over 0.2 s while the ground dims and the arrow turns over
// 0.25 s; closing runs the other way before the panel goes.
TEST_F(DoctorSearchResultsTest, FilterMenuRowsAndItsAnimations) {
    QWidget host;
    host.resize(375, 600);
    host.show();
    PullDownMenu menu(QRectF(0, 0, 375, 38), QString(), false, &host);
    menu.show();
    menu.buttonTap(2);
    ASSERT_TRUE(menu.isShown());
    auto* sorts = menu.panel()->findChild<platform::ScrollView*>();
    ASSERT_NE(sorts, nullptr);
    QList<BlockButton*> rows = sorts->contentView()->findChildren<BlockButton*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rows.size(), 7);
    for (BlockButton* row : rows) {
        SCOPED_TRACE(row->currentTitle().toStdString());
        const QColor ground = row->backgroundColor();
        EXPECT_TRUE(!ground.isValid() || ground.alpha() == 0) << "no grey rows: " << ground.name().toStdString();
        EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("rowSeparator")), nullptr);
    }
    const QImage shot = sorts->grab().toImage();
    const double sx = double(shot.width()) / sorts->width();
    EXPECT_EQ(shot.pixelColor(int(300 * sx), int(60 * sx)), QColor(Qt::white)) << "a row's ground is the list's white";
    menu.buttonTap(2);
    menu.buttonTap(0);
    QList<platform::ScrollView*> lists = menu.panel()->findChildren<platform::ScrollView*>(QStringLiteral("pullDownList"));
    ASSERT_EQ(lists.size(), 2);
    int greyProvinces = 0;
    for (BlockButton* row : lists.at(0)->contentView()->findChildren<BlockButton*>(Qt::FindDirectChildrenOnly))
        if (row->findChild<QWidget*>(QStringLiteral("provinceArrow")))
            greyProvinces += row->backgroundColor() == QColor(245, 245, 245);
    EXPECT_GT(greyProvinces, 0);
    for (BlockButton* row : lists.at(1)->contentView()->findChildren<BlockButton*>(Qt::FindDirectChildrenOnly))
        EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("rowSeparator")), nullptr);
    menu.buttonTap(0);

    // Now with the animations running as a user sees them.
    platform::Animation::setInstant(false);
    menu.buttonTap(2);
    QPointer<QWidget> panel = menu.panel();
    ASSERT_TRUE(panel);
    auto* list = panel->findChild<platform::ScrollView*>();
    EXPECT_LT(list->height(), 7 * 44) << "the list drops from the bar";
    EXPECT_LT(platform::View::backgroundColor(panel).alphaF(), 0.3);
    EXPECT_LT(menu.indicatorAngle(2), 180);
    QList<int> panelRuns, arrowRuns;
    for (auto* a : panel->findChildren<QVariantAnimation*>()) panelRuns << a->duration();
    for (auto* a : menu.findChildren<QVariantAnimation*>()) arrowRuns << a->duration();
    EXPECT_EQ(panelRuns, QList<int>{200});
    EXPECT_EQ(arrowRuns, QList<int>{250});
    EXPECT_TRUE(waitUntil([&] { return list->height() == 7 * 44 && menu.indicatorAngle(2) == 180; }));
    EXPECT_NEAR(platform::View::backgroundColor(panel).alphaF(), 0.3, 0.01);

    menu.buttonTap(2);
    EXPECT_FALSE(menu.isShown());
    EXPECT_TRUE(panel) << "it shrinks away first";
    EXPECT_TRUE(waitUntil([&] { return !panel && menu.indicatorAngle(2) == 0; }));
    platform::Animation::setInstant(true);
}

// Each column title and its arrow sit centred together in their third of the bar, the longest
// sort title included: the arrow never runs to the window's edge.
TEST_F(DoctorSearchResultsTest, ColumnTitleAndArrowStayCentredInTheirColumn) {
    QWidget host;
    host.resize(375, 600);
    host.show();
    PullDownMenu menu(QRectF(0, 0, 375, 38), QString(), false, &host);
    menu.show();
    const double third = 375 / 3.0;
    auto check = [&](int column, double atLeast) {
        const double arrowRight = menu.indicatorCenter(column).x() + 4.5;
        const double titleLeft = arrowRight - 9 - 8 - menu.titleWidth(column);
        const double leftRoom = titleLeft - third * column, rightRoom = third * (column + 1) - arrowRight;
        EXPECT_NEAR(leftRoom, rightRoom, 0.5) << qPrintable(menu.columnTitle(column));
        EXPECT_GE(rightRoom, atLeast) << qPrintable(menu.columnTitle(column));
    };
    for (int c = 0; c < 3; ++c) check(c, 10);
    // "价格从低到高" has room to spare; the eight-character titles are cut to the column's width.
    for (auto [row, atLeast] : {std::pair{2, 10.0}, std::pair{5, 4.0}, std::pair{6, 4.0}}) {
        menu.buttonTap(2);
        menu.selectSort(row);
        check(2, atLeast);
    }
}

// The asthma opener hands its preset as a property; the doctor page asks with it from the start
// and the menu shows the disease chosen.
TEST_F(DoctorSearchResultsTest, OpenersPresetReachesTheFirstSearch) {
    platform::ViewController* created = platform::ScreenRegistry::shared().create(QStringLiteral("SearchedDoctorAndTeamViewController"));
    auto* screen = qobject_cast<SearchedDoctorAndTeamViewController*>(created);
    ASSERT_NE(screen, nullptr);
    screen->setProperty("isSearch", true);
    screen->setProperty("searchParmas", QVariantMap{{QStringLiteral("doctorLabel"), QStringLiteral("哮喘")}});
    test::openInNavigation(screen);
    DoctorListViewController* doctors = screen->doctorListViewController();
    ASSERT_TRUE(test::waitUntil([&] { return doctors->doctors().size() == 3; }));
    for (const auto& r : server().received(kResultSearch)) EXPECT_EQ(r.query.queryItemValue("doctorLabel"), "哮喘");
    const int chosen = screen->filterMenu()->selectedDisease();
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(screen->filterMenu()->diseaseButtons().at(chosen).title, "哮喘");
}

// Choosing who serves a plan from the order: the pages opened from the search keep the choice
// blocks and never call them; their bar offers the purchase of the plan service.
TEST_F(DoctorSearchResultsTest, PlanPickerPagesOfferThePurchaseAndHandNothingBack) {
    logIn();
    auto* order = new CreateOrderViewController();
    platform::NavigationController* nav = test::openInNavigation(order);
    order->chooseDoctorAction();
    auto* search = qobject_cast<SearchedDoctorAndTeamViewController*>(nav->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->title(), "康复计划相关的医生");
    EXPECT_TRUE(search->fromHealthPlan());
    EXPECT_TRUE(search->canSearch());
    const QJsonObject offer{{"selectServiceClass", 12}, {"selectServiceName", "哮喘管理"},
                            {"selectServiceDiscountPrices", 99}, {"selectServiceOpenSituation", true}};

    QJsonObject team = offer;
    team.insert("name", "哮喘管理团队");
    server().script(QStringLiteral("GET /ks-api/doctor_team/get_doctor_team_info/user"), sandbox::Reply::ok(team));
    search->openDoctorTeam(DoctorTeamModel::ParseWithDict(QJsonObject{{"id", "team-1"}}));
    auto* teamPage = qobject_cast<DoctorTeamDetailViewController*>(nav->topViewController());
    ASSERT_NE(teamPage, nullptr);
    EXPECT_EQ(teamPage->fromType(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return teamPage->doctorTeam().has_value() && !teamPage->isLoading(); }));
    EXPECT_EQ(teamPage->bottomButton()->titleString(), QStringLiteral("购买哮喘管理(99)"));
    teamPage->purchaseRehabilitationAction();
    test::processEvents();
    EXPECT_NE(nav->topViewController(), order);
    EXPECT_TRUE(order->doctorTeamId().isEmpty());
    test::resetUi();

    nav = test::openInNavigation(order = new CreateOrderViewController());
    order->chooseDoctorAction();
    search = qobject_cast<SearchedDoctorAndTeamViewController*>(nav->topViewController());
    ASSERT_NE(search, nullptr);
    const QString id = seededDoctorId(QStringLiteral("李明"));
    ASSERT_FALSE(id.isEmpty());
    QJsonObject doctor = offer;
    doctor.insert("doctorId", id);
    doctor.insert("name", "李明");
    server().script(QStringLiteral("GET /ks-api/doctor/detail"), sandbox::Reply::ok(doctor));
    search->openDoctor(Doctor::initWithDoctorId(id, QStringLiteral("李明")));
    auto* page = qobject_cast<DoctorDetailedViewController*>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->fromType(), 1);
    EXPECT_TRUE(bool(page->selectDoctorBlock())) << "the block is handed over and kept";
    ASSERT_TRUE(test::waitUntil([&] { return page->doctor().has_value(); }));
    EXPECT_EQ(page->bottomButton()->titleString(), QStringLiteral("购买哮喘管理(99)"));
    page->purchaseRehabilitationActionWithServiceClass(12, false);
    test::processEvents();
    EXPECT_NE(nav->topViewController(), order);
    EXPECT_TRUE(order->doctorId().isEmpty());
}
