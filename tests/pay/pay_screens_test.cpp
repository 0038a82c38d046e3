// The channel chooser, the order rows, the gift's number rules and receiver states, the
// withdrawal's checks, the transaction pages and their per-user cache, my assets and the card rows.
#include "pay_fixture.h"

#include "core/files/KQFileHelper.h"
#include "core/model/Store.h"
#include "pay/AsthmaServiceDetailViewController.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/gift/PresentedPayViewController.h"
#include "pay/gift/PresentedRechargeViewController.h"
#include "pay/gift/PresentedViewController.h"
#include "pay/orders/OrderCells.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/orders/CreateOrderViewController.h"
#include "pay/orders/OrderDetailViewController.h"
#include "pay/orders/OrderViewController.h"
#include "pay/orders/PaymentOrderViewController.h"
#include "pay/orders/PurchaseResultViewController.h"
#include "pay/wallet/BankCardsViewController.h"
#include "pay/wallet/SelectBankViewController.h"
#include "pay/wallet/SupportBankListViewController.h"
#include "pay/wallet/WithdrawResultViewController.h"
#include "pay/wallet/WithdrawViewController.h"
#include "pay/wallet/CoinsDetailViewController.h"
#include "pay/wallet/CoinsExplainViewController.h"
#include "pay/wallet/MyPropertyViewController.h"
#include "pay/wallet/RechargeViewController.h"
#include "pay/wallet/TransactionRecordViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/ImageLabel.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/route/CKDispatcherCenter.h"
#include "ui/theme/KQTheme.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Common base of the screen tests. The gift, withdrawal and transaction fixtures below derive from
// it, and each adds an open() that puts its screen into a navigation controller kept in nav_.
class PayScreensTest : public PayTest {
protected:
    // A QPointer, so it turns null when the navigation controller is destroyed, for instance
    // between two rounds of one test, and doesn't dangle. Tests read topViewController() from it
    // to see which screen was opened.
    QPointer<platform::NavigationController> nav_;
};

// Screens are looked up by the text of their class name, so a renamed or unregistered class would
// break a route at run time without any compile error.
TEST_F(PayScreensTest, EveryScreenIsReachableByClassName) {
    for (const char* name : {"ConfirmOrderViewController", "PaymentOrderViewController", "PurchaseResultViewController",
                             "OrderViewController", "OrderDetailViewController", "TransactionRecordViewController",
                             "MyPropertyViewController", "RechargeViewController", "BankCardsViewController",
                             "SupportBankListViewController", "SelectBankViewController", "WithdrawViewController",
                             "WithdrawResultViewController", "CoinsDetailViewController", "CoinsExplainViewController",
                             "PresentedViewController", "PresentedPayViewController", "PresentedRechargeViewController",
                             "CreateOrderViewController"})
        EXPECT_TRUE(platform::ScreenRegistry::shared().contains(QString::fromLatin1(name))) << name;
    // No screen opens the withdrawal or the team's records: the dispatch route does.
    std::unique_ptr<platform::ViewController> withdraw(CKDispatcherCenter::viewControllerWithParams(
        QJsonObject{{"target", "WithdrawViewController"}}));
    // The dispatcher hands back a screen that is in no navigation controller, so the unique_ptr
    // has to delete it.
    EXPECT_TRUE(qobject_cast<WithdrawViewController*>(withdraw.get()));
    std::unique_ptr<platform::ViewController> team(CKDispatcherCenter::viewControllerWithParams(QJsonObject{
        {"target", "TransactionRecordViewController"},
        {"propertyList", QJsonArray{QJsonObject{{"propertyName", "type"}, {"propertyValue", 2}}}}}));
    ASSERT_TRUE(qobject_cast<TransactionRecordViewController*>(team.get()));
    // The propertyList entry named type was applied to the new screen by name, which is how a
    // route passes in the 2.
    EXPECT_EQ(static_cast<TransactionRecordViewController*>(team.get())->type(), 2);
}

// The view gets its channels as a list of numbers. With three of them the table is 174 high and
// the whole view 264, which leaves 90 for what surrounds the table.
TEST_F(PayScreensTest, ChannelViewSizesAmountsAndChecks) {
    PaymentChannelView view({0, 1, 2});
    EXPECT_DOUBLE_EQ(view.viewSize().height(), 264);
    EXPECT_DOUBLE_EQ(view.tableView()->height(), 174);
    EXPECT_TRUE(view.paymentButton()->isEnabled());
    EXPECT_EQ(view.paymentButton()->currentTitle(), QStringLiteral("确认支付"));
    // The title shows one decimal, so 12.345 reads 12.3. Zero and negative amounts still appear in
    // the title but disable the button.
    const std::pair<double, const char*> amounts[] = {{12.345, "12.3元 确认支付"}, {0, "0.0元 确认支付"}, {-1, "-1.0元 确认支付"}};
    for (const auto& a : amounts) {
        view.setPaymentAmount(a.first);
        EXPECT_EQ(view.paymentButton()->currentTitle(), QString::fromUtf8(a.second));
        EXPECT_EQ(view.paymentButton()->isEnabled(), a.first > 0);
    }
    view.payAction();   // no block: nothing happens
    std::vector<int> reported;
    // The last amount above was -1, so the button is disabled by now. payAction() is called
    // directly and reports all the same; the amount rule lives in the button and not in the
    // action.
    view.setPayActionBlock([&](int c) { reported.push_back(c); });
    // The check marks are read from visible cells, and a table that was never shown and laid out
    // has none.
    view.show();
    view.tableView()->reloadData();
    view.tableView()->layoutIfNeeded();
    test::processEvents();
    // Nothing has been selected yet, so this reports the first channel, 0, which is preselected.
    // After selectChannelAt(2) the same call reports 2.
    view.payAction();
    view.selectChannelAt(2);
    view.payAction();
    EXPECT_EQ(reported, (std::vector<int>{0, 2}));
    // Choosing another channel has to clear the old mark, so exactly one cell may be checked after
    // the change from 0 to 2.
    int checked = 0;
    for (platform::TableViewCell* c : view.tableView()->visibleCells())
        checked += static_cast<PaymentChannelCell*>(c)->checked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
}

