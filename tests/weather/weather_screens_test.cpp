// The weather screen against the sandbox (header, reply copy, index-change notice, rows), the city
// choice screen (sections, search, retry row, choice) and the trend row's columns.
#include "weather_fixture.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/Charts.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/navigation/KQNavigationBar.h"
#include "discover/DiseasesDetailViewController.h"
#include "weather/KQWeatherCityListViewController.h"
#include "weather/WeatherCells.h"
#include "weather/WeatherGraphViewTableViewCell.h"
#include "weather/WeatherHelpViewController.h"
#include "weather/WeatherViewController.h"

namespace {

// The sandbox files requests and scripted replies under method and path, so scripting a reply and
// reading back what was received must use the same text.
const QString kDetail = QStringLiteral("GET /ks-api/weather/detail");

// The screen asks for the city selected in KQLocationManager, so a test selects one before opening
// it. The base fixture keeps simulated location services off, which stops a locating run from
// changing that selection unasked.
class WeatherScreensTest : public WeatherTest {
protected:
    // Opens the weather screen for the selected city with a record, as the home row does.
    WeatherViewController* openWeather(const std::optional<WeatherModel>& record, int* completions = nullptr) {
        auto* screen = new WeatherViewController();
        // The record and the completion block are set before the screen is opened, so the very
        // first reply already finds both in place and is counted.
        screen->setWeather(record);
        if (completions) screen->setQueryCompleteBlock([completions](const WeatherModel&) { ++*completions; });
        test::openInNavigation(screen);
        return screen;
    }
    static sandbox::Reply detailReply(const QJsonObject& data) { return sandbox::Reply::ok(data); }
};

// The names are plain text the compiler can't check against the classes, so a missing registration
// shows up only at run time.
TEST_F(WeatherScreensTest, ScreensAreRegisteredByClassName) {
    for (const char* name : {"WeatherViewController", "KQWeatherCityListViewController", "DiseasesDetailViewController"})
        EXPECT_TRUE(platform::ScreenRegistry::shared().contains(QString::fromLatin1(name))) << name;
}

// Nothing is scripted here, so the sandbox's own reply is used and labels are compared with the
// record rather than with fixed values. Three completions are expected: the first request, the one
// caused by the index change, and the explicit refresh.
TEST_F(WeatherScreensTest, ReplyFillsTheHeaderAndRowsAndIsCachedOncePerCity) {
    loadCities();
    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("杭州")));
    // An older record of another city sits first in the cache: the header must not show it.
    WeatherModel other;
    other.cityName = QStringLiteral("上海");
    other.cityCode = QStringLiteral("1310100");
    other.kesiIndex = QStringLiteral("33");
    other.tip = QStringLiteral("旧的建议");
    weather::storeWeather(other);
    int completions = 0;
    WeatherViewController* screen = openWeather(std::nullopt, &completions);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);   // no record yet: no sections
    // Both conditions must hold before the screen is read: the reply has been handled and the
    // first appearance is over.
    ASSERT_TRUE(test::waitUntil([&] { return completions == 1 && !screen->firstAppear(); }));

    const auto requests = server().received(kDetail);
    ASSERT_FALSE(requests.empty());
    // The first request is the one to check, since later ones come from the index change. Full
    // decoding turns the percent-encoded name back into text that can be compared.
    EXPECT_EQ(requests.front().query.queryItemValue("cityName", QUrl::FullyDecoded), "杭州");
    EXPECT_EQ(requests.front().query.queryItemValue("cityCode"), KQLocationManager::getSelectedCity()->cityId);

    const WeatherModel& w = *screen->weather();
    EXPECT_EQ(w.cityName, "杭州");
    EXPECT_EQ(screen->scoreLabel()->text(), w.kesiIndex);
    // "33" belongs to the Shanghai row stored above; seeing it here would mean the header took the
    // first cached row instead of the reply.
    EXPECT_NE(w.kesiIndex, "33");
    EXPECT_EQ(screen->adviceLabel()->text(), w.tip);
    EXPECT_EQ(screen->rangeLabel()->text(), QStringLiteral("城市排名:") + w.rank);
    EXPECT_EQ(screen->evaluateLabel()->text(), w.kesiLevel);
    EXPECT_EQ(screen->evaluateLabel()->textColor(), QColor(Qt::white));
    EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->headView());
    // Section 0 holds the disease row and section 1 the detail row. Section 3 has one row here,
    // but none when the reply brings no article list.
    EXPECT_EQ(screen->tableView()->numberOfSections(), 4);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(3), 1);
    // The unfilled trend row also has "今天" in its second column but only five columns, so it is
    // the count of seven that proves the reply arrived there.
    EXPECT_EQ(screen->grapViewCell()->weekArray().size(), 7);
    EXPECT_EQ(screen->grapViewCell()->weekArray().at(1), "今天");
    EXPECT_GT(screen->weatherDiseaseCell()->height(), 0);
    // Refilled rows keep the place the table gave them.
    EXPECT_TRUE(screen->weatherDiseaseCell()->isVisible());
    EXPECT_EQ(screen->weatherDiseaseCell()->y(), int(screen->tableView()->rectForRow({0, 0}).top()));

    // The first reply changed the index from none: the notice made the screen ask again. Each
    // reply for the same city replaces its cached row, it does not add one.
    ASSERT_TRUE(test::waitUntil([&] { return completions == 2 && !screen->navigationBar()->isLoading(); }));
    // The second request has finished by now, so a third completion can only come from this
    // refresh.
    screen->refreshHeader();
    ASSERT_TRUE(test::waitUntil([&] { return completions == 3; }));
    EXPECT_EQ(model::Store::rowCount<WeatherModel>(QStringLiteral("cityName = ?"), {QStringLiteral("杭州")}), 1);
    // Three Hangzhou replies make one row, and the Shanghai record stored at the start is the
    // other.
    EXPECT_EQ(model::Store::rowCount<WeatherModel>(), 2);
}

