/*
 * Lists the coin movements page by page. The controller gives its paged list two callbacks, one
 * that asks the service for a page and one that updates the table once the outcome is known. The
 * refresh hooks merely start the paged list, which passes the page number to fetch. Rows live in
 * that list and are read through m_coins, while a cell turns one record into a name, a day and a
 * signed amount.
 */
#include "pay/wallet/CoinsDetailViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "pay/PayService.h"
#include "pay/PayRules.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/wallet/BankCardsViewController.h"
#include "pay/orders/PaymentOrderViewController.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/util/KQViewHelpers.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLinearGradient>
#include <cmath>
#include <utility>
#include <QPainter>

CoinsDetailTableViewCell::CoinsDetailTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("CoinsDetail"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_name = paywidgets::label(contentView(), QString(), 15, kqtheme::darkText(), QStringLiteral("coinName"));
    // The texts end where the amount begins: 15 + (W - 120) equals W - 105, which is 270 on a
    // screen 375 wide. Change these widths together or the columns overlap.
    m_name->setFrame(QRectF(15, 10, W - 120, 18));
    m_date = paywidgets::label(contentView(), QString(), 13, kqtheme::rgb(153, 153, 153), QStringLiteral("coinDate"));
    m_date->setFrame(QRectF(15, 34, W - 120, 16));
    m_amount = paywidgets::label(contentView(), QString(), 15, kqtheme::rgb(255, 128, 0), QStringLiteral("coinAmount"));
    m_amount->setTextAlignment(Qt::AlignRight);
    m_amount->setFrame(QRectF(W - 105, 20, 90, 18));
    KQUtils::addBottomLineForCell(this);
}

CoinsDetailTableViewCell* CoinsDetailTableViewCell::coinsDetailCellWithTableView(platform::TableView& table) {
    // The identifier must match the one given in the constructor, or no cell is ever reused. With
    // nothing to reuse, or a cell of another class, the cast gives null and a new cell is made.
    auto* cell = qobject_cast<CoinsDetailTableViewCell*>(table.dequeueReusableCell(QStringLiteral("CoinsDetail")));
    return cell ? cell : new CoinsDetailTableViewCell();
}

void CoinsDetailTableViewCell::setCoinsDetailModel(const CoinsDetailModel& m) {
    m_model = m;
    m_name->setText(m.trigerTypeName);
    m_date->setText(payrules::monthDay(m.changeTime));   // short or malformed times show nothing
    // The plus sign is written out because %ld prints only a minus: 5 becomes +5, 0 becomes +0 and
    // -3 stays -3. Both branches set the colour, since a reused cell still has that of its former
    // row.
    if (m.changeCoin >= 0) {
        m_amount->setText(platform::cformat("+%ld", m.changeCoin));
        m_amount->setTextColor(kqtheme::rgb(255, 128, 0));
    } else {
        m_amount->setText(platform::cformat("%ld", m.changeCoin));
        m_amount->setTextColor(kqtheme::rgb(68, 153, 0));
    }
}

CoinsDetailViewController::CoinsDetailViewController(QObject* parent) : CommonTableViewController(true, true, parent) {
    setHidesBottomBarWhenPushed(true);
    // Both callbacks have to be in place before the first refresh, which viewDidLoad starts.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

void CoinsDetailViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    paywidgets::setUpScreen(this, QStringLiteral("金币明细"));
    refreshHeader();
}

void CoinsDetailViewController::refreshHeader() { m_pages.refresh(); }
void CoinsDetailViewController::refreshFooter() { m_pages.loadMore(); }

void CoinsDetailViewController::fetchPage(int page, Pages::Reply reply) {
    // The answer's lambda holds a copy of reply and not the controller. A missing value is passed
    // on as a failure, whereas an empty list counts as a successful page without rows.
    pay::service::queryCoinStreamList(page, m_pages.pageSize(), [reply](std::optional<QList<CoinsDetailModel>> coins) {
        if (!coins) return reply(std::nullopt);
        reply(Pages::Page{*coins, {}});
    });
}

void CoinsDetailViewController::pageApplied(Pages::Outcome outcome) {
    // Comes before the test for failure so that the refresh display ends in either case; after a
    // failure the rows already shown stay.
    endRefreshing();
    if (outcome == Pages::Outcome::Failed) return;   // the page number stays
    QVariantList keys;
    for (int i = 0; i < m_coins.size(); ++i) keys << i;
    setTableArray(keys);
    setHasMoreData(m_pages.hasMore());
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_coins.isEmpty());
}

platform::TableViewCell* CoinsDetailViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    CoinsDetailTableViewCell* cell = CoinsDetailTableViewCell::coinsDetailCellWithTableView(table);
    // value() yields a default record for a row outside the list, where operator[] would be
    // invalid.
    cell->setCoinsDetailModel(m_coins.value(path.row));
    return cell;
}
