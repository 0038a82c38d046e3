/*
 * Holds the wallet's bank screens: bound cards, supported banks, bank choice, withdrawal and its
 * result. The lists share fullTable and serve their tables from a member list that is filled
 * before the table is reloaded. A withdrawal starts by querying its status, which fills in the
 * balance and perhaps a stored card; the user then picks a bank, enters an amount and gives the
 * payment password. apply sends the request and opens the result screen on success. Answers arrive
 * later, so callbacks reach their screen through a QPointer.
 */
#include "pay/wallet/BankScreens.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "pay/PayService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewHelpers.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "ui/lists/UITableViewEmptyView.h"

#include <cmath>

namespace {

// A decimal amount typed by the user; 0 for anything that is not a finite number.
double typedAmount(const QString& text) {
    bool ok = false;
    const double v = KQUtils::trimString(text).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Builds the table used by the list screens below, as a child of the screen's view. Data source
// and delegate are set as the last step before it is shown, and each caller passes itself for both
// roles, so they live as long as the screen that holds the table.
platform::TableView* fullTable(platform::ViewController* screen, platform::TableViewDataSource* ds, platform::TableViewDelegate* d,
                               const QString& name) {
    auto* t = new platform::TableView(screen->view());
    t->setObjectName(name);
    platform::View::setBackgroundColor(t, Qt::transparent);
    KQUtils::processTableView(t);
    t->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // The table begins 64 down and its height is reduced by the same 64, so its lower edge meets
    // the bottom of the screen.
    platform::View::setFrame(t, QRectF(0, 64, kqtheme::screenWidth(), kqtheme::screenHeight() - 64));
    t->setDataSource(ds);
    t->setDelegate(d);
    t->show();
    return t;
}

} // namespace

// ---- bound cards ----

BankCardsTableViewCell::BankCardsTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("BankCardsTableViewCellIdentifier"), parent) {
    // Selection has no visible effect, since a bound card is only displayed and tapping it leads
    // nowhere.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_logo = new platform::ImageView(contentView());
    platform::View::setFrame(m_logo, QRectF(15, 19.5, 36, 36));
    m_name = paywidgets::label(contentView(), QString(), 17, Qt::black, QStringLiteral("bankCardName"));
    // Starts 16 to the right of the logo, which ends at 51. On a screen 375 wide the label is 293
    // wide and ends at 360.
    m_name->setFrame(QRectF(67, 15, kqtheme::screenWidth() - 82, 20));
    m_tail = paywidgets::label(contentView(), QString(), 12, kqtheme::rgb(153, 153, 153), QStringLiteral("bankCardTail"));
    m_tail->setFrame(QRectF(67, 44, kqtheme::screenWidth() - 82, 15));
    KQUtils::addBottomLineForCell(this);
}

// Runs for new and reused cells alike, so it has to set everything that differs between cards. The
// logo is looked up by the bank code, which therefore has to match an image name.
void BankCardsTableViewCell::setBankCardModel(const BankCardModel& m) {
    m_model = m;
    m_logo->setImage(kqtheme::imageNamed(m.bankCode));
    m_name->setText(m.bankName);
    m_tail->setText(QStringLiteral("尾号") + m.cardLast + QStringLiteral("  ") + (m.cardType == 2 ? QStringLiteral("信用卡") : QStringLiteral("储蓄卡")));
}

BankCardsViewController::BankCardsViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

void BankCardsViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("银行卡管理"));
    QPointer<BankCardsViewController> self(this);
    // The button's action may fire at any time while the screen is up, and the QPointer check
    // keeps it harmless if the screen is being taken down.
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(QStringLiteral("支持银行"), [self] {
        if (self) paywidgets::push(self.data(), new SupportBankListViewController());
    }, this));
    m_table = fullTable(this, this, this, QStringLiteral("bankCardsTable"));
    reload();
}

// Asks for the whole list each time; there is no paging or merging. The order in the callback
// matters: m_cards is replaced first, because reloadData makes the table read it.
void BankCardsViewController::reload() {
    QPointer<BankCardsViewController> self(this);
    pay::service::queryBoundCards([self](std::optional<QList<BankCardModel>> cards) {
        // An empty optional means that the query gave no list. The old rows then stay, rather than
        // the user being told that no card is bound.
        if (!self || !cards) return;
        self->m_cards = *cards;
        self->m_table->reloadData();
        UITableView::showEmptyView(self->m_table, self->m_cards.isEmpty(), QStringLiteral("暂无绑定的银行卡"));
    });
}

