/*
 * Shows money movements page by page under a summary of the account, with stored records on screen
 * until fresh ones arrive. Refresh and load-more go through m_pages, which calls fetchPage for a
 * page; the reply is saved to the store, handed back to m_pages, and pageApplied then updates the
 * header, footer and table. m_type selects the title, the query and the stored records, so it has
 * to be set before the view loads. The same class serves as the team list that its own first row
 * opens.
 */
#include "pay/wallet/TransactionRecordViewController.h"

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

namespace {

// Shared by the read and the removal, so a refresh clears exactly the records that the cache would
// have shown.
const QString kRecordsByUserAndType = QStringLiteral("currentUserId = ? AND type = ?");

} // namespace

TransactionSummaryView::TransactionSummaryView(bool isTeam, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("TransactionSummaryView"), parent), m_team(isTeam) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 110));
    paywidgets::label(contentView(), isTeam ? QStringLiteral("团队账户总额（元）") : QStringLiteral("账户总额（元）"), 13,
                      kqtheme::rgb(153, 153, 153))->setFrame(QRectF(15, 12, W - 30, 16));
    m_total = paywidgets::label(contentView(), QString(), 26, kqtheme::appGreen(), QStringLiteral("summaryTotal"));
    m_total->setFrame(QRectF(15, 32, W - 30, 30));
    m_available = paywidgets::label(contentView(), QString(), 13, kqtheme::darkText(), QStringLiteral("summaryAvailable"));
    m_available->setFrame(QRectF(15, 76, W / 2 - 15, 18));
    m_frozen = paywidgets::label(contentView(), QString(), 13, kqtheme::darkText(), QStringLiteral("summaryFrozen"));
    m_frozen->setFrame(QRectF(W / 2, 76, W / 2 - 15, 18));
    // Shows the figures already known at once, then again when the query below completes, so the
    // labels are not blank in between.
    showFigures();
    QPointer<TransactionSummaryView> self(this);
    KQUtils::queryAccountBalanceWithCompleteBlock([self] { if (self) self->showFigures(); });
}

void TransactionSummaryView::showFigures() {
    m_total->setText(platform::cformat("%.2f", KQUtils::currentUserAllAmount()));
    m_available->setText(platform::cformat("可用金额：%.2f", KQUtils::currentUserAccountBalance()));
    m_frozen->setText(platform::cformat("冻结金额：%.2f", KQUtils::currentUserExpectedIncome()));
}

TransactionRecordTableViewCell::TransactionRecordTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 64));
    m_service = paywidgets::label(contentView(), QString(), 15, kqtheme::darkText(), QStringLiteral("recordService"));
    m_service->setFrame(QRectF(15, 12, W - 150, 18));
    m_title = paywidgets::label(contentView(), QString(), 12, kqtheme::rgb(153, 153, 153), QStringLiteral("recordTitle"));
    m_title->setFrame(QRectF(15, 36, W - 150, 15));
    m_date = paywidgets::label(contentView(), QString(), 12, kqtheme::rgb(153, 153, 153), QStringLiteral("recordDate"));
    m_date->setTextAlignment(Qt::AlignRight);
    m_date->setFrame(QRectF(W - 135, 36, 120, 15));
    m_amount = paywidgets::label(contentView(), QString(), 15, kqtheme::rgb(255, 128, 0), QStringLiteral("recordAmount"));
    m_amount->setTextAlignment(Qt::AlignRight);
    m_amount->setFrame(QRectF(W - 135, 12, 120, 18));
    KQUtils::addBottomLineForCell(this);
}

