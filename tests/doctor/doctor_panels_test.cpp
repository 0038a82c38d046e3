// The search filter panel, the fixed-height doctor row, the home search panel (keyword history and
// the all-kinds results), the team page (collapsing top, follow, purchase bar, introduction) and the
// sandbox's team lists and region filter.
#include "doctor_fixture.h"

#include "doctor/ConsultDoctorViewController.h"
#include "doctor/DoctorIntrudutionViewController.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/DoctorTeamListViewController.h"
#include "doctor/DoctorListViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/SearchContentViewController.h"
#include "doctor/SearchDoctorTableViewCell.h"
#include "doctor/SearchItermsView.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/BottomButtonView.h"
#include "sandbox/RecordKinds.h"

#include <gtest/gtest.h>

namespace {
// The method and path together are the key under which the sandbox server both takes a scripted
// reply and logs requests, so tests pass this same constant to script and to received.
const QString kSearchList = QStringLiteral("GET /ks-api/search/list");
const QString kTeamInfo = QStringLiteral("GET /ks-api/doctor_team/get_doctor_team_info/user");

// Numbers the entries from 0, so items("q", 2) gives the titles "q0" and "q1". Tests rely on this
// to name the entry behind a given row.
QJsonArray items(const char* prefix, int count) {
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"title", QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i)},
                               {"detailUrl", QStringLiteral("http://127.0.0.1/%1%2").arg(QLatin1String(prefix)).arg(i)}});
    return out;
}

// Same numbering for doctors: doctorItems(3) gives the ids d0, d1 and d2, each with a name ending
// in the same number.
QJsonArray doctorItems(int count) {
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"doctorId", QStringLiteral("d%1").arg(i)}, {"doctorName", QStringLiteral("医生%1").arg(i)}});
    return out;
}
} // namespace

// ---- filter panel ----------------------------------------------------------------------------------

TEST(SearchItermsViewTest, ChoicesCollectParametersAndCaptions) {
    // The 27 rows of the first column include the nationwide row "全国", which the cases below look
    // up by its text.
    SearchItermsView panel(QSizeF(375, 400));
    ASSERT_EQ(panel.list(0)->tableArray().size(), 27);
    // The optional tells a choice from a dismissal: a chosen row reports a parameter object, an
    // outside tap reports none. The column starts at -1, which is no column, so a report that
    // leaves it unset cannot pass as column 0.
    struct Reported { std::optional<QJsonObject> params; QString caption; int column = -1; };
    QList<Reported> reports;
    panel.setSelectedParamtersBlock([&](const std::optional<QJsonObject>& p, const QString& c, int col) { reports.append({p, c, col}); });

    // Cases come in pairs per column. In columns 0 and 1 the second case undoes the first: the
    // parameter becomes an empty string and the caption goes back to the column's own title, such
    // as "地区". Sort values are numbers, so the value is held as a QJsonValue and compared with its
    // type.
    struct Case { int column; QString row; QString key; QJsonValue value; QString caption; };
    const Case cases[] = {
        {0, "广东", "province", "广东", "广东"},
        {0, "全国", "province", "", "地区"},           // back to nationwide clears the province
        {1, "副主任医师", "level", "副主任医师", "副主任医师"},
        {1, "全部", "level", "", "职称"},
        {2, "价格由高到低", "sort", 4, "价格由高到低"},
        {2, "活跃度", "sort", 1, "活跃度"},
    };
    // One panel serves every case, so each choice is made on top of the parameters the earlier
    // ones left behind.
    for (const Case& c : cases) {
        panel.setSelectedIndex(c.column);
        EXPECT_EQ(panel.frontColumn(), c.column);
        EXPECT_TRUE(panel.isOpen());
        SearchItermTableView* list = panel.list(c.column);
        // The row is found by its text, which keeps the cases independent of the order of the
        // list.
        list->selectRow(int(list->tableArray().indexOf(c.row)));
        ASSERT_FALSE(reports.isEmpty());
        // Taking the report out of the list makes the emptiness check above meaningful for the
        // next case: a stale report cannot stand in for one that was not sent.
        const Reported r = reports.takeLast();
        ASSERT_TRUE(r.params.has_value()) << c.row.toStdString();
        EXPECT_EQ(r.params->value(c.key), c.value) << c.row.toStdString();
        EXPECT_EQ(r.caption, c.caption);
        EXPECT_EQ(r.column, c.column);
        EXPECT_FALSE(panel.isOpen());
        // isOpen is already false right after the choice, while the widget is hidden later.
        // Waiting here lets the next case start from a fully closed panel.
        EXPECT_TRUE(test::waitUntil([&] { return panel.isHidden(); }));   // the panel slides closed
    }
    // The paging values are still in the parameters after six choices, so a choice changes its own
    // key and leaves the page number and size alone.
    EXPECT_EQ(panel.searchParameters().value("pageNo").toInt(), 1);
    EXPECT_EQ(panel.searchParameters().value("pageSize").toInt(), 20);

    // An outside tap reports nothing and changes nothing.
    panel.setSelectedIndex(1);
    // Kept by value, so the comparison after the tap is against the state before it.
    const QJsonObject before = panel.searchParameters();
    panel.outsideTapped();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_FALSE(reports.last().params.has_value());
    EXPECT_TRUE(reports.last().caption.isEmpty());
    // Column 1 was the open one, yet a dismissal reports column 0. A receiver has to look at the
    // missing parameters first and not take this column as the one that was open.
    EXPECT_EQ(reports.last().column, 0);
    EXPECT_EQ(panel.searchParameters(), before);
    EXPECT_TRUE(test::waitUntil([&] { return panel.isHidden(); }));
}