// Feeds one cell per case with a line read from JSON and compares what a user would see. Fields
// left out of the JSON fall back to their defaults, hence the "￥0" in many rows.
TEST_F(PayScreensTest, OrderLineShowsServicePriceCoinsAndRefund) {
    struct Case {
        const char* what;
        QJsonObject line;
        bool showRefund;
        QString name, service, quantity, paid;
        bool refundShown;
    };
    // A team id takes precedence over the doctor, even when the team's name is empty. Coins
    // replace the price when nothing was paid in money. Service time and count show for class 9,
    // time first if it is above 0, and the quantity appears from 2 upwards. The refund button
    // needs both a refundable line and a cell told to show it.
    const Case cases[] = {
        {"team without a name hides the name line",
         {{"doctorTeamId", "T"}, {"doctorTeamName", ""}, {"doctorId", "D"}, {"doctorName", "李明"}, {"actualPrice", 10}},
         false, "", "", "", "￥10", false},
        {"doctor", {{"doctorId", "D"}, {"doctorName", "李明"}, {"actualPrice", 12.5}, {"originalPrice", 20}}, false,
         "服务医生: 李明医生", "", "", "￥12.5", false},
        {"coins", {{"actualPrice", 0}, {"actualCoin", 80}}, false, "", "", "", "科思币80", false},
        {"free without coins", {{"actualPrice", 0}}, false, "", "", "", "￥0", false},
        {"service time", {{"serviceClass", 9}, {"serviceTime", 3}, {"serviceTimeUnit", "月"}, {"orderNum", 2}}, false,
         "", "服务时间：3月", "X 2", "￥0", false},
        {"service count", {{"serviceClass", 9}, {"serviceTime", 0}, {"serviceNum", 5}, {"orderNum", 1}}, false,
         "", "服务次数：5", "", "￥0", false},
        {"other class", {{"serviceClass", 1}, {"serviceTime", 3}, {"serviceNum", 5}, {"orderNum", 2}}, false, "", "", "", "￥0", false},
        {"refundable in the detail", {{"canRefund", 1}}, true, "", "", "", "￥0", true},
        {"refundable in the list", {{"canRefund", 1}}, false, "", "", "", "￥0", false},
    };
    // The factor is 1, so the expected heights are simply 98, or 128 with the refund button.
    const double s = 375.0 / 375.0;
    for (const Case& c : cases) {
        OrderListTableViewCell cell;
        cell.setShowRefund(c.showRefund);
        cell.setOrderInfoVOModel(model::fromJson<OrderInfoVOModel>(c.line));
        // The cell is never shown, so isVisible() would be false for its labels. isVisibleTo()
        // asks whether the label would show along with the cell, and a hidden label counts as
        // empty whatever text it holds.
        EXPECT_EQ(cell.doctorNameLabel()->isVisibleTo(&cell) ? cell.doctorNameLabel()->text() : QString(), c.name) << c.what;
        EXPECT_EQ(cell.orderSerciceLabel()->text(), c.service) << c.what;
        EXPECT_EQ(cell.orderSerciceNumberLabel()->isVisibleTo(&cell) ? cell.orderSerciceNumberLabel()->text() : QString(), c.quantity) << c.what;
        EXPECT_EQ(cell.discountPriceLabel()->text(), c.paid) << c.what;
        EXPECT_EQ(cell.chargebackButton()->isVisibleTo(&cell), c.refundShown) << c.what;
        EXPECT_DOUBLE_EQ(cell.cellHeight(), (c.refundShown ? 128 : 98) * s) << c.what;
    }
    // The struck-through price before the discount shows only where the line was paid for less.
    const std::pair<QJsonObject, bool> prices[] = {
        {{{"actualPrice", 12.5}, {"originalPrice", 20}}, true},
        {{{"actualPrice", 10}, {"originalPrice", 10}}, false},
        {{{"actualPrice", "10.00"}, {"originalPrice", 10}}, false},
        {{{"actualPrice", 10}}, false},
        {{{"actualPrice", 0}, {"actualCoin", 80}, {"originalPrice", 80}}, true},
    };
    // Paid and original price are compared as numbers: "10.00" equals 10, so no old price is
    // drawn. A missing original price hides it too, while a line paid with 80 coins has a paid
    // price of 0, below its original 80, and shows it.
    for (const auto& [line, shown] : prices) {
        OrderListTableViewCell cell;
        cell.setOrderInfoVOModel(model::fromJson<OrderInfoVOModel>(line));
        EXPECT_EQ(cell.originalCostLabel()->isVisibleTo(&cell), shown) << QJsonDocument(line).toJson().constData();
    }
}