// The shown index is "70" and the first reply cuts 72.6 to "72", so a change is posted and the
// screen, which listens too, asks again. The second reply gives "72" once more, which is no
// change. That is what ends the cycle; comparing the uncut 72.6 with the stored "72" would keep it
// going.
TEST_F(WeatherScreensTest, IndexChangePostsOnceWithTheShownRecordAndRequestsAgain) {
    loadCities();
    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("杭州")));
    int calls = 0;
    server().script(kDetail, [&](const sandbox::Request&, sandbox::Context&) {
        ++calls;
        return sandbox::Reply::ok(QJsonObject{{"cityName", "杭州"}, {"kesiIndex", 72.6}, {"kesiLevel", "轻度影响"}});
    });
    // The spy has to exist before the screen opens, or it could miss the first post.
    CityChangeSpy spy;
    WeatherModel shown;
    shown.cityName = QStringLiteral("杭州");
    shown.kesiIndex = QStringLiteral("70");
    WeatherViewController* screen = openWeather(shown);
    ASSERT_TRUE(test::waitUntil([&] { return calls == 2 && !screen->navigationBar()->isLoading(); }));
    // Pending events run first, so that a surplus post would be seen by the exact count below.
    test::processEvents();
    ASSERT_EQ(spy.posts.size(), 1u);
    // The notice carries the record as it was before the reply, hence "70" while the screen
    // already shows "72".
    EXPECT_EQ(spy.posts.front().before.kesiIndex, "70");
    EXPECT_EQ(screen->weather()->kesiIndex, "72");
    EXPECT_EQ(calls, 2);   // the second reply carries the same index: no further notice
    // The label shows "轻度影响", which contains "轻度" and therefore falls in band 4.
    EXPECT_EQ(weather::bandForLevel(screen->evaluateLabel()->text())->order, 4);
}