// Sets each text and the amount colour on every call, because a reused cell still carries those of
// its former record.
void TransactionRecordTableViewCell::setTransactionrecord(const TransactionRecord& r) {
    m_service->setText(r.serviceName);
    m_title->setText(r.backupTitle);
    const QString md = payrules::monthDay(r.date);
    // Takes the month from the first two characters and the day from positions 3 and 4, and drops
    // leading zeros: 03-07 is shown as 3-7. An empty result leaves the date blank.
    m_date->setText(md.isEmpty() ? QString() : platform::cformat("%d-%d", md.left(2).toInt(), md.mid(3, 2).toInt()));
    // A negative price brings its own minus sign, so only the other branch adds a sign: -12.5
    // gives -12.50元, 12.5 gives +12.50元, and zero counts as income with +0.00元.
    if (r.price < 0) {
        m_amount->setText(platform::cformat("%.2f元", double(r.price)));
        m_amount->setTextColor(kqtheme::rgb(68, 153, 0));
    } else {
        m_amount->setText(platform::cformat("+%.2f元", double(r.price)));
        m_amount->setTextColor(kqtheme::rgb(255, 128, 0));
    }
}

TransactionRecordViewController::TransactionRecordViewController(QObject* parent) : TransactionRecordViewController(true, true, parent) {}

TransactionRecordViewController::TransactionRecordViewController(bool header, bool footer, QObject* parent)
    : CommonTableViewController(header, footer, parent) {
    setHidesBottomBarWhenPushed(true);
    // Connects the pager to this screen: it asks for pages through the first handler and reports
    // each outcome through the second.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

void TransactionRecordViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    paywidgets::setUpScreen(this, m_type == 0 ? QStringLiteral("交易明细") : m_type == 2 ? QStringLiteral("团队交易记录") : QStringLiteral("交易记录"));
    // Has to exist before loadCachedData, whose reload leads to cellForRow, where m_summary is
    // used without a null check. It stays hidden until it is handed out as a cell.
    m_summary = new TransactionSummaryView(m_type == 2);
    m_summary->setParent(view());
    m_summary->hide();
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    loadCachedData();
    // With a header the refresh starts through it, so its indicator is visible; without one the
    // first page is requested directly.
    if (refreshHeaderView()) refreshHeaderView()->beginRefreshing();
    else refreshHeader();
    // Hidden until a reply shows that there is more to load, or a failed request needs it for
    // another try.
    if (refreshFooterView()) refreshFooterView()->setFooterHidden(true);
}

QList<TransactionRecord> TransactionRecordViewController::cachedRecords(const QString& userId, qint64 type) {
    // Without a user there is nothing to look up, so the store is not asked.
    if (userId.isEmpty()) return {};
    return model::Store::search<TransactionRecord>(kRecordsByUserAndType, {userId, type}, QStringLiteral("rowid ASC"));
}

void TransactionRecordViewController::loadCachedData() {
    const QList<TransactionRecord> cached = cachedRecords(KQUtils::currentUserId(), m_type);
    // An empty cache leaves the present rows alone, but the list is still redrawn so the empty
    // view can appear.
    if (!cached.isEmpty()) m_records = cached;
    showList();
}

void TransactionRecordViewController::showList() {
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_records.isEmpty());
}

// Ends the running indicators and redraws without sending a request. The flag tells whether the
// footer started it, as only then does the footer need to be stopped.
void TransactionRecordViewController::noSession(bool footer) {
    m_pages.reset();   // a reply still under way belongs to the session that ended
    if (footer && refreshFooterView()) refreshFooterView()->endRefreshing();
    endRefreshing();
    showList();
}

void TransactionRecordViewController::refreshHeader() {
    if (KQUtils::currentUserId().isEmpty()) {
        noSession(false);
        return;
    }
    m_pages.refresh();
}

void TransactionRecordViewController::refreshFooter() {
    if (KQUtils::currentUserId().isEmpty()) {
        noSession(true);
        return;
    }
    // The page after the last one that arrived; a failed page is asked for again.
    m_pages.loadMore();
}

