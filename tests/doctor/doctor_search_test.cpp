// Finding doctors: the filter menu's parameters, the result cells, the search and team lists
// (requests, paging), the keyword history and the ask-doctor tab, against the in-process sandbox.
#include "doctor_fixture.h"

#include "doctor/ConsultDoctorViewController.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/DoctorTeamListViewController.h"
#include "doctor/DoctorListViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/MyDoctorListViewController.h"
#include "doctor/MyConsultationDoctorViewController.h"
#include "doctor/AttentionDoctorsViewController.h"
#include "doctor/PullDownMenu.h"
#include "ui/util/KQViewHelpers.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "doctor/SearchKeywordModel.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "doctor/SearchedDoctorListViewController.h"
#include "platform/ui/views/View.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"

#include <QCryptographicHash>
#include <optional>
#include <gtest/gtest.h>

using doctorsearch::MenuChoice;

namespace {
// Sandbox route keys, written as method, space and path. The same key scripts a reply with
// server().script and looks up the requests that arrived with server().received, so both sides
// must spell it alike.
const QString kSearch = QStringLiteral("GET /ks-api/search/list");
const QString kTeams = QStringLiteral("GET /ks-api/doctor_team/query_doctor_teams");

// City table for the filter rules, one province per key with its cities in menu order. QJsonObject
// keeps its keys sorted, and 全国 sorts before 北京, so province 0 is 全国 and province 1 is 北京. The
// first city of 北京 stands for the whole province.
QJsonObject cities() {
    return QJsonObject{{QStringLiteral("全国"), QJsonArray{QStringLiteral("全国")}},
                       {QStringLiteral("北京"), QJsonArray{QStringLiteral("全北京"), QStringLiteral("朝阳区")}}};
}

// The empty-state view of a list once it is shown: its line of text ("" without one), or none.
std::optional<QString> emptyViewText(CommonTableViewController* list) {
    // The footer is looked up again at every poll, because the list may put another view there
    // while the test waits. A list without a table yet counts as having no footer.
    auto footer = [list] { return list->tableView() ? list->tableView()->tableFooterView() : nullptr; };
    // The result of the wait is not checked here: on a timeout the name test below fails and the
    // caller gets nullopt. A list that has no empty view therefore costs the full timeout.
    test::waitUntil([&] { return footer() && footer()->objectName() == QStringLiteral("tableEmptyView"); });
    QWidget* f = footer();
    // nullopt means no empty view at all, while an empty string means the view is there without
    // its line of text. Callers compare against std::optional<QString>(QString()) to tell the two
    // apart.
    if (!f || f->objectName() != QStringLiteral("tableEmptyView")) return std::nullopt;
    auto* label = f->findChild<platform::Label*>(QStringLiteral("tableEmptyLabel"));
    return label ? label->text() : QString();
}

// Builds count search rows numbered from the given start. doctorRows(5, 20) gives d20 to d24, so
// the rows of successive pages never share an id.
QJsonArray doctorRows(int count, int from = 0) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{QStringLiteral("doctorId"), QStringLiteral("d%1").arg(from + i)},
                                {QStringLiteral("doctorName"), QStringLiteral("医生%1").arg(from + i)}});
    return rows;
}
} // namespace

// ---- filter rules --------------------------------------------------------------------------------

TEST(DoctorSearchFilter, MenuChoicesBecomeParameters) {
    // Each case checks a single key of the parameters that a choice produces, so one choice can
    // appear in several rows of the table.
    struct Case {
        MenuChoice choice;
        const char* key;
        QJsonValue value;
    };
    // The first three numbers are the column tapped, the row in it and the province; the rest are
    // the clinic level, the disease type and the disease name. Column 0 is the area, column 1 the
    // filter buttons and column 2 the sort order.
    MenuChoice nationwide{0, 1, 0, {}, 0, {}};
    // Row 0 under 北京 is 全北京, yet the area sent is the province name 北京. Row 1 under the same
    // province sends the city itself, 朝阳区.
    MenuChoice wholeProvince{0, 0, 1, {}, 0, {}};
    MenuChoice city{0, 1, 1, {}, 0, {}};
    // Type -1 means that no disease button is selected. It becomes an empty drType and not "-1",
    // and the level and the disease name go out empty as well.
    MenuChoice noFilter{1, 0, 0, {}, -1, {}};
    MenuChoice child{1, 0, 0, QStringLiteral("主任医师"), 1, QStringLiteral("鼻炎")};
    // Row 0 of the sort column is the default order and gives an empty sortType. The other rows
    // send their row less one as a number: row 4 gives 3, and row 1 gives 0.
    MenuChoice smart{2, 0, 0, {}, 0, {}};
    MenuChoice praise{2, 4, 0, {}, 0, {}};
    // An expected QString() is a JSON string that is empty, which differs from the undefined value
    // of a missing key. The key has to be present, since an empty value is what makes a later
    // merge remove an earlier filter.
    const std::vector<Case> cases{
        {nationwide, "area", QString()},         {wholeProvince, "area", QStringLiteral("北京")},
        {city, "area", QStringLiteral("朝阳区")},  {noFilter, "drType", QString()},
        {noFilter, "doctorLabel", QString()},    {noFilter, "clinicLevel", QString()},
        {child, "drType", QStringLiteral("1")},  {child, "doctorLabel", QStringLiteral("鼻炎")},
        {child, "clinicLevel", QStringLiteral("主任医师")}, {smart, "sortType", QString()},
        {praise, "sortType", 3},
    };
    for (const Case& c : cases) {
        QJsonObject params;
        doctorsearch::applyMenuChoice(params, c.choice, cities());
        EXPECT_EQ(params.value(QLatin1String(c.key)), c.value) << c.key << " column " << c.choice.column;
        // Every choice starts again at page 1, because a changed filter or order makes the pages
        // loaded so far belong to another result.
        EXPECT_EQ(params.value("pageNo").toInt(), 1);
        EXPECT_EQ(params.value("pageSize").toInt(), 20);
    }
}

