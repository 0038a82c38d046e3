#include "RoadFixture.h"

#include "pef/AddPEFView.h"
#include "platform/foundation/ScreenRegistry.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/account_common.h"
#include "platform/ui/views/Label.h"
#include "ui/coach/KQCoachHelper.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/buttons/KQBarButtons.h"

#include <algorithm>

namespace {

class PefRoad : public RoadTest {
protected:
    // A first start: the guide stays up, with its buttons to register and to log in.
    void startAtTheGuide() {
        AppDelegate& app = AppDelegate::sharedInstance();
        app.applicationDidFinishLaunchingWithOptions({});
        app.applicationDidBecomeActive();
        for (LaunchAdView* a : platform::Window::shared()->widget()->findChildren<LaunchAdView*>()) a->hide();
        ASSERT_TRUE(test::waitUntil([] {
            for (GuidanceView* g : platform::Window::shared()->widget()->findChildren<GuidanceView*>())
                if (g->isVisible()) return true;
            return false;
        }));
        settle();
    }
    // Taps through the coach marks that cover the screen, one tap per mark.
    static void tapThroughCoachMarks() {
        for (int i = 0; i < 20; ++i) {
            VTCoachMarksView* marks = nullptr;
            for (VTCoachMarksView* c : platform::Window::keyWindow()->widget()->findChildren<VTCoachMarksView*>())
                if (c->isVisible()) marks = c;
            if (!marks) return;
            QTest::mouseClick(marks, Qt::LeftButton, Qt::NoModifier, marks->rect().center());
            settle();
        }
    }
    // Closes a custom alert box the way a user does: a tap on its dimmed background.
    static void closeCustomAlerts() {
        for (KQCustomAlertView* a : platform::Window::keyWindow()->widget()->findChildren<KQCustomAlertView*>())
            if (a->isVisible() && a->backgroundButton())
                QTest::mouseClick(a->backgroundButton(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        test::waitUntil([] { return !showsTextContaining(QStringLiteral("什么是PEF?")); });
        settle();
    }
    std::vector<qint64> storedReadings(const QString& userId) {
        std::vector<qint64> out;
        for (const QJsonObject& r : server().db().listRecords(userId, sandbox::kind::pef, 0, -1, false))
            out.push_back(r.value(QStringLiteral("estimatePEF")).toInteger());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A new user registers, sets PEF up on the set-up screen, records one reading typed into the number
// box and one set by dragging the ruler, and finds both, with their exact values, on today's page, in
// the history and on the server.
TEST_F(PefRoad, NewUserSetsUpPefAndRecordsATypedAndADraggedReading) {
    startAtTheGuide();
    const QString mobile = QStringLiteral("13911112222");

    // Registration: number, SMS code (as the sandbox keeps it), password, personal details.
    ASSERT_TRUE(tapText(QStringLiteral("注册")));
    ASSERT_TRUE(expectScreen(QStringLiteral("RegiestViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入手机号"), mobile));
    ASSERT_TRUE(tapText(QStringLiteral("获取验证码")));
    QString code;
    ASSERT_TRUE(test::waitUntil([&] { return !(code = sandbox::account::lastCode(server().db(), mobile)).isEmpty(); }));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入验证码"), code));
    ASSERT_TRUE(tapText(QStringLiteral("下一步")));
    ASSERT_TRUE(expectScreen(QStringLiteral("SetupPasswordViewController")));
    {
        // The two captions do not touch (the prompt is the payment password's; its place is kept):
        // the lines of text stand apart.
        auto* prompt = topScreen()->view()->findChild<QLabel*>(QStringLiteral("promptLabel"));
        auto* setup = topScreen()->view()->findChild<QLabel*>(QStringLiteral("setupLabel"));
        ASSERT_TRUE(prompt && setup);
        EXPECT_EQ(setup->text(), QStringLiteral("请设置您的登录密码"));
        const auto inkTop = [](QLabel* l) { return l->y() + (l->height() - l->fontMetrics().height()) / 2; };
        const int promptBottom = inkTop(prompt) + prompt->fontMetrics().height();
        EXPECT_GE(inkTop(setup) - promptBottom, 10) << "prompt ends at " << promptBottom << ", caption starts at " << inkTop(setup);
    }
    ASSERT_TRUE(typeInto(QStringLiteral("请输入密码"), QStringLiteral("pefroad123")));
    ASSERT_TRUE(typeInto(QStringLiteral("请再次输入密码"), QStringLiteral("pefroad123")));
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    ASSERT_TRUE(expectScreen(QStringLiteral("CompleteInfoViewController")));
    const QString userId = server().db().userIdForMobile(mobile);
    ASSERT_FALSE(userId.isEmpty());
    // The home screen asks for the asthma assessment before its PEF item opens: this user took it
    // earlier (the assessment's own road is the home tools' road).
    server().db().updateProfile(userId, QJsonObject{{QStringLiteral("actTest"), true}});
    for (const char* placeholder : {"点击设置生日 (必填)", "请选择身高 (必填)", "请选择体重 (必填)"}) {
        QLineEdit* f = field(QString::fromUtf8(placeholder));
        ASSERT_NE(f, nullptr) << placeholder;
        clickWhereShown(f);
        ASSERT_TRUE(tapText(QStringLiteral("完成"))) << placeholder;   // the picker's, on top
        ASSERT_FALSE(f->text().isEmpty()) << placeholder;
    }
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    ASSERT_TRUE(tapText(QStringLiteral("确定")));
    ASSERT_TRUE(test::waitUntil([] { return !platform::Window::shared()->rootViewController()->presentedViewController(); }));
    // Home greets a new user with a doctor card; the user closes it. No coach mark lies under it
    // or follows it.
    while (waitForText(QStringLiteral("nimbhome_recommond_close"), 1500)) tapText(QStringLiteral("nimbhome_recommond_close"));
    EXPECT_FALSE(waitForText(QStringLiteral("点击继续"), 1500));
    for (VTCoachMarksView* c : platform::Window::keyWindow()->widget()->findChildren<VTCoachMarksView*>())
        ADD_FAILURE() << "a coach mark over the home" << c->isVisible();
    ASSERT_TRUE(waitForText(QStringLiteral("峰流速PEF")));

    // Set-up: the server answers "-5011" until it is done; the form is usable all the same, with a
    // way back, and no second copy is stacked over it.
    // Home pulled down to refresh shows the assessment done.
    const std::size_t homeQueries = receivedCount(QStringLiteral("GET /ks-api/home/user"));
    platform::ScrollView* home = nullptr;
    for (QWidget* w = shown(QStringLiteral("峰流速PEF")); w && !home; w = w->parentWidget())
        home = qobject_cast<platform::ScrollView*>(w);
    ASSERT_NE(home, nullptr);
    QTest::mousePress(home, Qt::LeftButton, Qt::NoModifier, QPoint(187, 150));
    for (int i = 1; i <= 10; ++i) QTest::mouseMove(home, QPoint(187, 150 + 20 * i));
    QTest::mouseRelease(home, Qt::LeftButton, Qt::NoModifier, QPoint(187, 350));
    settle();
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("GET /ks-api/home/user")) > homeQueries; }));
    ASSERT_TRUE(test::waitUntil([home] { return !home->isDragging(); }));
    // The list springs back once the refresh has ended.
    EXPECT_TRUE(test::waitUntil([] {
        QWidget* item = shown(QStringLiteral("峰流速PEF"));
        return item && item->mapTo(item->window(), QPoint(0, 0)).y() < 500;
    }));
    tapThroughCoachMarks();
    ASSERT_TRUE(tapWhere(QStringLiteral("峰流速PEF")));
    // Without an asthma file the tool opens all the same: no set-up is asked for first.
    ASSERT_TRUE(expectScreen(QStringLiteral("InitializePEFViewController")));
    EXPECT_FALSE(test::currentAlertTexts().shown) << test::currentAlertTexts().title.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("GET /ks-api/pef")) >= 1; }));
    ASSERT_TRUE(test::waitUntil([] { return field(QStringLiteral("heightTextField")) != nullptr; }));
    // The screen explains PEF in an alert box first.
    ASSERT_TRUE(waitForText(QStringLiteral("什么是PEF?")));
    closeCustomAlerts();
    EXPECT_FALSE(showsTextContaining(QStringLiteral("什么是PEF?")));
    EXPECT_FALSE(showsTextContaining(QStringLiteral("预测值为，")));
    auto* back = qobject_cast<KQBackBarButton*>(topScreen()->navigationItem()->leftBarButtonItem());
    ASSERT_NE(back, nullptr) << "a way back";
    EXPECT_TRUE(back->button() && back->button()->isVisible());
    EXPECT_EQ(platform::ScreenRegistry::shared().create(QStringLiteral("InitializePEFViewController")), nullptr);
    ASSERT_TRUE(typeInto(QStringLiteral("heightTextField"), QStringLiteral("170")));
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    ASSERT_TRUE(expectScreen(QStringLiteral("PEFViewController")));
    EXPECT_EQ(platform::Window::shared()->rootViewController()->presentedViewController(), nullptr);
    const QJsonObject profile = server().db().user(userId).value_or(QJsonObject());
    EXPECT_TRUE(profile.value(QStringLiteral("pefInit")).toBool());
    EXPECT_EQ(profile.value(QStringLiteral("height")).toInteger(), 170);

    // A typed reading: 350 in the number box, then 确认.
    ASSERT_TRUE(tapText(QStringLiteral("添加PEF值")));
    ASSERT_TRUE(expectScreen(QStringLiteral("AddPEFViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("pefTextField"), QStringLiteral("350")));
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    leaveAdviceIfShown();
    EXPECT_EQ(storedReadings(userId), std::vector<qint64>{350});

    // A dragged reading: the ruler starts at the last value; a drag to the right lowers it and
    // leaves the screen where it is.
    ASSERT_TRUE(tapText(QStringLiteral("添加PEF值")));
    ASSERT_TRUE(expectScreen(QStringLiteral("AddPEFViewController")));
    auto* scale = qobject_cast<AddPEFScrollView*>(shown(QStringLiteral("addPEFScrollView")));
    ASSERT_NE(scale, nullptr);
    QLineEdit* box = field(QStringLiteral("pefTextField"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("350"));
    const QPoint from(100, 40), to(250, 40);
    QTest::mousePress(scale, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 10; ++i) QTest::mouseMove(scale, from + (to - from) * i / 10);
    for (int i = 0; i < 10; ++i) QTest::mouseMove(scale, to);   // the finger rests before it lifts: no fling
    QTest::mouseRelease(scale, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(test::waitUntil([&] { return !scale->isScrollAnimating(); }));
    settle();
    EXPECT_EQ(topClass(), QStringLiteral("AddPEFViewController")) << "dragging the ruler never pops the screen";
    const qint64 dragged = box->text().toLongLong();
    EXPECT_LT(dragged, 350);
    EXPECT_GT(dragged, 0);
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    leaveAdviceIfShown();
    EXPECT_EQ(storedReadings(userId), (std::vector<qint64>{dragged, 350}));

    // Both on today's page and in the history.
    const QString typedRow = QStringLiteral("350L/min"), draggedRow = QString::number(dragged) + QStringLiteral("L/min");
    EXPECT_TRUE(test::waitUntil([&] { return showsTextContaining(typedRow) && showsTextContaining(draggedRow); }));
    // The history: the second title in the screen's own bar.
    QWidget* historyTitle = nullptr;
    for (QWidget* w : platform::Window::keyWindow()->widget()->findChildren<QWidget*>(QStringLiteral("segmentedControl")))
        if (w->isVisible()) historyTitle = w;
    ASSERT_NE(historyTitle, nullptr);
    QTest::mouseClick(historyTitle, Qt::LeftButton, Qt::NoModifier, QPoint(historyTitle->width() * 3 / 4, historyTitle->height() / 2));
    settle();
    ASSERT_TRUE(waitForText(QStringLiteral("添加历史PEF值")));
    EXPECT_TRUE(test::waitUntil([&] { return showsTextContaining(typedRow) && showsTextContaining(draggedRow); }));
}

} // namespace
