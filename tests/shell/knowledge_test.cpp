// The Discover tab and the knowledge pages: the recommendation list and its per-user banner cache,
// the question and news lists (plain and for a keyword), the search rows, the disease grid in both
// modes, the encyclopedia page's recommended doctors, and the sandbox's search of the other kinds.
#include <gtest/gtest.h>

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "discover/DiseasesDetailViewController.h"
#include "ui/lists/KnowledgeCells.h"
#include "discover/KnowledgeListViewController.h"
#include "discover/InformationListViewController.h"
#include "discover/CommonQuestionListViewController.h"
#include "discover/CommonQuestionsViewController.h"
#include "discover/KnowledgeViewController.h"
#include "discover/SelectDiseaseViewController.h"
#include "discover/DiseaseRecommendDoctorView.h"
#include "ui/lists/SearchNoResultTableViewCell.h"
#include "doctor/SearchedDoctorListViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "profile/ProfileService.h"
#include "support/ScreenFixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Drives the screens against a scripted server and checks what they show, request, store and open
// next. A case first prepares its state, such as a signed-in user, stored records or a scripted
// reply, then opens the screen in a navigation controller, because opening it starts the load.
// Replies and page changes arrive later, so a case waits for a visible sign of them before it
// checks the rest. The store, the server's record of requests and the message history are shared
// state that these checks read back.
class KnowledgeTest : public ScreenTest {
protected:
    KnowledgeTest() : ScreenTest(Start::SignedOut) {}   // a test signs the demo user in where it needs one
    static platform::ViewController* top(platform::NavigationController* nav) { return nav->topViewController(); }
};

// Creation goes by name at run time, so a class missing from the registry would still compile. The
// check doesn't stop at the first failure, so one run reports each missing name.
TEST_F(KnowledgeTest, EveryKnowledgeScreenIsReachableByItsClassName) {
    for (const char* name : {"KnowledgeViewController", "CommonWebViewController", "DiseasesDetailViewController",
                             "CommonQuestionsViewController", "CommonQuestionListViewController",
                             "InformationListViewController", "SelectDiseaseViewController", "TwoDimensionCodeViewController"}) {
        platform::ViewController* s = platform::ScreenRegistry::shared().create(QString::fromLatin1(name));
        EXPECT_NE(s, nullptr) << name;
        // The test owns what create returns. After a failed check the pointer is null, and
        // deleting null does nothing.
        delete s;
    }
}

TEST_F(KnowledgeTest, DiscoverTabShowsTheRecommendationsAndCachesBannersPerUser) {
    const QString uid = signInAsDemo().userId;
    // This record differs from a wanted one in its user, so it shows whether the cache is filtered
    // and replaced per user. It has to be stored before the tab opens and refreshes the cache.
    BannerModel other;
    other.currentUserId = QStringLiteral("someone-else");
    other.bannerUrl = QStringLiteral("http://img.example/other.png");
    other.fromKnowledge = true;
    model::Store::save(other);

    auto* tab = new KnowledgeViewController;
    auto* nav = test::openInNavigation(tab);
    // The news list serves as the sign that the reply has been taken in; the other lists are read
    // straight after it without a wait of their own.
    ASSERT_TRUE(waitUntil([&] { return tab->recommend().infoList.size() == 3; }));
    EXPECT_EQ(tab->recommend().bannerList.size(), 2);
    EXPECT_EQ(tab->recommend().videoList.size(), 3);
    // Three news items take rows 0 to 2 and one further row follows, hence 4. The video section
    // doesn't use a row per item: three videos give 2 rows.
    EXPECT_EQ(tab->numberOfRowsInSection(*tab->tableView(), KnowledgeViewController::InformationSection), 4);
    EXPECT_EQ(tab->numberOfRowsInSection(*tab->tableView(), KnowledgeViewController::VideoSection), 2);
    // Row indexes start at 0, so with three questions in rows 0 to 2, index 3 is the "more" row.
    EXPECT_TRUE(tab->isMoreRow(KnowledgeViewController::QuestionSection, 3));

    const QList<BannerModel> mine = KnowledgeViewController::cachedBanners();
    ASSERT_EQ(mine.size(), 2);
    for (const BannerModel& b : mine) EXPECT_EQ(b.currentUserId, uid);
    // Refreshing the signed-in user's banners must leave the other user's record in place.
    // Deleting the whole table before saving would make this count 0.
    EXPECT_EQ(model::Store::rowCount<BannerModel>(QStringLiteral("currentUserId = ?"), {QStringLiteral("someone-else")}), 1);
    // Videos are counted without a user condition, unlike the banners.
    EXPECT_EQ(model::Store::search<VideoTutorialModel>().size(), 3);

    // A news row opens its page with the item as share model; "more" of questions opens the list.
    tab->didSelectRow(*tab->tableView(), platform::IndexPath::forRow(0, KnowledgeViewController::InformationSection));
    ASSERT_TRUE(waitUntil([&] { return top(nav) != tab; }));
    // The class is compared by name. Wrapping the expected text in a QByteArray compares
    // characters; two plain char pointers would compare addresses.
    EXPECT_EQ(top(nav)->metaObject()->className(), QByteArray("CommonWebViewController"));
    EXPECT_EQ(top(nav)->property("shareModel").toMap().value("shareTitle").toString(), tab->recommend().infoList.at(0).title);
    // Puts the tab back on top at once, so that the next page is opened from the tab and not from
    // the web page.
    nav->popViewControllerAnimated(false);
    tab->openMore(KnowledgeViewController::QuestionSection);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CommonQuestionsViewController*>(top(nav)) != nullptr; }));
}