// The detail cell gets a whole order group. The second of its three lines is refundable, so the
// table inside needs 3 * 98 + 30 = 324 to show them without scrolling.
TEST_F(PayScreensTest, OrderDetailSizesItsLinesAndReadsTheStatus) {
    const QJsonObject group{{"orderGroupId", "G"}, {"serialNumber", "NO9"}, {"status", "abc"}, {"actualPayment", 19.9},
                            {"orderInfoVOs", QJsonArray{QJsonObject{}, QJsonObject{{"canRefund", 1}}, QJsonObject{}}}};
    OrderDetailTableViewCell cell;
    cell.setOrderModel(model::fromJson<OrderListModel>(group));
    EXPECT_DOUBLE_EQ(cell.linesTable()->height(), 3 * 98 + 30);
    EXPECT_EQ(cell.orderStateLabel()->text(), QStringLiteral("未知"));
    EXPECT_EQ(cell.orderNumberText(), "NO9");
    // The number stands on its caption's line.
    auto* caption = test::findWidget<platform::Label>(&cell, QStringLiteral("订单编号:"));
    ASSERT_NE(caption, nullptr);
    auto* number = cell.findChild<platform::Label*>(QStringLiteral("orderNumberText"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(caption->geometry().center().y(), number->geometry().center().y());
    // The mask keeps the vertical bits alone, since caption and number may differ in horizontal
    // alignment. Equal centres are not enough: text aligned to the top in one label and to the
    // middle in the other would still look uneven.
    EXPECT_EQ(caption->alignment() & Qt::AlignVertical_Mask, number->alignment() & Qt::AlignVertical_Mask);
    EXPECT_TRUE(number->textInteractionFlags() & Qt::TextSelectableByMouse) << "the number can be copied";
    EXPECT_TRUE(cell.totalPriceLabel()->attributedText().contains(QStringLiteral("￥19.9")));
    // A group without actualPayment shows a dash, so an unknown total is not mistaken for 0. The
    // same cell is filled again, which also proves that the earlier ￥19.9 and its attributed text
    // are replaced.
    QJsonObject noTotal = group;
    noTotal.remove("actualPayment");
    noTotal.insert("status", "12");
    cell.setOrderModel(model::fromJson<OrderListModel>(noTotal));
    EXPECT_EQ(cell.totalPriceLabel()->text(), QStringLiteral("合计: -"));
    EXPECT_EQ(cell.orderStateLabel()->text(), QStringLiteral("未知"));
}

// ---- gift ----

class GiftTest : public PayScreensTest {
protected:
    // Doctor id and name are set before the screen is opened, since the packages it offers belong
    // to that doctor.
    PresentedViewController* open() {
        auto* gift = new PresentedViewController();
        gift->setDoctorId(firstDoctor());
        gift->setDoctorName(QStringLiteral("李明"));
        nav_ = test::openInNavigation(gift);
        return gift;
    }
    // Counts the number lookups that reached the server. Zero proves that a number was turned down
    // in the app itself.
    std::size_t queries() { return server().received(QStringLiteral("GET /ks-api/user/serviceInfo")).size(); }
    // Clears first because typed text is added to what is there, then calls the action that checks
    // the number, in place of a press on the keyboard's key.
    void typeAndDone(PresentedViewController* gift, const QString& number) {
        gift->mobileTextField()->clear();
        test::typeText(gift->mobileTextField(), number);
        gift->doneAction();
    }
};

// Takes one screen through the answers in turn: malformed number, the user's own, one without an
// account, one with an account, and one whose owner already has the plan. Reusing the screen also
// shows that each answer replaces the prompt and list of the one before.
TEST_F(GiftTest, NumberRulesAndReceiverStates) {
    const DemoUser me = logIn();
    PresentedViewController* gift = open();
    EXPECT_FALSE(gift->presentedButton()->isEnabled());

    typeAndDone(gift, "12345");
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("请输入格式正确的手机号"); }));
    typeAndDone(gift, me.mobile);
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("双方账户相同，请核对后重试"); }));
    // Both refusals above were decided in the app, before any request.
    EXPECT_EQ(queries(), 0u);

    // A number without an account, then one with: packages listed, nothing ticked.
    typeAndDone(gift, "13955556666");
    // The answer comes asynchronously, so the prompt is waited for before the list and button are
    // read. A number without an account can still be given a package, but the button waits until
    // one is ticked.
    ASSERT_TRUE(waitUntil([&] { return gift->promptLabel()->text() == QStringLiteral("该手机号尚未注册，转赠成功后将生成新账号"); }));
    EXPECT_EQ(gift->serviceCellList().size(), 2);
    EXPECT_FALSE(gift->presentedButton()->isEnabled());
    const DemoUser friendUser = otherUser("13900000088");
    typeAndDone(gift, friendUser.mobile);
    ASSERT_TRUE(waitUntil([&] { return gift->promptLabel()->text() == QStringLiteral("该手机号已注册科思呼吸"); }));
    gift->selectServiceAt(1);
    EXPECT_TRUE(gift->presentedButton()->isEnabled());

    // The friend buys this doctor's plan: status 3 empties the list and disables the button.
    useUser(friendUser);
    // The account needs money first, because the order below is paid from it with the payment
    // password.
    fund(friendUser, 1000);
    // The order is booked and paid by direct calls to the server, without any screen; the gift
    // screen learns of it at the next lookup.
    const QString group = book().value("orderGroupId").toString();
    ASSERT_TRUE(call(KQWebHost::confirmPaymentUrl(), {{"orderGroupId", group}, {"financePassword", "123456"}}).ok);
    // Back to the giver before the lookup: with the friend still logged in, the number would be
    // refused as the user's own.
    useUser(me);
    typeAndDone(gift, friendUser.mobile);
    // Only the start is compared, as the prompt goes on after these words. With the plan already
    // bought there is nothing left to give, so list, caption and button all go.
    ASSERT_TRUE(waitUntil([&] { return gift->promptLabel()->text().startsWith(QStringLiteral("该手机号已注册科思呼吸并购买")); }));
    EXPECT_TRUE(gift->serviceCellList().isEmpty());
    EXPECT_FALSE(gift->serviceLabel()->isVisible());
    EXPECT_FALSE(gift->presentedButton()->isEnabled());
}

// A number from the address book goes through the same check as a typed one, and the package goes
// to the number that was checked, not to what the field happens to hold later.
TEST_F(GiftTest, AddressBookNumbersAndTheCheckedNumberIsTheOneGiven) {
    logIn();
    PresentedViewController* gift = open();
    platform::AddressBook::Contact spaced;
    // A contact whose first number is empty and whose second has blanks in it ends in the format
    // message, without a request.
    spaced.phones = {{"mobile", ""}, {"mobile", "139 5555 6666"}};
    gift->didSelectPerson(spaced);
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("请输入格式正确的手机号"); }));
    EXPECT_EQ(queries(), 0u);
    platform::AddressBook::Contact hyphens;
    hyphens.phones = {{"mobile", "+86 139-5555-6666"}};
    gift->didSelectPerson(hyphens);
    ASSERT_TRUE(waitUntil([&] { return gift->serviceCellList().size() == 2; }));
    // The prefix +86, the blank and the hyphens are gone by the time of the request, so the server
    // is asked for the plain eleven digits.
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/user/serviceInfo")).back().query.queryItemValue("mobile"), "13955556666");
    gift->selectServiceAt(0);
    // Edited after the check: nothing is given to the new number.
    gift->mobileTextField()->setText("13800000000");
    // A package is ticked, but it was ticked for 13955556666. The action compares the field with
    // the checked number, stays on this screen and disables the button until the new number is
    // checked.
    gift->presentedAction();
    EXPECT_FALSE(qobject_cast<PresentedPayViewController*>(nav_->topViewController()));
    EXPECT_FALSE(gift->presentedButton()->isEnabled());
    // Checked again and unchanged: the gift screen gets that number.
    gift->mobileTextField()->setText("13955556666");
    gift->doneAction();
    ASSERT_TRUE(waitUntil([&] { return gift->serviceCellList().size() == 2; }));
    // The package has to be chosen anew after the second check, since the edit made the earlier
    // choice void.
    gift->selectServiceAt(0);
    gift->presentedAction();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PresentedPayViewController*>(nav_->topViewController()) != nullptr; }));
    // The number travels to the next screen inside the service model, so this is the one the gift
    // is paid for.
    EXPECT_EQ(static_cast<PresentedPayViewController*>(nav_->topViewController())->serviceModel().mobile, "13955556666");
}

