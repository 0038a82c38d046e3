/*
 * Drives the server list and its add form through their widgets and checks that the choice they
 * store is the address the program then uses. The choice lives in the user defaults as a row
 * position (IpSelectIndex) and two addresses (kIpSelectHttp, kIpSelectHttps). The position decides
 * the tick and the addresses decide the server, so the tests also set them apart from each other.
 * Rows are the built-in entries followed by the stored IpModel entries, which makes the built-in
 * count the row of the first stored one. The bundle identifier decides whether the stored
 * addresses count at all.
 */
#include "support/AppFixture.h"
#include "support/UiHelpers.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/Window.h"
#include "shell/SwitchServerIpViewController.h"
#include "shell/CustomServiceIpViewController.h"
#include "shell/tabbar/MainTabBarViewController.h"

#include <kestova/BuildConfig.h>

namespace {

class ServerSwitch : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The stored addresses are honoured under this identifier. With the store identifier the
        // built-in store addresses would come back whatever a test had chosen.
        platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient.inhouse"));
    }
    // The tab bar, the window and the identifier are shared by the whole process, so they are put
    // back here for the next test. The base fixture is taken down last, after the screens that
    // were built on it.
    void TearDown() override {
        test::resetUi();
        MainTabBarViewController::resetSharedInstanceForTesting();
        platform::Window::shared()->reset();
        platform::bundle::setIdentifier({});
        AppTest::TearDown();
    }
    // Also records the new stack in nav. openAddScreen() reads nav, so it may only be called after
    // this; a second open() makes nav point to the newer stack.
    SwitchServerIpViewController* open() {
        auto* screen = new SwitchServerIpViewController;
        nav = test::openInNavigation(screen);
        return screen;
    }
    // Each row is scrolled to before its cell is asked for. A row without a cell gives an empty
    // string, so a position in the result is still the row's number.
    static QStringList rowTexts(SwitchServerIpViewController* s) {
        QStringList out;
        for (int i = 0; i < s->tableView()->numberOfRowsInSection(0); ++i) {
            s->tableView()->scrollToRow(platform::IndexPath::forRow(i, 0), platform::TableViewScrollPosition::None, false);
            auto* cell = s->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(i, 0));
            out << (cell ? cell->textLabel()->text() : QString());
        }
        return out;
    }
    // Gives the numbers of the ticked rows instead of the first one found, so a test comparing
    // with {1} also fails when an old tick stays behind. No tick gives an empty list.
    static QList<int> checkedRows(SwitchServerIpViewController* s) {
        QList<int> out;
        for (int i = 0; i < s->tableView()->numberOfRowsInSection(0); ++i) {
            s->tableView()->scrollToRow(platform::IndexPath::forRow(i, 0), platform::TableViewScrollPosition::None, false);
            auto* cell = s->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(i, 0));
            if (cell && cell->accessoryType() == platform::TableViewCellAccessoryType::Checkmark)
                out << i;
        }
        return out;
    }
    // The form may be presented by the stack or by the screen itself, so both are looked at. It
    // sits as the root of its own modal stack; if either cast fails the result is null, which
    // callers must check before use.
    CustomServiceIpViewController* openAddScreen(SwitchServerIpViewController* s) {
        EXPECT_TRUE(test::tap(test::findWidget(nav->view(), "添加")));
        EXPECT_TRUE(waitUntil([&] { return s->presentedViewController() || nav->presentedViewController(); }));
        platform::ViewController* presented = nav->presentedViewController() ? nav->presentedViewController()
                                                                             : s->presentedViewController();
        auto* modal = qobject_cast<platform::NavigationController*>(presented);
        return modal ? qobject_cast<CustomServiceIpViewController*>(modal->rootViewController()) : nullptr;
    }
    platform::NavigationController* nav = nullptr;
};