TEST_F(KnowledgeTest, AnUnmappableReplyKeepsTheCachedBannersAndVideos) {
    const QString uid = signInAsDemo().userId;
    BannerModel cached;
    cached.currentUserId = uid;
    cached.bannerUrl = QStringLiteral("http://img.example/cached.png");
    cached.fromKnowledge = true;
    model::Store::save(cached);
    VideoTutorialModel video;
    video.title = QStringLiteral("缓存视频");
    model::Store::save(video);
    // The reply reports success but carries a string where the screen needs an object, so the
    // failure lies in mapping the data and not in the request. It must be scripted before the tab
    // opens and sends the request.
    server().script(QStringLiteral("GET /ks-api/know/recommend"), sandbox::Reply::ok(QJsonValue(QStringLiteral("oops"))));

    auto* tab = new KnowledgeViewController;
    test::openInNavigation(tab);
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("GET /ks-api/know/recommend")).empty(); }));
    // The request having arrived doesn't mean its reply was handled. The error message marks that
    // point; without this wait the cache checks below could pass before the bad reply had any
    // chance to clear something.
    ASSERT_TRUE(waitUntil([] { return KQUtils::hudHistory().contains(QStringLiteral("error:加载失败")); }));
    EXPECT_EQ(KnowledgeViewController::cachedBanners().size(), 1);
    ASSERT_EQ(model::Store::search<VideoTutorialModel>().size(), 1);
    // The screen must show the cached items too, not merely leave them in the store: one banner
    // and one video, as saved above.
    EXPECT_EQ(tab->recommend().bannerList.size(), 1);
    EXPECT_EQ(tab->recommend().videoList.size(), 1);
}

TEST_F(KnowledgeTest, QuestionAndNewsListsAskByKeywordOrByKind) {
    // The same news list class appears with and without a keyword: the keyword alone moves it from
    // the search path to the advertorial path and changes the name of the kind parameter.
    struct Case { KnowledgeListViewController* list; QString keyword, path, kindKey, kind; } cases[] = {
        {new CommonQuestionListViewController, QStringLiteral("哮喘"), "GET /ks-api/search/list", "searchType", "8"},
        {new InformationListViewController, QStringLiteral("哮喘"), "GET /ks-api/search/list", "searchType", "1"},
        {new CommonQuestionsViewController, QString(), "GET /ks-api/advertorial/list", "advertorialType", "2"},
        {new InformationListViewController, QString(), "GET /ks-api/advertorial/list", "advertorialType", "1"},
    };
    for (Case& c : cases) {
        // The first two cases share a path, as do the last two. Without clearing, the second would
        // count 2 requests instead of 1.
        server().clearReceived();
        // The keyword has to be set before the list is opened, since it decides which request the
        // opening sends.
        c.list->setKeyword(c.keyword);
        auto* nav = test::openInNavigation(c.list);
        ASSERT_TRUE(waitUntil([&] { return !c.list->tableArray().isEmpty(); })) << c.path.toStdString();
        const auto sent = server().received(c.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].query.queryItemValue(c.kindKey), c.kind);
        // The keyword is percent-encoded in the query, so it is fully decoded before comparing.
        // For the plain lists a missing parameter and an empty one both equal the empty keyword.
        EXPECT_EQ(sent[0].query.queryItemValue("keyword", QUrl::FullyDecoded), c.keyword);
        c.list->openRow(0);
        ASSERT_TRUE(waitUntil([&] { return top(nav) != c.list; }));
        EXPECT_TRUE(top(nav)->property("webUrl").toString().startsWith(server().baseUrl() + "/pages/"));
        // Clears the screens of this case before the next one opens; c.list isn't used after this.
        test::resetUi();
    }
}

