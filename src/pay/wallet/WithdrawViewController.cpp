/*
 * Runs a withdrawal from form to result. viewDidLoad builds the form and then asks the service for
 * the withdrawal status, which fills in the limit, the pending flag and, for a valid stored card,
 * the card number and bank. Each edit or bank choice updates the confirm button; pressing it
 * checks the pending flag and the amount, asks for the password and passes it to apply. A
 * successful application pushes the result screen. Callbacks hold the screen through a QPointer,
 * because it may be gone when they run.
 */
#include "pay/wallet/WithdrawViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "pay/PayService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "pay/wallet/SelectBankViewController.h"
#include "pay/wallet/WithdrawResultViewController.h"
#include "ui/util/KQViewHelpers.h"

#include <cmath>

namespace {

// A decimal amount typed by the user; 0 for anything that is not a finite number.
double typedAmount(const QString& text) {
    bool ok = false;
    const double v = KQUtils::trimString(text).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace

WithdrawViewController::WithdrawViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

// The progress display is reached through static calls and does not belong to this screen. The
// status reply returns early once the screen is gone, so without this its waiting message could
// stay up.
WithdrawViewController::~WithdrawViewController() { platform::ProgressHUD::dismiss(); }

void WithdrawViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void WithdrawViewController::setUpMainViews() {
    const double W = kqtheme::screenWidth();
    const QColor titleColor = kqtheme::rgb(138, 140, 143);
    auto section = [&](double top, double height) {
        auto* s = paywidgets::whiteSection(view(), QRectF(0, top, W, height));
        s->show();
        return s;
    };
    // Zero lines means no limit, so the text may wrap; the caller has to give a height that holds
    // all its lines.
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
    // The sections are stacked by adding heights: holder 79 to 120, card 152 to 234, amount 264 to
    // 305, fee note 312 to 360, button from 365. A change to one height has to be carried into the
    // offsets below it.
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
    paywidgets::setButtonActive(m_rollout, false);
    // Each field reports twice: the delegate call judges the text an edit is about to produce, and
    // the changed handler judges the text the field really holds afterwards.
    for (platform::TextField* f : {m_card, m_money}) {
        f->setDelegate(this);
        f->setTextChangedHandler([self](platform::TextField*) {
            if (self) self->updateButtonState(self->m_card->text(), self->m_money->text());
        });
    }
}

void WithdrawViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("余额提现"));
    // The views must exist before the query, since its callbacks write to the fields without
    // testing them. Until a reply arrives the balance is 0, so rollOutButton refuses every
    // positive amount.
    setUpMainViews();
    platform::ProgressHUD::show(QStringLiteral("查询中..."));
    QPointer<WithdrawViewController> self(this);
    pay::service::queryWithdrawalsNoArrival(
        [self](const WithdrawalStatusRecord& status) {
            if (!self) return;
            self->m_hasNoArrival = status.hasNoArrival;
            self->m_balance = status.extractedAmount;
            self->m_bankInfoId = status.bankInfoId;
            self->m_bankCode = status.bankCode;
            self->m_bankName = status.bankName;
            self->m_payeeAccountNo = status.payeeAccountNo;
            self->m_validCard = status.validCard;
            // The card number and the bank are filled in separately: a stored card without a
            // complete bank still supplies its number, and the user picks the bank.
            if (self->m_validCard == QLatin1String("Y")) {
                if (!self->m_payeeAccountNo.isEmpty()) self->m_card->setText(self->m_payeeAccountNo);
                if (!self->m_bankCode.isEmpty() && !self->m_bankName.isEmpty()) self->setSelectBank(WBLModel{self->m_bankCode, self->m_bankName});
            }
            platform::ProgressHUD::dismiss();
            // The pending flag is tested before the balance: with a withdrawal under way the hint
            // says 0 even if the service reports an amount, in line with the refusal in
            // rollOutButton.
            if (self->m_hasNoArrival) {
                self->m_money->setPlaceholder(QStringLiteral("本次最多转出0元"));
            } else if (self->m_balance != 0) {
                self->m_money->setPlaceholder(platform::cformat("本次最多转出%.2f元", self->m_balance));
                // Each figure to its own field: the withdrawable amount is not the frozen amount.
                KQUtils::setCurrentUserEnabledWithdrawal(self->m_balance);
                // The account balance is optional in the reply; when it is absent, the stored
                // figure is left as it was.
                if (status.accountBalance) KQUtils::setCurrentUserAccountBalance(*status.accountBalance);
            } else {
                self->m_money->setPlaceholder(QStringLiteral("本次最多转出0元"));
            }
            self->updateButtonState(self->m_card->text(), self->m_money->text());
        },
        [self](const QJsonValue&) {
            // The message needs no screen, so it is shown before the check. m_balance keeps its
            // initial 0, and no amount can be submitted.
            platform::ProgressHUD::showError(QStringLiteral("网络连接失败"));
            if (self) self->m_money->setPlaceholder(QStringLiteral("无可提现金额"));
        });
}

// Used both for the stored card's bank and for the user's choice. The button is judged again
// because the bank name may have been the last missing input.
void WithdrawViewController::setSelectBank(const WBLModel& bank) {
    m_selectBank = bank;
    m_bankButton->setTitle(bank.bankName);
    m_bankButton->setTitleColor(kqtheme::darkText());
    updateButtonState(m_card->text(), m_money->text());
}