TEST(SearchItermTableViewTest, TwoListsFillTheItemsOfTheChosenGroup) {
    // The groups have two, one and no items, so switching between them shows the right list
    // shrinking and then becoming empty.
    const QJsonArray groups{QJsonObject{{"itermName", "北京"}, {"rightArray", QJsonArray{"朝阳区", "海淀区"}}},
                            QJsonObject{{"itermName", "广东"}, {"rightArray", QJsonArray{"广州市"}}},
                            QJsonObject{{"itermName", "西藏"}, {"rightArray", QJsonArray{}}}};
    SearchItermTableView view(1, groups);
    // The tag is passed back as the third argument of the block, which is how a receiver can tell
    // several views apart.
    view.setTag(7);
    view.resize(320, 300);
    // The view is not shown in this test, so layout is run by hand before the frames are read. The
    // width of 320 is split evenly, 160 for each list.
    view.layoutSubviews();
    ASSERT_NE(view.rightTableView(), nullptr);
    EXPECT_EQ(platform::View::frame(view.leftTableView()), QRectF(0, 0, 160, 300));
    EXPECT_EQ(platform::View::frame(view.rightTableView()), QRectF(160, 0, 160, 300));
    // Each report is stored as group, item and tag, which lets the whole sequence be compared in
    // one go at the end.
    QList<QStringList> reports;
    view.setSelectedItermBlock([&](const QString& a, const QString& b, int tag) { reports.append({a, b, QString::number(tag)}); });

    // Before any tap the right list holds the first group's items; a left tap reports nothing.
    EXPECT_EQ(view.numberOfRowsInSection(*view.leftTableView(), 0), 3);
    EXPECT_EQ(view.numberOfRowsInSection(*view.rightTableView(), 0), 2);
    // The right list is laid out before one of its cells is requested, so that row 1 has a cell to
    // return.
    view.rightTableView()->layoutIfNeeded();
    auto* cell = qobject_cast<SearchItermTableViewCell*>(view.rightTableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), "海淀区");
    // No left row has been tapped yet, so this choice is reported under the first group, "北京", as
    // if it were selected.
    view.selectRightRow(1);
    view.selectRow(1);
    EXPECT_EQ(view.leftTableViewIndexPath(), std::optional<int>(1));
    EXPECT_EQ(view.rightItems(), QStringList{"广州市"});
    view.selectRightRow(0);
    view.selectRow(2);   // a group without items leaves the right list empty
    EXPECT_EQ(view.numberOfRowsInSection(*view.rightTableView(), 0), 0);
    // Choosing row 0 of an empty list has to be ignored: an index without an item must not reach
    // the block.
    view.selectRightRow(0);
    // Comparing the full list also proves the silent steps. Five selections were made, and the two
    // left taps and the choice in the empty list added nothing.
    EXPECT_EQ(reports, (QList<QStringList>{{"北京", "海淀区", "7"}, {"广东", "广州市", "7"}}));

    // One list: a row reports its name alone; an empty list has no rows.
    SearchItermTableView one(0, QStringList{"全国", "北京"});
    // Without a second list the remaining one takes the full width of 320 instead of half.
    one.resize(320, 300);
    one.layoutSubviews();
    EXPECT_EQ(one.rightTableView(), nullptr);
    EXPECT_EQ(platform::View::frame(one.leftTableView()), QRectF(0, 0, 320, 300));
    QString got;
    // The separator makes an empty second argument visible: "北京|" means that the item name came in
    // empty.
    one.setSelectedItermBlock([&](const QString& a, const QString& b, int) { got = a + "|" + b; });
    one.selectRow(1);
    EXPECT_EQ(got, "北京|");
    SearchItermTableView empty(0, QStringList{});
    EXPECT_EQ(empty.numberOfRowsInSection(*empty.leftTableView(), 0), 0);
}

// ---- fixed-height doctor row ----------------------------------------------------------------------

TEST_F(DoctorTest, SearchDoctorRowShowsPraiseKeywordAndLevels) {
    SearchDoctorTableViewCell cell;
    // The keyword field can hold several words joined by "&&". The title badge takes the first, so
    // "名医&&专家" shows "名医".
    Doctor d = Doctor::ParseWithDict(QJsonObject{{"doctorId", "d1"}, {"doctorName", "李明"}, {"keyWord", "名医&&专家"},
                                                 {"otherLevel", "教授"}});
    cell.setDoctor(d);
    EXPECT_EQ(cell.priseRateLabel()->text(), "100%");   // no rate given
    EXPECT_FALSE(cell.titleLabel()->isHidden());
    EXPECT_EQ(cell.titleLabel()->text(), "名医");
    EXPECT_TRUE(cell.clinicLevelLabel()->isHidden());
    ASSERT_FALSE(cell.otherLevelLabel()->isHidden());   // takes the title badge's place
    EXPECT_DOUBLE_EQ(platform::View::frame(cell.otherLevelLabel()).x(), platform::View::frame(cell.clinicLevelLabel()).x());

    d = Doctor::ParseWithDict(QJsonObject{{"doctorId", "d2"}, {"doctorName", "王芳"}, {"praiseRate", 98.4},
                                          {"clinicLevel", "主任医师"}, {"otherLevel", "教授"}});
    // The same cell is filled a second time, as happens when a table reuses its rows. What the
    // first doctor left behind must be undone: the title badge has to disappear and the clinic
    // level has to come back.
    cell.setDoctor(d);
    // The rate is shown as a whole percentage, so 98.4 loses its decimal.
    EXPECT_EQ(cell.priseRateLabel()->text(), "98%");
    EXPECT_TRUE(cell.titleLabel()->isHidden());
    ASSERT_FALSE(cell.clinicLevelLabel()->isHidden());
    // With the clinic level visible, the other level starts 10 points after its right edge. For
    // the first doctor, who had no clinic level, it started at that label's own x.
    EXPECT_DOUBLE_EQ(platform::View::frame(cell.otherLevelLabel()).x(), platform::View::frame(cell.clinicLevelLabel()).right() + 10);
    EXPECT_DOUBLE_EQ(SearchDoctorTableViewCell::cellHeight(), 122);
}