platform::TableViewCell* BankCardsViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    auto* cell = qobject_cast<BankCardsTableViewCell*>(table.dequeueReusableCell(QStringLiteral("BankCardsTableViewCellIdentifier")));
    // A cell is made only when the table has none to reuse. The identifier asked for must be the
    // one the cell's constructor registers, or no cell would ever be found again.
    if (!cell) cell = new BankCardsTableViewCell();
    cell->setBankCardModel(m_cards.value(path.row));
    return cell;
}

// ---- supported banks ----

SupportBankCardTableViewCell::SupportBankCardTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // Sets up an empty row with a logo, a name, a card type and a limit. The texts are filled in
    // by cellForRow of the list below, which reaches them through the cell's accessors.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_icon = new platform::ImageView(contentView());
    platform::View::setFrame(m_icon, QRectF(15, 19.5, 36, 36));
    m_title = paywidgets::label(contentView(), QString(), 16, Qt::black, QStringLiteral("supportBankTitle"));
    // The name gets a fixed 67 from x = 67 and so ends at 134, which leaves 14 before the card
    // type at 148. A longer name needs both frames adjusted.
    m_title->setFrame(QRectF(67, 17, 67, 16));
    m_subTitle = paywidgets::label(contentView(), QString(), 12, kqtheme::darkText(), QStringLiteral("supportBankType"));
    m_subTitle->setFrame(QRectF(148, 20, 39, 12));
    m_detail = paywidgets::label(contentView(), QString(), 11, kqtheme::midText(), QStringLiteral("supportBankLimit"));
    m_detail->setFrame(QRectF(67, 45, W - 67, 11));
    KQUtils::addBottomLineForCell(this);
}

SupportBankListViewController::SupportBankListViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Turns the fixed table into the maps that cellForRow reads; no request is involved. Each entry
// gives a name, an image name and a limit text, in that order, and every row gets the same card
// type. A new bank needs an entry here and an image under its second string.
void SupportBankListViewController::setUpdatas() {
    static const char* const kRows[][3] = {
        {"工商银行", "ICBC", "单笔限额5万"}, {"农业银行", "ABC", "单笔限额20万（6:00-20:00） 2万（20:01-5:59）"},
        {"建设银行", "CCB", "单笔限额20万"}, {"中国银行", "BOC", "单笔限额1万"}, {"邮储银行", "PSBC", "单笔限额1万"},
        {"招商银行", "CMB", "单笔限额5万"}, {"光大银行", "CEB", "单笔限额20万"}, {"广发银行", "CGB", "单笔限额20万"},
        {"平安银行", "PAB", "单笔限额20万"}, {"华夏银行", "HXB", "单笔限额20万"}, {"交通银行", "BCM", "单笔限额20万"},
        {"民生银行", "CMBC", "单笔限额20万"}, {"浦发银行", "SPDB", "单笔限额20万"}, {"兴业银行", "CIB", "单笔限额20万"},
        {"浙商银行", "CZB", "单笔限额20万"}, {"中信银行", "ECITIC", "单笔限额20万"}};
    // Clearing first keeps a second call from doubling the list.
    m_rows.clear();
    for (const auto& r : kRows)
        m_rows.append({{QStringLiteral("name"), QString::fromUtf8(r[0])}, {QStringLiteral("type"), QStringLiteral("借记卡")},
                       {QStringLiteral("limit"), QString::fromUtf8(r[2])}, {QStringLiteral("image"), QString::fromLatin1(r[1])}});
}

// The rows are ready before the table exists, so its first question about the row count already
// gets the final answer.
void SupportBankListViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("支持银行卡"));
    setUpdatas();
    m_table = fullTable(this, this, this, QStringLiteral("supportBankTable"));
    m_table->reloadData();
}

platform::TableViewCell* SupportBankListViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    auto* cell = qobject_cast<SupportBankCardTableViewCell*>(table.dequeueReusableCell(QStringLiteral("SupportCellIdentifier")));
    if (!cell) cell = new SupportBankCardTableViewCell();
    // A row outside the list yields an empty map, whose missing keys turn into empty texts.
    const QVariantMap row = m_rows.value(path.row);
    const QString logo = row.value(QStringLiteral("image")).toString();
    cell->iconImageView()->setImage(kqtheme::imageNamed(logo));
    cell->titleLabel()->setText(row.value(QStringLiteral("name")).toString());
    cell->subTitleLabel()->setText(row.value(QStringLiteral("type")).toString());
    cell->detailLabel()->setText(row.value(QStringLiteral("limit")).toString());
    return cell;
}

