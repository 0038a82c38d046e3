/*
 * Shows a fixed list of banks with their card type and limit text, without any request. setUpdatas
 * turns a built-in table of strings into keyed rows, and cellForRow reads the same keys back into
 * the labels of a reusable cell. The rows are for reading only, so selection is switched off in
 * the cell.
 */
#include "pay/wallet/SupportBankListViewController.h"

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

// Builds the empty layout once; the texts and the icon are filled in by cellForRow, which keeps a
// reused cell cheap to update.
SupportBankCardTableViewCell::SupportBankCardTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_icon = new platform::ImageView(contentView());
    platform::View::setFrame(m_icon, QRectF(15, 19.5, 36, 36));
    m_title = paywidgets::label(contentView(), QString(), 16, Qt::black, QStringLiteral("supportBankTitle"));
    m_title->setFrame(QRectF(67, 17, 67, 16));
    m_subTitle = paywidgets::label(contentView(), QString(), 12, kqtheme::darkText(), QStringLiteral("supportBankType"));
    m_subTitle->setFrame(QRectF(148, 20, 39, 12));
    m_detail = paywidgets::label(contentView(), QString(), 11, kqtheme::midText(), QStringLiteral("supportBankLimit"));
    // Starts at the same left edge as the title and runs to the right edge of the screen, because
    // some limit texts name two amounts with their hours.
    m_detail->setFrame(QRectF(67, 45, W - 67, 11));
    KQUtils::addBottomLineForCell(this);
}

SupportBankListViewController::SupportBankListViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void SupportBankListViewController::setUpdatas() {
    // Each row holds the bank name, the code that names its logo, and the limit text, in that
    // order; the loop below relies on these positions.
    static const char* const kRows[][3] = {
        {"工商银行", "ICBC", "单笔限额5万"}, {"农业银行", "ABC", "单笔限额20万（6:00-20:00） 2万（20:01-5:59）"},
        {"建设银行", "CCB", "单笔限额20万"}, {"中国银行", "BOC", "单笔限额1万"}, {"邮储银行", "PSBC", "单笔限额1万"},
        {"招商银行", "CMB", "单笔限额5万"}, {"光大银行", "CEB", "单笔限额20万"}, {"广发银行", "CGB", "单笔限额20万"},
        {"平安银行", "PAB", "单笔限额20万"}, {"华夏银行", "HXB", "单笔限额20万"}, {"交通银行", "BCM", "单笔限额20万"},
        {"民生银行", "CMBC", "单笔限额20万"}, {"浦发银行", "SPDB", "单笔限额20万"}, {"兴业银行", "CIB", "单笔限额20万"},
        {"浙商银行", "CZB", "单笔限额20万"}, {"中信银行", "ECITIC", "单笔限额20万"}};
    // Cleared first, so a second call replaces the rows instead of doubling them.
    m_rows.clear();
    for (const auto& r : kRows)
        m_rows.append({{QStringLiteral("name"), QString::fromUtf8(r[0])}, {QStringLiteral("type"), QStringLiteral("借记卡")},
                       {QStringLiteral("limit"), QString::fromUtf8(r[2])}, {QStringLiteral("image"), QString::fromLatin1(r[1])}});
}

void SupportBankListViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("支持银行卡"));
    // The rows must exist before the reload below, as the row count is taken from them.
    setUpdatas();
    m_table = fullTable(this, this, this, QStringLiteral("supportBankTable"));
    m_table->reloadData();
}

platform::TableViewCell* SupportBankListViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    // The cast gives null both when no cell is waiting and when the waiting one has another type;
    // either way a new cell is made.
    auto* cell = qobject_cast<SupportBankCardTableViewCell*>(table.dequeueReusableCell(QStringLiteral("SupportCellIdentifier")));
    // The default identifier of the constructor equals the one asked for above; if they differed,
    // the cells would not be found again for reuse.
    if (!cell) cell = new SupportBankCardTableViewCell();
    const QVariantMap row = m_rows.value(path.row);
    const QString logo = row.value(QStringLiteral("image")).toString();
    cell->iconImageView()->setImage(kqtheme::imageNamed(logo));
    cell->titleLabel()->setText(row.value(QStringLiteral("name")).toString());
    cell->subTitleLabel()->setText(row.value(QStringLiteral("type")).toString());
    cell->detailLabel()->setText(row.value(QStringLiteral("limit")).toString());
    return cell;
}
