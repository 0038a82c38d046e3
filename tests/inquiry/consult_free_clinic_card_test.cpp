// The free-clinic count card: typing on the keypad, the confirm rules and what the block gets.
#include "support/AppFixture.h"

#include "core/session/KQUtilsUser.h"
#include "inquiry/FreeClinicNumberView.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "support/UiHelpers.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/buttons/BlockButton.h"

namespace {

// The tests call the keypad, confirm and cancel methods directly, so no drawn key has to be hit.
// Completion blocks append to a list, which shows both how often a block ran and the exact text it
// was given.
class FreeClinicCardTest : public AppTest {
protected:
    // The popup manager is shared between tests, so a card left on it has to go before the base
    // fixture is torn down.
    void TearDown() override {
        test::resetUi();
        AppTest::TearDown();
    }
    // Each digit goes in through the keypad callback, with the card's own keyboard as sender. The
    // digits are added in order, so {0, 0, 7} becomes "007".
    static void type(FreeInquiryNumberView& card, std::initializer_list<int> digits) {
        for (int d : digits) card.numberKeyboardInput(d, card.keyboard());
    }
};

TEST_F(FreeClinicCardTest, ConfirmFollowsTheTextAndHandsItOnAsTyped) {
    auto* card = new FreeInquiryNumberView();
    QStringList got;
    card->setCompletionBlock([&](const QString& s) { got << s; });
    KQPopupViewManager::sharedInstance().pushView(card);
    ASSERT_TRUE(waitUntil([&] { return KQPopupViewManager::sharedInstance().view() == card; }));
    EXPECT_TRUE(card->textField()->text().isEmpty());
    EXPECT_FALSE(card->rightButton()->isEnabled());
    EXPECT_DOUBLE_EQ(platform::View::alpha(card->rightButton()), 0.4);
    // A lone zero enables the button because enabling depends only on there being text. The value
    // is not judged until confirm().
    type(*card, {0});
    EXPECT_TRUE(card->rightButton()->isEnabled());
    // Older messages are dropped so that the error awaited below can only come from this confirm.
    KQUtils::clearHudHistory();
    card->confirm();
    EXPECT_TRUE(waitUntil([&] { return KQUtils::hudHistory().contains("error:义诊人数必须大于0"); }));
    EXPECT_EQ(KQPopupViewManager::sharedInstance().view(), card) << "the card stays";
    EXPECT_TRUE(got.isEmpty());
    // With the refused 0 still in the field this makes "007", and three backspaces bring it back
    // to empty.
    type(*card, {0, 7});
    card->numberKeyboardBackspace(card->keyboard());
    card->numberKeyboardBackspace(card->keyboard());
    card->numberKeyboardBackspace(card->keyboard());
    EXPECT_FALSE(card->rightButton()->isEnabled()) << "deleting the last digit";
    type(*card, {0, 0, 7});
    card->confirm();
    // The number 7 passes the check, but the block gets the typed text with its leading zeros, not
    // "7".
    EXPECT_EQ(got, QStringList{"007"});
    EXPECT_TRUE(waitUntil([&] { return KQPopupViewManager::sharedInstance().view() == nullptr; }));
}

TEST_F(FreeClinicCardTest, PrefilledNumberConfirmsAsItIsAndCancelCallsNothing) {
    // This card is on the stack and is never pushed to the popup manager, so confirm and cancel
    // must also work for a card that is not shown.
    FreeInquiryNumberView card;
    QStringList got;
    card.setCompletionBlock([&](const QString& s) { got << s; });
    card.setInquiryNumber(12);
    EXPECT_EQ(card.textField()->text(), "12");
    EXPECT_TRUE(card.rightButton()->isEnabled());
    card.confirm();
    EXPECT_EQ(got, QStringList{"12"});
    FreeInquiryNumberView other;
    other.setCompletionBlock([&](const QString& s) { got << s; });
    type(other, {5});
    other.cancel();
    // Both cards append to the same list, so a size of 1 means only the earlier "12" is there and
    // the typed 5 was dropped.
    EXPECT_EQ(got.size(), 1);
}

TEST_F(FreeClinicCardTest, TheRegistryReachesTheCard) {
    // The registry hands out a host screen, not the card itself. The card appears in the popup
    // manager only once the host has been pushed.
    platform::ViewController* host = platform::ScreenRegistry::shared().create("FreeInquiryNumberView");
    ASSERT_TRUE(host);
    platform::NavigationController* nav = test::openInNavigation(new platform::ViewController());
    nav->pushViewController(host, false);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<FreeInquiryNumberView*>(KQPopupViewManager::sharedInstance().view()); }));
    // Leaving the screen takes its card away: nothing stays over the screens below.
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(waitUntil([] { return KQPopupViewManager::sharedInstance().shownViews().isEmpty(); }));
}

} // namespace