// A keyword that finds nothing shows the no-result row with the keyword; the plain list does not.
TEST_F(KnowledgeTest, SearchWithoutResultNamesTheKeyword) {
    server().script(QStringLiteral("GET /ks-api/search/list"), sandbox::Reply::ok(QJsonObject{{"faqSearchs", QJsonArray{}}}));
    auto* list = new CommonQuestionListViewController;
    list->setKeyword(QStringLiteral("无此问题"));
    test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return list->showsNoResultRow(); }));
    platform::TableView& table = *list->tableView();
    // The data is empty, yet the section counts 1 row: the no-result row stands in for the items.
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    // Forces the layout now, so that the table has built the row's cell before it is asked for.
    table.layoutIfNeeded();
    auto* row = qobject_cast<SearchNoResultTableViewCell*>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->keywordLabel()->text(), "无此问题");
    list->didSelectRow(table, {0, 0});   // no page behind it
    EXPECT_EQ(top(list->navigationController()), list);
}

TEST_F(KnowledgeTest, SearchRowsShowTheirItems) {
    SearchResultVideoTableViewCell videos;
    videos.setVideos({});
    // Without videos the row collapses to height 0 and takes no space among the results.
    EXPECT_EQ(videos.height(), 0);
    QList<VideoTutorialModel> three;
    for (int i = 0; i < 3; ++i) {
        VideoTutorialModel v;
        v.title = QStringLiteral("视频%1").arg(i);
        three << v;
    }
    QStringList chosen;
    videos.setSelectVideoBlock([&](const VideoTutorialModel& v) { chosen << v.title; });
    videos.setVideos(three);
    EXPECT_EQ(videos.height(), 120);
    // Three videos are set but two tiles are made. Index 2 is therefore valid in the data and
    // still has no tile, and selecting it must not reach the block.
    EXPECT_EQ(videos.tiles().size(), 2);
    videos.selectVideoAt(1);
    videos.selectVideoAt(2);   // not shown
    EXPECT_EQ(chosen, QStringList{QStringLiteral("视频1")});

    SearchResultInfomationTableViewCell row;
    CommonQuestionsModel q;
    q.title = QStringLiteral("哮喘能根治吗");
    row.setCommonQuestionsModel(q);
    EXPECT_EQ(row.titleLabel()->text(), q.title);
    SearchResultBaikeTableViewCell baike;
    DiseaseDetailModel d;
    d.sick = QStringLiteral("哮喘");
    baike.setBaiKeModel(d);
    EXPECT_EQ(baike.titleLabel()->text(), d.sick);
}

TEST_F(KnowledgeTest, DiseaseGridOpensTheDoctorSearchOrTheEncyclopedia) {
    SelectDiseaseModel asthma{QStringLiteral("哮喘"), QStringLiteral("1001")};
    SelectDiseaseViewController probe;
    probe.setDiseaseType(1);
    EXPECT_EQ(probe.searchParamsForDisease(asthma).toJson(), (QJsonObject{{"drType", "1"}, {"doctorLabel", "哮喘"}}));
    probe.setDiseaseType(-1);
    // With type -1 both values become empty while both keys stay in the request. Type 0, used
    // further down, is a real choice and is sent as "0".
    EXPECT_EQ(probe.searchParamsForDisease(asthma).toJson(), (QJsonObject{{"drType", ""}, {"doctorLabel", ""}}));

    auto* grid = new SelectDiseaseViewController;
    // Four diseases are the fewest that start a second row: indexes 0 to 2 share the first, and
    // index 3 lies 55 lower.
    grid->setDiseaseArray({asthma, {QStringLiteral("感冒"), QStringLiteral("1005")}, {QStringLiteral("支气管炎"), QStringLiteral("1004")},
                           {QStringLiteral("过敏性鼻炎"), QStringLiteral("1003")}});
    grid->setIsDiseaseConsult(true);
    grid->setDiseaseType(0);
    auto* nav = test::openInNavigation(grid);
    ASSERT_EQ(grid->buttons().size(), 4);
    EXPECT_EQ(grid->buttons()[3]->y(), grid->buttons()[0]->y() + 55);   // three to a row
    EXPECT_EQ(grid->buttons()[2]->y(), grid->buttons()[0]->y());
    ASSERT_TRUE(test::tap(grid->buttons()[0]));
    ASSERT_TRUE(waitUntil([&] { return top(nav) != grid; }));
    EXPECT_EQ(top(nav)->title(), QStringLiteral("相关医生"));
    auto* search = qobject_cast<SearchedDoctorListViewController*>(top(nav));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->canSearch());
    EXPECT_EQ(search->searchParmas(), (QJsonObject{{"drType", "0"}, {"doctorLabel", "哮喘"}}));
    nav->popViewControllerAnimated(false);

    // The same grid now switches mode, so index 1 leads to the encyclopedia page, which gets the
    // id "1005" and the disease's name as title.
    grid->setIsDiseaseConsult(false);
    grid->selectDiseaseAt(1);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DiseasesDetailViewController*>(top(nav)) != nullptr; }));
    EXPECT_EQ(qobject_cast<DiseasesDetailViewController*>(top(nav))->sickId(), "1005");
    EXPECT_EQ(top(nav)->title(), QStringLiteral("感冒"));
}

