/*
 * Lists the banks a withdrawal can go to and reports the tapped one to the opener. The table
 * starts empty, fills when the service replies, and a tap closes the screen before the callback
 * runs.
 */
#include "pay/wallet/SelectBankViewController.h"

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
#include "pay/wallet/WalletTable.h"
#include "ui/util/KQViewHelpers.h"

#include <cmath>

namespace {

using wallettable::fullTable;

} // namespace

SelectBankViewController::SelectBankViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

void SelectBankViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("支持银行卡"));
    m_table = fullTable(this, this, this, QStringLiteral("selectBankTable"));
    QPointer<SelectBankViewController> self(this);
    pay::service::queryWithdrawalBanks([self](std::optional<QList<WBLModel>> banks) {
        // Without a list in the reply the table stays empty, and a reply that outlives the screen
        // is dropped.
        if (!self || !banks) return;
        self->m_banks = *banks;
        self->m_table->reloadData();
    });
}

platform::TableViewCell* SelectBankViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    platform::TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("SelectBankCell"));
    if (!cell) cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("SelectBankCell"));
    // value gives a default model for a row outside the list, so a late request for a cell cannot
    // index past the end.
    const WBLModel bank = m_banks.value(path.row);
    cell->textLabel()->setText(bank.bankName);
    cell->imageView()->setImage(kqtheme::imageNamed(bank.bankCode));
    return cell;
}

void SelectBankViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= m_banks.size()) return;
    const WBLModel bank = m_banks[path.row];
    // The callback and the bank are copied to locals first, since popping may destroy this screen
    // together with its members.
    auto select = m_select;
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
    if (select) select(bank);
}