// Merging is how the columns add up: a key absent from the new parameters keeps its old value, a
// key with an empty string is removed, and any other value replaces the old one.
TEST(DoctorSearchFilter, MergeKeepsOtherColumnsAndDropsEmptyValues) {
    QJsonObject kept{{"openServiceType", 2}, {"drType", 1}, {"area", "北京"}};
    // The empty area removes 北京, while openServiceType, which the new parameters do not mention,
    // stays at 2.
    doctorsearch::mergeSearchParams(kept, QJsonObject{{"area", ""}, {"sortType", 0}, {"doctorLabel", "哮喘"}});
    EXPECT_FALSE(kept.contains("area"));
    EXPECT_EQ(kept.value("sortType").toInt(-1), 0);   // a zero number is a value, not "empty"
    EXPECT_EQ(kept.value("openServiceType").toInt(), 2);
    EXPECT_EQ(kept.value("doctorLabel").toString(), "哮喘");
}

// 肺炎 is a button in both disease groups, so the name alone cannot decide. The type picks the
// group: 1 for the children's diseases, 0 for the adults'.
TEST(DoctorSearchFilter, PresetDiseasePicksTheGroupOfItsType) {
    const auto both = doctorsearch::diseaseButtons(QString(), false);
    const int child = doctorsearch::preselectedDisease(both, 1, QStringLiteral("肺炎"));
    const int adult = doctorsearch::preselectedDisease(both, 0, QStringLiteral("肺炎"));
    ASSERT_GE(child, 0);
    ASSERT_GE(adult, 0);
    EXPECT_EQ(both.at(child).type, 1);
    EXPECT_EQ(both.at(adult).type, 0);
    // This call yields buttons of type 1 only. An adult preset then has no button to match and
    // gives -1; it must not fall back to a child's button.
    const auto children = doctorsearch::diseaseButtons(QStringLiteral("1"), true);
    EXPECT_TRUE(std::all_of(children.begin(), children.end(), [](const auto& b) { return b.type == 1; }));
    EXPECT_EQ(doctorsearch::preselectedDisease(children, 0, QStringLiteral("哮喘")), -1);
}

class DoctorSearchTest : public DoctorTest {};

// Follows a preset through the menu. Closing the panel without confirming drops it, and confirming
// with nothing selected still reports a choice, whose empty values clear the filter keys that an
// earlier choice had set.
TEST_F(DoctorSearchTest, MenuConfirmWithoutChoiceClearsTheFilterKeysAndUnconfirmedPresetIsDropped) {
    QWidget host;
    host.resize(375, 600);
    PullDownMenu menu(QRectF(0, 0, 375, 38), QString(), false, &host);
    QList<MenuChoice> reported;
    menu.setChoiceBlock([&](const MenuChoice& c) { reported.append(c); });
    // The preset selects its button at once, before the panel has been opened, and nothing is
    // reported for it.
    menu.setDoctorType(1, QStringLiteral("肺炎"));
    ASSERT_GE(menu.selectedDisease(), 0);
    menu.buttonTap(1);
    EXPECT_TRUE(menu.isShown());
    menu.buttonTap(1);   // closed again without "确认": the preset is dropped
    EXPECT_FALSE(menu.isShown());
    EXPECT_EQ(menu.selectedDisease(), -1);
    menu.buttonTap(1);
    // Stands for a tap on 确认. It reports even though no button is selected, because that is the
    // way a user takes an earlier filter back.
    menu.filterSaved();
    ASSERT_EQ(reported.size(), 1);
    QJsonObject params{{"clinicLevel", "主任医师"}, {"drType", "0"}, {"doctorLabel", "哮喘"}};
    // No city table is passed, as the filter column does not need one. The three old values are
    // overwritten with empty strings here; they are not removed yet.
    doctorsearch::applyMenuChoice(params, reported.front());
    QJsonObject kept = params;
    // kept starts as a copy that still holds the three empty strings, so the merge has to remove
    // the keys and not merely skip the empty values.
    doctorsearch::mergeSearchParams(kept, params);
    EXPECT_FALSE(kept.contains("clinicLevel"));
    EXPECT_FALSE(kept.contains("drType"));
    EXPECT_FALSE(kept.contains("doctorLabel"));
    // A province tap only changes the city list; a city tap reports and closes.
    menu.buttonTap(0);
    // Index 1 is the second province. The count of reports stays at 1 until a city is tapped, and
    // that report then carries this province with it.
    menu.selectProvince(1);
    EXPECT_TRUE(menu.isShown());
    EXPECT_EQ(reported.size(), 1);
    menu.selectCity(0);
    EXPECT_FALSE(menu.isShown());
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.back().province, 1);
}