TEST_F(KnowledgeTest, EncyclopediaPageShowsAtMostFiveRecommendedDoctors) {
    auto* page = new DiseasesDetailViewController;
    page->setSickId(QStringLiteral("1001"));
    test::openInNavigation(page);
    ASSERT_TRUE(waitUntil([&] { return page->doctorRow() != nullptr; }));
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("哮喘"));
    EXPECT_LE(page->doctorRow()->cards().size(), 5);
    // The lower bound keeps the limit of five from passing on an empty row, and the next line
    // needs a first card to read.
    EXPECT_GE(page->doctorRow()->cards().size(), 1);
    EXPECT_FALSE(page->doctorRow()->cards().front()->doctor().doctorId.isEmpty());

    QJsonArray seven;
    for (int i = 0; i < 7; ++i) seven.append(QJsonObject{{"doctorId", QString::number(i)}, {"doctorName", "医生"}});
    seven.append(QJsonObject{{"doctorName", "无编号"}});
    // Eight entries go in and 7 come out: the one without a doctorId is dropped. The limit of five
    // isn't applied here, so it belongs to a later step of showing the row.
    EXPECT_EQ(DiseasesDetailViewController::recommendedDoctors(QJsonObject{{"recommendDoctors", seven}}).size(), 7);
    EXPECT_TRUE(DiseasesDetailViewController::recommendedDoctors(QJsonValue("x")).isEmpty());
}

TEST_F(KnowledgeTest, TheVideoSearchHasItsOwnAnswer) {
    QJsonValue videos;
    auto videoSearch = KQNetWorkApi::create(QJsonObject{{"keyword", QStringLiteral("教程")}, {"searchType", 16}, {"pageNo", 1}, {"pageSize", 20}},
                                            KQWebHost::quertSearchList(), QStringLiteral("查看更多视频"));
    videoSearch->setRequestMethod(0);
    // No failure block is given, so a failed request shows up as the wait below running out. A
    // fresh QJsonValue is null, and becomes an object once the answer arrives.
    videoSearch->requestWithSuccessBlock([&](const QJsonValue& d) { videos = d; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return videos.isObject(); }));
    EXPECT_EQ(videos.toObject().value("pevSearchs").toArray().size(), 20);
    EXPECT_FALSE(videos.toObject().contains("doctorSearchs"));
    // The service hands the videos of that answer.
    std::optional<QList<VideoTutorialModel>> found;
    // The optional tells "no answer yet" from an answer with an empty list; the wait ends only
    // when a list is handed over.
    profile::service::searchVideos(QStringLiteral("教程"), 1, [&](const std::optional<QList<VideoTutorialModel>>& l) { found = l; },
                                   [](const QJsonValue&) {});
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }));
    EXPECT_EQ(found->size(), 20);
    EXPECT_TRUE(found->first().title.contains(QStringLiteral("教程")));

    // All kinds at once: the doctors come from the doctor search, the rest from the knowledge.
    QJsonValue all;
    auto api = KQNetWorkApi::create(QJsonObject{{"keyword", QStringLiteral("哮喘")}, {"searchType", 31}, {"pageNo", 1}, {"pageSize", 3}},
                                    KQWebHost::quertSearchList(), QStringLiteral("全局搜索"));
    api->setRequestMethod(0);
    api->requestWithSuccessBlock([&](const QJsonValue& d) { all = d; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return all.isObject(); }));
    // A missing key reads as undefined, which is not an array, so this demands that each kind is
    // present even if its list is empty.
    for (const char* key : {"doctorSearchs", "pevSearchs", "faqSearchs", "encyclopediaSearchs", "infoSearchs"})
        EXPECT_TRUE(all.toObject().value(QLatin1String(key)).isArray()) << key;
    // The page size of 3 limits the news list within the combined answer.
    EXPECT_LE(all.toObject().value("infoSearchs").toArray().size(), 3);
    EXPECT_FALSE(all.toObject().value("doctorSearchs").toArray().isEmpty());
}

} // namespace