// ---- bank choice ----

SelectBankViewController::SelectBankViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

// The table is shown empty at first and fills when the banks arrive. If the query gives no list it
// stays empty, and the user can still go back.
void SelectBankViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("支持银行卡"));
    m_table = fullTable(this, this, this, QStringLiteral("selectBankTable"));
    QPointer<SelectBankViewController> self(this);
    pay::service::queryWithdrawalBanks([self](std::optional<QList<WBLModel>> banks) {
        if (!self || !banks) return;
        self->m_banks = *banks;
        self->m_table->reloadData();
    });
}

platform::TableViewCell* SelectBankViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    // A plain cell is enough here, since only the built-in text and image are used. Both are set
    // on every call because the cell may have shown another bank before.
    platform::TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("SelectBankCell"));
    if (!cell) cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("SelectBankCell"));
    const WBLModel bank = m_banks.value(path.row);
    cell->textLabel()->setText(bank.bankName);
    cell->imageView()->setImage(kqtheme::imageNamed(bank.bankCode));
    return cell;
}

// Returns the chosen bank to whoever opened the screen, through the block set with setSelectBlock.
void SelectBankViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    // A row that has no bank behind it is ignored and leaves the screen open.
    if (path.row < 0 || path.row >= m_banks.size()) return;
    // The bank and the block are copied to locals before the pop, because the pop may destroy this
    // screen along with m_banks and m_select. The block runs last, when the opener is on its way
    // back to the top.
    const WBLModel bank = m_banks[path.row];
    auto select = m_select;
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
    if (select) select(bank);
}

// ---- withdrawal result ----

WithdrawResultViewController::WithdrawResultViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Builds the text once from the bank name, card number and amount, so these must be set before the
// screen is pushed.
void WithdrawResultViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("提现结果"));
    const double W = kqtheme::screenWidth();
    auto* title = paywidgets::label(view(), QStringLiteral("提现申请已提交"), 18, kqtheme::appGreen(), QStringLiteral("withdrawResultTitle"));
    title->setTextAlignment(Qt::AlignHCenter);
    title->setFrame(QRectF(15, 100, W - 30, 24));
    // Only the last four characters are shown. A number shorter than that appears whole, as
    // right() does not pad or fail.
    const QString tail = m_bankCardNumber.right(4);
    // The three values are filled in by one arg() call. Chained calls would look for place markers
    // again in text already inserted, so a "%2" inside a bank name would be replaced.
    const QString text = QStringLiteral("到账银行卡：%1 尾号%2\n提现金额：%3元\n预计到账时间：1-3个工作日").arg(m_bankCardName, tail, m_withdrawMoney);
    auto* detail = paywidgets::label(view(), text, 14, kqtheme::darkText(), QStringLiteral("withdrawResultDetail"));
    detail->setNumberOfLines(0);
    detail->setFrame(QRectF(30, 140, W - 60, 70));
    auto* done = paywidgets::greenButton(view(), QStringLiteral("完成"), QStringLiteral("withdrawResultDone"));
    done->setFrame(QRectF(15, 240, W - 30, 45));
    QPointer<WithdrawResultViewController> self(this);
    done->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        // Goes back to the root rather than one step, so the withdrawal form just submitted does
        // not reappear.
        if (self && self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
    });
}

// ---- withdrawal ----

WithdrawViewController::WithdrawViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

// The progress display is reached through static calls and does not belong to the screen, so one
// left running would outlive it.
WithdrawViewController::~WithdrawViewController() { platform::ProgressHUD::dismiss(); }

// Leaving the screen also clears the display, since the destructor may run only later, or not at
// all while the screen stays on the stack beneath another.
void WithdrawViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