// The keyword history keeps one row per keyword, newest first. The row for clearing the list is
// stored like a keyword, with a fixed early time that holds it at the bottom.
TEST_F(DoctorSearchTest, KeywordHistoryIsOneRowPerKeywordForTheDevice) {
    const SearchKeywordModel first = SearchKeywordModel::initWithKeyword(QStringLiteral("哮喘"));
    // The id is the MD5 of the keyword's UTF-8 bytes in hex, so it depends on nothing but the
    // text. Saving the same keyword again meets the row already stored and does not add a second
    // one.
    EXPECT_EQ(first.keywordId, QString::fromLatin1(QCryptographicHash::hash(QStringLiteral("哮喘").toUtf8(),
                                                                            QCryptographicHash::Md5).toHex()));
    // 1000 ms after the epoch is older than any real search, so ordering by time puts this row
    // last without a special case.
    EXPECT_EQ(SearchKeywordModel::initWithKeyword(SearchKeywordModel::kClearRow).createTime.toMSecsSinceEpoch(), 1000);
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(SearchKeywordModel::initWithKeyword(SearchKeywordModel::kClearRow).save());
    ASSERT_TRUE(SearchKeywordModel::initWithKeyword(QStringLiteral("李明")).save());
    // A new object with the same text, and so with the same id. Four saves leave three rows, and
    // 哮喘 moves above 李明 through its newer time.
    ASSERT_TRUE(SearchKeywordModel::initWithKeyword(QStringLiteral("哮喘")).save());   // searched again: to the top
    QStringList keywords;
    for (const SearchKeywordModel& m : SearchKeywordModel::history()) keywords.append(m.keyword);
    EXPECT_EQ(keywords, (QStringList{"哮喘", "李明", SearchKeywordModel::kClearRow}));
    // The rows belong to no user: another user of the device sees the same list.
    logIn();
    EXPECT_EQ(SearchKeywordModel::history().size(), 3);
    // first was created before the later save of 哮喘, yet it still removes that row, because the
    // row is found by its id.
    ASSERT_TRUE(first.deleteCachedData());
    EXPECT_EQ(SearchKeywordModel::history().size(), 2);
    // Takes the clear row away too, so the history ends up empty and not with that one row left.
    SearchKeywordModel::deleteAll();
    EXPECT_TRUE(SearchKeywordModel::history().isEmpty());
}

// ---- result cells ---------------------------------------------------------------------------------

TEST_F(DoctorSearchTest, ResultCellLaysOutDoctorsAndTeamsAndSurvivesReuse) {
    // One cell is filled with a doctor, then a team, then another doctor, as a table does when it
    // reuses cells. Each filling must hide the labels it does not use, or text of the previous row
    // would show through.
    SearchResultDoctorTableViewCell cell(QStringLiteral("id"));
    Doctor d = Doctor::initWithDoctorId("d1", "<em>李</em>明");
    // Key words are joined with "&&", and the cell shows the part before the first one: here 哮喘专家
    // without 肺功能.
    d.keyWord = QStringLiteral("哮喘专家&&肺功能");
    d.drType = 1;
    d.hospitalName = QStringLiteral("第一人民医院");
    cell.setDoctor(d);
    EXPECT_EQ(cell.keyWordLabel()->text(), "哮喘专家");
    EXPECT_FALSE(cell.keyWordLabel()->isHidden());
    EXPECT_TRUE(cell.clinicLevelLabel()->isHidden());
    EXPECT_FALSE(cell.doctorTypeLabel()->isHidden());
    // The badge sits 10 right of the name, which is measured without its markup.
    EXPECT_DOUBLE_EQ(cell.doctorTypeLabel()->geometry().x(), cell.doctorName()->geometry().right() + 1 + 10);
    EXPECT_LT(cell.doctorName()->width(), 60);
    // The expected width is that of the bare name 李明 in the label's own font, rounded up to whole
    // points. The huge limit of 10000 keeps the text from wrapping, and the check above zero makes
    // sure that the font measured anything at all.
    const double plainWidth = std::ceil(kqtheme::sizeForText(QStringLiteral("李明"), 10000, cell.doctorName()->font()).width());
    EXPECT_GT(plainWidth, 0);
    EXPECT_NEAR(cell.doctorName()->width(), plainWidth, 1);
    EXPECT_GT(cell.hospitalNameLabel()->width(), 0);
    EXPECT_TRUE(cell.drLabelLabel()->isHidden());
    EXPECT_TRUE(cell.introduceLabel()->isHidden());
    EXPECT_EQ(cell.cellHeight(), 116);

    DoctorTeamModel t;
    t.name = QStringLiteral("哮喘管理团队");
    // Two hundred characters are far more than fit, so the height limit of 40 really applies to
    // the introduction.
    t.introduce = QString(200, QChar(u'长'));
    cell.setDoctorTeam(t);
    EXPECT_TRUE(cell.keyWordLabel()->isHidden());
    EXPECT_TRUE(cell.hospitalNameLabel()->isHidden());
    EXPECT_TRUE(cell.doctorTypeLabel()->isHidden());
    EXPECT_FALSE(cell.introduceLabel()->isHidden());
    EXPECT_LE(cell.introduceLabel()->height(), 40);
    EXPECT_TRUE(cell.drLabelLabel()->isHidden());   // no services
    EXPECT_EQ(cell.cellHeight(), 116);

    // This doctor has no key word but a speciality, so the label hidden for the first doctor must
    // come back, and the introduction of the team must go. The height falls from 116 to 100.
    Doctor plain = Doctor::initWithDoctorId("d2", "王芳");
    plain.drLabel = QStringLiteral("哮喘");
    cell.setDoctor(plain);
    EXPECT_TRUE(cell.introduceLabel()->isHidden());
    EXPECT_FALSE(cell.hospitalNameLabel()->isHidden());
    EXPECT_FALSE(cell.drLabelLabel()->isHidden());
    EXPECT_EQ(cell.drLabelLabel()->text(), "擅长: 哮喘");
    EXPECT_EQ(cell.cellHeight(), 100);
}