// First a reply without values fills the screen with placeholders, then two unusable replies must
// leave that state as it is. The index goes from "N-A" to "N-A", so no change is posted and the
// completion count stays at one.
TEST_F(WeatherScreensTest, MissingValuesShowPlaceholdersAndFailureKeepsTheRecord) {
    loadCities();
    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("杭州")));
    // Both disease lists are sent, and sent empty; this is what folds the disease row to height 0
    // below.
    server().script(kDetail, detailReply(QJsonObject{{"cityName", "杭州"}, {"extremelyProneDisease", QJsonArray{}},
                                                     {"proneDisease", QJsonArray{}}}));
    WeatherModel na;
    na.cityName = QStringLiteral("杭州");
    na.kesiIndex = QStringLiteral("N-A");
    int completions = 0;
    WeatherViewController* screen = openWeather(na, &completions);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);   // "N-A" before the first reply
    ASSERT_TRUE(test::waitUntil([&] { return completions == 1; }));
    EXPECT_EQ(screen->tableView()->numberOfSections(), 4);   // after it, even with "N-A"
    EXPECT_EQ(screen->scoreLabel()->text(), "N-A");
    EXPECT_EQ(screen->rangeLabel()->text(), "城市排名:-");
    EXPECT_EQ(screen->evaluateLabel()->text(), "-");
    EXPECT_EQ(screen->weatherDiseaseCell()->height(), 0);    // both lists present and empty
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(3), 0);
    auto* detail = qobject_cast<WeatherSubTableViewCell*>(screen->tableView()->cellForRowAtIndexPath({1, 0}));
    ASSERT_NE(detail, nullptr);
    // Units are appended even to the placeholder, so a missing temperature reads "-℃". AQI is the
    // exception: without a value its text is empty, not "-".
    EXPECT_EQ(detail->tempLabel()->text(), "-℃");
    EXPECT_EQ(detail->pressureLabel()->text(), "-hPa");
    EXPECT_EQ(detail->humidityLabel()->text(), "-%");
    EXPECT_EQ(detail->weatherLabel()->text(), "-");
    EXPECT_EQ(detail->aqiLabel()->text(), "");

    // A failing reply and a reply that is not an object change nothing.
    const WeatherModel before = *screen->weather();
    // The first reply reports an error; the second reports success but carries a string where an
    // object is expected. Both must end in the same failure message.
    for (const sandbox::Reply& bad : {sandbox::Reply::fail("-2", "服务异常"), sandbox::Reply::ok(QJsonValue("junk"))}) {
        // Without clearing, the message from the first round would satisfy the wait of the second
        // before its reply came.
        KQUtils::clearHudHistory();
        server().script(kDetail, bad);
        screen->refreshHeader();
        ASSERT_TRUE(test::waitUntil([] { return KQUtils::hudHistory().contains(QStringLiteral("error:加载失败")); }));
        // The completion block runs only for a reply that was applied, so the count from the first
        // reply stays.
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(screen->weather()->rank, before.rank);
    }
}

// With no location and no chosen city the request is refused, yet the header with the city
// choice is there; choosing a city from it brings that city's index.
TEST_F(WeatherScreensTest, CityChoiceIsOfferedBeforeAnyIndexAndLeadsToTheChosenCity) {
    loadCities();
    // The fresh database and the switched-off location services leave nothing selected; the rest
    // of the test depends on it.
    ASSERT_FALSE(KQLocationManager::getSelectedCity().has_value());
    WeatherViewController* screen = openWeather(std::nullopt);
    platform::NavigationController* nav = screen->navigationController();
    // The failure message marks the end of the refused request, so the header is checked in its
    // settled state.
    ASSERT_TRUE(test::waitUntil([] { return KQUtils::hudHistory().contains(QStringLiteral("error:加载失败")); }));
    EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->headView());
    EXPECT_TRUE(screen->cityButton()->isVisible());
    EXPECT_EQ(screen->cityButton()->titleButton()->title(), "选择城市");
    EXPECT_EQ(screen->scoreLabel()->text(), "N-A");
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);

    test::tap(screen->cityButton()->titleButton());
    // The wait also proves the type of the top screen, which is why the plain static_cast after it
    // is enough.
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<KQWeatherCityListViewController*>(nav->topViewController()) != nullptr; }));
    auto* list = static_cast<KQWeatherCityListViewController*>(nav->topViewController());
    // Choosing a city stores it as the selection, posts the change and goes back; the weather
    // screen below then requests the index itself.
    list->selectCity(QStringLiteral("成都"));
    ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() == screen && screen->weather() && !screen->firstAppear(); }));
    // A first index counts as a change and brings a second request, so the texts are read only
    // once loading has ended.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->navigationBar()->isLoading(); }));
    EXPECT_EQ(screen->cityButton()->titleButton()->title(), "成都");
    EXPECT_EQ(screen->weather()->cityName, "成都");
    EXPECT_NE(screen->scoreLabel()->text(), "N-A");
    EXPECT_EQ(screen->scoreLabel()->text(), screen->weather()->kesiIndex);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 4);
}