void WithdrawViewController::updateButtonState(const QString& card, const QString& money) {
    // The texts come in as arguments because during an edit the field still holds its old content.
    // The limit and a pending withdrawal are not considered here: the button stays active and
    // rollOutButton explains the refusal.
    paywidgets::setButtonActive(m_rollout, !card.isEmpty() && typedAmount(money) > 0 && !m_selectBank.bankName.isEmpty());
}

bool WithdrawViewController::shouldChangeCharactersInRange(platform::TextField& field, int location, int length, const QString& replacement) {
    QString next = field.text();
    // Works out the text as it will be after the edit: "12" with "3" inserted at 2 becomes "123",
    // and removing one character at 2 from "123" gives "12". A location outside the text leaves it
    // unchanged, and a negative length counts as 0. The edit itself is always allowed.
    if (location >= 0 && location <= next.size()) next.replace(location, std::max(0, length), replacement);
    updateButtonState(&field == m_card ? next : m_card->text(), &field == m_money ? next : m_money->text());
    return true;
}

bool WithdrawViewController::textFieldShouldClear(platform::TextField&) {
    // Either field is required, so clearing one is enough to switch the button off without looking
    // at the other.
    paywidgets::setButtonActive(m_rollout, false);
    return true;
}

void WithdrawViewController::bankCardButton() {
    auto* choice = new SelectBankViewController();
    QPointer<WithdrawViewController> self(this);
    // The picker keeps this callback, so it holds the form weakly and does nothing if the form has
    // gone.
    choice->setSelectBlock([self](const WBLModel& bank) { if (self) self->setSelectBank(bank); });
    paywidgets::push(this, choice);
}

void WithdrawViewController::rollOutButton() {
    // A pending withdrawal is checked first, since no amount would be acceptable then. The
    // password is asked for only after all three checks have passed.
    if (m_hasNoArrival) {
        platform::AlertController::showAlert(QString(), QStringLiteral("有未到账的提现,暂不能提现"), QStringLiteral("确定"), {});
        return;
    }
    const double amount = typedAmount(m_money->text());
    if (amount <= 0) {
        platform::ProgressHUD::showError(QStringLiteral("提现金额必须大于0元"));
        return;
    }
    // Any amount over what may be withdrawn is refused, a fraction of a cent included; the same
    // text as the withdrawable amount passes.
    if (amount > m_balance) {
        platform::ProgressHUD::showError(QStringLiteral("提现金额必须小于可提现金额"));
        return;
    }
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<WithdrawViewController> self(this);
    // The password confirms a withdrawal, not a payment.
    PayPasswordView::askForBalancePayment(this, amount, [self](const QString& password) {
        if (self) self->apply(password);
    }, QStringLiteral("确认提现"));
}

QJsonObject WithdrawViewController::applicationParams(const QString& password) const {
    const QString card = m_card->text();
    // The account number and the amount are sent in both cases below; the amount goes as a JSON
    // number, not as the typed text.
    QJsonObject p{{QStringLiteral("financePassword"), password}, {QStringLiteral("payeeAccountNo"), card},
                  {QStringLiteral("paymentAmount"), typedAmount(m_money->text())}};
    // The stored card goes by its id only while the number and the bank are still that card's; a
    // stored card without a bank of its own takes the bank the user chose.
    const bool storedCard = m_validCard == QLatin1String("Y") && !m_bankInfoId.isEmpty() && card == m_payeeAccountNo
                            && (m_bankCode.isEmpty() || m_selectBank.bankCode.isEmpty() || m_selectBank.bankCode == m_bankCode);
    // Either the stored id or the chosen bank is sent, not both. With stored code "A", an
    // unchanged number and "B" chosen, the id is left out and B's code and name go instead;
    // editing the number has the same effect. Empty bank values are omitted.
    if (storedCard) {
        p.insert(QStringLiteral("bankInfoId"), m_bankInfoId);
    } else {
        if (!m_selectBank.bankCode.isEmpty()) p.insert(QStringLiteral("bankCode"), m_selectBank.bankCode);
        if (!m_selectBank.bankName.isEmpty()) p.insert(QStringLiteral("bankName"), m_selectBank.bankName);
    }
    return p;
}

void WithdrawViewController::apply(const QString& password) {
    platform::ProgressHUD::show(QStringLiteral("正在提现"));
    QPointer<WithdrawViewController> self(this);
    // The parameters are built from the fields at this moment, after the password has been
    // entered.
    pay::service::applyWithdrawal(applicationParams(password),
        [self] {
            // Dismissed before the check, so the waiting message goes away even when the form no
            // longer exists.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            auto* result = new WithdrawResultViewController();
            // All three values are set before the push, because the result screen builds its text
            // when its view loads.
            result->setBankCardName(self->m_selectBank.bankName);
            result->setBankCardNumber(self->m_card->text());
            result->setWithdrawMoney(self->m_money->text());
            paywidgets::push(self.data(), result);
        },
        [](const QJsonValue&) { platform::ProgressHUD::showError(QStringLiteral("提现失败")); });
}