// ---- withdrawal ----

TEST_F(PayScreensTest, ServiceDetailProgressCardDrawsTheBarMarkerAndGreenCounts) {
    logIn();
    // A fixed reply gives known figures: day 10 of 40 puts the marker a quarter of the way along,
    // and 12 and 3 are the counts looked for at the end.
    server().script(QStringLiteral("GET /ks-api/user/order_detail"), sandbox::Reply::ok(QJsonObject{
        {"day", 10}, {"totalDay", 40}, {"doctorName", "李明"}, {"startTime", "2026-12-01"}, {"endTime", "2027-01-10"},
        {"useDetails", QJsonArray{QJsonObject{{"serviceName", "图文咨询"}, {"totalTimes", 12}, {"usedTimes", 3}}}}}));
    auto* screen = new AsthmaServiceDetailViewController();
    nav_ = test::openInNavigation(screen);
    // The views are built from the reply, so both the data and a non-empty list are awaited;
    // first() further down needs at least one entry.
    ASSERT_TRUE(waitUntil([&] { return screen->serviceDetail().has_value() && !screen->serviceDetailViewList().isEmpty(); }));
    test::processEvents();

    // The track: rounded 4.5; the marker: the bubble picture, 50 x 32, centred on the track at the day.
    platform::RoundedView* track = screen->progressTrack();
    ASSERT_NE(track, nullptr);
    EXPECT_DOUBLE_EQ(track->cornerRadius(), 4.5);
    QWidget* actor = screen->proActorView();
    ASSERT_NE(dynamic_cast<platform::ImageLabel*>(actor), nullptr);
    EXPECT_EQ(actor->size(), QSize(50, 32));
    // The track's position is converted to the coordinates of the marker's parent, because the two
    // need not share a parent. The centre is taken 4 below the track's top, and the check allows 1
    // for rounding.
    const QPoint trackCentre = track->mapTo(actor->parentWidget(), QPoint(0, 0)) + QPoint(0, 4);
    EXPECT_NEAR(actor->geometry().center().y(), trackCentre.y(), 1.0);
    EXPECT_EQ(screen->progressActorLabel()->text(), QStringLiteral("第10天"));
    EXPECT_EQ(screen->progressActorLabel()->size(), QSize(50, 32));

    // The fill runs from the green at 40 % to the full green.
    QWidget* fill = screen->progressView();
    // The colours are sampled 6 in from each end, so the bar has to be wide enough for the two
    // points to lie well apart.
    ASSERT_GT(fill->width(), 40);
    const QImage bar = fill->grab().toImage();
    // On a high-density display the grabbed picture has more pixels than the widget has units. The
    // factor converts the sampling points, which would otherwise fall too far left.
    const double sx = double(bar.width()) / fill->width();
    const QColor left = bar.pixelColor(int(6 * sx), bar.height() / 2), right = bar.pixelColor(int((fill->width() - 6) * sx), bar.height() / 2);
    // A paler green has more red in it, so the red part has to fall from left to right.
    EXPECT_LT(right.red(), left.red()) << "the left end is the paler";
    // The sample lies a little before the right end, where the gradient is not quite at full
    // colour, hence the tolerance of 12.
    EXPECT_NEAR(right.red(), 67, 12);
    EXPECT_NEAR(right.green(), 191, 12);
    EXPECT_NEAR(right.blue(), 173, 12);

    // "总共12次" / "已使用3次": the number in the app's green.
    QStringList counts;
    // The card has other labels too, so those with the counting word are picked out. Exactly two
    // are required before they are read by index, the total first and the used count second.
    for (platform::Label* l : screen->serviceDetailViewList().first()->findChildren<platform::Label*>())
        if (l->text().contains(QStringLiteral("次"))) counts << l->text();
    ASSERT_EQ(counts.size(), 2);
    const QString green = kqtheme::appGreen().name();
    // The colour is part of the label's text as markup. Its hex digits may be in either case, so
    // case is ignored.
    EXPECT_TRUE(counts.at(0).contains(QStringLiteral("总共")) && counts.at(0).contains(green, Qt::CaseInsensitive)) << counts.at(0).toStdString();
    EXPECT_TRUE(counts.at(1).contains(QStringLiteral("已使用")) && counts.at(1).contains(green, Qt::CaseInsensitive)) << counts.at(1).toStdString();
}

// Opens the withdrawal form on an entry reply chosen by the test, so limits, stored card and
// pending state are known without setting up an account for each case.
class WithdrawTest : public PayScreensTest {
protected:
    WithdrawViewController* open(const QJsonObject& entry) {
        // Scripted before the screen exists, because the form asks for these figures as it opens.
        server().script(QStringLiteral("GET /ks-api/payment/withdrawals_no_arrival"), sandbox::Reply::ok(entry));
        auto* w = new WithdrawViewController();
        nav_ = test::openInNavigation(w);
        // A received request alone doesn't mean the reply has been applied; the progress display
        // has to be gone as well before the fields are read.
        waitUntil([&] { return !server().received(QStringLiteral("GET /ks-api/payment/withdrawals_no_arrival")).empty() && !platform::ProgressHUD::isVisible(); });
        return w;
    }
};