// The rows are built on their own, without a screen or a database, and filled more than once to
// show that each fill replaces what the last one left.
TEST(WeatherRows, DiseaseTagsDetailTextsAndArticles) {
    WeatherDiseaseTableViewCell diseases;
    const auto d = [](const char* name, const char* id) {
        DiseaseDetailModel m;
        m.sick = QString::fromUtf8(name);
        m.sickId = QString::fromUtf8(id);
        return m;
    };
    // The second list holds the very prone diseases. "哮喘" is in both lists, so it is kept from the
    // second and dropped from the first, and the very prone ones go to the front.
    diseases.setEasyDiseaseArray({d("感冒", "1"), d("哮喘", "2"), d("支气管炎", "3")}, {d("哮喘", "2")});
    QStringList titles;
    QList<bool> filled;
    for (DiseaseButton* b : diseases.tags()) {
        titles << b->title();
        filled << b->isVeryEasy();
    }
    EXPECT_EQ(titles, (QStringList{"哮喘", "感冒", "支气管炎"}));   // the twin shows once, filled, first
    EXPECT_EQ(filled, (QList<bool>{true, false, false}));
    EXPECT_EQ(diseases.height(), 88);
    diseases.setEasyDiseaseArray({d("一个名字非常非常非常非常非常长的疾病名称", "9")}, {});
    ASSERT_EQ(diseases.tags().size(), 1);   // refilled, not stacked
    // The width of a tag is capped, so a long name can't push it beyond 114.
    EXPECT_LE(diseases.tags().first()->width(), 114);
    diseases.setEasyDiseaseArray({}, {});
    // With no disease in either list the row folds to nothing and hides its title, so the table
    // shows no empty band.
    EXPECT_EQ(diseases.height(), 0);
    EXPECT_TRUE(diseases.titleLabel()->isHidden());

    WeatherSubTableViewCell detail(QStringLiteral("WeatherSubTableViewCell0"));
    // All six values are strings, so swapping two of them still compiles. The third is the
    // temperature, the fifth the pressure and the sixth the humidity, and the checks below pin
    // those places.
    detail.fill("86", "良", "12", "多云", "1013", "45");
    EXPECT_EQ(detail.tempLabel()->text(), "12℃");
    EXPECT_EQ(detail.pressureLabel()->text(), "1013hPa");
    EXPECT_EQ(detail.humidityLabel()->text(), "45%");

    WeatherInformationTableViewCell articles;
    InformationModel a;
    a.title = QStringLiteral("文章");
    // The same article twice gives two tiles: unlike the disease tags, articles are not merged.
    articles.setInformationArray({a, a});
    EXPECT_EQ(articles.tiles().size(), 2);
    EXPECT_EQ(articles.height(), 147);
    articles.imageViewClicked(0);   // no page address: nothing happens
    // An empty list has to remove the old tiles as well as the height.
    articles.setInformationArray({});
    EXPECT_EQ(articles.height(), 0);
    EXPECT_TRUE(articles.tiles().isEmpty());
}

TEST(WeatherTrendRow, ColumnsFromTheListWithPlaceholders) {
    WeatherGraphViewTableViewCell row;
    // Before any list is set the row shows five columns, with "今天" in the second and placeholders
    // around it.
    EXPECT_EQ(row.weekArray(), (QStringList{"--", "今天", "--", "--", "--"}));
    EXPECT_EQ(row.dateArray(), QStringList(5, "-/-"));
    EXPECT_EQ(row.chartData().points, (QList<qint64>{40, 78, 60, 100, 80}));   // sample points until filled

    QList<TrendListModel> list;
    const auto entry = [](const char* date, const char* day, const char* index) {
        TrendListModel t;
        t.date = QString::fromUtf8(date);
        t.dayOfWeek = QString::fromUtf8(day);
        t.kesiIndex = QString::fromUtf8(index);
        return t;
    };
    // Date, day and index fall back separately. "2026-12-1" lacks a two-digit day and gives "-/-",
    // and its index "abc" becomes 0. "2026-13-40" is no real date, yet its day "周日" and index 66
    // are kept. The empty entry still takes up a column, so later entries do not move left.
    list << entry("2026-12-16", "昨天", "70") << entry("2026-12-17", "今天", "85") << entry("2026-12-1", "周五", "abc")
         << entry("", "", "0") << entry("2026-13-40", "周日", "66") << entry("2026-12-20", "周一", "90")
         << entry("2026-12-21", "周二", "91");
    row.setTrendList(list);
    EXPECT_EQ(row.weekArray(), (QStringList{"昨天", "今天", "周五", "--", "周日", "周一", "周二"}));
    EXPECT_EQ(row.dateArray(), (QStringList{"12/16", "12/17", "-/-", "-/-", "-/-", "12/20", "12/21"}));
    EXPECT_EQ(row.dataPoints(), (QList<qint64>{70, 85, 0, 0, 66, 90, 91}));
    // The x values are column numbers written as text, counted from 0, so each point stays above
    // its own day.
    EXPECT_EQ(row.chartData().xValues, (QStringList{"0", "1", "2", "3", "4", "5", "6"}));
    ASSERT_EQ(row.dayLabels().size(), 7);
    const double w = row.graphDateView()->width() / 7.0;
    // The columns share the width equally, so the fourth label starts at three sevenths of it; the
    // tolerance of 1 allows for rounding to whole pixels.
    EXPECT_NEAR(row.dayLabels().at(3)->x(), 3 * w, 1.0);
    // Only column 1, the one labelled "今天", has the highlight colour.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(row.dayLabels().at(i)->textColor() == QColor(0x26, 0xB1, 0x7D), i == 1) << i;

    // The chart's data is reachable only through the concrete chart class, so the cast is checked
    // before use.
    auto* chart = dynamic_cast<platform::ChartView*>(row.graphChartView());
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->chart().dataSets.size(), 1);
    EXPECT_EQ(chart->chart().dataSets.first().label, "呼吸指数");
    ASSERT_EQ(chart->chart().dataSets.first().entries.size(), 7);
    EXPECT_EQ(chart->chart().dataSets.first().entries.at(4).y, 66);
    EXPECT_EQ(chart->chart().leftAxis.minimum, 0);   // an index of 0 sits on the lower edge

    // An emptied row goes back to the five placeholder columns, but not to the sample points of a
    // new row: its point list stays empty.
    row.setTrendList({});
    EXPECT_TRUE(chart->chart().hasData);               // no line, but no "no data" text either
    EXPECT_TRUE(chart->chart().dataSets.first().entries.isEmpty());
    EXPECT_EQ(row.weekArray(), (QStringList{"--", "今天", "--", "--", "--"}));
    EXPECT_TRUE(row.chartData().points.isEmpty());
    EXPECT_EQ(row.dayLabels().size(), 5);
}

