#include "RoadFixture.h"

#include "platform/services/Location.h"
#include "platform/ui/views/TableView.h"
#include "weather/KQLocationManager.h"

#include <QApplication>

namespace {

class WeatherFileRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        // A machine without a position source: nothing locates the device.
        platform::LocationManager::resetSimulation();
        platform::LocationManager::setSimulatedServicesEnabled(false);
        KQLocationManager::sharedInstance().resetForTests();
    }
    void TearDown() override {
        RoadTest::TearDown();
        KQLocationManager::sharedInstance().resetForTests();
        platform::LocationManager::resetSimulation();
    }

    // Taps whatever a finger would hit in the middle of the widget that shows the text (a clear
    // button laid over a picture, a chip's own button).
    static bool tapOver(const QString& text) {
        if (!waitForText(text)) return false;
        return tapOverWidget(shown(text));
    }
    static bool tapOverWidget(QWidget* w) {
        if (!w) return false;
        QWidget* root = platform::Window::keyWindow()->widget();
        const QPoint at = w->mapTo(root, w->rect().center());
        QWidget* hit = root->childAt(at);
        if (!hit) hit = w;
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(root, at));
        settle();
        return true;
    }
    // Swipes the list of the screen up until its last row is in view.
    static void scrollToEnd(const QString& tableName) {
        auto* table = topScreen()->view()->findChild<platform::TableView*>(tableName);
        if (!table) return;
        const int last = table->numberOfSections() - 1;
        table->scrollToRow({last, table->numberOfRowsInSection(last) - 1}, platform::TableViewScrollPosition::Bottom, false);
        settle();
    }
    // Taps through the coach marks the home shows on a first start.
    static void passCoachMarks() {
        settle(100);
        for (int i = 0; i < 8 && shown(QStringLiteral("点击继续")); ++i) {
            tapOver(QStringLiteral("点击继续"));
            settle(100);
        }
    }
    // The value a table row shows beside its title.
    static QString valueBeside(const QString& title) {
        QWidget* root = platform::Window::keyWindow()->widget();
        for (platform::TableViewCell* cell : root->findChildren<platform::TableViewCell*>()) {
            if (!cell->isVisible() || !cell->textLabel() || cell->textLabel()->text() != title) continue;
            return cell->detailTextLabel() ? cell->detailTextLabel()->text() : QString();
        }
        return QStringLiteral("<no row>");
    }
    // Ends the program and starts it again on the same device (the location service starts anew).
    void restartApp() {
        closeApp();
        KQLocationManager::sharedInstance().resetForTests();
        test::showPhoneWindow();
        startApp();
        passCoachMarks();
    }
};

// No position source and no city chosen by the user: the home shows the server's default city
// (北京), the weather screen offers the city choice; the chosen city's weather and breathing index
// show, and the choice is there after a restart.
TEST_F(WeatherFileRoad, CityChosenWithoutLocationShowsItsWeatherAndSurvivesARestart) {
    startSignedInAsDemo();
    passCoachMarks();
    ASSERT_TRUE(test::waitUntil([] { return KQLocationManager::getSelectedCity().has_value(); }));
    EXPECT_EQ(KQLocationManager::getSelectedCity()->name, QStringLiteral("北京"));
    ASSERT_TRUE(tapOver(QStringLiteral("home_weather_bg")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("WeatherViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("北京")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("KQWeatherCityListViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("成都")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("WeatherViewController")));
    ASSERT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("成都")) && showsTextContaining(QStringLiteral("城市排名:")); }));

    // The index shown is the one the server gives for that city.
    const auto replies = server().received(QStringLiteral("GET /ks-api/weather/detail"));
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back().query.queryItemValue(QStringLiteral("cityName"), QUrl::FullyDecoded), QStringLiteral("成都"));
    auto* score = platform::Window::keyWindow()->widget()->findChild<QWidget*>(QStringLiteral("scoreLabel"));
    ASSERT_NE(score, nullptr);
    const QString index = test::widgetText(score);
    EXPECT_NE(index, QStringLiteral("N-A"));
    bool numeric = false;
    index.toInt(&numeric);
    EXPECT_TRUE(numeric) << index.toStdString();

    restartApp();
    ASSERT_TRUE(KQLocationManager::getSelectedCity().has_value());
    EXPECT_EQ(KQLocationManager::getSelectedCity()->name, QStringLiteral("成都"));
    ASSERT_TRUE(tapOver(QStringLiteral("home_weather_bg")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("WeatherViewController")));
    EXPECT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("成都")) && showsTextContaining(QStringLiteral("城市排名:")); }));
}