TEST_F(WithdrawTest, EntryFiguresAndChecks) {
    logIn();
    // Set beforehand to a value the reply doesn't contain, so that the check below notices if
    // opening the form overwrites it.
    KQUtils::setCurrentUserExpectedIncome(7);
    WithdrawViewController* w = open({{"hasNoArrival", false}, {"extractedAmount", 100}, {"accountBalance", 120},
                                      {"validCard", "Y"}, {"payeeAccountNo", "6222020200001234567"}, {"bankInfoId", "C1"}});
    // The limit comes from extractedAmount, 100, and not from the account balance of 120. The two
    // are stored apart, as the checks after this show.
    EXPECT_EQ(w->moneyDetailTextField()->placeholder(), QStringLiteral("本次最多转出100.00元"));
    EXPECT_DOUBLE_EQ(KQUtils::currentUserExpectedIncome(), 7) << "the frozen amount is not the account balance";
    EXPECT_DOUBLE_EQ(KQUtils::currentUserAccountBalance(), 120);
    EXPECT_DOUBLE_EQ(KQUtils::currentUserEnabledWithdrawal(), 100);
    EXPECT_EQ(w->cardNumberDetailTextField()->text(), "6222020200001234567");
    // The reply has a card number but no bank, so the number is filled in and the bank still asks
    // to be chosen.
    EXPECT_EQ(w->bankNameDetailButton()->currentTitle(), QStringLiteral("点击选择"));
    test::typeText(w->moneyDetailTextField(), "100.01");
    EXPECT_FALSE(w->rolloutButton()->isEnabled()) << "no bank chosen";
    w->setSelectBank(WBLModel{"ICBC", "工商银行"});
    // The amount is 100.01, over the limit, yet the button is enabled: it only needs the fields
    // filled. The limit is checked when the withdrawal is submitted.
    EXPECT_TRUE(w->rolloutButton()->isEnabled());
    // The stored card has no bank of its own: it still goes by its id, without the chosen bank.
    const QJsonObject params = w->applicationParams("123456");
    EXPECT_EQ(params.value("bankInfoId").toString(), "C1");
    EXPECT_FALSE(params.contains("bankCode"));
    EXPECT_FALSE(params.contains("bankName"));
    // This is the submit action; the button itself is rolloutButton(), with a different capital.
    // It refuses 100.01 against 100 before asking for a password.
    w->rollOutButton();
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("提现金额必须小于可提现金额"); }));
    w->cardNumberDetailTextField()->clear();
    test::typeText(w->cardNumberDetailTextField(), "1");
    // The last character is removed with a real key press in the focused field, as a user would do
    // it, so the button has to follow editing and not just the choice of a bank.
    test::tap(w->cardNumberDetailTextField());
    QTest::keyClick(w->cardNumberDetailTextField(), Qt::Key_Backspace);
    EXPECT_FALSE(w->rolloutButton()->isEnabled()) << "card number deleted";
}

TEST_F(WithdrawTest, AnyAmountOverTheWithdrawableIsRefused) {
    logIn();
    // Over the withdrawable 100 by any amount, a fraction of a cent too, is refused; 100 itself goes
    // on to ask for the payment password.
    struct Amount { const char* text; bool refused; };
    // In whole cents 100.004 and 100.0001 would both become 100.00 and pass, so the comparison has
    // to use the amount as entered. The limit itself is allowed, although the message says "less
    // than".
    for (const Amount& a : {Amount{"100.004", true}, Amount{"100.0001", true}, Amount{"100", false}, Amount{"99.999", false}}) {
        SCOPED_TRACE(a.text);
        WithdrawViewController* w = open({{"hasNoArrival", false}, {"extractedAmount", 100}, {"validCard", "Y"},
                                          {"payeeAccountNo", "6222020200001234567"}, {"bankInfoId", "C1"}});
        // The limit has to be loaded before an amount is judged against it; the placeholder shows
        // 100.00 once it is.
        ASSERT_TRUE(waitUntil([&] { return w->moneyDetailTextField()->placeholder() == QStringLiteral("本次最多转出100.00元"); }));
        w->moneyDetailTextField()->setText(QString::fromLatin1(a.text));
        w->rollOutButton();
        if (a.refused) {
            EXPECT_EQ(test::hudText(), QStringLiteral("提现金额必须小于可提现金额"));
        } else {
            // Read at once, without waiting: the loading text is up when the action returns and
            // would give way to the password sheet later.
            EXPECT_EQ(test::hudText(), QStringLiteral("加载中...")) << "on to the payment password";
        }
        // Closes the form and its message, so the next amount starts clean and can't pass on a
        // text left over from this one.
        test::resetUi();
    }
}

// The card on file is named by its id only while number and bank are both as delivered. Otherwise
// the number and bank in the form describe a new card, and sending the old id would pay out to the
// wrong one.
TEST_F(WithdrawTest, StoredCardIdOnlyWithThatCardUnchanged) {
    logIn();
    WithdrawViewController* w = open({{"extractedAmount", 100}, {"validCard", "Y"}, {"payeeAccountNo", "6222020200001234567"},
                                      {"bankInfoId", "C1"}, {"bankCode", "ICBC"}, {"bankName", "工商银行"}});
    QJsonObject p = w->applicationParams("123456");
    EXPECT_EQ(p.value("bankInfoId").toString(), "C1");
    EXPECT_FALSE(p.contains("bankCode"));
    // A new number under the stored bank: the id goes, and the bank's code is sent in its place.
    w->cardNumberDetailTextField()->setText("6222020200009999999");
    p = w->applicationParams("123456");
    EXPECT_FALSE(p.contains("bankInfoId"));
    EXPECT_EQ(p.value("bankCode").toString(), "ICBC");
    w->cardNumberDetailTextField()->setText("6222020200001234567");
    // The number is the stored one again, but the bank differs from the stored ICBC, so the id is
    // still left out. In the earlier test the stored card had no bank to differ from, and there
    // the id stayed.
    w->setSelectBank(WBLModel{"CCB", "建设银行"});
    p = w->applicationParams("123456");
    EXPECT_FALSE(p.contains("bankInfoId"));
    EXPECT_EQ(p.value("bankName").toString(), QStringLiteral("建设银行"));
}

