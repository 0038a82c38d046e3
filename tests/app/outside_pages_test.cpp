// Pages whose address reached the app from outside ask before they store: a link in a chat
// message, a home banner's address from the server, and a page a page navigated to itself.
#include "support/AppFixture.h"
#include "support/UiHelpers.h"

#include "chat/KQMessageBubbleView.h"
#include "ui/web/CommonWebViewController.h"
#include "home/NimbHomeCells.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "shell/AppFeatures.h"

namespace {

class OutsidePagesTest : public AppTest {
protected:
    void TearDown() override {
        test::resetUi();
        AppTest::TearDown();
    }
};

TEST_F(OutsidePagesTest, ChatLinksBannersAndPagesAPageWentToAsk) {
    test::showPhoneWindow();
    platform::NavigationController* nav = test::openInNavigation(new platform::ViewController);
    ASSERT_NE(nav, nullptr);
    const QString page = server().baseUrl() + QStringLiteral("/pages/bridge_demo.html");
    auto opened = [&]() -> CommonWebViewController* { return qobject_cast<CommonWebViewController*>(nav->topViewController()); };

    // A link in a chat bubble.
    KQMessage text;
    text.content = page;
    auto* bubble = new KQMessageBubbleView(text, QRectF(0, 0, 200, 40), nav->topViewController()->view());
    bubble->openLink(page);
    ASSERT_TRUE(test::waitUntil([&] { return opened() != nullptr; }));
    EXPECT_TRUE(opened()->openedFromOutside()) << "a chat's text is outside input";
    nav->popToRootViewControllerAnimated(false);

    // A home banner's http address.
    NimbHomeBannerCell banner;
    banner.setParent(nav->topViewController()->view());
    banner.foucusImageFrameDidSelectItem({{QStringLiteral("detailUrl"), page}});
    ASSERT_TRUE(test::waitUntil([&] { return opened() != nullptr; }));
    EXPECT_TRUE(opened()->openedFromOutside()) << "a banner's address is the server's";

    // The app's own page, and a page it went to by itself.
    CommonWebViewController own;
    own.setWebUrl(page);
    EXPECT_TRUE(own.isOpenedAddress(QUrl(page + QStringLiteral("?platform=ios#top"))));
    EXPECT_FALSE(own.isOpenedAddress(QUrl(server().baseUrl() + QStringLiteral("/pages/other.html"))));
}

} // namespace