// ---- home search panel -----------------------------------------------------------------------------

class SearchPanelTest : public DoctorTest {
protected:
    // Creates the panel by its registered name and sets its inputs as dynamic properties, the way
    // a host does that knows the screen by name alone. The search type is set before the panel is
    // put into navigation, so it is in place when the panel first appears.
    SearchContentViewController* openPanel() {
        platform::ViewController* created = platform::ScreenRegistry::shared().create(QStringLiteral("SearchContentViewController"));
        auto* panel = qobject_cast<SearchContentViewController*>(created);
        EXPECT_NE(panel, nullptr);
        panel->setProperty("searchType", 0);
        test::openInNavigation(panel);
        return panel;
    }
};

TEST_F(SearchPanelTest, KeywordIsKeptForTheDeviceWhenThePanelGoesAwayWithTheClearRowLast) {
    SearchContentViewController* panel = openPanel();
    // The two arguments are appearing and animated. A pair with false takes the panel off screen,
    // which is when its keyword is stored, and a pair with true brings it back, so the rows can be
    // checked against the stored history.
    auto goAwayAndBack = [panel] {
        panel->beginAppearanceTransition(false, false);
        panel->endAppearanceTransition();
        panel->beginAppearanceTransition(true, false);
        panel->endAppearanceTransition();
    };
    EXPECT_TRUE(panel->historyArray().isEmpty());
    // With no history there is no header either: its height is 0 until the first row exists.
    EXPECT_DOUBLE_EQ(panel->heightForHeader(*panel->tableView(), 0), 0);

    // Set through the property system here and through the setter further down; both ways of
    // entering a keyword have to start the search and cover the history.
    panel->setProperty("searchContent", QStringLiteral("哮喘"));
    EXPECT_TRUE(panel->resultsShown());
    EXPECT_TRUE(SearchKeywordModel::history().isEmpty()) << "nothing is kept while the panel shows";
    goAwayAndBack();
    panel->setSearchContent(QStringLiteral("李明"));
    goAwayAndBack();
    panel->setSearchContent(QStringLiteral("哮喘"));
    goAwayAndBack();   // searched again: one row, at the top
    panel->setSearchContent(QString());
    goAwayAndBack();   // nothing searched: nothing saved
    EXPECT_FALSE(panel->resultsShown());
    // Four rounds leave two keywords. "哮喘" was stored, then "李明" above it, then "哮喘" again, which
    // moved it to the top instead of adding a second row, and the empty keyword added nothing. The
    // clear row follows as the third entry.
    EXPECT_EQ(panel->historyArray(), (QStringList{"哮喘", "李明", SearchContentViewController::kClearHistoryTitle}));
    EXPECT_DOUBLE_EQ(panel->heightForHeader(*panel->tableView(), 0), 30);
    // Stored once for the device: signed in or not, the same rows.
    logIn();
    // Signing in must not switch to another history, so a reload still finds two keywords and the
    // clear row.
    panel->reloadHistory();
    EXPECT_EQ(panel->historyArray().size(), 3);

    // A history row searches it and tells the host.
    QString told;
    panel->setSelectHistoryBlock([&](const QString& k) { told = k; });
    panel->tableView()->layoutIfNeeded();
    // Row 1 is "李明", the older of the two keywords.
    panel->didSelectRow(*panel->tableView(), platform::IndexPath{0, 1});
    EXPECT_EQ(told, "李明");
    EXPECT_TRUE(panel->resultsShown());
    EXPECT_EQ(panel->doctorListViewController()->content(), "李明");
    // Earlier steps have already sent searches, so a request in the log proves nothing by itself.
    // The wait is for the newest one to carry this keyword, and the size check keeps back() from
    // being called on an empty log.
    ASSERT_TRUE(test::waitUntil([&] { return server().received(kSearchList).size() >= 1
                                             && server().received(kSearchList).back().query.queryItemValue("keyword") == "李明"; }));
    // Query values arrive as text, hence the comparison with strings. The page size of 3 is also
    // the number of entries per kind that the results test scripts.
    EXPECT_EQ(server().received(kSearchList).back().query.queryItemValue("searchType"), "31");
    EXPECT_EQ(server().received(kSearchList).back().query.queryItemValue("pageSize"), "3");

    // The remove button of the only keyword left leaves the clear row alone; that row empties all.
    panel->setSearchContent(QString());
    // Clearing the keyword uncovers the history again, and the table must be laid out before its
    // row can be fetched.
    panel->tableView()->layoutIfNeeded();
    auto* row = qobject_cast<SearchHistoryTableViewCell*>(panel->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, 0}));
    ASSERT_NE(row, nullptr);
    // "哮喘" is still on top although "李明" was searched last: the panel has not gone away since that
    // search, so the order has not been updated yet.
    EXPECT_EQ(row->titleLabel()->text(), "哮喘");
    row->deleteButton()->click();
    EXPECT_EQ(panel->historyArray(), (QStringList{"李明", SearchContentViewController::kClearHistoryTitle}));
    // The models hold the keywords without the clear row, so the front one is now "李明", the last
    // keyword left.
    panel->deleteSearchKeyWord(panel->historyModels().front());
    EXPECT_EQ(panel->historyArray(), QStringList{SearchContentViewController::kClearHistoryTitle});
    // The clear row alone is enough to keep the header, so its height stays 30 until the history
    // is really empty.
    EXPECT_DOUBLE_EQ(panel->heightForHeader(*panel->tableView(), 0), 30);
    // With no keyword left the clear row has moved up to index 0. The row's meaning follows from
    // its place in the list and not from a fixed index.
    panel->didSelectRow(*panel->tableView(), platform::IndexPath{0, 0});   // "清空记录"
    EXPECT_TRUE(panel->historyArray().isEmpty());
    EXPECT_TRUE(SearchKeywordModel::history().isEmpty());
}