// Leaving the result has to skip the form, or the user would land on a filled-in withdrawal that
// could be submitted a second time. It is tried for both ways of going back, since they run
// through different code.
TEST_F(WithdrawTest, BackFromTheResultSkipsTheFilledForm) {
    logIn();
    server().script(QStringLiteral("GET /ks-api/payment/withdrawals_no_arrival"),
                    sandbox::Reply::ok(QJsonObject{{"hasNoArrival", false}, {"extractedAmount", 100}}));
    // Starts 5 from the left edge, where the back gesture begins, and ends 200 further right with
    // a slight drift downwards, as a finger would.
    auto swipe = [](platform::ViewController* top) {
        QTest::mousePress(top->view(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
        QTest::mouseRelease(top->view(), Qt::LeftButton, Qt::NoModifier, QPoint(205, 310));
    };
    auto tapBack = [](platform::ViewController* top) {
        auto* back = qobject_cast<KQBackBarButton*>(top->navigationItem()->leftBarButtonItem());
        // Inside the lambda this assertion leaves the lambda alone, not the test; the wait for the
        // wallet further down would then fail as well.
        ASSERT_NE(back, nullptr);
        test::tap(back->button());
    };
    for (bool bySwipe : {true, false}) {
        SCOPED_TRACE(bySwipe ? "swipe" : "back button");
        auto* wallet = new platform::ViewController();
        platform::NavigationController* nav = test::openInNavigation(wallet);
        nav->pushViewController(new WithdrawViewController(), false);
        auto* result = new WithdrawResultViewController();
        result->setWithdrawMoney(QStringLiteral("10"));
        nav->pushViewController(result, false);
        ASSERT_EQ(nav->viewControllers().size(), 3);
        // The result screen makes itself the delegate of the back gesture, which is how it gets to
        // decide where a swipe leads.
        EXPECT_EQ(nav->interactivePopDelegate(), result);
        if (bySwipe) swipe(result); else tapBack(result);
        // The stack is compared only after the transition has ended, as it may still change while
        // the screens move.
        ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == wallet && !nav->isTransitioning(); }));
        // One screen is left out of three: the form was removed together with the result.
        EXPECT_EQ(nav->viewControllers(), QList<platform::ViewController*>{wallet});
        test::resetUi();
    }
}

TEST_F(WithdrawTest, PendingWithdrawalAndTheWholeRoundTrip) {
    const DemoUser u = logIn();
    {
        WithdrawViewController* w = open({{"hasNoArrival", true}, {"extractedAmount", 500}});
        // With a withdrawal still on its way the limit shows as 0, even though the reply says 500
        // could be taken out.
        EXPECT_EQ(w->moneyDetailTextField()->placeholder(), QStringLiteral("本次最多转出0元"));
        w->rollOutButton();
        EXPECT_EQ(test::currentAlertTexts().message, QStringLiteral("有未到账的提现,暂不能提现"));
        test::resetUi();
    }
    // From here on the sandbox server answers by its own rules. With the script left in place the
    // form would go on reporting a pending withdrawal.
    server().clearScripts();
    // Funded with just what is withdrawn below, so the whole balance goes and the remainder can be
    // checked to be exactly 0.
    fund(u, 0.10);
    auto* w = new WithdrawViewController();
    nav_ = test::openInNavigation(w);
    ASSERT_TRUE(waitUntil([&] { return w->moneyDetailTextField()->placeholder() == QStringLiteral("本次最多转出0.10元"); }));
    test::typeText(w->cardNumberDetailTextField(), "6222020200001234567");
    test::typeText(w->moneyDetailTextField(), "0.1");
    w->setSelectBank(WBLModel{"ICBC", "工商银行"});
    w->rollOutButton();
    // The password sheet opens after an answer from the server, so its field is waited for and
    // then found by object name.
    ASSERT_TRUE(waitUntil([] { return test::findOnScreen<platform::TextField>(QStringLiteral("payPasswordField")) != nullptr; }));
    test::typeText(test::findOnScreen<platform::TextField>(QStringLiteral("payPasswordField")), "123456");
    // The sheet confirms a withdrawal, in its words.
    auto* confirm = test::findOnScreen<platform::Button>(QStringLiteral("payPasswordPay"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), QStringLiteral("确认提现"));
    ASSERT_TRUE(test::tap(QStringLiteral("payPasswordPay")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<WithdrawResultViewController*>(nav_->topViewController()) != nullptr; }));
    // Takes the request that the app really sent; the log checks below reuse it, so they work on a
    // body with a real password and card field.
    const auto sent = server().received(QStringLiteral("POST /ks-api/payment/wml")).back();
    EXPECT_EQ(sent.json().value("payeeAccountNo").toString(), "6222020200001234567");
    for (const auto& e : KQWebHost::pathTable()) {
        // Paths beginning with /payment/w carry withdrawals and have to use the secure base. The
        // bank list, /payment/wbl, is exempt.
        if (QByteArray(e.path).startsWith("/payment/w") && QByteArray(e.path) != "/payment/wbl") {
            EXPECT_EQ(e.base, KQWebHost::Base::Secure) << e.path;
        }
    }
    // Neither the server's request log nor the app's logs keep the password or the card number.
    const QString line = sandbox::Server::describe(sent, 200, R"({"data":{"payeeAccountNo":"6222020200001234567"}})");
    EXPECT_FALSE(line.contains("6222020200001234567")) << qPrintable(line);
    EXPECT_FALSE(line.contains(QStringLiteral("\"financePassword\":\"123456\""))) << qPrintable(line);
    // The app's own log filter is applied to the same body; it is separate code from the server's
    // and has to hide both values too.
    EXPECT_FALSE(KQFileHelper::redact(QString::fromUtf8(sent.body)).contains("6222020200001234567"));
    EXPECT_FALSE(KQFileHelper::redact(QString::fromUtf8(sent.body)).contains(QStringLiteral("\"financePassword\":\"123456\"")));
    // The amount leaves the available balance when the application is made, not when the money
    // arrives.
    EXPECT_DOUBLE_EQ(available(), 0);
    // A second application waits for the first to arrive.
    EXPECT_FALSE(call(KQWebHost::createWithdrawalsManualLaborApplyUrl(),
                      {{"financePassword", "123456"}, {"payeeAccountNo", "6222020200001234567"}, {"paymentAmount", 0.01}, {"bankCode", "ICBC"}}).ok);
}

// ---- transactions ----

class TransactionsTest : public PayScreensTest {
protected:
    // Builds one reply page. The tag keeps records of different pages apart, and the count steers
    // the paging: 20 is a full page, fewer means the last.
    static QJsonArray page(int count, const QString& tag) {
        QJsonArray a;
        for (int i = 0; i < count; ++i)
            a.append(QJsonObject{{"otherSideName", "S"}, {"backup", tag + QString::number(i)}, {"createTime", "2026-03-07 10:00"}, {"amount", -1.5}});
        return a;
    }
    TransactionRecordViewController* open() {
        auto* t = new TransactionRecordViewController(true, true);
        nav_ = test::openInNavigation(t);
        return t;
    }
    // Counts the list requests that reached the server, which shows both that one was sent and
    // that none was.
    std::size_t pages() { return server().received(QStringLiteral("GET /ks-api/payment/money_stream_list")).size(); }
};