void TransactionRecordViewController::fetchPage(int page, Pages::Reply reply) {
    // User and type are fixed when the request goes out, so the reply is stored under the user who
    // asked, whoever is current when it arrives.
    const QString userId = KQUtils::currentUserId();
    const qint64 type = m_type;
    QPointer<TransactionRecordViewController> self(this);
    pay::service::queryMoneyStreamList(page, m_pages.pageSize(), type == 2,
        [self, reply, userId, type](std::optional<QList<TransactionRecord>> page) {
            // An outdated reply ends here, before it can touch the store or the list.
            if (!self || !reply.isCurrent()) return;
            if (!page) {
                // Set before the reply is passed on, so that pageApplied can tell an answer
                // without a list from a failed request; both reach the pager as nullopt.
                self->m_unreadableReply = true;
                return reply(std::nullopt);
            }
            QList<TransactionRecord> rows = *page;
            // The rows are stamped with user and type before saving, since the stored records are
            // looked up by these two fields.
            for (TransactionRecord& r : rows) {
                r.currentUserId = userId;
                r.type = type;
            }
            // Page 1 replaces the stored records of this user and type, while later pages are
            // added to them. One transaction keeps the removal and the saving together, so the old
            // records are not lost without the new ones.
            model::Store::inTransaction([&] {
                if (reply.page() == 1) model::Store::removeWhere<TransactionRecord>(kRecordsByUserAndType, {userId, type});
                model::Store::saveAll(rows);
            });
            reply(Pages::Page{rows, {}});
        },
        [reply](const QJsonValue&) { reply(std::nullopt); });
}

void TransactionRecordViewController::pageApplied(Pages::Outcome outcome) {
    // Reads the flag and clears it in one step, so it affects only this outcome and not the next
    // failure.
    const bool unreadable = std::exchange(m_unreadableReply, false);
    // A failed request leaves the table as it is and skips the reload.
    if (outcome == Pages::Outcome::Failed && !unreadable) {
        // The footer stays to ask for the same page again.
        if (refreshFooterView()) {
            refreshFooterView()->setFooterHidden(false);
            refreshFooterView()->endRefreshing();
        }
        endRefreshing();
        return;
    }
    endRefreshing();
    if (outcome != Pages::Outcome::Failed) {   // a reply that is no list keeps the rows and the page
        const bool more = m_pages.hasMore();
        setHasMoreData(more);
        if (refreshFooterView()) refreshFooterView()->setFooterHidden(!more);
    }
    showList();
}

// Every section except the records has a single row: the summary, and the team entry where it is
// shown.
int TransactionRecordViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section == recordsSection()) return int(m_records.size());
    return 1;
}

platform::TableViewCell* TransactionRecordViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    if (m_showTeamCell && path.section == 0) {
        // The entry's text never changes, so a reused cell goes back as it is.
        platform::TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("teamEntry"));
        if (cell) return cell;
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("teamEntry"));
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        paywidgets::label(cell->contentView(), QStringLiteral("团队交易记录"), 14, kqtheme::appGreen())->setFrame(QRectF(20, 0, kqtheme::screenWidth() - 40, 42));
        return cell;
    }
    // The summary sits directly above the records, whether or not the team entry comes first. It
    // is one lasting widget, not a dequeued cell, so its figures survive a reload.
    if (path.section == recordsSection() - 1) {
        m_summary->show();
        return m_summary;
    }
    const QString id = m_showTeamCell ? QStringLiteral("TransactionRecordTableViewCellIdentifier")
                                      : QStringLiteral("TeamTransactionRecordTableViewCellIdentifier");
    auto* cell = qobject_cast<TransactionRecordTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new TransactionRecordTableViewCell(id);
    cell->setTransactionrecord(m_records.value(path.row));
    return cell;
}

double TransactionRecordViewController::heightForRow(platform::TableView&, platform::IndexPath path) {
    if (m_showTeamCell && path.section == 0) return 42;
    // The fallback of 110 equals the height the summary gives itself, so the row keeps its size if
    // it is measured before the summary exists.
    if (path.section == recordsSection() - 1) return m_summary ? m_summary->height() : 110;
    return 64;
}

void TransactionRecordViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    // Only the team entry reacts to a tap; the summary and the records are just deselected.
    if (m_showTeamCell && path.section == 0) {
        auto* team = new TransactionRecordViewController(true, true);
        // Set before the push, because viewDidLoad reads the type for the title, the cache and the
        // first request.
        team->setType(2);
        paywidgets::push(this, team);
    }
}