TEST_F(WeatherScreensTest, HelpOverlayClosesOnATap) {
    loadCities();
    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("杭州")));
    WeatherViewController* screen = openWeather(std::nullopt);
    screen->helpButtonAction();
    WeatherHelpViewController* help = WeatherHelpViewController::current();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->tableView()->numberOfRowsInSection(0), 6);
    EXPECT_GT(help->explanationLabel()->height(), 20);   // wraps over lines
    // A QPointer turns null when its object is destroyed, so the wait below proves that the
    // overlay is deleted and not merely hidden.
    QPointer<WeatherHelpViewController> alive(help);
    help->didSelectRow(*help->tableView(), {0, 2});
    ASSERT_TRUE(test::waitUntil([&] { return alive.isNull(); }));
}

// ---- city choice ----

class WeatherCityListTest : public WeatherScreensTest {
protected:
    // The city list must be loaded before this is called, otherwise selecting "上海" finds no such
    // city. The weather screen is put underneath so that a choice has a screen to return to and
    // one that reacts to the change.
    KQWeatherCityListViewController* openList() {
        KQLocationManager::setSelectedCity(QStringLiteral("上海"));
        auto* root = new WeatherViewController();
        test::openInNavigation(root);
        auto* list = new KQWeatherCityListViewController();
        root->navigationController()->pushViewController(list, false);
        test::waitUntil([&] { return list->isVisible(); });
        return list;
    }
};