// Lays out the form from top to bottom, each block placed relative to the one before. The holder
// section spans 79 to 120, the card section begins at 152 and ends at 234, the amount section
// begins at 264 and the button at 365. Changing one height means following it through the sums
// below. No request is made here; viewDidLoad starts the query afterwards, when the fields that
// its answer fills exist.
void WithdrawViewController::setUpMainViews() {
    const double W = kqtheme::screenWidth();
    const QColor titleColor = kqtheme::rgb(138, 140, 143);
    // Both helpers capture by reference, which is fine because they are used only within this
    // method. The callbacks that outlive it capture the QPointer instead.
    auto section = [&](double top, double height) {
        auto* s = paywidgets::whiteSection(view(), QRectF(0, top, W, height));
        s->show();
        return s;
    };
    auto note = [&](const QString& text, double top, double height, double points, const QColor& color) {
        auto* l = paywidgets::label(view(), text, points, color);
        l->setNumberOfLines(0);
        l->setFrame(QRectF(15, top, W - 30, height));
        return l;
    };
    QWidget* holder = section(79, 41);
    paywidgets::label(holder, QStringLiteral("持卡人"), 14, titleColor)->setFrame(QRectF(15, 0, 65, 41));
    m_holder = paywidgets::label(holder, NimbUser::sharedInstance().realName(), 14, kqtheme::darkText(), QStringLiteral("cardUserNameDetailLabel"));
    m_holder->setFrame(QRectF(80, 0, W - 95, 41));
    note(QStringLiteral("请务必使用持卡人本人的银行卡"), 79 + 41 + 5, 12, 12, kqtheme::midText());
    const double cardTop = 79 + 41 + 32;
    QWidget* card = section(cardTop, 82);
    KQUtils::addCenterXLineForView(card);
    paywidgets::label(card, QStringLiteral("银行"), 14, titleColor)->setFrame(QRectF(15, 0, 65, 41));
    m_bankButton = new platform::Button(card);
    m_bankButton->setObjectName(QStringLiteral("bankNameDetailButton"));
    m_bankButton->setTitle(QStringLiteral("点击选择"));
    m_bankButton->setTitleColor(kqtheme::rgb(153, 153, 153));
    m_bankButton->setTitleFont(ThemeFont::fontWithSize(14));
    m_bankButton->setContentHorizontalAlignment(Qt::AlignLeft);
    m_bankButton->setFrame(QRectF(80, 0, W - 95, 41));
    QPointer<WithdrawViewController> self(this);
    m_bankButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->bankCardButton(); });
    paywidgets::label(card, QStringLiteral("卡号"), 14, titleColor)->setFrame(QRectF(15, 41, 65, 41));
    m_card = new platform::TextField(card);
    m_card->setObjectName(QStringLiteral("cardNumberDetailTextField"));
    m_card->setPlaceholder(QStringLiteral("银行卡号"));
    m_card->setKeyboardType(platform::KeyboardType::NumberPad);
    m_card->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    m_card->setFrame(QRectF(80, 41, W - 95, 41));
    note(QStringLiteral("可转金额为账户可用金额"), cardTop + 82 + 12, 12, 12, kqtheme::midText());
    const double moneyTop = cardTop + 82 + 30;
    QWidget* money = section(moneyTop, 41);
    paywidgets::label(money, QStringLiteral("金额"), 14, titleColor)->setFrame(QRectF(15, 0, 65, 41));
    m_money = new platform::TextField(money);
    m_money->setObjectName(QStringLiteral("moneyDetailTextField"));
    m_money->setPlaceholder(QStringLiteral("本次最多转出"));
    m_money->setKeyboardType(platform::KeyboardType::DecimalPad);
    m_money->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    m_money->setFrame(QRectF(80, 0, W - 95, 41));
    note(QStringLiteral("提现会收取手续费(具体以银行收费标准为准)：\n1万元以下(含): 5元/笔\n1万-10万元(含): 10元/笔"),
         moneyTop + 41 + 7, 48, 11, kqtheme::rgb(153, 153, 153));
    m_rollout = paywidgets::greenButton(view(), QStringLiteral("确认转出"), QStringLiteral("rolloutButton"));
    m_rollout->setFrame(QRectF(15, moneyTop + 41 + 60, W - 30, 48));
    m_rollout->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->rollOutButton(); });
    // Inactive until updateButtonState finds a card number, an amount and a bank.
    paywidgets::setButtonActive(m_rollout, false);
    // Each field reports in two ways: the delegate methods are asked before an edit and the
    // handler runs with the new text. Both end in updateButtonState, so the button follows the
    // input whichever comes first.
    for (platform::TextField* f : {m_card, m_money}) {
        f->setDelegate(this);
        f->setTextChangedHandler([self](platform::TextField*) {
            if (self) self->updateButtonState(self->m_card->text(), self->m_money->text());
        });
    }
}