TEST_F(ServerSwitch, UntouchedDeviceUsesTheFirstBuiltInEntryAndOnlyInHouseBuildsSwitch) {
    const IpModel first = SwitchServerIpViewController::builtInEntries().first();
    EXPECT_EQ(first.http, QString::fromUtf8(buildconfig::kTestServer));
    EXPECT_EQ(SwitchServerIpViewController::getServerIp(), first.http);
    EXPECT_EQ(SwitchServerIpViewController::getServerPayIp(), first.https);
    EXPECT_TRUE(KQWebHost::getMainUrl().startsWith(first.http));

    platform::UserDefaults::standard().setValue("kIpSelectHttp", "http://127.0.0.1:9");
    platform::UserDefaults::standard().setValue("kIpSelectHttps", "http://127.0.0.1:10");
    EXPECT_EQ(KQWebHost::getMainUrl(), "http://127.0.0.1:9");      // the next request already uses it
    EXPECT_EQ(KQWebHost::getMainPayUrl(), "http://127.0.0.1:10");
    // The two addresses written above are still in the user defaults at this point; only the
    // identifier changes.
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient"));   // the store build never reads it
    EXPECT_EQ(KQWebHost::getMainUrl(), QString::fromUtf8(buildconfig::kStoreServer));
    EXPECT_EQ(KQWebHost::getMainPayUrl(), QString::fromUtf8(buildconfig::kStoreSecureServer));
}

TEST_F(ServerSwitch, TickingARowStoresTheChoiceAndKeepsTheScreenOpen) {
    SwitchServerIpViewController* s = open();
    EXPECT_EQ(s->title(), "服务器切换");
    const QList<IpModel> builtIn = SwitchServerIpViewController::builtInEntries();
    // Row 1 is tapped below, so the list needs at least two built-in entries.
    ASSERT_GE(builtIn.size(), 2);
    ASSERT_EQ(s->tableView()->numberOfRowsInSection(0), builtIn.size());
    EXPECT_EQ(rowTexts(s).first(), QStringLiteral("%1(%2)").arg(builtIn.first().name, builtIn.first().http));
    // Nothing has been stored yet, and the first row is ticked by default.
    EXPECT_EQ(checkedRows(s), QList<int>{0});

    s->tableView()->scrollToRow(platform::IndexPath::forRow(1, 0), platform::TableViewScrollPosition::None, false);
    ASSERT_TRUE(test::tap(s->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(1, 0))));
    EXPECT_EQ(checkedRows(s), QList<int>{1});
    auto& d = platform::UserDefaults::standard();
    // One tap writes all three keys: the position for the tick and both addresses for the
    // requests.
    EXPECT_EQ(d.integerForKey("IpSelectIndex"), 1);
    EXPECT_EQ(d.stringForKey("kIpSelectHttp"), builtIn.at(1).http);
    EXPECT_EQ(d.stringForKey("kIpSelectHttps"), builtIn.at(1).https);
    EXPECT_EQ(SwitchServerIpViewController::getServerPayIp(), builtIn.at(1).https);
    // The tick alone marks the choice; the tapped row does not stay selected.
    EXPECT_FALSE(s->tableView()->indexPathForSelectedRow().has_value());
    EXPECT_EQ(nav->topViewController(), s);

    // The choice survives a new screen (and a restart: it is in the user defaults).
    auto* again = new SwitchServerIpViewController;
    nav->pushViewController(again, false);
    ASSERT_TRUE(waitUntil([&] { return again->isVisible(); }));
    EXPECT_EQ(checkedRows(again), QList<int>{1});
}

