// What a first login shows: the followed doctors as a deck of cards (paging, the age rule of the
// plan service, the card's own doctor opened) or, without followed doctors, the recommend card.
#include "support/AppFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/session/NimbUser.h"
#include "doctor/WechatAttentionDoctorsViewController.h"
#include "home/NimbHomeRecommendDoctorView.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/Window.h"
#include "ui/theme/KQTheme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVariantAnimation>

namespace {

// The three flags open the plan, inquiry and outpatient services in that order. The name is made
// from the id, so each card can be told from the others.
AttentionDoctorModel doctor(const char* id, qint64 drType, bool plan, bool inquiry, bool outpatient) {
    AttentionDoctorModel d;
    d.doctorId = QString::fromLatin1(id);
    d.name = QStringLiteral("医生") + d.doctorId;
    d.hospitalName = QStringLiteral("医院");
    d.drType = drType;
    d.openRehabilitation = plan;
    d.openInquiry = inquiry;
    d.openOutpatient = outpatient;
    return d;
}

class FirstLoginTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Needs the server's address, so it comes after the base set-up.
        testsupport::useSandboxSession(server().baseUrl());
        test::resetUi();
    }
    void TearDown() override {
        test::resetUi();
        if (auto* w = platform::Window::shared()) w->reset();
        // Lets pending events of the closed screens run while the server and the application
        // fixture are still there; the base tear-down comes last.
        runEventLoop(10);
        AppTest::TearDown();
    }
    WechatAttentionDoctorsViewController* openPrompt(const QList<AttentionDoctorModel>& list) {
        auto* prompt = new WechatAttentionDoctorsViewController();
        // The list goes in as a property and has to be set before the prompt is opened, because
        // the cards are made from it when the view loads.
        prompt->setProperty("attentionList", QVariant::fromValue(list));
        test::openInNavigation(prompt);
        return prompt;
    }
};

TEST_F(FirstLoginTest, CardsPageWithinTheListAndShowTheirPage) {
    auto* prompt = openPrompt({doctor("1", 0, true, true, true), doctor("2", 0, false, false, false), doctor("3", 1, false, true, false)});
    ASSERT_EQ(prompt->cards().size(), 3);
    EXPECT_EQ(prompt->pageText(), "1/3");
    // Swiping back on the first card does nothing, just as swiping on from the last one does
    // below. The index counts from 0 and the page text from 1, so index 2 reads 3/3.
    prompt->rightSwipe();
    EXPECT_EQ(prompt->index(), 0);
    // Two swipes in a row without waiting work only because animations are instant here. With real
    // timing the second would meet cards that are still moving, as in the next test.
    prompt->leftSwipe();
    prompt->leftSwipe();
    EXPECT_EQ(prompt->pageText(), "3/3");
    prompt->leftSwipe();
    EXPECT_EQ(prompt->index(), 2);
    // A doctor with every service closed: three grey buttons that cannot be tapped.
    AttentionDoctorView* closed = prompt->cards()[1];
    for (QPushButton* b : {closed->rehabilitationButton(), closed->inquiryButton(), closed->outpatientButton()}) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(prompt->cards()[2]->promptLabel()->text(), "“儿童哮喘通过有效管理可以康复”");
}