TEST_F(TransactionsTest, PagesFooterAndAFailedMoreKeepsThePage) {
    const DemoUser u = logIn();
    server().script(QStringLiteral("GET /ks-api/payment/money_stream_list"), sandbox::Reply::ok(page(20, "a")));
    TransactionRecordViewController* t = open();
    ASSERT_TRUE(waitUntil([&] { return t->records().size() == 20; }));
    // A full page of 20 suggests there is more, so the footer stays. The 5 records later on end
    // the list and hide it.
    EXPECT_FALSE(t->refreshFooterView()->isFooterHidden());
    server().script(QStringLiteral("GET /ks-api/payment/money_stream_list"), sandbox::Reply::fail("-500", "忙"));
    t->refreshFooter();
    ASSERT_TRUE(waitUntil([&] { return pages() == 2; }));
    // The request is counted when it arrives, which is before the app has handled the failure. The
    // pause gives it time to do so, and the page number is read afterwards.
    runEventLoop(50);
    EXPECT_EQ(t->pageNo(), 1);
    server().script(QStringLiteral("GET /ks-api/payment/money_stream_list"), sandbox::Reply::ok(page(5, "b")));
    t->refreshFooter();
    ASSERT_TRUE(waitUntil([&] { return t->records().size() == 25; }));
    // The retry asks for page 2 again. Had the failed attempt moved the number on, page 3 would be
    // requested and 20 records skipped.
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/payment/money_stream_list")).back().query.queryItemValue("pageNo"), "2");
    EXPECT_TRUE(t->refreshFooterView()->isFooterHidden());
    // The cache is keyed by user and type, and holds both pages together: 20 + 5.
    EXPECT_EQ(TransactionRecordViewController::cachedRecords(u.userId, 0).size(), 25);
}

// Two users open the same screen one after the other on one device. Each has to find their own
// records, and a logout must leave nothing of the last user on display.
TEST_F(TransactionsTest, CacheIsPerUserAndLogoutEmptiesTheList) {
    const DemoUser a = logIn();
    const DemoUser b = otherUser("13900000099");
    server().script(QStringLiteral("GET /ks-api/payment/money_stream_list"), sandbox::Reply::ok(page(3, "a")));
    TransactionRecordViewController* t = open();
    ASSERT_TRUE(waitUntil([&] { return t->records().size() == 3; }));
    // Closes the first user's screen before the switch, so it can't store the second user's reply;
    // t is set anew below before it is used again.
    test::resetUi();
    useUser(b);
    // 19 is one short of a full page, the largest count that still hides the footer.
    server().script(QStringLiteral("GET /ks-api/payment/money_stream_list"), sandbox::Reply::ok(page(19, "b")));
    t = open();
    ASSERT_TRUE(waitUntil([&] { return t->records().size() == 19; }));
    EXPECT_TRUE(t->refreshFooterView()->isFooterHidden());
    EXPECT_EQ(TransactionRecordViewController::cachedRecords(a.userId, 0).size(), 3);
    EXPECT_EQ(TransactionRecordViewController::cachedRecords(b.userId, 0).size(), 19);
    // The user id is taken as a plain value, quotes and all. It matches nobody and yields no
    // records, not everyone's.
    EXPECT_TRUE(TransactionRecordViewController::cachedRecords(a.userId + "' OR '1'='1", 0).isEmpty());

    const std::size_t before = pages();
    // The user is cleared before the screen is told, so it finds nobody logged in and has no one
    // to ask the server for.
    NimbUser::sharedInstance().clearNimbUser();
    t->logoutSuccess();
    EXPECT_TRUE(t->records().isEmpty());
    // Time for a request to show up, if the emptied screen were to send one.
    runEventLoop(50);
    EXPECT_EQ(pages(), before);
    // Unreadable data leaves the list and the cache alone.
    useUser(a);
    server().script(QStringLiteral("GET /ks-api/payment/money_stream_list"), sandbox::Reply::ok(QJsonObject{{"x", 1}}));
    // The logout emptied the list, so the three cached records are brought back first; otherwise
    // there would be nothing for the bad reply to spoil.
    t->loadCachedData();
    t->refreshHeader();
    ASSERT_TRUE(waitUntil([&] { return pages() == before + 1; }));
    runEventLoop(50);
    // The reply was a success in form but held an object where a list belongs. It is not taken for
    // an empty list, which would have wiped the records and the cache.
    EXPECT_EQ(t->records().size(), 3);
    EXPECT_EQ(TransactionRecordViewController::cachedRecords(a.userId, 0).size(), 3);
}

// ---- my assets and rows ----

TEST_F(PayScreensTest, MyAssetsShowsTheStoredFiguresAndSwitchesCards) {
    logIn();
    // The server's figures fail to load, so the screen has to make do with what is stored for the
    // user, zeros here. Money shows two decimals and coins none.
    server().script(QStringLiteral("GET /ks-api/user/fund_info"), sandbox::Reply::fail("-500", "忙"));
    auto* assets = new MyPropertyViewController();
    nav_ = test::openInNavigation(assets);
    EXPECT_EQ(assets->balanceLabel()->text(), "0.00");
    EXPECT_EQ(assets->avaliableLabel()->text(), "0.00");
    EXPECT_EQ(assets->froozenLabel()->text(), "0.00");
    EXPECT_EQ(assets->kesiCoinLabel()->text(), "0");
    server().script(QStringLiteral("GET /ks-api/user/fund_info"), sandbox::Reply::ok(QJsonObject{
        {"allAmount", 5}, {"availableBalance", 3}, {"frozenAmount", 2}, {"ksCoin", 12.7}}));
    // The figures are fetched outside the screen and land in the user object; the screen shows
    // them when showFigures() reads them again.
    KQUtils::queryAccountBalanceWithCompleteBlock([] {});
    ASSERT_TRUE(waitUntil([] { return NimbUser::sharedInstance().ksCoin() == 12.7; }));
    assets->showFigures();
    EXPECT_EQ(assets->balanceLabel()->text(), "5.00");
    EXPECT_EQ(assets->froozenLabel()->text(), "2.00");
    // Coins are rounded to a whole number, not cut off: 12.7 gives 13.
    EXPECT_EQ(assets->kesiCoinLabel()->text(), "13");
    // Called twice on purpose. The action moves the balance card back and the coin card to x = 15;
    // a repeat has to leave it so and not toggle back.
    assets->balanceSwepAction();
    assets->balanceSwepAction();
    EXPECT_DOUBLE_EQ(assets->kesiCoinView()->x(), 15);
    EXPECT_DOUBLE_EQ(platform::View::alpha(assets->balanceView()), 0.7);
    // The opposite action brings the balance card to the same place at the front.
    assets->kesiCoinSwepAction();
    EXPECT_DOUBLE_EQ(assets->balanceView()->x(), 15);
    ASSERT_TRUE(test::tap(QStringLiteral("propertyRow0")));
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<TransactionRecordViewController*>(nav_->topViewController()) != nullptr; }));
}