// The basic health file: each section's edit button opens its editor, a changed value is saved
// on the server and shown when the file comes back.
TEST_F(WeatherFileRoad, EachSectionOfTheBasicFileIsEditedSavedAndShown) {
    const DemoUser u = demoUser();
    server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("actTest"), true}});
    startSignedInAsDemo();
    passCoachMarks();
    ASSERT_TRUE(tapOver(QStringLiteral("哮喘报表")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("HealthPlanDatasViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("基本病史")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BasicHealthDataViewController")));
    // The asthma history the file holds.
    ASSERT_TRUE(test::waitUntil([] { return valueBeside(QStringLiteral("初次发作时间")) == QStringLiteral("2012-04-08"); }));
    EXPECT_EQ(valueBeside(QStringLiteral("近一年发作次数")), QStringLiteral("3"));
    EXPECT_EQ(valueBeside(QStringLiteral("症状较多的季节")), QStringLiteral("春季"));

    // Asthma history.
    ASSERT_TRUE(tapOver(QStringLiteral("edit:哮喘史")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AthsmaHistoryViewController")));
    ASSERT_TRUE(test::waitUntil([] { return field(QStringLiteral("请输入次数/年")) && field(QStringLiteral("请输入次数/年"))->text() == "3"; }));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入次数/年"), QStringLiteral("5")));
    ASSERT_TRUE(tapText(QStringLiteral("保存")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BasicHealthDataViewController")));
    EXPECT_TRUE(test::waitUntil([] { return valueBeside(QStringLiteral("近一年发作次数")) == QStringLiteral("5"); }));
    EXPECT_EQ(storedFile(u.userId).value(QStringLiteral("lastYearInsultusCount")).toInteger(), 5);

    // Smoking history.
    EXPECT_EQ(valueBeside(QStringLiteral("吸烟年数")), QStringLiteral("无"));
    ASSERT_TRUE(tapOver(QStringLiteral("edit:吸烟史")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AsthmaSmokeHistoryViewController")));
    ASSERT_TRUE(tapOver(QStringLiteral("switch10")));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入年数"), QStringLiteral("6")));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入支数"), QStringLiteral("10")));
    ASSERT_TRUE(tapText(QStringLiteral("保存")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BasicHealthDataViewController")));
    EXPECT_TRUE(test::waitUntil([] { return valueBeside(QStringLiteral("吸烟年数")) == QStringLiteral("6"); }));
    EXPECT_EQ(valueBeside(QStringLiteral("每日吸烟数")), QStringLiteral("10"));
    EXPECT_EQ(valueBeside(QStringLiteral("戒烟年数")), QStringLiteral("无"));
    EXPECT_TRUE(storedFile(u.userId).value(QStringLiteral("hasSmokingHistory")).toBool());

    // Allergies: the first listed trigger is turned on.
    ASSERT_TRUE(tapOver(QStringLiteral("edit:过敏史")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AsthmaAllergiesViewController")));
    QString chipName;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* w : topScreen()->view()->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("chip:")) && w->objectName() != QStringLiteral("chip:其他") && w->isVisible()) {
                chipName = w->objectName();
                return true;
            }
        return false;
    }));
    ASSERT_TRUE(tapOver(chipName));
    ASSERT_TRUE(tapText(QStringLiteral("保存")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BasicHealthDataViewController")));
    const QString trigger = chipName.mid(5);
    EXPECT_TRUE(waitForText(trigger));
    const QJsonArray stored = server().db().user(u.userId).value_or(QJsonObject()).value(QStringLiteral("triggerList")).toArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).toObject().value(QStringLiteral("name")).toString(), trigger);

    // Trigger type: the stored allergy type, changed to the virus type by the answers.
    scrollToEnd(QStringLiteral("basicHealthTable"));
    EXPECT_TRUE(waitForText(QStringLiteral("过敏源诱发型哮喘")));
    ASSERT_TRUE(tapOver(QStringLiteral("edit:诱发类型")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AsthmaSeizureTypeViewController")));
    settle(100);
    const bool answers[] = {true, true, false, false};
    for (int q = 0; q < 4; ++q) {
        QWidget* question = topScreen()->view()->findChild<QWidget*>(QStringLiteral("question%1").arg(q));
        ASSERT_NE(question, nullptr);
        QWidget* chip = nullptr;
        for (QWidget* w : question->findChildren<QWidget*>())
            if (test::widgetText(w) == (answers[q] ? QStringLiteral("是") : QStringLiteral("否")) && w->isVisible()) chip = w;
        ASSERT_NE(chip, nullptr) << q;
        ASSERT_TRUE(tapOverWidget(chip));
    }
    ASSERT_TRUE(tapText(QStringLiteral("保存")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BasicHealthDataViewController")));
    scrollToEnd(QStringLiteral("basicHealthTable"));
    EXPECT_TRUE(waitForText(QStringLiteral("病毒诱发型哮喘")));
    EXPECT_EQ(storedFile(u.userId).value(QStringLiteral("asthmaType")).toString(), QStringLiteral("1"));
}

} // namespace