TEST_F(ServerSwitch, AddScreenChecksItsFieldsAndEveryAddIsANewRowLast) {
    SwitchServerIpViewController* s = open();
    const int builtIn = int(SwitchServerIpViewController::builtInEntries().size());
    CustomServiceIpViewController* add = openAddScreen(s);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->title(), "添加ip地址");

    // Each case leaves one field empty, in the order name, http, https, and expects the message
    // for that field. The action is called directly and the message is read right after it.
    struct Case { const char* name; const char* http; const char* https; const char* message; };
    const Case cases[] = {
        {"", "http://a:1", "https://a:2", "起个名呗！！"},
        {"mine", "", "https://a:2", "http得有！！"},
        {"mine", "http://a:1", "", "https得有！！"},
    };
    for (const Case& c : cases) {
        add->nameField()->setText(QString::fromUtf8(c.name));
        add->httpField()->setText(QString::fromUtf8(c.http));
        add->httpsField()->setText(QString::fromUtf8(c.https));
        add->addAction();
        EXPECT_EQ(test::hudText(), QString::fromUtf8(c.message)) << c.message;
    }
    EXPECT_EQ(model::Store::rowCount<IpModel>(), 0);

    // Typed as it is (not trimmed), stored, the modal stack closes and the list shows it last.
    add->nameField()->clear();
    // The last case left "mine" in this field, which is why it is cleared before the typing.
    test::typeText(add->nameField(), "mine");
    // The leading space must still be there in the row's text, which is how the test sees that the
    // address is not trimmed.
    add->httpField()->setText(" http://127.0.0.1:7001");
    add->httpsField()->setText("https://127.0.0.1:7002");
    ASSERT_TRUE(test::tap(add->addButton()));
    ASSERT_TRUE(waitUntil([&] { return !nav->presentedViewController() && !s->presentedViewController(); }));
    ASSERT_TRUE(waitUntil([&] { return s->tableView()->numberOfRowsInSection(0) == builtIn + 1; }));
    EXPECT_EQ(rowTexts(s).last(), "mine( http://127.0.0.1:7001)");

    // The same entry twice gives two rows; the production entry can be added any number of times.
    add = openAddScreen(s);
    ASSERT_TRUE(add);
    add->nameField()->setText("mine");
    add->httpField()->setText(" http://127.0.0.1:7001");
    add->httpsField()->setText("https://127.0.0.1:7002");
    add->addAction();
    ASSERT_TRUE(waitUntil([&] { return !nav->presentedViewController() && !s->presentedViewController(); }));
    add = openAddScreen(s);
    ASSERT_TRUE(add);
    add->addAliYunServer();
    ASSERT_TRUE(waitUntil([&] { return s->tableView()->numberOfRowsInSection(0) == builtIn + 3; }));
    const QStringList rows = rowTexts(s);
    // Dropping the built-in rows leaves the three added ones in the order they were added, with
    // the two equal entries side by side.
    EXPECT_EQ(rows.mid(builtIn), (QStringList{"mine( http://127.0.0.1:7001)", "mine( http://127.0.0.1:7001)",
                                              QStringLiteral("阿里云(%1)").arg(QString::fromUtf8(buildconfig::kStoreServer))}));
    EXPECT_EQ(model::Store::rowCount<IpModel>(), 3);

    // A stored entry can be ticked like a built-in one.
    s->selectRow(builtIn + 2);
    // Row builtIn + 2 is the third added entry, the production one, as the two equal entries take
    // builtIn and builtIn + 1.
    EXPECT_EQ(SwitchServerIpViewController::getServerIp(), QString::fromUtf8(buildconfig::kStoreServer));
    EXPECT_EQ(SwitchServerIpViewController::getServerPayIp(), QString::fromUtf8(buildconfig::kStoreSecureServer));
}

TEST_F(ServerSwitch, PresetsMatchTheirEntryOrNone) {
    auto& d = platform::UserDefaults::standard();
    const QList<IpModel> builtIn = SwitchServerIpViewController::builtInEntries();
    // The position is found from the addresses: those of the third entry give 2. Addresses of no
    // entry give -1, yet they are stored and used all the same.
    SwitchServerIpViewController::presetServer(builtIn.at(2).http, builtIn.at(2).https);
    EXPECT_EQ(d.integerForKey("IpSelectIndex"), 2);
    SwitchServerIpViewController::presetServer("http://127.0.0.1:6000", "http://127.0.0.1:6000");
    EXPECT_EQ(d.integerForKey("IpSelectIndex"), -1);
    EXPECT_EQ(SwitchServerIpViewController::getServerIp(), "http://127.0.0.1:6000");
    EXPECT_EQ(SwitchServerIpViewController::getServerPayIp(), "http://127.0.0.1:6000");
}