TEST_F(SearchPanelTest, AllKindsResultsShowSectionsAndMoreRows) {
    // One entry of the news array is the number 7 instead of an object. It has to be dropped, so
    // four entries give three results, and the wait and the count below both expect 3.
    server().script(kSearchList, sandbox::Reply::ok(QJsonObject{
        {"doctorSearchs", doctorItems(3)}, {"pevSearchs", items("v", 3)}, {"faqSearchs", items("q", 2)},
        {"encyclopediaSearchs", items("e", 3)}, {"infoSearchs", QJsonArray{items("n", 3).at(0), 7, items("n", 3).at(1), items("n", 3).at(2)}}}));
    SearchContentViewController* panel = openPanel();
    // Starts at a value that is no kind, so the check after the tap cannot pass without a call.
    int moreKind = -1;
    QString moreKeyword;
    qsizetype moreCount = 0;
    QString question;
    panel->setSelectMoreBlock([&](int kind, const QString& k, const QJsonArray& list) { moreKind = kind; moreKeyword = k; moreCount = list.size(); });
    panel->setSelectQuestionBlock([&](const QJsonObject& o) { question = o.value("title").toString(); });
    panel->setSearchContent(QStringLiteral("哮喘"));
    DoctorListViewController* list = panel->doctorListViewController();
    // The scripted reply is answered asynchronously; once the news results are filled the table
    // can be examined.
    ASSERT_TRUE(test::waitUntil([&] { return list->kindResults(DoctorListViewController::KindNews).size() == 3; }));
    platform::TableView& table = *list->tableView();

    ASSERT_EQ(table.numberOfSections(), 5);
    // Worked from the reply: three doctors give two rows and a more row, three videos give one row
    // and a more row, two questions fit as they are, three encyclopedia entries are all shown, and
    // three news entries give two rows and a more row.
    const int rows[] = {3, 2, 2, 3, 3};   // doctors, videos (one row + more), questions, encyclopedia, news
    for (int s = 0; s < 5; ++s) EXPECT_EQ(table.numberOfRowsInSection(s), rows[s]) << s;
    EXPECT_TRUE(list->isMoreRow({0, 2}));
    EXPECT_TRUE(list->isMoreRow({1, 1}));
    EXPECT_FALSE(list->isMoreRow({2, 1}));   // two questions: no more row
    EXPECT_FALSE(list->isMoreRow({3, 2}));   // encyclopedia never has one
    EXPECT_TRUE(list->isMoreRow({4, 2}));
    EXPECT_DOUBLE_EQ(list->heightForRow(table, {0, 2}), 48);
    EXPECT_DOUBLE_EQ(list->heightForHeader(table, 2), 30);

    // The more row hands over the kind's complete list, so the host receives 3 news entries
    // although two were on screen.
    list->didSelectRow(table, {4, 2});
    EXPECT_EQ(moreKind, DoctorListViewController::KindNews);
    EXPECT_EQ(moreKeyword, "哮喘");
    EXPECT_EQ(moreCount, 3);
    // Section 2, row 1 is an ordinary question row and passes on the second object, whose title is
    // "q1".
    list->didSelectRow(table, {2, 1});
    EXPECT_EQ(question, "q1");

    // With no result of any kind the sections are headerless and the first holds the no-result row
    // alone; a failure uncovers the history.
    server().script(kSearchList, sandbox::Reply::ok(QJsonObject{}));
    panel->setSearchContent(QStringLiteral("无结果"));
    // The previous reply left three doctors, so an empty list here means that the new reply has
    // been taken over.
    ASSERT_TRUE(test::waitUntil([&] { return list->kindResults(DoctorListViewController::KindDoctor).isEmpty(); }));
    for (int s = 0; s < 5; ++s) EXPECT_EQ(table.numberOfRowsInSection(s), s == 0 ? 1 : 0);
    EXPECT_DOUBLE_EQ(list->heightForHeader(table, 0), 0);
    EXPECT_DOUBLE_EQ(list->heightForRow(table, {0, 0}), 200);
    list->didSelectRow(table, {0, 0});   // the no-result row is no doctor
    // The value is still the one from the earlier tap on the news section: tapping the no-result
    // row did not report a more request for the doctor section.
    EXPECT_EQ(moreKind, DoctorListViewController::KindNews);
    server().script(kSearchList, sandbox::Reply::fail("-500", "服务器忙"));
    panel->setSearchContent(QStringLiteral("失败"));
    ASSERT_TRUE(test::waitUntil([&] { return !panel->resultsShown(); }));
}

TEST_F(SearchPanelTest, DoctorChoiceOpensTheDoctorPageWhenTheHostSetsNoBlock) {
    SearchContentViewController* panel = openPanel();
    // No reply is scripted here, so the search runs against the sandbox's own data, where this
    // name matches one doctor.
    panel->setSearchContent(QStringLiteral("李明"));
    DoctorListViewController* list = panel->doctorListViewController();
    ASSERT_TRUE(test::waitUntil([&] { return list->kindResults(DoctorListViewController::KindDoctor).size() == 1; }));
    list->didSelectRow(*list->tableView(), {0, 0});
    ASSERT_TRUE(test::waitUntil([&] { return panel->navigationController()->topViewController() != panel; }));
    // The page is identified by the class name in its meta-object, so the check does not need the
    // type itself.
    EXPECT_STREQ(panel->navigationController()->topViewController()->metaObject()->className(), "DoctorDetailedViewController");
}

// ---- team page --------------------------------------------------------------------------------------