// ---- lists ----------------------------------------------------------------------------------------

TEST_F(DoctorSearchTest, OldKeywordAndDiseaseNeverLeakIntoANewSearch) {
    // The first search narrows by both a disease and a keyword. Clearing both must bring back all
    // four seeded doctors, which would fail if either value were still sent.
    DoctorListViewController list;
    list.view()->resize(375, 600);
    list.setSickId("s1");
    list.setContent("李明");
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(kSearch).empty() && list.doctors().size() == 1; }));
    // The disease is cleared before the keyword, so the search that setContent starts carries
    // neither of them.
    list.setSickId(QString());
    list.setContent(QString());
    ASSERT_TRUE(test::waitUntil([&] { return list.doctors().size() == 4; }));
    const auto last = server().received(kSearch).back();
    EXPECT_EQ(last.query.queryItemValue("keyword"), "");
    EXPECT_FALSE(last.query.hasQueryItem("sickId"));
    EXPECT_EQ(last.query.queryItemValue("searchType"), "4");
    EXPECT_TRUE(last.query.hasQueryItem("loadUserDoctors"));
}

TEST_F(DoctorSearchTest, HealthPlanSearchAsksForTheUsersAgeGroup) {
    // The age is set before the list exists, since the health plan search turns it into a drType:
    // 8 years gives "1", the children's doctors. Nothing else is called on the list, and the
    // search starts without a keyword.
    NimbUser::sharedInstance().setAge(8);
    DoctorListViewController list;
    list.setFromHealthPlan(true);
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(kSearch).empty() && !list.doctors().isEmpty(); }));
    const auto q = server().received(kSearch).back().query;
    EXPECT_EQ(q.queryItemValue("openServiceType"), "2");
    EXPECT_EQ(q.queryItemValue("drType"), "1");
    ASSERT_EQ(list.doctors().size(), 1);   // the seed's one children's doctor
    EXPECT_EQ(list.doctors().front().doctorName, "张伟");
}

TEST_F(DoctorSearchTest, PagingStopsAtAShortPageAndAFailedLoadMoreKeepsThePage) {
    // The reply depends on the page asked for: page 1 is full with 20 rows, page 2 is short with
    // 5, and page 3 fails. The start (page - 1) * 20 gives d0 to d19 and then d20 to d24.
    server().script(kSearch, [](const sandbox::Request& r, sandbox::Context&) {
        const int page = r.query.queryItemValue("pageNo").toInt();
        if (page == 3) return sandbox::Reply::fail("-500", "服务器忙");
        return sandbox::Reply::ok(QJsonObject{{"doctorSearchs", doctorRows(page == 1 ? 20 : 5, (page - 1) * 20)}});
    });
    DoctorListViewController list;
    list.view()->resize(375, 600);
    list.setContent(QString());
    ASSERT_TRUE(test::waitUntil([&] { return list.doctors().size() == 20; }));
    // A page as long as the page size of 20 means there may be more. The 5 rows of page 2 fall
    // short of it, and that ends the paging.
    EXPECT_TRUE(list.hasMoreData());
    list.refreshFooter();
    ASSERT_TRUE(test::waitUntil([&] { return list.doctors().size() == 25; }));
    EXPECT_EQ(list.pageNo(), 2);
    EXPECT_FALSE(list.hasMoreData());
    // The short page has switched loading off, so the flag is raised by hand to get a third
    // request out.
    list.setHasMoreData(true);   // as if the user pulled once more
    list.refreshFooter();
    // The flag was true a moment ago, so seeing it false shows that the failed reply has been
    // handled. The page number and the 25 rows must then be those of the last page that loaded.
    ASSERT_TRUE(test::waitUntil([&] { return !list.hasMoreData(); }));
    EXPECT_EQ(list.pageNo(), 2);
    EXPECT_EQ(list.doctors().size(), 25);
}

TEST_F(DoctorSearchTest, TeamSearchSendsTheKeyword) {
    DoctorTeamListViewController teams;
    teams.view()->resize(375, 600);
    teams.setDoctorTeamListType(2);
    ASSERT_TRUE(test::waitUntil([&] { return teams.teams().size() == 2; }));
    EXPECT_FALSE(server().received(kTeams).back().query.hasQueryItem("keyWord"));   // no text set yet
    teams.setContent(QStringLiteral("儿童"));
    ASSERT_TRUE(test::waitUntil([&] { return teams.teams().size() == 1; }));
    // Query keys are case-sensitive: without a disease the team list sends "keyWord", while the
    // doctor search sends "keyword".
    EXPECT_EQ(server().received(kTeams).back().query.queryItemValue("keyWord"), "儿童");
}