TEST_F(PayScreensTest, CoinAndCardRows) {
    struct Coin { qint64 change; const char* time; const char* amount; QColor color; const char* date; };
    // A change of 0 counts as a gain, with a plus sign and the orange of gains; a loss is green
    // and keeps its own minus. The date is cut to month and day, with or without a time behind it,
    // and stays empty when the text has no day.
    const Coin coins[] = {{0, "2026-03-07 08:00", "+0", QColor(255, 128, 0), "03-07"},
                          {-20, "2026-12-31", "-20", QColor(68, 153, 0), "12-31"},
                          {5, "2026", "+5", QColor(255, 128, 0), ""}};
    for (const Coin& c : coins) {
        CoinsDetailTableViewCell cell;
        CoinsDetailModel m;
        m.changeCoin = c.change;
        m.changeTime = QString::fromLatin1(c.time);
        cell.setCoinsDetailModel(m);
        EXPECT_EQ(cell.amountLabel()->text(), QString::fromLatin1(c.amount));
        EXPECT_EQ(cell.amountLabel()->textColor(), c.color);
        EXPECT_EQ(cell.dateLabel()->text(), QString::fromLatin1(c.date));
    }
    // Type 2 alone is a credit card; any other value here, 0 included, is shown as a savings card.
    const std::pair<qint64, const char*> cards[] = {{2, "尾号8866  信用卡"}, {1, "尾号8866  储蓄卡"}, {0, "尾号8866  储蓄卡"}};
    for (const auto& c : cards) {
        BankCardsTableViewCell cell;
        BankCardModel m;
        m.cardLast = "8866";
        m.cardType = c.first;
        // A code without a known bank, so the name has to come from the model's own bankName.
        m.bankCode = "NOSUCHBANK";
        m.bankName = "某银行";
        cell.setBankCardModel(m);
        EXPECT_EQ(cell.tailLabel()->text(), QString::fromUtf8(c.second));
        EXPECT_EQ(cell.bankName()->text(), QStringLiteral("某银行"));
    }
    SupportBankListViewController banks;
    // Called by hand because the screen is never opened here.
    banks.setUpdatas();
    // The size is asserted first, since the reads below use the first, second and last entry.
    // First and last together also pin down the order of the list.
    ASSERT_EQ(banks.tableArray().size(), 16);
    EXPECT_EQ(banks.tableArray().first().value("image").toString(), "ICBC");
    EXPECT_EQ(banks.tableArray().last().value("name").toString(), QStringLiteral("中信银行"));
    EXPECT_EQ(banks.tableArray().at(1).value("limit").toString(), QStringLiteral("单笔限额20万（6:00-20:00） 2万（20:01-5:59）"));
}

TEST_F(PayScreensTest, OrderListShowsTheUsersGroupsWithoutRefund) {
    const DemoUser u = logIn();
    // Pays for the first order. The second one is only booked, so that a paid and an unpaid order
    // stand in the list together.
    fund(u, 1000);
    const QString group = book().value("orderGroupId").toString();
    ASSERT_TRUE(call(KQWebHost::confirmPaymentUrl(), {{"orderGroupId", group}, {"financePassword", "123456"}}).ok);
    book();
    auto* orders = new OrderViewController();
    nav_ = test::openInNavigation(orders);
    ASSERT_TRUE(waitUntil([&] { return orders->orders().size() == 2; }));
    auto* refund = test::findOnScreen<platform::Button>(QStringLiteral("orderLineRefund"));
    // No button at all and a hidden one are equally good: the list never offers a refund, which
    // belongs to the order's detail screen.
    EXPECT_TRUE(!refund || !refund->isVisible());
    EXPECT_TRUE(test::visibleTexts(orders->view()).contains(QStringLiteral("已付款")));
    EXPECT_TRUE(test::visibleTexts(orders->view()).contains(QStringLiteral("未支付")));
}

// Each order opens by a tap in the middle of its row, where the struck-through price lies across
// the row: the price is for show and lets the tap through to the list.
TEST_F(PayScreensTest, EveryOrderOpensByATapInTheMiddleOfItsRow) {
    logIn();
    for (int i = 0; i < 3; ++i) book();
    auto* orders = new OrderViewController();
    nav_ = test::openInNavigation(orders);
    ASSERT_TRUE(waitUntil([&] { return orders->orders().size() == 3; }));
    // Each order is a section of its own with a single row, so the section number is also the
    // index into orders().
    for (int section = 0; section < 3; ++section) {
        platform::TableView* table = orders->tableView();
        platform::TableViewCell* cell = table->cellForRowAtIndexPath({section, 0});
        ASSERT_NE(cell, nullptr) << section;
        // Finds the widget a click at that point would really reach. Clicking the cell directly
        // would bypass whatever lies on top of it and prove nothing.
        QWidget* target = cell->window()->childAt(cell->mapTo(cell->window(), cell->rect().center()));
        ASSERT_NE(target, nullptr);
        // The middle of the row is converted to the found widget's coordinates, so the click lands
        // on the same spot.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(cell, cell->rect().center()));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<OrderDetailViewController*>(nav_->topViewController()) != nullptr; })) << section;
        // Compares the ids, so that a tap which opens some other order's detail doesn't pass.
        EXPECT_EQ(static_cast<OrderDetailViewController*>(nav_->topViewController())->orderModel().orderGroupId,
                  orders->orders().at(section).orderGroupId);
        // Goes back without animation. If the detail screen were still on top, the next round's
        // wait would be met at once by the previous order.
        nav_->popViewControllerAnimated(false);
        runEventLoop(10);
    }
}

} // namespace