TEST_F(WeatherCityListTest, SectionsAndSearch) {
    loadCities();
    KQWeatherCityListViewController* list = openList();
    // Two fixed sections come first, then the letters in order; the letters are compared with a
    // sorted copy of themselves.
    const QStringList keys = list->indexList();
    ASSERT_GE(keys.size(), 3);
    EXPECT_EQ(keys.mid(0, 2), (QStringList{"定位", "热门"}));
    QStringList letters = keys.mid(2);
    QStringList sorted = letters;
    sorted.sort();
    EXPECT_EQ(letters, sorted);
    // Location services are off and no city has been located, so the section offers the retry text
    // instead of a city.
    EXPECT_EQ(list->rowsOfSection("定位").first().name, QString::fromUtf8(KQWeatherCityListViewController::kRetryName));
    EXPECT_EQ(list->rowsOfSection("热门").size(), 10);
    for (const KQWeatherCityModel& c : list->rowsOfSection("H")) EXPECT_NE(c.name, "杭州");   // hot cities only under "热门"

    // A count of -1 means the number of hits is not checked, only the first one; a null first name
    // means no hit is expected.
    struct Case { const char* text; const char* expectFirst; int count; };
    const Case cases[] = {
        {" hz ", "杭州", -1},       // trimmed, short pinyin, a hot city found
        {"HANG", "杭州", 1},        // full pinyin, any case
        {"杭", "杭州", 1},          // Chinese name prefix
        {"%", nullptr, 0},          // wildcards match themselves only
        {"_a", nullptr, 0},
        {"zzz", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto found = KQWeatherCityListViewController::searchCities(QString::fromUtf8(c.text));
        if (c.count >= 0) {
            EXPECT_EQ(found.size(), c.count) << c.text;
        }
        if (c.expectFirst) {
            ASSERT_FALSE(found.isEmpty()) << c.text;
            EXPECT_EQ(found.first().name, QString::fromUtf8(c.expectFirst)) << c.text;
        }
    }

    test::typeText(list->searchBar(), QStringLiteral("sz"));
    // Searching begins with the search button, so the table keeps its sections while the user
    // types.
    EXPECT_FALSE(list->isSearching());   // typing alone does not search
    list->searchBarSearchButtonClicked();
    EXPECT_TRUE(list->isSearching());
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    // "深圳" is a hot city and "苏州" is not, so the search has to cover both kinds.
    EXPECT_EQ(list->searchCityList().size(), 2);   // 苏州, 深圳
    // Text of spaces alone trims to nothing and ends the search at once, without the button, and
    // all sections come back.
    list->searchBar()->setText(QStringLiteral("  "));
    EXPECT_FALSE(list->isSearching());
    EXPECT_EQ(list->tableView()->numberOfSections(), keys.size());
}

TEST_F(WeatherCityListTest, ChoosingACityStoresItPostsOnceAndReturns) {
    loadCities();
    KQWeatherCityListViewController* list = openList();
    platform::NavigationController* nav = list->navigationController();
    // The spy is created after the screens are open, so posts made while they open are not
    // counted.
    CityChangeSpy spy;
    const int hot = int(list->indexList().indexOf("热门"));
    // The row is found by name, so the test does not depend on the order of the hot cities.
    int row = -1;
    const auto hotRows = list->rowsOfSection("热门");
    for (int i = 0; i < hotRows.size(); ++i)
        if (hotRows[i].name == QStringLiteral("成都")) row = i;
    ASSERT_GE(row, 0);
    list->didSelectRow(*list->tableView(), {hot, row});
    // One screen left means the list has gone and the weather screen is on top again.
    ASSERT_TRUE(test::waitUntil([&] { return nav->viewControllers().size() == 1; }));
    // A second post, if there were one, gets its chance to arrive before the count is taken.
    test::processEvents();
    EXPECT_EQ(KQLocationManager::getSelectedCity()->name, "成都");
    // The weather screen below heard it as well, and asks for the new city.
    ASSERT_GE(spy.posts.size(), 1u);
    EXPECT_EQ(spy.posts.size(), 1u);
    auto* weatherScreen = qobject_cast<WeatherViewController*>(nav->viewControllers().first());
    ASSERT_NE(weatherScreen, nullptr);
    EXPECT_EQ(weatherScreen->cityButton()->titleButton()->title(), "成都");
    // The last request is the one to look at, since earlier ones may still name "上海".
    ASSERT_TRUE(test::waitUntil([&] {
        const auto r = server().received(kDetail);
        return !r.empty() && r.back().query.queryItemValue("cityName", QUrl::FullyDecoded) == "成都";
    }));
}

// The retry row: with location services off a tap shows nothing (no run reports back); denied
// access brings the "去开启" alert; a good retry names the city in the tapped cell only, so the
// next tap locates again.
TEST_F(WeatherCityListTest, RetryRowLocatesAgainAtEveryTap) {
    loadCities();
    KQWeatherCityListViewController* list = openList();
    platform::NavigationController* nav = list->navigationController();
    const int located = int(list->indexList().indexOf("定位"));
    list->didSelectRow(*list->tableView(), {located, 0});
    // Nothing will happen that could be waited for, so the loop just runs for a fixed time.
    runEventLoop(50);
    EXPECT_FALSE(test::currentAlertTexts().shown);
    // With services off the completion is never called, so a spinner shown here would have nothing
    // to take it down.
    EXPECT_NE(test::hudText(), "定位中...");

    // This lifts the services-off setting of the fixture; without it the run would end before the
    // denied access is looked at.
    platform::LocationManager::setSimulatedServicesEnabled(std::nullopt);
    platform::LocationManager::setSimulatedAuthorization(platform::LocationAuthorization::Denied);
    list->didSelectRow(*list->tableView(), {located, 0});
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "定位服务未开启，请到“设置”中开启");
    EXPECT_NE(test::hudText(), "定位中...");
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    // locateAt resets the services and the position but not the authorization, so the denial has
    // to be lifted here.
    platform::LocationManager::setSimulatedAuthorization(std::nullopt);

    locateAt(kHangzhouLat, kHangzhouLon);
    list->didSelectRow(*list->tableView(), {located, 0});
    // The cell is fetched again at each check, because the table may have none yet or may have
    // replaced it.
    ASSERT_TRUE(test::waitUntil([&] {
        platform::TableViewCell* cell = list->tableView()->cellForRowAtIndexPath({located, 0});
        return cell && cell->textLabel()->text() == QStringLiteral("杭州");
    }));
    EXPECT_NE(test::hudText(), "定位中...");
    EXPECT_EQ(list->rowsOfSection("定位").first().name, QStringLiteral("定位失败(点击重试)"));
    // The count is taken after the successful run, so only a new run can raise it.
    const int startsBefore = platform::LocationManager::startCount();
    list->didSelectRow(*list->tableView(), {located, 0});   // the placeholder still: located again, nothing chosen
    ASSERT_TRUE(test::waitUntil([&] { return platform::LocationManager::startCount() > startsBefore; }));
    runEventLoop(50);
    // Choosing a city would have closed the list; it is still on top, so the tap chose nothing.
    EXPECT_EQ(nav->topViewController(), list);
}