// ---- screens --------------------------------------------------------------------------------------

TEST_F(DoctorSearchTest, SearchScreenFiltersAndKeepsTheFiltersForATypedKeyword) {
    // Each step narrows or reorders the same search, and the parameters of the earlier steps have
    // to be found again in the later requests.
    logIn();
    auto* screen = new SearchedDoctorAndTeamViewController();
    screen->setCanSearch(true);
    test::openInNavigation(screen);
    DoctorListViewController* doctors = screen->doctorListViewController();
    ASSERT_TRUE(test::waitUntil([&] { return doctors->doctors().size() == 4; }));
    screen->pullDownMenuDidSelect(MenuChoice{1, 0, 0, QStringLiteral("主任医师"), -1, {}});
    ASSERT_TRUE(test::waitUntil([&] { return doctors->doctors().size() == 2; }));
    EXPECT_EQ(server().received(kSearch).back().query.queryItemValue("clinicLevel"), "主任医师");
    screen->pullDownMenuDidSelect(MenuChoice{2, 1, 0, {}, 0, {}});   // the level stays, sorted by price
    // Sorting leaves the number of rows at 2, so the test waits for the request itself. Row 1 of
    // the sort column arrives as "0".
    ASSERT_TRUE(test::waitUntil([&] { return server().received(kSearch).back().query.queryItemValue("sortType") == "0"; }));
    EXPECT_EQ(server().received(kSearch).back().query.queryItemValue("clinicLevel"), "主任医师");

    screen->searchAction();
    EXPECT_TRUE(screen->searchShow());
    // The keyword field: rounded at 5 points, its "search_icon" always shown at its left.
    EXPECT_DOUBLE_EQ(KQUtils::borderOfView(screen->searchTextField()).cornerRadius, 5);
    QWidget* icon = screen->searchTextField()->leftView();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(30, 30));
    EXPECT_FALSE(icon->isEnabled());
    // isVisibleTo asks whether the icon would show whenever the field does, so the answer does not
    // depend on the field being on the screen already.
    EXPECT_TRUE(icon->isVisibleTo(screen->searchTextField())) << "shown before any editing";
    screen->searchTextField()->setText(QStringLiteral("陈"));
    // Called directly in place of the Return key. The single result is the keyword and the level
    // applied together, as the level check below confirms.
    screen->textFieldShouldReturn(*screen->searchTextField());
    ASSERT_TRUE(test::waitUntil([&] { return doctors->doctors().size() == 1; }));
    EXPECT_EQ(server().received(kSearch).back().query.queryItemValue("clinicLevel"), "主任医师");
    // The search screen keeps no history of its own.
    EXPECT_TRUE(SearchKeywordModel::history().isEmpty());
}

TEST_F(DoctorSearchTest, AskDoctorTabShowsTeamsAndDoctorsAndKeepsThemOnFailure) {
    // The tab goes through a failure, a good reply and a second failure: the first leaves it
    // empty, while the last must not take away what the good reply brought.
    server().script(QStringLiteral("GET /ks-api/doctor/index"), sandbox::Reply::fail("-500", "服务器忙"));
    auto* tab = new ConsultDoctorViewController();
    test::openInNavigation(tab);
    // Both conditions are needed: before the request has gone out, a tab that is not refreshing
    // looks just like one that has finished.
    ASSERT_TRUE(test::waitUntil([&] {
        return !server().received(QStringLiteral("GET /ks-api/doctor/index")).empty() && !tab->isRefreshing();
    }));
    EXPECT_FALSE(tab->hasReply());
    EXPECT_EQ(tab->tableView()->numberOfSections(), 0);

    // A scripted reply stays in force until it is cleared. After this the sandbox answers from its
    // seeded data again.
    server().clearScripts();
    tab->refreshHeader();
    ASSERT_TRUE(test::waitUntil([&] { return tab->hasReply(); }));
    EXPECT_EQ(tab->doctorTeams().size(), 2);
    EXPECT_EQ(tab->doctors().size(), 4);
    // Each doctor row carries the doctor's key words, as the doctor's own page does.
    for (const auto& d : tab->doctors()) EXPECT_FALSE(d.keyword.isEmpty()) << qPrintable(d.name);
    ASSERT_EQ(tab->teamPages().size(), 2);
    // Services without a joined string are joined without a separator.
    EXPECT_EQ(tab->teamPages().front()->serviceLabel()->text(), "团队服务：在线咨询康复计划");
    EXPECT_EQ(tab->doctorTeams().front().provideServiceString, "在线咨询康复计划");
    // The reply maps whole onto the tab's record: the diseases, the doctors and the teams.
    const ConsultDoctorModel& record = *tab->consultDoctorModel();
    ASSERT_EQ(record.diseaseList.size(), 4);
    EXPECT_EQ(record.diseaseList.front().sick, "哮喘");
    EXPECT_EQ(record.diseaseList.front().sickId, "1001");
    ASSERT_EQ(record.doctorProfileList.size(), 4);
    EXPECT_EQ(record.doctorProfileList.front().doctorId, tab->doctors().front().doctorId);
    ASSERT_EQ(record.doctorTeamProfileList.size(), 2);
    EXPECT_EQ(record.doctorTeamProfileList.front().teamId, tab->doctorTeams().front().teamId);
    // Lists of another type, or missing, are empty; the counts without keys stay -1.
    const ConsultDoctorModel odd = ConsultDoctorModel::fromReply(
        QJsonObject{{"diseaseList", "哮喘"}, {"doctorProfileList", QJsonObject{}}, {"freeClinicNum", "3"}});
    EXPECT_TRUE(odd.diseaseList.isEmpty() && odd.doctorProfileList.isEmpty() && odd.doctorTeamProfileList.isEmpty());
    // freeClinicNum was sent as the text "3", which is not taken for a number, so the field keeps
    // its default of -1. The zero sent below is a real count and must stay apart from that
    // default.
    EXPECT_EQ(odd.freeClinicNum, -1);
    EXPECT_EQ(odd.countdown, -1);
    EXPECT_EQ(ConsultDoctorModel::fromReply(QJsonObject{{"freeClinicNum", 0}}).freeClinicNum, 0);

    server().script(QStringLiteral("GET /ks-api/doctor/index"), sandbox::Reply::fail("-500", "服务器忙"));
    // Counted before the refresh, so that the wait can demand one more request. Without the count
    // it could end at once on the earlier, finished refresh.
    const auto sent = server().received(QStringLiteral("GET /ks-api/doctor/index")).size();
    tab->refreshHeader();
    ASSERT_TRUE(test::waitUntil([&] {
        return server().received(QStringLiteral("GET /ks-api/doctor/index")).size() > sent && !tab->isRefreshing();
    }));
    EXPECT_EQ(tab->doctors().size(), 4);
}

