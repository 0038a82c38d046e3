// The initial PEF set-up for a user the server has not set up yet: its own requests answer "-5011",
// and still the form can be filled, pushed it has a way back, presented on its own it has none and
// closes once done, and no second copy is stacked over it.
#include "pef_fixture.h"

#include "pef/InitializePEFViewController.h"
#include "pef/PEFViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"

#include <QPointer>
#include <QTest>

namespace {

class PefSetupTest : public PefTest {
protected:
    void SetUp() override {
        PefTest::SetUp();
        InitializePEFViewController::resetForTesting();
    }
    // A user the server knows without PEF and without a height.
    DemoUser newUser() {
        const DemoUser u = otherUser(QStringLiteral("13900000077"));
        useUser(u, 30, QStringLiteral("男"));
        NimbUser::sharedInstance().setHeight(0);
        return u;
    }
    static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Waits until the screen's form is built after its predicted-value request was answered.
    void waitForForm(InitializePEFViewController* s) {
        KS_TRY_VERIFY(!server().received("GET /ks-api/pef").empty());
        KS_TRY_VERIFY(s->heightTextField() != nullptr && s->heightTextField()->isVisible());
    }
    std::size_t openSetUpScreens() {
        std::size_t n = 0;
        for (QWidget* w : platform::Window::shared()->widget()->findChildren<QWidget*>(QStringLiteral("initPEFTable")))
            if (w->isVisible()) ++n;
        return n;
    }
};

TEST_F(PefSetupTest, PushedFormIsUsableWithoutAPredictedValueAndLeadsToThePefScreen) {
    newUser();
    auto* root = new platform::ViewController();
    auto* nav = test::openInNavigation(root);
    auto* setup = qobject_cast<InitializePEFViewController*>(
        platform::ScreenRegistry::shared().create(QStringLiteral("InitializePEFViewController")));
    ASSERT_NE(setup, nullptr);
    nav->pushViewController(setup, false);
    waitForForm(setup);

    // The state the server gives ("-5011"): the rows are there, the unknown height reads "0", no
    // predicted value is made up from it, and the tip never reads "预测值为，" with nothing in it.
    EXPECT_EQ(setup->heightTextField()->text(), QStringLiteral("0"));
    EXPECT_TRUE(setup->pefTextField()->text().isEmpty());
    EXPECT_FALSE(setup->tipLabel()->text().contains(QStringLiteral("预测值为，")));
    ASSERT_NE(qobject_cast<KQBackBarButton*>(setup->navigationItem()->leftBarButtonItem()), nullptr)
        << "pushed, it has a way back";

    // While it is on show, neither a new copy nor the "-5011" presenter stacks another one over it.
    EXPECT_EQ(platform::ScreenRegistry::shared().create(QStringLiteral("InitializePEFViewController")), nullptr);
    KQUtils::showInitPefViewController();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(openSetUpScreens(), 1u);

    // The unknown height ("0") and an empty one are refused before anything is sent.
    auto* confirm = setup->view()->findChild<HealthBottomButtonView*>(QStringLiteral("confirmBar"));
    ASSERT_NE(confirm, nullptr);
    tap(confirm->doneButton());
    KS_TRY_VERIFY(test::currentAlertTexts().shown);
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("请填写身高"));
    test::tapAlertButton(QStringLiteral("确定"));
    tap(setup->heightTextField());
    setup->heightTextField()->selectAll();
    QTest::keyClick(setup->heightTextField(), Qt::Key_Backspace);
    ASSERT_TRUE(setup->heightTextField()->text().isEmpty());
    tap(confirm->doneButton());
    KS_TRY_VERIFY(test::currentAlertTexts().shown);
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("请填写身高"));
    test::tapAlertButton(QStringLiteral("确定"));
    EXPECT_TRUE(server().received("POST /ks-api/pef/init").empty());

    // The preview follows the end of the editing, not each keystroke; confirming sets the PEF up
    // and leads on.
    tap(setup->heightTextField());
    const QString before = setup->pefTextField()->text();
    QTest::keyClicks(setup->heightTextField(), QStringLiteral("170"));
    EXPECT_TRUE(setup->heightTextField()->hasFocus());
    EXPECT_EQ(setup->pefTextField()->text(), before) << "no preview while typing";
    QTest::keyClick(setup->heightTextField(), Qt::Key_Return);
    EXPECT_FALSE(setup->heightTextField()->hasFocus()) << "Return ends the editing";
    EXPECT_EQ(setup->pefTextField()->text(), QStringLiteral("574"));
    EXPECT_TRUE(setup->tipLabel()->text().contains(QStringLiteral("574L/min")));
    tap(confirm->doneButton());
    EXPECT_EQ(setup->pefTextField()->text(), QStringLiteral("574"));
    EXPECT_TRUE(setup->tipLabel()->text().contains(QStringLiteral("574L/min")));
    KS_TRY_VERIFY(server().received("POST /ks-api/pef/init").size() == 1u);
    EXPECT_EQ(server().received("POST /ks-api/pef/init").back().json().value("height").toInteger(), 170);
    KS_TRY_VERIFY(qobject_cast<PEFViewController*>(nav->topViewController()) != nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 2) << "going back from the PEF screen returns to the opener";
    EXPECT_EQ(nav->viewControllers().first(), root);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    // A "-5011" answer to a request sent before the set-up was done presents no set-up any more.
    KQUtils::showInitPefViewController();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(PefSetupTest, PresentedAfterMinus5011ItHasNoWayBackAndClosesOnceSetUp) {
    newUser();
    auto* root = new platform::ViewController();
    auto* nav = test::openInNavigation(root);
    KQUtils::handleErrorResultCode(QJsonObject{{"result", "-5011"}, {"message", "请先初始化PEF值"}});
    KS_TRY_VERIFY(nav->presentedViewController() != nullptr);
    auto* presented = qobject_cast<platform::NavigationController*>(nav->presentedViewController());
    ASSERT_NE(presented, nullptr);
    QPointer<InitializePEFViewController> setup = qobject_cast<InitializePEFViewController*>(presented->topViewController());
    ASSERT_NE(setup, nullptr);
    waitForForm(setup);
    // Its own "-5011" answers present nothing more.
    KS_TRY_VERIFY(server().received("GET /ks-api/pef").size() >= 2u);
    EXPECT_EQ(presented->presentedViewController(), nullptr);
    EXPECT_EQ(openSetUpScreens(), 1u);

    // The root of a presented stack: no back button; the set-up itself closes it.
    EXPECT_EQ(setup->navigationItem()->leftBarButtonItem(), nullptr);
    tap(setup->heightTextField());
    setup->heightTextField()->selectAll();
    QTest::keyClicks(setup->heightTextField(), QStringLiteral("160"));
    QTest::keyClick(setup->heightTextField(), Qt::Key_Return);
    auto* confirm = setup->view()->findChild<HealthBottomButtonView*>(QStringLiteral("confirmBar"));
    ASSERT_NE(confirm, nullptr);
    tap(confirm->doneButton());
    KS_TRY_VERIFY(server().received("POST /ks-api/pef/init").size() == 1u);
    EXPECT_EQ(server().received("POST /ks-api/pef/init").back().json().value("height").toInteger(), 160);
    KS_TRY_VERIFY(nav->presentedViewController() == nullptr);
    EXPECT_EQ(nav->topViewController(), root);
}

} // namespace