// A position source that is there but never answers (no positioning service running): the retry
// ends after a while, the spinner goes and the row offers the retry again.
TEST_F(WeatherCityListTest, RetryWithASilentSourceEndsWithTheFailureRow) {
    loadCities();
    KQWeatherCityListViewController* list = openList();
    platform::LocationManager::setSimulatedServicesEnabled(std::nullopt);
    // The run starts but gets neither a position nor an error, so only the first-fix timeout can
    // end it. It is shortened below to keep the wait brief.
    platform::LocationManager::setSimulatedSilentSource(true);
    platform::LocationManager::setFirstFixTimeoutForTests(200);
    const int located = int(list->indexList().indexOf("定位"));
    list->didSelectRow(*list->tableView(), {located, 0});
    // Unlike the services-off case a run has started here, so the spinner appears at once.
    EXPECT_EQ(test::hudText(), "定位中...");
    ASSERT_TRUE(test::waitUntil([] { return test::hudText() != "定位中..."; }));
    // Running out of time is not treated as denied access, so the alert that leads to the settings
    // must stay away.
    EXPECT_FALSE(test::currentAlertTexts().shown) << test::currentAlertTexts().title.toStdString();
    EXPECT_EQ(list->rowsOfSection("定位").first().name, QStringLiteral("定位失败(点击重试)"));
    platform::TableViewCell* cell = list->tableView()->cellForRowAtIndexPath({located, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("定位失败(点击重试)"));
}

} // namespace