TEST_F(DoctorSearchTest, ScreensAreReachableByClassName) {
    for (const char* name : {"ConsultDoctorViewController", "SearchedDoctorAndTeamViewController", "MyDoctorListViewController",
                             "SearchedDoctorListViewController", "DoctorTeamDetailViewController"}) {
        // create hands back a new screen that belongs to the caller, and the unique_ptr frees it
        // at the end of each round.
        std::unique_ptr<platform::ViewController> vc(platform::ScreenRegistry::shared().create(QLatin1String(name)));
        EXPECT_NE(vc, nullptr) << name;
    }
    auto* screen = platform::ScreenRegistry::shared().create(QStringLiteral("SearchedDoctorAndTeamViewController"));
    // The age is set before the property, whose parameters depend on it: 30 years gives drType 0,
    // against "1" for the child of eight in the health plan test.
    NimbUser::sharedInstance().setAge(30);
    screen->setProperty("forRehabilitation", true);
    auto* search = qobject_cast<SearchedDoctorAndTeamViewController*>(screen);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->doctorListViewController()->searchParmas().value("openServiceType").toInt(), 2);
    // The default of -1 keeps a missing drType from passing for the adult value 0.
    EXPECT_EQ(search->doctorListViewController()->searchParmas().value("drType").toInt(-1), 0);
    // This screen never went into a navigation controller, so the test frees it itself.
    delete screen;
}

// ---- my doctors -----------------------------------------------------------------------------------

TEST_F(DoctorSearchTest, FollowedDoctorsCacheIsReplacedOnlyByAGoodFirstPage) {
    // Three calls in a row: a full first page, a short second page, and a refresh whose reply is
    // not a list. The cache follows the first page, while the rows on screen hold both pages.
    logIn();
    int calls = 0;
    server().script(QStringLiteral("QueryAttention"), [&calls](const sandbox::Request& r, sandbox::Context&) {
        ++calls;
        // Going through QVariant reads the page number whether it was sent as a number or as text;
        // QJsonValue::toInt would give 0 for text.
        const int page = r.json().value("pageNo").toVariant().toInt();
        if (calls == 3) return sandbox::Reply::ok(QJsonObject{{"bad", true}});   // not a list
        QJsonArray rows;
        for (int i = 0; i < (page == 1 ? 20 : 3); ++i)
            rows.append(QJsonObject{{"id", QStringLiteral("p%1-%2").arg(page).arg(i)}, {"name", "医生"}});
        return sandbox::Reply::ok(rows);
    });
    auto* screen = new MyDoctorListViewController();
    test::openInNavigation(screen);
    AttentionDoctorsViewController* list = screen->attentionVc();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->doctors().size() == 20; }));
    EXPECT_TRUE(list->hasMoreData());
    list->refreshFooter();
    ASSERT_TRUE(test::waitUntil([&] { return list->doctors().size() == 23; }));
    EXPECT_EQ(list->pageNo(), 2);
    EXPECT_EQ(AttentionDoctorsViewController::getCachedAttentionDoctorModel().size(), 20);   // page 1 stays cached
    list->refreshHeader();   // a reply that is not a list keeps rows and cache
    ASSERT_TRUE(test::waitUntil([&] { return calls == 3 && !list->hasMoreData(); }));
    // The refresh brought nothing usable, so the 23 rows, the 20 cached ones and page number 2 all
    // still describe the two pages loaded before it.
    EXPECT_EQ(list->doctors().size(), 23);
    EXPECT_EQ(AttentionDoctorsViewController::getCachedAttentionDoctorModel().size(), 20);
    EXPECT_EQ(list->pageNo(), 2);
}

// ---- team page ------------------------------------------------------------------------------------