// As a user sees it: a card moves over in 0.3 s and its number changes when it has arrived; the
// prompt fades out in 0.1 s before it goes.
TEST_F(FirstLoginTest, CardsMoveAndThePromptFadesBeforeItGoes) {
    auto* root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    // The prompt is deleted at some point after it is dismissed, and the guarded pointer then
    // becomes null instead of dangling.
    QPointer<WechatAttentionDoctorsViewController> prompt = new WechatAttentionDoctorsViewController();
    prompt->setProperty("attentionList", QVariant::fromValue(QList<AttentionDoctorModel>{
        doctor("1", 0, true, true, true), doctor("2", 0, false, false, false)}));
    nav->presentViewController(prompt, false);
    ASSERT_TRUE(waitUntil([&] { return prompt->isViewLoaded() && prompt->view()->isVisible(); }));
    // Switched only after the prompt is up, so that presenting it takes no time. The setting is
    // shared by all tests and is put back in the last line; the checks in between are all EXPECTs,
    // so a failed one does not skip that line.
    platform::Animation::setInstant(false);
    prompt->leftSwipe();
    EXPECT_TRUE(prompt->isPaging());
    EXPECT_EQ(prompt->pageText(), "1/2") << "the number changes once the card has arrived";
    QList<int> runs;
    for (auto* a : prompt->findChildren<QVariantAnimation*>()) runs << a->duration();
    // Exactly one animation may be running, which also shows that a page turn is not split into
    // several.
    EXPECT_EQ(runs, QList<int>{300});
    prompt->leftSwipe();   // let go while the cards move
    EXPECT_TRUE(waitUntil([&] { return !prompt->isPaging(); }));
    EXPECT_EQ(prompt->pageText(), "2/2");

    prompt->closeButtonAction();
    EXPECT_EQ(nav->presentedViewController(), prompt.data()) << "it fades first";
    runs.clear();
    for (auto* a : prompt->findChildren<QVariantAnimation*>()) runs << a->duration();
    // The list holds only the fade, so the finished page animation is no longer among the prompt's
    // children.
    EXPECT_EQ(runs, QList<int>{100});
    EXPECT_TRUE(waitUntil([&] { return nav->presentedViewController() == nullptr; }));
    platform::Animation::setInstant(true);
}

// The line is between 14 and 15: type 0 doctors serve users from 15 and type 1 doctors those up to
// 14. The doctor offers the plan in all four cases, so the age alone decides whether the button is
// enabled.
TEST_F(FirstLoginTest, PlanServiceFollowsTheUsersAgeGroup) {
    struct Case { qint64 age; qint64 drType; bool usable; };
    for (const Case c : {Case{14, 0, false}, Case{15, 0, true}, Case{14, 1, true}, Case{15, 1, false}}) {
        // The card reads the age from the shared user when it gets its doctor, so the age is set
        // first.
        NimbUser::sharedInstance().setAge(c.age);
        AttentionDoctorView card(QRect(0, 0, 250, 375));
        card.setAttentionDoctor(doctor("9", c.drType, true, false, false));
        EXPECT_EQ(card.rehabilitationButton()->isEnabled(), c.usable) << c.age << " " << c.drType;
        EXPECT_EQ(card.serviceLabel(0)->property("serviceColor").value<QColor>(),
                  c.usable ? QColor(0x26, 0xB1, 0x7D) : QColor(0xCC, 0xCC, 0xCC));
    }
}

TEST_F(FirstLoginTest, RecommendCardScalesWithTheScreen) {
    NimbHomeRecommendDoctorView card;
    const double W = kqtheme::screenWidth();
    // Sizes are given for a screen 320 wide and scaled from there, with fractions cut off. On a
    // screen 640 wide the card would be 500 by 590.
    EXPECT_EQ(card.width(), int(W * 250 / 320));
    EXPECT_EQ(card.height(), int(W * 295 / 320));
    // QRect::bottom() is the last row inside the rectangle, so height - 1 means that the back view
    // reaches the card's lower edge exactly.
    EXPECT_EQ(card.backView()->geometry().bottom(), card.height() - 1);
    EXPECT_EQ(card.closeButton()->geometry(), QRect(card.width() - 20, 5, 20, 20));
    // The middle button is centred in the back view, and the other two have to lie above and below
    // it without overlapping.
    EXPECT_NEAR(card.buttonWithTag(1)->geometry().center().y(), card.backView()->height() / 2.0, 1.0);
    EXPECT_LT(card.buttonWithTag(0)->geometry().bottom(), card.buttonWithTag(1)->geometry().top());
    EXPECT_GT(card.buttonWithTag(2)->geometry().top(), card.buttonWithTag(1)->geometry().bottom());
}

} // namespace