class TeamPageTest : public DoctorTest {
protected:
    // Id, origin and service class are set before the page enters navigation, so they are known
    // when it starts loading. The helper returns once a team has arrived and loading has ended, so
    // it suits tests whose reply contains a team; the failure test builds its page by hand.
    DoctorTeamDetailViewController* openTeam(const QString& id, qint64 fromType = 0, qint64 serviceClass = 0) {
        auto* page = new DoctorTeamDetailViewController();
        page->setDoctorTeamId(id);
        page->setFromType(fromType);
        page->setRehabilitationServiceClass(serviceClass);
        test::openInNavigation(page);
        EXPECT_TRUE(test::waitUntil([&] { return page->doctorTeam().has_value() && !page->isLoading(); }));
        return page;
    }
};

TEST_F(TeamPageTest, TopAreaCollapsesIntoABar) {
    DoctorTeamDetailViewController* page = openTeam("team-1");
    const double W = page->view()->width();
    // collapseForOffset both applies the layout and returns how open the top is, from 1 for fully
    // open to 0 for a bar. The height follows 64 + 131 * t, which gives 195 at t = 1.
    EXPECT_DOUBLE_EQ(page->collapseForOffset(0), 1);
    EXPECT_DOUBLE_EQ(page->topView()->height(), 195);
    EXPECT_NEAR(platform::View::frame(page->headImageView()).width(), 72, 0.5);
    // The picture is 72 wide when open and centred, so its left edge lies 36 left of the middle.
    EXPECT_NEAR(platform::View::frame(page->headImageView()).x(), W / 2 - 36, 0.5);
    EXPECT_DOUBLE_EQ(platform::View::alpha(page->fansLabel()), 1);

    // An offset of 500 is far past the 131 points of travel. The value stops at 0 and the height
    // at 64 instead of going negative.
    EXPECT_DOUBLE_EQ(page->collapseForOffset(500), 0);
    EXPECT_DOUBLE_EQ(page->topView()->height(), 64);
    EXPECT_NEAR(platform::View::frame(page->headImageView()).width(), 23, 0.5);
    EXPECT_NEAR(platform::View::frame(page->headImageView()).x(), 50, 0.5);
    // In the bar the name begins where the picture ends: 50 + 23 = 73.
    EXPECT_NEAR(platform::View::frame(page->nameLabel()).x(), 73, 0.5);
    EXPECT_DOUBLE_EQ(platform::View::alpha(page->fansLabel()), 0);

    // Half way the counts are already gone (alpha 3t - 2 below zero).
    EXPECT_NEAR(page->collapseForOffset(195 - (64 + 131 * 0.5)), 0.5, 1e-9);
    // Half open means a height of 64 + 65.5 = 129.5, reached at offset 65.5. The alpha formula
    // gives 3 * 0.5 - 2 = -0.5, which is held at 0, so the counts start to show once t exceeds two
    // thirds.
    EXPECT_DOUBLE_EQ(platform::View::alpha(page->servedLabel()), 0);
}

TEST_F(TeamPageTest, FollowingATeamPutsItInTheFollowedList) {
    logIn();
    DoctorTeamDetailViewController* page = openTeam("team-2");
    EXPECT_FALSE(page->followedImage());
    page->collectButton();
    // The mark changes some time after the tap, so the test waits for it before checking that the
    // button can be pressed again.
    ASSERT_TRUE(test::waitUntil([&] { return page->followedImage(); }));
    EXPECT_TRUE(page->collectionButton()->isEnabled());
    // The history of messages is searched instead of the current one, because a short message may
    // have gone by the time it is checked.
    EXPECT_TRUE(test::waitUntil([] { return KQUtils::hudHistory().join(",").contains("已收藏"); }));

    DoctorTeamListViewController followed;
    followed.view()->resize(375, 600);
    // The number selects what the list loads: in these tests 5 gives the followed teams, 4 the
    // consulted ones and 2 the team search. The view is sized by hand because the list is not
    // placed in navigation.
    followed.setDoctorTeamListType(5);
    ASSERT_TRUE(test::waitUntil([&] { return followed.teams().size() == 1; }));
    EXPECT_EQ(followed.teams().front().teamId, "team-2");

    // The team search shows the user's own teams in a strip above the results; a tap chooses one.
    DoctorTeamListViewController search;
    search.view()->resize(375, 600);
    QString chosen;
    // The block is set before the list type, so it is in place when the strip's items can be
    // tapped.
    search.setSelectBlock([&](const DoctorTeamModel& t) { chosen = t.teamId; });
    search.setDoctorTeamListType(2);
    // Both parts have to be there before the strip is checked: the two search results and the one
    // team the user follows.
    ASSERT_TRUE(test::waitUntil([&] { return search.teams().size() == 2 && search.userTeams().size() == 1; }));
    QWidget* strip = search.tableView()->tableHeaderView();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->height(), 150);
    EXPECT_EQ(search.tableView()->numberOfRowsInSection(0), 0);   // not repeated as rows
    // The items are found by object name, which separates them from other buttons in the strip.
    const auto items = strip->findChildren<BlockButton*>(QStringLiteral("myItem"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front()->findChild<platform::Label*>(QStringLiteral("myItemName"))->text(), "儿童呼吸团队");
    items.front()->buttonAction(items.front());
    EXPECT_EQ(chosen, "team-2");

    // The first page is discarded, so the mark on the next one cannot come from state kept in the
    // page and has to come from the reply.
    test::resetUi();
    DoctorTeamDetailViewController* again = openTeam("team-2");
    EXPECT_TRUE(again->followedImage());   // the server remembers
    // The same button works as a switch: on a followed team it removes the follow.
    again->collectButton();
    ASSERT_TRUE(test::waitUntil([&] { return !again->followedImage(); }));
    // This list was loaded while the team was still followed, so it keeps its one entry until it
    // is refreshed.
    followed.refreshHeader();
    ASSERT_TRUE(test::waitUntil([&] { return followed.teams().isEmpty(); }));
}