TEST_F(DoctorSearchTest, TeamPageShowsMembersAndEndsTheSpinnerOnFailure) {
    // The first page loads the seeded team; the second gets an error, and its loading state has to
    // end all the same, with no team set.
    auto* page = new DoctorTeamDetailViewController();
    page->setDoctorTeamId("team-1");
    test::openInNavigation(page);
    ASSERT_TRUE(test::waitUntil([&] { return page->doctorTeam().has_value() && !page->isLoading(); }));
    EXPECT_EQ(page->doctorTeam()->teamId, "team-1");
    EXPECT_EQ(page->doctorTeam()->members.size(), 3);   // the seed's adults' doctors
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 3 + 3);
    EXPECT_EQ(page->fansLabel()->text(), "0  粉丝");   // nobody follows it yet
    EXPECT_EQ(page->rehabilitationParams().value("selectServiceClass").toInt(), 14);
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/doctor_team/get_doctor_team_info/user")).back()
                  .query.queryItemValue("serviceClass"), "0");

    test::resetUi();
    // An empty body with status 503 carries no JSON at all, unlike Reply::fail with its code and
    // message, so this goes through the path for a reply that cannot be read.
    server().script(QStringLiteral("GET /ks-api/doctor_team/get_doctor_team_info/user"), sandbox::Reply::raw("", 503));
    auto* failing = new DoctorTeamDetailViewController();
    failing->setDoctorTeamId("team-2");
    test::openInNavigation(failing);
    ASSERT_TRUE(test::waitUntil([&] { return !failing->isLoading(); }));
    EXPECT_FALSE(failing->doctorTeam().has_value());
    // The spinner gives way to an error message.
    EXPECT_TRUE(test::waitUntil([] { return platform::ProgressHUD::currentKind() == platform::ProgressHUD::Kind::Error; }))
        << platform::ProgressHUD::currentText().toStdString();
}

TEST_F(DoctorSearchTest, DiseaseLinkOpensTheDoctorListForTheDisease) {
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(QStringLiteral("SearchedDoctorListViewController"));
    ASSERT_NE(screen, nullptr);
    // The cast checks the class that the registry made. The next steps need the doctors-only list,
    // with its own search button and field.
    auto* list = qobject_cast<SearchedDoctorListViewController*>(screen);
    ASSERT_NE(list, nullptr) << "the doctors-only list, not the doctor and team search";
    // The properties are set by name, as an opener that knows just the class name has to do, and
    // before the screen opens, so the first search already carries 慢性.
    screen->setProperty("canSearch", true);
    screen->setProperty("searchContent", QStringLiteral("慢性"));
    screen->setTitle(QStringLiteral("慢性相关的医生"));
    test::openInNavigation(screen);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto sent = server().received(kSearch);
        // The keyword travels percent-encoded, and FullyDecoded turns it back into plain text for
        // the comparison.
        return !sent.empty() && sent.back().query.queryItemValue("keyword", QUrl::FullyDecoded) == QStringLiteral("慢性");
    }));
    DoctorListViewController* doctors = list->doctorListViewController();
    ASSERT_TRUE(test::waitUntil([&] { return doctors->doctors().size() == 2; }));
    EXPECT_EQ(doctors->searchType(), 1);
    EXPECT_FALSE(doctors->showMyDoctor());
    EXPECT_EQ(list->navigationView()->title(), QStringLiteral("慢性相关的医生"));
    ASSERT_NE(list->searchButton(), nullptr);
    // A keyword typed in the field and given up with 取消: the list keeps the last keyword searched.
    list->searchAction();
    EXPECT_TRUE(list->searchShown());
    list->searchTextField()->setText(QStringLiteral("王"));
    // Return makes 王 the keyword searched. Cancelling afterwards closes the field but does not go
    // back to 慢性.
    list->textFieldShouldReturn(*list->searchTextField());
    ASSERT_TRUE(test::waitUntil([&] { return doctors->content() == QStringLiteral("王"); }));
    list->cancelAction();
    EXPECT_FALSE(list->searchShown());
    EXPECT_EQ(doctors->content(), QStringLiteral("王"));
    // The title is waited for, since it need not be back at the moment the field closes.
    ASSERT_TRUE(test::waitUntil([&] { return list->navigationView()->titleLabel()->isVisible(); }));
}

TEST_F(DoctorSearchTest, DoctorListWithoutTitleOrSearchShowsTheDefaultBar) {
    // Neither a title nor canSearch is set, so the bar falls back to 选择医生 and has no search
    // button. The search field exists all the same, placed past the right edge of the view.
    auto* list = new SearchedDoctorListViewController();
    test::openInNavigation(list);
    EXPECT_EQ(list->navigationView()->title(), QStringLiteral("选择医生"));
    EXPECT_EQ(list->searchButton(), nullptr);
    EXPECT_GE(platform::View::frame(list->searchView()).x(), list->view()->width()) << "the field stays outside";
    // The filters go to the list, the empty-string keys leave it.
    auto last = [this] { const auto sent = server().received(kSearch); return sent.empty() ? QUrlQuery() : sent.back().query; };
    // Row 1 sends sortType "0". Row 0 then gives an empty value, which the merge turns into a
    // missing key.
    list->pullDownMenuDidSelect(MenuChoice{2, 1, 0, {}, -1, {}});
    ASSERT_TRUE(test::waitUntil([&] { return last().queryItemValue("sortType") == "0"; }));
    list->pullDownMenuDidSelect(MenuChoice{2, 0, 0, {}, -1, {}});
    // last() returns an empty query while nothing has been sent, and that has no sortType either.
    // Asking for pageNo as well makes sure that a real request is being looked at.
    ASSERT_TRUE(test::waitUntil([&] { return !last().hasQueryItem("sortType") && last().hasQueryItem("pageNo"); }));
}