TEST_F(ServerSwitch, TheTickFollowsTheStoredPositionAndNoRowIsAdded) {
    const QList<IpModel> builtIn = SwitchServerIpViewController::builtInEntries();
    const int n = int(builtIn.size());
    ASSERT_GE(n, 3);
    ASSERT_TRUE(model::Store::save(IpModel{"mine", "http://127.0.0.1:7001", "https://127.0.0.1:7002"}));

    struct Case { const char* what; qint64 storedIndex; QString http; QList<int> ticked; };
    // With n built-in entries and one stored, the valid rows are 0 to n. For n = 3 the stored
    // entry is row 3 and position 4 is the first one past the end. Positions outside the list, -1
    // included, must give no tick and leave the address in use unchanged.
    const Case cases[] = {
        {"an index beyond the list", 99, "http://127.0.0.1:5555", {}},
        {"just past the last row", n + 1, "http://127.0.0.1:5555", {}},
        {"the command line's addresses, of no entry", -1, "http://127.0.0.1:6000", {}},
        {"a built-in entry", 2, builtIn.at(2).http, {2}},
        {"the stored entry", n, "http://127.0.0.1:7001", {n}},
    };
    for (const Case& c : cases) {
        auto& d = platform::UserDefaults::standard();
        d.setValue("IpSelectIndex", c.storedIndex);
        d.setValue("kIpSelectHttp", c.http);
        SwitchServerIpViewController* s = open();
        const QStringList rows = rowTexts(s);
        ASSERT_EQ(rows.size(), n + 1) << c.what;
        EXPECT_FALSE(rows.join(' ').contains(QStringLiteral("当前服务器"))) << c.what;
        EXPECT_EQ(checkedRows(s), c.ticked) << c.what;
        // The stored addresses are the ones in use, ticked or not.
        EXPECT_EQ(SwitchServerIpViewController::getServerIp(), c.http) << c.what;
        // Ends this case's screens before the next open(); s and nav must not be used after it.
        test::resetUi();
    }

    // From no tick, tapping a row ticks it and makes it the server in use.
    SwitchServerIpViewController::presetServer("http://127.0.0.1:6000", "http://127.0.0.1:6000");
    SwitchServerIpViewController* s = open();
    ASSERT_EQ(checkedRows(s), QList<int>{});
    s->tableView()->scrollToRow(platform::IndexPath::forRow(1, 0), platform::TableViewScrollPosition::None, false);
    ASSERT_TRUE(test::tap(s->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(1, 0))));
    EXPECT_EQ(checkedRows(s), QList<int>{1});
    EXPECT_EQ(SwitchServerIpViewController::getServerIp(), builtIn.at(1).http);
    auto* again = new SwitchServerIpViewController;
    nav->pushViewController(again, false);
    ASSERT_TRUE(waitUntil([&] { return again->isVisible(); }));
    // Still n + 1 rows: the address in use before the tap belonged to no entry, and it has not
    // been added as one.
    EXPECT_EQ(again->tableView()->numberOfRowsInSection(0), n + 1);
    EXPECT_EQ(checkedRows(again), QList<int>{1});
}

TEST_F(ServerSwitch, OnlyTheInHousePatientDiscoverTabOpensIt) {
    // A patient's start: the Discover bar has no switch, in-house build or not.
    {
        MainTabBarViewController* tabs = MainTabBarViewController::sharedInstance();
        platform::Window::shared()->setRootViewController(tabs);
        platform::Window::shared()->makeKeyAndVisible();
        tabs->setSelectedIndex(2);
        auto* discover = MainTabBarViewController::displayedNavigationController();
        ASSERT_TRUE(discover);
        ASSERT_TRUE(waitUntil([&] { return discover->rootViewController()->isVisible(); }));
        // SetUp has set the in-house identifier, so this shows that the identifier alone does not
        // bring the button.
        EXPECT_EQ(test::findWidget(discover->view(), "切换服务器"), nullptr);
        test::resetUi();
        MainTabBarViewController::resetSharedInstanceForTesting();
        platform::Window::shared()->reset();
    }
    // A tester's start ("--server-switch").
    SwitchServerIpViewController::setSwitchButtonShown(true);
    // The flag is static and TearDown does not clear it, so this object does, even when an ASSERT
    // ends the test early.
    struct Hide { ~Hide() { SwitchServerIpViewController::setSwitchButtonShown(false); } } hide;
    MainTabBarViewController* tabs = MainTabBarViewController::sharedInstance();
    platform::Window::shared()->setRootViewController(tabs);
    platform::Window::shared()->makeKeyAndVisible();
    tabs->setSelectedIndex(2);
    auto* discover = MainTabBarViewController::displayedNavigationController();
    ASSERT_TRUE(discover);
    ASSERT_TRUE(waitUntil([&] { return discover->rootViewController()->isVisible(); }));
    ASSERT_TRUE(test::tap(test::findWidget(discover->view(), "切换服务器")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<SwitchServerIpViewController*>(discover->topViewController()); }));
    EXPECT_TRUE(discover->topViewController()->hidesBottomBarWhenPushed());

    // The flag is still on here and only the identifier changes to the store's, after which
    // installing adds no button. So both are needed: the flag and the in-house identifier.
    platform::ViewController screen;
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient"));
    SwitchServerIpViewController::installSwitchButton(&screen);
    EXPECT_EQ(screen.navigationItem()->leftBarButtonItem(), nullptr);
}

} // namespace
