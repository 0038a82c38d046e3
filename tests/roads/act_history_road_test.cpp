// The control test's history as a patient meets it: he takes the test on its page twice, on two
// days, and the history lists exactly those two tests, newest first, with the day, score and
// verdict of each, and nothing else.
#include "RoadFixture.h"

#include "ui/web/CommonWebViewController.h"
#include "plan/ACTHistoryViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/WebView.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUrl>

namespace {

const QString kActTestPost = QStringLiteral("POST /ks-api/disease_self_test/user");

class ActHistoryRoad : public RoadTest {
protected:
    // Answers every question of the control test page on screen with `answer` (1 to 5) and sends
    // it. Where the web engine cannot run, the page's own bridge call is handed to the screen. A
    // page that a link opened asks before it stores: the user confirms.
    void answerTheShownTest(int answer, bool openedByLink = false) {
        auto* page = qobject_cast<CommonWebViewController*>(topScreen());
        ASSERT_NE(page, nullptr) << qPrintable(topClass());
        const size_t before = server().received(kActTestPost).size();
        if (test::waitUntil([&] { return page->title() == QStringLiteral("哮喘控制测试"); }, 20000)) {
            runScript(page->webView(), QStringLiteral("document.querySelectorAll('input[value=\"%1\"]').forEach(function (i) { i.click(); });"
                                                      "document.getElementById('submit').click(); true").arg(answer));
        } else {
            QJsonArray answers;
            for (int i = 1; i <= 5; ++i) answers.append(QJsonObject{{QStringLiteral("questionId"), QStringLiteral("act%1").arg(i)},
                                                                    {QStringLiteral("answer"), answer}});
            page->webView()->deliverBridgeMessage(QUrl(page->loadedAddress()), QStringLiteral("selfTestResult"),
                                                  QJsonObject{{QStringLiteral("selfExamInfoId"), QStringLiteral("1")},
                                                              {QStringLiteral("examMark"), QString::number(answer * 5)},
                                                              {QStringLiteral("questionList"), answers}});
        }
        if (openedByLink) {
            ASSERT_TRUE(tapAlertButton(QStringLiteral("确认保存"))) << qPrintable(test::currentAlertTexts().title);
        }
        ASSERT_TRUE(test::waitUntil([&] { return server().received(kActTestPost).size() == before + 1; }, 20000));
        const QJsonObject sent = QJsonDocument::fromJson(server().received(kActTestPost).back().body).object();
        EXPECT_EQ(sent.value(QStringLiteral("examMark")).toString(), QString::number(answer * 5));
    }
    static QString day(const QDateTime& t) {
        return t.toTimeZone(platform::Clock::timeZone()).date().toString(QStringLiteral("yyyy年MM月dd日"));
    }
};

TEST_F(ActHistoryRoad, TheHistoryListsTheUsersOwnTestsNewestFirstWithTheirScoresAndVerdicts) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    startSignedInAsDemo();
    // The first test: from the home's basic assessment prompt, every answer the fourth (20).
    ASSERT_TRUE(waitForText(QStringLiteral("症状记录")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("症状记录")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("做基础评估"))) << qPrintable(test::currentAlertTexts().title) << " | "
                                                            << qPrintable(test::currentAlertTexts().buttons.join(',')) << " | " << qPrintable(topClass());
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController"))) << qPrintable(topClass());
    answerTheShownTest(4);
    const QDateTime first = server().now();
    backToRoot();

    // The next day, again on the test's page as a link of the app opens it: every answer the
    // second (10).
    advanceClock(24 * 3600);
    const QDateTime second = server().now();
    const QString page = server().baseUrl() + QStringLiteral("/pages/home/act.html");
    ASSERT_TRUE(AppDelegate::sharedInstance().openURL(QStringLiteral("ksqxnimb://open?scene=webview&url=")
                                                      + QString::fromLatin1(QUrl::toPercentEncoding(page))));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController"))) << qPrintable(topClass());
    answerTheShownTest(2, /*openedByLink=*/true);
    backToRoot();

    // The history, as its link opens it.
    ASSERT_TRUE(AppDelegate::sharedInstance().openURL(QStringLiteral("ksqxnimb://open?scene=selfTest&action=ACTHistory")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ACTHistoryViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("历史ACT评测")));
    auto* history = qobject_cast<ACTHistoryViewController*>(topScreen());
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(waitForText(QStringLiteral("ACT评测结果：得分10  未控制")));
    ASSERT_TRUE(waitForText(QStringLiteral("ACT评测结果：得分20  良好控制")));
    settle(100);
    ASSERT_EQ(history->numberOfSections(*history->tableView()), 2) << "only the two tests taken";
    const struct { const char* result; QDateTime at; const char* day; } rows[] = {
        {"ACT评测结果：得分10  未控制", second, "2026年12月18日"}, {"ACT评测结果：得分20  良好控制", first, "2026年12月17日"}};
    for (int i = 0; i < 2; ++i) {
        auto* cell = qobject_cast<ACTHistoryCell*>(history->tableView()->cellForRowAtIndexPath({i, 0}));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->actLevelLabel()->text(), QString::fromUtf8(rows[i].result)) << i;
        EXPECT_EQ(cell->dateLabel()->text(), QString::fromUtf8(rows[i].day)) << i;
        EXPECT_EQ(cell->dateLabel()->text(), day(rows[i].at)) << i;
        EXPECT_EQ(cell->statusLabel()->text(), QStringLiteral("完成")) << i;
    }
}

} // namespace