TEST_F(DoctorSearchTest, ConsultedDoctorsPullDownOnAnEmptyCacheAndShowThePictureAloneSignedOut) {
    // Signed out: the empty picture without its line, nothing asked.
    {
        auto* screen = new MyDoctorListViewController();
        test::openInNavigation(screen);
        MyConsultationDoctorViewController* list = screen->consultationVc();
        // The picture is there but has no text, so the expected value is an empty string and not
        // nullopt.
        EXPECT_EQ(emptyViewText(list), std::optional<QString>(QString()));
        EXPECT_FALSE(list->refreshHeaderView()->isRefreshing());
        EXPECT_TRUE(server().received(QStringLiteral("QueryUserDoctor")).empty());
        test::resetUi();
    }
    logIn();
    server().script(QStringLiteral("QueryUserDoctor"), sandbox::Reply::ok(QJsonArray{QJsonObject{{"id", "d1"}, {"name", "李明"}}}));
    // Nothing cached: the page opens with the pull-down running.
    {
        auto* screen = new MyDoctorListViewController();
        // Asking for the view loads the page before it is put on the screen, so the pull-down can
        // be seen running before the reply has been handled.
        screen->view();
        EXPECT_TRUE(screen->consultationVc()->refreshHeaderView()->isRefreshing());
        test::openInNavigation(screen);
        ASSERT_TRUE(test::waitUntil([&] { return !screen->consultationVc()->doctors().isEmpty(); }));
        EXPECT_FALSE(screen->consultationVc()->refreshHeaderView()->isRefreshing());
        // The rows are cached in the background. Without this wait the next part could open its
        // page before the cache is written and find nothing in it.
        platform::dispatch::waitForBackground();
        test::resetUi();
    }
    // Cached rows: shown at once and refreshed without the pull-down.
    auto* screen = new MyDoctorListViewController();
    screen->view();
    EXPECT_FALSE(screen->consultationVc()->doctors().isEmpty());
    EXPECT_FALSE(screen->consultationVc()->refreshHeaderView()->isRefreshing());
    test::openInNavigation(screen);
    // The sandbox keeps counting across both pages: the first request came from the page with the
    // empty cache, and the second is the quiet refresh behind the cached rows.
    ASSERT_TRUE(test::waitUntil([&] { return server().received(QStringLiteral("QueryUserDoctor")).size() == 2; }));
    // Signing out empties the page: the picture, without its line.
    const auto sent = server().received(QStringLiteral("QueryUserDoctor")).size();
    KQUtils::clearCurrentUser();
    ASSERT_TRUE(test::waitUntil([&] { return screen->consultationVc()->doctors().isEmpty(); }));
    EXPECT_EQ(emptyViewText(screen->consultationVc()), std::optional<QString>(QString()));
    // The count is unchanged, so signing out clears the page without asking the server again.
    EXPECT_EQ(server().received(QStringLiteral("QueryUserDoctor")).size(), sent);
}

TEST_F(DoctorSearchTest, ConsultedDoctorsReplyThatIsNotAListEmptiesRowsAndCache) {
    logIn();
    // The page is filled and cached first, so that the emptying below has something to remove. The
    // list of followed doctors differs here: it keeps its rows and its cache on such a reply.
    server().script(QStringLiteral("QueryUserDoctor"), sandbox::Reply::ok(QJsonArray{
        QJsonObject{{"id", "d1"}, {"name", "李明"}, {"keyWord", "哮喘"}}, QJsonObject{{"id", "d2"}, {"name", "王芳"}}}));
    auto* screen = new MyDoctorListViewController();
    test::openInNavigation(screen);
    MyConsultationDoctorViewController* list = screen->consultationVc();
    ASSERT_TRUE(test::waitUntil([&] { return list->doctors().size() == 2; }));
    // The cache is written in the background, so the test waits before reading it, here and again
    // after the second reply.
    platform::dispatch::waitForBackground();
    ASSERT_EQ(Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kConsulted).size(), 2);
    int sent = 0;
    // Scripting the same name again replaces the list reply, and sent starts from zero for the new
    // one. The wait below can thus tell the refresh from the first load.
    server().script(QStringLiteral("QueryUserDoctor"), [&sent](const sandbox::Request&, sandbox::Context&) {
        ++sent;
        return sandbox::Reply::ok(QJsonObject{{"unexpected", true}});
    });
    list->refreshHeader();
    ASSERT_TRUE(test::waitUntil([&] { return sent == 1 && list->doctors().isEmpty(); }));
    platform::dispatch::waitForBackground();
    EXPECT_TRUE(Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kConsulted).isEmpty());
    EXPECT_TRUE(emptyViewText(list).has_value());
    // Signed in, the empty view carries its line of text; the signed-out page in the test above
    // shows the picture without it.
    EXPECT_EQ(emptyViewText(list).value_or(QString()), QStringLiteral("暂无已咨询医生"));
}