namespace {

// Host and port must both equal those of the configured server. The same host on the next port is
// refused, and so is a longer host name that merely begins with the right one, so comparing
// prefixes would not be enough. Other schemes and an empty address are refused as well.
TEST_F(WeatherScreensTest, ArticlePagesGetTheScriptBridgeOnlyOnThePlatformHost) {
    // SetUp pointed the session at the sandbox, so its address is the accepted one; the cases are
    // built from it rather than from fixed values.
    const QUrl main(server().baseUrl());
    const QString own = QStringLiteral("http://%1:%2/ks-api/h5/article.html?id=1").arg(main.host()).arg(main.port());
    const struct { QString url; bool bridge; } cases[] = {
        {own, true},
        {QStringLiteral("http://%1:%2/x").arg(main.host()).arg(main.port() + 1), false},   // another port
        {QStringLiteral("http://evil.example/ks-api/h5/article.html"), false},
        {QStringLiteral("http://%1.evil.example:%2/x").arg(main.host()).arg(main.port()), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QString(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(weather::allowsScriptBridge(c.url), c.bridge) << c.url.toStdString();
}

TEST_F(WeatherScreensTest, DiseaseTagOpensTheEntryOfItsId) {
    loadCities();
    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("杭州")));
    // One disease carries an id and the other does not, so a single reply covers both kinds of
    // tag.
    server().script(kDetail, sandbox::Reply::ok(QJsonObject{
        {"cityName", "杭州"}, {"kesiIndex", 50}, {"kesiLevel", "重度影响"},
        {"proneDisease", QJsonArray{QJsonObject{{"sick", "感冒"}, {"sickId", "1005"}}, QJsonObject{{"sick", "无编号"}}}}}));
    int completions = 0;
    WeatherViewController* screen = openWeather(std::nullopt, &completions);
    // The index goes from none to 50, which triggers a second request, so more than one completion
    // may have been counted by now.
    ASSERT_TRUE(test::waitUntil([&] { return completions >= 1; }));
    platform::NavigationController* nav = screen->navigationController();
    const auto tags = screen->weatherDiseaseCell()->tags();
    // A disease without an id still gets its tag; only the tap has no effect.
    ASSERT_EQ(tags.size(), 2);
    tags.at(1)->diseaseAction();   // no id: nothing opens
    EXPECT_EQ(nav->viewControllers().size(), 1);
    tags.at(0)->diseaseAction();
    ASSERT_TRUE(test::waitUntil([&] { return nav->viewControllers().size() == 2; }));
    auto* entry = qobject_cast<DiseasesDetailViewController*>(nav->viewControllers().last());
    ASSERT_NE(entry, nullptr);
    // Id and title come from the tapped tag and are there at once, while name and text arrive with
    // the entry's own reply and have to be waited for.
    EXPECT_EQ(entry->sickId(), "1005");
    EXPECT_EQ(entry->title(), "感冒");
    ASSERT_TRUE(test::waitUntil([&] { return entry->nameLabel() && entry->nameLabel()->text() == QStringLiteral("感冒"); }));
    EXPECT_FALSE(entry->textLabel()->text().isEmpty());
}

// One header is filled again and again, so each step shows what a new record changes and what it
// leaves alone.
TEST(WeatherHeaderViewTest, BadgeKeepsItsColourWithoutABandAndTagsFollowTheList) {
    WeatherHeaderView header(QRectF(0, 0, 375, 140));
    WeatherModel w;
    w.kesiIndex = QStringLiteral("65");
    w.cityName = QStringLiteral("杭州");
    w.kesiLevel = QStringLiteral("中度影响");
    header.setWeather(w);
    EXPECT_EQ(header.evaluateLabel()->text(), "呼吸指数: 中度影响");
    // "中度影响" contains "中度", so the badge takes the colour of band 3. It is kept here for
    // comparison with the next record.
    const QColor moderate = platform::View::backgroundColor(header.evaluateLabel());
    EXPECT_EQ(moderate, QColor(0xE6, 0x19, 0x18));
    // "-" belongs to no band, so the text changes but the colour set before must not be touched.
    w.kesiLevel = QStringLiteral("-");
    header.setWeather(w);
    EXPECT_EQ(platform::View::backgroundColor(header.evaluateLabel()), moderate);

    // Both views are children of the header, so Qt deletes them together with it.
    auto* tagList = new QWidget(&header);
    platform::View::setFrame(tagList, QRectF(200, 60, 160, 23));
    auto* diseaseLabel = new platform::Label(QStringLiteral("易患:"), &header);
    header.setTagListView(tagList);
    header.setDiseaseLabel(diseaseLabel);
    // Only direct children count, so labels nested deeper would not be mistaken for tags.
    const auto tagTexts = [&] {
        QStringList out;
        for (auto* l : tagList->findChildren<platform::Label*>(QString(), Qt::FindDirectChildrenOnly)) out << l->text();
        return out;
    };
    // Two diseases show as the first name and "...". The order of the cases matters: the empty
    // list comes last and must clear the tags left by the one before.
    for (const auto& [list, expected] : std::vector<std::pair<QJsonArray, QStringList>>{
             {QJsonArray{QJsonObject{{"sick", "哮喘"}}}, {"哮喘"}},
             {QJsonArray{QJsonObject{{"sick", "哮喘"}}, QJsonObject{{"sick", "感冒"}}}, {"哮喘", "..."}},
             {QJsonArray{}, {}}}) {
        w.proneDisease = list;
        header.setWeather(w);
        // The tags are built from the current record, so this has to follow setWeather.
        header.setTagListViews();
        // Pending events are processed before the labels are counted, so removals left to the
        // event loop can take effect.
        test::processEvents();
        EXPECT_EQ(tagTexts(), expected);
    }
}

} // namespace