// The form is built before the query, since both of its answers write to the fields. The query
// tells whether an earlier withdrawal is still under way, how much can be withdrawn and which card
// was used.
void WithdrawViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("余额提现"));
    setUpMainViews();
    platform::ProgressHUD::show(QStringLiteral("查询中..."));
    QPointer<WithdrawViewController> self(this);
    pay::service::queryWithdrawalsNoArrival(
        [self](const WithdrawalStatusRecord& status) {
            if (!self) return;
            // The stored card's details are kept in members because applicationParams compares
            // them with the form at the time of sending.
            self->m_hasNoArrival = status.hasNoArrival;
            self->m_balance = status.extractedAmount;
            self->m_bankInfoId = status.bankInfoId;
            self->m_bankCode = status.bankCode;
            self->m_bankName = status.bankName;
            self->m_payeeAccountNo = status.payeeAccountNo;
            self->m_validCard = status.validCard;
            // The stored card is offered only when it is marked "Y". Its number and its bank are
            // filled in separately, and the bank only if both code and name are known, so the user
            // may still have to choose one.
            if (self->m_validCard == QLatin1String("Y")) {
                if (!self->m_payeeAccountNo.isEmpty()) self->m_card->setText(self->m_payeeAccountNo);
                if (!self->m_bankCode.isEmpty() && !self->m_bankName.isEmpty()) self->setSelectBank(WBLModel{self->m_bankCode, self->m_bankName});
            }
            platform::ProgressHUD::dismiss();
            // A withdrawal that has not arrived takes precedence over any balance: the placeholder
            // says 0, and rollOutButton refuses for the same reason.
            if (self->m_hasNoArrival) {
                self->m_money->setPlaceholder(QStringLiteral("本次最多转出0元"));
            } else if (self->m_balance != 0) {
                self->m_money->setPlaceholder(platform::cformat("本次最多转出%.2f元", self->m_balance));
                // Each figure to its own field: the withdrawable amount is not the frozen amount.
                KQUtils::setCurrentUserEnabledWithdrawal(self->m_balance);
                if (status.accountBalance) KQUtils::setCurrentUserAccountBalance(*status.accountBalance);
            } else {
                self->m_money->setPlaceholder(QStringLiteral("本次最多转出0元"));
            }
            // Needed although setSelectBank has already updated the button, because that call is
            // skipped when no stored bank was filled in.
            self->updateButtonState(self->m_card->text(), self->m_money->text());
        },
        [self](const QJsonValue&) {
            // The error is shown even if the screen has gone; only the placeholder needs the
            // screen.
            platform::ProgressHUD::showError(QStringLiteral("网络连接失败"));
            if (self) self->m_money->setPlaceholder(QStringLiteral("无可提现金额"));
        });
}

// Used both for the stored bank and for one picked by the user, so the later choice replaces the
// earlier. The title changes from the grey of the prompt to the dark colour of a real value.
void WithdrawViewController::setSelectBank(const WBLModel& bank) {
    m_selectBank = bank;
    m_bankButton->setTitle(bank.bankName);
    m_bankButton->setTitleColor(kqtheme::darkText());
    updateButtonState(m_card->text(), m_money->text());
}

// The texts are passed in rather than read from the fields, because shouldChangeCharactersInRange
// calls this with text that is not yet in the field. A card "6222", an amount "0.5" and a chosen
// bank activate the button; an amount of "0" or "." does not.
void WithdrawViewController::updateButtonState(const QString& card, const QString& money) {
    paywidgets::setButtonActive(m_rollout, !card.isEmpty() && typedAmount(money) > 0 && !m_selectBank.bankName.isEmpty());
}

// Asked before the edit is made, so the field still holds the old text and the result has to be
// worked out. With "12" in the amount, location 2, length 0 and replacement "3", next is "123".
// The other field is taken as it stands. The edit itself is always allowed.
bool WithdrawViewController::shouldChangeCharactersInRange(platform::TextField& field, int location, int length, const QString& replacement) {
    QString next = field.text();
    // A location outside the text leaves it as it is, and a negative length counts as 0, so a pure
    // insertion.
    if (location >= 0 && location <= next.size()) next.replace(location, std::max(0, length), replacement);
    updateButtonState(&field == m_card ? next : m_card->text(), &field == m_money ? next : m_money->text());
    return true;
}