TEST_F(TeamPageTest, FollowBeforeTheFirstReplyDoesNothing) {
    logIn();
    // An empty body with status 503 lets loading end without a team, which is the state the button
    // has to cope with.
    server().script(kTeamInfo, sandbox::Reply::raw("", 503));
    auto* page = new DoctorTeamDetailViewController();
    page->setDoctorTeamId("team-1");
    test::openInNavigation(page);
    ASSERT_TRUE(test::waitUntil([&] { return !page->isLoading(); }));
    // With no team loaded there is nothing to follow. The tap must neither send a request nor
    // leave the button disabled, as no reply would come to enable it again.
    page->collectButton();
    EXPECT_TRUE(page->collectionButton()->isEnabled());
    EXPECT_TRUE(server().received(QStringLiteral("POST /ks-api/attention")).empty());
}

TEST_F(TeamPageTest, PurchaseBarBuysTheTeamPlanAndAsksOnceItRuns) {
    // The user is kept because paying the order and counting its records both need it.
    const DemoUser user = logIn();
    // Id and name alone make a valid team that offers no service, so the bar exists but is
    // disabled and says so.
    server().script(kTeamInfo, [](const sandbox::Request&, sandbox::Context&) {
        return sandbox::Reply::ok(QJsonObject{{"id", "team-1"}, {"name", "哮喘管理团队"}});   // no service offered
    });
    DoctorTeamDetailViewController* closed = openTeam("team-1", 1, 14);
    ASSERT_NE(closed->bottomButton(), nullptr);
    EXPECT_EQ(closed->bottomButton()->titleString(), "未开启服务");
    EXPECT_FALSE(closed->bottomButton()->customButton()->isEnabled());
    EXPECT_DOUBLE_EQ(closed->heightForHeader(*closed->tableView(), 0), 0);
    test::resetUi();

    // Without this the bare scripted reply would also answer the next page. Once it is removed the
    // sandbox's own data for the team is used, in which the plan can be bought.
    server().clearScripts();
    DoctorTeamDetailViewController* open = openTeam("team-1", 1, 14);
    EXPECT_EQ(open->bottomButton()->titleString(), "购买康复计划(年)(999)");
    ASSERT_TRUE(open->bottomButton()->customButton()->isEnabled());
    open->bottomButton()->customButtonAction();
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(QStringLiteral("POST /ks-api/recovery/rehabilitation_order")).empty(); }));
    // The request is logged before the page has finished with it. Waiting until the progress
    // display has gone ensures that the order has been dealt with before records are counted.
    ASSERT_TRUE(test::waitUntil([] { return !platform::ProgressHUD::isVisible(); }));
    EXPECT_EQ(server().db().countRecords(user.userId, sandbox::kind::rehabilitation), 0) << "the order waits for its payment";
    // The record comes into being with the payment and not with the order: the count is 0 before
    // this step and 1 after it.
    ASSERT_TRUE(payNewestOrder(user));
    EXPECT_EQ(server().db().countRecords(user.userId, sandbox::kind::rehabilitation), 1);
    const auto order = server().received(QStringLiteral("POST /ks-api/recovery/rehabilitation_order")).back().json();
    EXPECT_EQ(order.value("doctorTeamId").toString(), "team-1");
    EXPECT_EQ(order.value("serviceClass").toInt(), 14);
    // A team order names its buyer's choice by team id alone; a doctor id next to it would make
    // the target ambiguous.
    EXPECT_FALSE(order.contains("doctorId"));
    test::resetUi();

    // The ordered team is now a consulted one, and buying again asks first.
    DoctorTeamListViewController consulted;
    consulted.view()->resize(375, 600);
    consulted.setDoctorTeamListType(4);
    ASSERT_TRUE(test::waitUntil([&] { return consulted.teams().size() == 1; }));
    EXPECT_EQ(consulted.teams().front().teamId, "team-1");

    DoctorTeamDetailViewController* running = openTeam("team-1", 1, 14);
    // The new page has loaded the team again and now learns of the running service, which is what
    // makes the next tap ask instead of order.
    EXPECT_EQ(running->doctorTeam()->doingRehabilitationServiceType, 2);
    running->bottomButton()->customButtonAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_TRUE(test::currentAlertTexts().title.startsWith("您正在进行该医生团队的服务"));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    // Gives a request that might have been queued by the alert a chance to go out, so the count
    // below would notice it.
    test::processEvents();
    // The one request is the order placed earlier in this test; cancelling added none.
    EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/recovery/rehabilitation_order")).size(), 1u);
}

TEST_F(TeamPageTest, IntroductionDetailOpensTheTeamIntroduction) {
    DoctorTeamDetailViewController* page = openTeam("team-1");
    EXPECT_DOUBLE_EQ(page->heightForHeader(*page->tableView(), 0), 54);
    // The cell is requested from the page directly, as the table would do. The first row of the
    // introduction section is its title, which carries the detail button.
    auto* title = qobject_cast<DoctorTeamHeaderViewTableViewCell*>(page->cellForRow(*page->tableView(), {0, 0}));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->detailButton(), nullptr);
    title->detailButton()->buttonAction(title->detailButton());
    // The introduction is a new screen on the same navigation stack, so the test waits for the top
    // to change before checking its type.
    ASSERT_TRUE(test::waitUntil([&] { return page->navigationController()->topViewController() != page; }));
    EXPECT_NE(qobject_cast<DoctorIntrudutionViewController*>(page->navigationController()->topViewController()), nullptr);
}

// ---- ask-doctor tab ---------------------------------------------------------------------------------

