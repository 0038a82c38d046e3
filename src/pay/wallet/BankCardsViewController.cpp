/*
 * Lists the user's bound bank cards and offers a way to the list of supported banks. Loading the
 * view builds the table and then calls reload, which fetches the cards, replaces m_cards and has
 * the table ask for its cells again. The table reads straight from m_cards through the data source
 * methods, so a change to that list must be followed by reloadData.
 */
#include "pay/wallet/BankCardsViewController.h"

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
#include "pay/wallet/SupportBankListViewController.h"
#include "pay/wallet/WalletTable.h"
#include "ui/util/KQViewHelpers.h"

#include <cmath>

namespace {

using wallettable::fullTable;

} // namespace

// Places the logo and the two lines of text at fixed positions. The logo's top of 19.5 centres its
// 36 points in the 75-point row: (75 - 36) / 2. The text starts at 67 and is the screen width less
// 82 wide, which leaves 15 free on the right.
BankCardsTableViewCell::BankCardsTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("BankCardsTableViewCellIdentifier"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_logo = new platform::ImageView(contentView());
    platform::View::setFrame(m_logo, QRectF(15, 19.5, 36, 36));
    m_name = paywidgets::label(contentView(), QString(), 17, Qt::black, QStringLiteral("bankCardName"));
    m_name->setFrame(QRectF(67, 15, kqtheme::screenWidth() - 82, 20));
    m_tail = paywidgets::label(contentView(), QString(), 12, kqtheme::rgb(153, 153, 153), QStringLiteral("bankCardTail"));
    m_tail->setFrame(QRectF(67, 44, kqtheme::screenWidth() - 82, 15));
    KQUtils::addBottomLineForCell(this);
}

// Cells are reused, so each call overwrites the logo and both texts, and nothing of the previous
// card remains.
void BankCardsTableViewCell::setBankCardModel(const BankCardModel& m) {
    m_model = m;
    m_logo->setImage(kqtheme::imageNamed(m.bankCode));
    m_name->setText(m.bankName);
    // Card type 2 is shown as a credit card and any other value as a savings card. A card ending
    // in 1234 with type 1 reads "尾号1234  储蓄卡".
    m_tail->setText(QStringLiteral("尾号") + m.cardLast + QStringLiteral("  ") + (m.cardType == 2 ? QStringLiteral("信用卡") : QStringLiteral("储蓄卡")));
}

BankCardsViewController::BankCardsViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

void BankCardsViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("银行卡管理"));
    QPointer<BankCardsViewController> self(this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(QStringLiteral("支持银行"), [self] {
        if (self) paywidgets::push(self.data(), new SupportBankListViewController());
    }, this));
    // The screen is passed three times: as the owner of the view, as the data source and as the
    // delegate. The table has to exist before reload, whose callback uses m_table.
    m_table = fullTable(this, this, this, QStringLiteral("bankCardsTable"));
    reload();
}

void BankCardsViewController::reload() {
    QPointer<BankCardsViewController> self(this);
    pay::service::queryBoundCards([self](std::optional<QList<BankCardModel>> cards) {
        // A failed query leaves the previous cards on show. An empty list is a valid answer: it
        // clears the table and brings up the empty view.
        if (!self || !cards) return;
        self->m_cards = *cards;
        self->m_table->reloadData();
        UITableView::showEmptyView(self->m_table, self->m_cards.isEmpty(), QStringLiteral("暂无绑定的银行卡"));
    });
}

platform::TableViewCell* BankCardsViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    auto* cell = qobject_cast<BankCardsTableViewCell*>(table.dequeueReusableCell(QStringLiteral("BankCardsTableViewCellIdentifier")));
    if (!cell) cell = new BankCardsTableViewCell();
    // value() returns a default card for a row outside the list instead of reading past its end.
    cell->setBankCardModel(m_cards.value(path.row));
    return cell;
}