// Clearing either field leaves a required value empty, so the button can be switched off without
// looking at the other.
bool WithdrawViewController::textFieldShouldClear(platform::TextField&) {
    paywidgets::setButtonActive(m_rollout, false);
    return true;
}

// Opens the bank list. The block is set before the push and holds this screen weakly, as the list
// could report a choice after it has gone.
void WithdrawViewController::bankCardButton() {
    auto* choice = new SelectBankViewController();
    QPointer<WithdrawViewController> self(this);
    choice->setSelectBlock([self](const WBLModel& bank) { if (self) self->setSelectBank(bank); });
    paywidgets::push(this, choice);
}

// Checks the request in the order in which a user can act on it: a pending withdrawal, a missing
// amount, an amount above the balance. Only then is the password asked for, and apply runs once it
// has been given.
void WithdrawViewController::rollOutButton() {
    if (m_hasNoArrival) {
        platform::AlertController::showAlert(QString(), QStringLiteral("有未到账的提现,暂不能提现"), QStringLiteral("确定"), {});
        return;
    }
    const double amount = typedAmount(m_money->text());
    // Also catches text that is not a number, which typedAmount turns into 0.
    if (amount <= 0) {
        platform::ProgressHUD::showError(QStringLiteral("提现金额必须大于0元"));
        return;
    }
    // Both amounts are compared in cents, so that tiny differences between doubles do not decide.
    // Withdrawing the whole balance is allowed: with 100.00 available, 100.00 passes and 100.01 is
    // refused.
    if (payrules::cents(amount) > payrules::cents(m_balance)) {
        platform::ProgressHUD::showError(QStringLiteral("提现金额必须小于可提现金额"));
        return;
    }
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<WithdrawViewController> self(this);
    PayPasswordView::askForBalancePayment(this, amount, [self](const QString& password) {
        if (self) self->apply(password);
    });
}

// Puts together the request from the form as it is now. Password, card number and amount are
// always sent; the rest depends on whether the card is still the stored one.
QJsonObject WithdrawViewController::applicationParams(const QString& password) const {
    const QString card = m_card->text();
    QJsonObject p{{QStringLiteral("financePassword"), password}, {QStringLiteral("payeeAccountNo"), card},
                  {QStringLiteral("paymentAmount"), typedAmount(m_money->text())}};
    // The stored card goes by its id only while the number and the bank are still that card's; a
    // stored card without a bank of its own takes the bank the user chose.
    const bool storedCard = m_validCard == QLatin1String("Y") && !m_bankInfoId.isEmpty() && card == m_payeeAccountNo
                            && (m_bankCode.isEmpty() || m_selectBank.bankCode.isEmpty() || m_selectBank.bankCode == m_bankCode);
    // Say the stored card has bank code "A". With its number unchanged and "A" chosen, bankInfoId
    // is sent and the bank fields are left out. If the user picks "B" or edits the number, the id
    // is left out and the chosen bank's code and name go instead, each only if not empty.
    if (storedCard) {
        p.insert(QStringLiteral("bankInfoId"), m_bankInfoId);
    } else {
        if (!m_selectBank.bankCode.isEmpty()) p.insert(QStringLiteral("bankCode"), m_selectBank.bankCode);
        if (!m_selectBank.bankName.isEmpty()) p.insert(QStringLiteral("bankName"), m_selectBank.bankName);
    }
    return p;
}

// Sends the request and, on success, hands the bank name, card number and amount to the result
// screen before pushing it. On failure the form keeps its values, so the user can try again.
void WithdrawViewController::apply(const QString& password) {
    platform::ProgressHUD::show(QStringLiteral("正在提现"));
    QPointer<WithdrawViewController> self(this);
    pay::service::applyWithdrawal(applicationParams(password),
        [self] {
            // Comes before the check on the screen, because the progress display has to go even
            // when the screen no longer exists.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            auto* result = new WithdrawResultViewController();
            result->setBankCardName(self->m_selectBank.bankName);
            result->setBankCardNumber(self->m_card->text());
            result->setWithdrawMoney(self->m_money->text());
            paywidgets::push(self.data(), result);
        },
        [](const QJsonValue&) { platform::ProgressHUD::showError(QStringLiteral("提现失败")); });
}