TEST_F(DoctorTest, AskDoctorTabKeepsItsTeamCarouselAcrossReplies) {
    auto* tab = new ConsultDoctorViewController();
    test::openInNavigation(tab);
    ASSERT_TRUE(test::waitUntil([&] { return tab->hasReply() && !tab->isRefreshing(); }));
    // Opening the tab has already logged requests, so their number is noted to recognise the one
    // caused by the refresh.
    const auto sent = server().received(QStringLiteral("GET /ks-api/doctor/index")).size();
    tab->refreshHeader();   // a second reply rebuilds the carousel in the row the table already holds
    // Both conditions are needed: the count shows that the second request reached the server, and
    // the end of refreshing shows that its reply was handled.
    ASSERT_TRUE(test::waitUntil([&] {
        return server().received(QStringLiteral("GET /ks-api/doctor/index")).size() > sent && !tab->isRefreshing();
    }));
    test::processEvents();
    ASSERT_EQ(tab->teamPages().size(), 2);
    // In Qt a child added to a parent that is already on screen stays hidden until it is shown, so
    // rebuilt pages could exist and still be invisible. The count alone would not reveal that.
    EXPECT_TRUE(tab->teamPages().front()->isVisible());
}

TEST_F(DoctorTest, AskDoctorTabShowsTeamsAndDoctorsAndNoServiceRow) {
    auto* tab = new ConsultDoctorViewController();
    test::openInNavigation(tab);
    ASSERT_TRUE(test::waitUntil([&] { return tab->hasReply() && !tab->isRefreshing(); }));
    // The reply carries the free clinic's figures; the screen shows none of them.
    EXPECT_GT(tab->consultDoctorModel()->freeClinicNum, 0);
    platform::TableView* table = tab->tableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(ConsultDoctorViewController::kTeamSection), 1);
    EXPECT_EQ(table->numberOfRowsInSection(ConsultDoctorViewController::kDoctorSection), tab->doctors().size());
    // The search covers the whole window, so the service view would be found wherever in the
    // screen it was placed.
    QWidget* window = platform::Window::keyWindow()->widget();
    EXPECT_TRUE(window->findChildren<ConsultDoctorServiceView*>().isEmpty());
    const QStringList shown = test::visibleTexts(nullptr);
    for (const char* text : {"今日义诊", "迅速精准 查找医生"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(shown.contains(QStringLiteral("专家团队")));
    EXPECT_TRUE(shown.contains(QStringLiteral("名医推荐")));
    // The first row is the team carousel.
    platform::TableViewCell* first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    // findChild searches all levels below the cell, so the carousel may be nested inside other
    // views.
    EXPECT_NE(first->findChild<PagedFlowView*>(), nullptr);
}

TEST_F(DoctorTest, SearchPagesStayBelowTheNavigationBarWhenSwitched) {
    auto* screen = new SearchedDoctorAndTeamViewController();
    test::openInNavigation(screen);
    QWidget* root = screen->view();
    // Positions are mapped to the root view, because y() is relative to the direct parent and
    // would not be comparable between nested widgets.
    auto topOf = [root](QWidget* w) { return w->mapTo(root, QPoint(0, 0)).y(); };
    // The team list is filled while the doctor page is still the current one, so both pages have
    // loaded before the switch.
    ASSERT_TRUE(test::waitUntil([&] { return screen->doctorTeamListViewController()->teams().size() == 2; }));
    EXPECT_EQ(topOf(screen->filterMenu()), 64);
    screen->segmentChanged(1);
    // The team page becomes current with its left edge at 0, and its top has to stay at 64, below
    // the bar. Both are awaited together because the switch may take some time; on failure the
    // message gives the top that was reached.
    ASSERT_TRUE(test::waitUntil([&] { return topOf(screen->doctorTeamListViewController()->view()) == 64
                                             && screen->doctorTeamListViewController()->view()->mapTo(root, QPoint(0, 0)).x() == 0; }))
        << topOf(screen->doctorTeamListViewController()->view());
}

TEST_F(DoctorTest, SearchStripCoversTheBarAndCancelKeepsTheKeywordAndTheLists) {
    auto* screen = new SearchedDoctorAndTeamViewController();
    // Set before the screen opens, so that the search entry exists when the bar is built.
    screen->setCanSearch(true);
    test::openInNavigation(screen);
    QWidget* root = screen->view();
    auto topOf = [root](QWidget* w) { return w->mapTo(root, QPoint(0, 0)).y(); };
    DoctorListViewController* doctors = screen->doctorListViewController();
    // Four doctors is the unfiltered result, which makes the later drop to one a sign that the
    // keyword was applied.
    ASSERT_TRUE(test::waitUntil([&] { return doctors->doctors().size() == 4; }));
    QWidget* back = screen->navigationView()->leftButtonItem();
    ASSERT_TRUE(back && back->isVisible());
    screen->searchAction();
    QWidget* strip = screen->searchView();
    // The strip lies on the green bar, in place of its items; the pages stay where they were.
    ASSERT_TRUE(test::waitUntil([&] { return strip->isVisible() && topOf(strip) == 20 && strip->x() == 0; }));
    // The strip belongs to the bar and not to the page area. That is why showing it leaves the
    // filter menu at 64.
    EXPECT_TRUE(screen->navigationView()->isAncestorOf(strip));
    EXPECT_FALSE(back->isVisible());
    EXPECT_FALSE(screen->searchButton()->isVisible());
    EXPECT_EQ(topOf(screen->filterMenu()), 64);

    screen->searchTextField()->setText(QStringLiteral("陈"));
    // Calls the handler for the return key directly; setting the text alone would not be the
    // user's request to search.
    screen->textFieldShouldReturn(*screen->searchTextField());
    ASSERT_TRUE(test::waitUntil([&] { return doctors->doctors().size() == 1; }));
    // Taken after the keyword's result has arrived, so a later increase can be put down to the
    // cancel.
    const auto sent = server().received(kSearchList).size();
    screen->cancelAction();
    ASSERT_TRUE(test::waitUntil([&] { return !strip->isVisible() && back->isVisible(); }));
    EXPECT_TRUE(screen->searchButton()->isVisible());
    EXPECT_EQ(screen->searchTextField()->text(), QStringLiteral("陈"));
    EXPECT_EQ(doctors->content(), QStringLiteral("陈"));
    // Lets pending events run first, so a request started by the cancel would be logged before the
    // numbers are compared.
    test::processEvents();
    EXPECT_EQ(server().received(kSearchList).size(), sent) << "cancel sends no new search";
    EXPECT_EQ(doctors->doctors().size(), 1);
}

// The keyword field as it draws on the green bar: black at 10 % over the bar, the grey placeholder
// "输入搜索内容" and the magnifier before it, white text once typed; rounded corners, where the bar
// shows through.
TEST_F(DoctorTest, SearchFieldDrawsDarkOnTheBarWithWhiteTextPlaceholderAndIcon) {
    auto* screen = new SearchedDoctorAndTeamViewController();
    screen->setCanSearch(true);
    test::openInNavigation(screen);
    screen->searchAction();
    QWidget* strip = screen->searchView();
    ASSERT_TRUE(test::waitUntil([&] { return strip->isVisible() && strip->x() == 0; }));
    platform::TextField* field = screen->searchTextField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("输入搜索内容"));
    field->clearFocus();   // drawn as after 取消 and on coming back: not being edited
    test::processEvents();
    // The picture includes the strip because the strip is a child of the bar. Widget coordinates
    // are used as pixel coordinates below, which holds at a device pixel ratio of 1.
    const QImage bar = screen->navigationView()->grab().toImage();
    const QRect at(field->mapTo(screen->navigationView(), QPoint(0, 0)), field->size());
    // Both samples lie at mid height near the right edge, one just outside the field and one just
    // inside, clear of the rounded corners and of the text and icon at the left.
    const QColor green = bar.pixelColor(at.right() + 3, at.center().y());
    const QColor fill = bar.pixelColor(at.right() - 4, at.center().y());
    // Black at 10 % over the bar: each channel at 90 % of the bar's (a white field fails here).
    for (auto [got, under] : {std::pair{fill.red(), green.red()}, std::pair{fill.green(), green.green()}, std::pair{fill.blue(), green.blue()}})
        EXPECT_NEAR(got, under * 0.9, 3) << qPrintable(fill.name()) << " over " << qPrintable(green.name());
    // The corner is the bar's.
    EXPECT_EQ(bar.pixelColor(at.left(), at.top()), green);
    // Counts the pixels of the first picture that satisfy the condition. The loops include the
    // last row and column because QRect's right() and bottom() are the last pixels inside.
    auto countOf = [&](QRect r, auto pred) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += pred(bar.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // The threshold is on the sum of the three channel differences: 30 in each gives 90 and
    // counts, 15 in each gives 45 and does not. Slight shading of the background is therefore not
    // taken for drawing.
    const auto differs = [&](const QColor& c) { return std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 60; };
    // The magnifier in the first 30 points, the placeholder after it.
    EXPECT_GT(countOf(QRect(at.left() + 2, at.top() + 4, 26, at.height() - 8), differs), 10) << "search_icon";
    // Starts at 32, beyond the area examined for the icon, so the icon's pixels cannot make up for
    // a missing placeholder.
    EXPECT_GT(countOf(QRect(at.left() + 32, at.top() + 4, 80, at.height() - 8), differs), 20) << "placeholder";

    // Typed text is white on it, and stays so once editing ended.
    field->setText(QStringLiteral("哮喘"));
    field->clearFocus();
    test::processEvents();
    // The earlier picture is a snapshot, so the typed text needs a new one.
    const QImage typed = screen->navigationView()->grab().toImage();
    int white = 0;
    for (int y = at.top() + 4; y < at.bottom() - 4; ++y)
        for (int x = at.left() + 32; x < at.left() + 80; ++x) {
            const QColor c = typed.pixelColor(x, y);
            // Each channel has to exceed 235, so the darkened bar colour and grey letters are not
            // counted as white text.
            white += c.red() > 235 && c.green() > 235 && c.blue() > 235 ? 1 : 0;
        }
    EXPECT_GT(white, 10);
}

// ---- sandbox ----------------------------------------------------------------------------------------

TEST_F(DoctorTest, RegionFilterMatchesProvinceOrCity) {
    struct Case { QString area; QStringList names; };
    // Each case's count differs from the one before, so the list is seen to change.
    const Case cases[] = {{"北京", {"李明", "王芳"}}, {"广州市", {"张伟"}}, {"广东", {"张伟", "陈静"}}, {"西藏", {}}};
    DoctorListViewController list;
    list.view()->resize(375, 600);
    // One list is used for every case. "广州市" finds "张伟" by city, while "广东" finds him and "陈静" by
    // province; the last region matches nobody and must empty the list.
    for (const Case& c : cases) {
        list.setSearchParmas(QJsonObject{{"area", c.area}});
        ASSERT_TRUE(test::waitUntil([&] { return list.doctors().size() == c.names.size(); })) << c.area.toStdString();
        // The list repeats its request for each case, so the last one logged belongs to the
        // current region.
        EXPECT_EQ(server().received(kSearchList).back().query.queryItemValue("area"), c.area);
        QStringList names;
        for (const Doctor& d : list.doctors()) names.append(d.doctorName);
        // Both sides are sorted because the order of the reply is not what is being checked here.
        names.sort();
        QStringList expected = c.names;
        expected.sort();
        EXPECT_EQ(names, expected) << c.area.toStdString();
    }
}
