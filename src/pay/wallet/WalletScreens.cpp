/*
 * Builds the wallet screens: money records, coin records, the coin rules, recharging, and the
 * two-card assets screen that leads to them. The two record lists work alike: a refresh goes to
 * the pager, the pager calls fetchPage, and the outcome returns through pageApplied, which ends
 * the refresh and redraws the table. Balance figures are read from shared user state, so labels
 * are filled once with the values at hand and again when a balance query completes. Callbacks that
 * touch a screen after a wait hold it through a QPointer, because the user may have left by then.
 */
#include "pay/wallet/WalletScreens.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "pay/PayService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewHelpers.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/wallet/BankScreens.h"
#include "pay/orders/OrderScreens.h"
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

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLinearGradient>
#include <cmath>
#include <utility>
#include <QPainter>

namespace {

// Reading and clearing the cache share this condition, so a refresh removes exactly the rows that
// cachedRecords would return. The arguments must be given in this order: user id, then type.
const QString kRecordsByUserAndType = QStringLiteral("currentUserId = ? AND type = ?");

// Paints a vertical gradient over its whole area, from a strong green at the top to a pale one,
// about rgb(139, 231, 215), at the bottom. The end point is the current height, so it fits
// whatever size it is given.
class PropertyGradientView : public QWidget {
public:
    explicit PropertyGradientView(QWidget* parent) : QWidget(parent) {}
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, kqtheme::rgb(38, 177, 125));
        g.setColorAt(1, QColor::fromRgbF(0.545f, 0.906f, 0.843f));
        p.fillRect(rect(), g);
    }
};

} // namespace

// ---- account summary ----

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
    // Shows the figures already held, so the labels are not blank while the query runs. The
    // completion fills them again, and the QPointer turns it into a no-op if the view has been
    // destroyed meanwhile.
    showFigures();
    QPointer<TransactionSummaryView> self(this);
    KQUtils::queryAccountBalanceWithCompleteBlock([self] { if (self) self->showFigures(); });
}

void TransactionSummaryView::showFigures() {
    m_total->setText(platform::cformat("%.2f", KQUtils::currentUserAllAmount()));
    m_available->setText(platform::cformat("可用金额：%.2f", KQUtils::currentUserAccountBalance()));
    m_frozen->setText(platform::cformat("冻结金额：%.2f", KQUtils::currentUserExpectedIncome()));
}

// ---- transaction row ----

TransactionRecordTableViewCell::TransactionRecordTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 64));
    m_service = paywidgets::label(contentView(), QString(), 15, kqtheme::darkText(), QStringLiteral("recordService"));
    // The left column ends where the right one begins: on a width of 375 the service name covers
    // 15 to 240 and the amount 240 to 360, leaving a margin of 15 on both sides.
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

// Fills every label on each call, because a reused cell still carries the text and colour of its
// former record.
void TransactionRecordTableViewCell::setTransactionrecord(const TransactionRecord& r) {
    m_service->setText(r.serviceName);
    m_title->setText(r.backupTitle);
    const QString md = payrules::monthDay(r.date);
    // Reads the month from characters 0 and 1 and the day from 3 and 4, and the number conversion
    // drops leading zeros: "03-05" becomes "3-5". An empty month and day leaves the label empty
    // instead of showing "0-0".
    m_date->setText(md.isEmpty() ? QString() : platform::cformat("%d-%d", md.left(2).toInt(), md.mid(3, 2).toInt()));
    // The minus sign comes from the number itself, while the plus has to be written out. So -12.5
    // gives "-12.50元" in green and 12.5 gives "+12.50元" in orange. Zero takes the second branch
    // and reads "+0.00元".
    if (r.price < 0) {
        m_amount->setText(platform::cformat("%.2f元", double(r.price)));
        m_amount->setTextColor(kqtheme::rgb(68, 153, 0));
    } else {
        m_amount->setText(platform::cformat("+%.2f元", double(r.price)));
        m_amount->setTextColor(kqtheme::rgb(255, 128, 0));
    }
}

// ---- transaction records ----

TransactionRecordViewController::TransactionRecordViewController(QObject* parent) : TransactionRecordViewController(true, true, parent) {}

TransactionRecordViewController::TransactionRecordViewController(bool header, bool footer, QObject* parent)
    : CommonTableViewController(header, footer, parent) {
    setHidesBottomBarWhenPushed(true);
    // The pager decides which page is due and these two callbacks do the work: one sends the
    // request, the other updates the screen. Both must be in place before the first refresh or
    // loadMore.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

// Prepares the summary, shows the cached rows and only then starts a refresh, so the list has
// content while the request is under way.
void TransactionRecordViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    paywidgets::setUpScreen(this, m_type == 0 ? QStringLiteral("交易明细") : m_type == 2 ? QStringLiteral("团队交易记录") : QStringLiteral("交易记录"));
    // Has to exist before the table is filled, because cellForRow uses it without a null check. It
    // is a single view kept for the life of the screen, parented to the screen's view and hidden
    // until the table asks for its row.
    m_summary = new TransactionSummaryView(m_type == 2);
    m_summary->setParent(view());
    m_summary->hide();
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    loadCachedData();
    // With a header view the refresh starts through it, so the user sees the progress; a
    // controller built without one asks for the first page directly.
    if (refreshHeaderView()) refreshHeaderView()->beginRefreshing();
    else refreshHeader();
    // Hidden until pageApplied knows whether there is a further page, or until a failed request
    // needs the footer for another try.
    if (refreshFooterView()) refreshFooterView()->setFooterHidden(true);
}

// An empty user id returns no rows without searching. Ascending rowid gives the rows back in the
// order in which they were stored.
QList<TransactionRecord> TransactionRecordViewController::cachedRecords(const QString& userId, qint64 type) {
    if (userId.isEmpty()) return {};
    return model::Store::search<TransactionRecord>(kRecordsByUserAndType, {userId, type}, QStringLiteral("rowid ASC"));
}

// Writes the cached rows straight into the pager's list through m_records. An empty cache leaves
// the list as it is; in both cases the table and its empty view are brought up to date.
void TransactionRecordViewController::loadCachedData() {
    const QList<TransactionRecord> cached = cachedRecords(KQUtils::currentUserId(), m_type);
    if (!cached.isEmpty()) m_records = cached;
    showList();
}

// The empty view follows the records alone, so it shows when there are none even though the
// summary section still has its row.
void TransactionRecordViewController::showList() {
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_records.isEmpty());
}

// Ends a refresh that cannot be sent because nobody is logged in. The refresh indicators must
// still be stopped here, since no reply will arrive to do it through pageApplied.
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

// Asks for one page and hands the result to the pager through reply, with an empty optional for a
// failure. A successful page is also written to the cache before the screen hears of it.
void TransactionRecordViewController::fetchPage(int page, Pages::Reply reply) {
    // User and type are taken when the request is sent, so the rows are tagged and cached for the
    // account that asked, whatever the current user is when the answer comes.
    const QString userId = KQUtils::currentUserId();
    const qint64 type = m_type;
    QPointer<TransactionRecordViewController> self(this);
    pay::service::queryMoneyStreamList(page, m_pages.pageSize(), type == 2,
        [self, reply, userId, type](std::optional<QList<TransactionRecord>> page) {
            // Must come before everything else in this callback: an outdated answer may neither
            // touch the cache nor set m_unreadableReply, which would then be read by the next
            // outcome.
            if (!self || !reply.isCurrent()) return;
            if (!page) {
                // Set right before the failure is passed on, so that pageApplied can tell an
                // answer without a list from a request that failed. The error callback below
                // leaves the flag alone.
                self->m_unreadableReply = true;
                return reply(std::nullopt);
            }
            QList<TransactionRecord> rows = *page;
            // The cache condition matches on these two fields, so without them cachedRecords would
            // not find the saved rows.
            for (TransactionRecord& r : rows) {
                r.currentUserId = userId;
                r.type = type;
            }
            // Removing and saving belong in one transaction, so the cache does not end up emptied
            // without its replacement. Page 1 starts the cache anew and later pages are added to
            // it. The inner name page is the list here, hence reply.page() for the number.
            model::Store::inTransaction([&] {
                if (reply.page() == 1) model::Store::removeWhere<TransactionRecord>(kRecordsByUserAndType, {userId, type});
                model::Store::saveAll(rows);
            });
            reply(Pages::Page{rows, {}});
        },
        [reply](const QJsonValue&) { reply(std::nullopt); });
}

// Separates three outcomes. A failed request only ends the refresh and offers the footer again. An
// answer without a list also redraws, but leaves the footer's visibility alone. A page that
// arrived sets whether more can be loaded and then redraws.
void TransactionRecordViewController::pageApplied(Pages::Outcome outcome) {
    // Reads and clears the flag in one step, ahead of every return, so it counts for this outcome
    // only and cannot colour a later one.
    const bool unreadable = std::exchange(m_unreadableReply, false);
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

// The summary and the team entry have one row each, whatever the records are.
int TransactionRecordViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section == recordsSection()) return int(m_records.size());
    return 1;
}

platform::TableViewCell* TransactionRecordViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    if (m_showTeamCell && path.section == 0) {
        // The team entry looks the same every time, so a reused cell goes back as it is; label and
        // arrow are added only when the cell is created, or they would pile up.
        platform::TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("teamEntry"));
        if (cell) return cell;
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("teamEntry"));
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        paywidgets::label(cell->contentView(), QStringLiteral("团队交易记录"), 14, kqtheme::appGreen())->setFrame(QRectF(20, 0, kqtheme::screenWidth() - 40, 42));
        return cell;
    }
    // The summary is not taken from the reuse queue: the same view is returned every time and made
    // visible here, after viewDidLoad hid it.
    if (path.section == recordsSection() - 1) {
        m_summary->show();
        return m_summary;
    }
    const QString id = m_showTeamCell ? QStringLiteral("TransactionRecordTableViewCellIdentifier")
                                      : QStringLiteral("TeamTransactionRecordTableViewCellIdentifier");
    auto* cell = qobject_cast<TransactionRecordTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new TransactionRecordTableViewCell(id);
    // value() gives a default record for a row outside the list, where at() would require a valid
    // index.
    cell->setTransactionrecord(m_records.value(path.row));
    return cell;
}

double TransactionRecordViewController::heightForRow(platform::TableView&, platform::IndexPath path) {
    if (m_showTeamCell && path.section == 0) return 42;
    // Follows the summary's own height once it exists. The fallback of 110 equals the height its
    // constructor sets, so the layout does not jump when the view takes over.
    if (path.section == recordsSection() - 1) return m_summary ? m_summary->height() : 110;
    return 64;
}

void TransactionRecordViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    // Only the team entry reacts to a tap. The type is set before the push so that the new screen
    // loads as the team list, and its own showTeamCell stays false, so it offers no further team
    // entry.
    if (m_showTeamCell && path.section == 0) {
        auto* team = new TransactionRecordViewController(true, true);
        team->setType(2);
        paywidgets::push(this, team);
    }
}

// ---- coin details ----

CoinsDetailTableViewCell::CoinsDetailTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("CoinsDetail"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_name = paywidgets::label(contentView(), QString(), 15, kqtheme::darkText(), QStringLiteral("coinName"));
    m_name->setFrame(QRectF(15, 10, W - 120, 18));
    m_date = paywidgets::label(contentView(), QString(), 13, kqtheme::rgb(153, 153, 153), QStringLiteral("coinDate"));
    m_date->setFrame(QRectF(15, 34, W - 120, 16));
    m_amount = paywidgets::label(contentView(), QString(), 15, kqtheme::rgb(255, 128, 0), QStringLiteral("coinAmount"));
    m_amount->setTextAlignment(Qt::AlignRight);
    m_amount->setFrame(QRectF(W - 105, 20, 90, 18));
    KQUtils::addBottomLineForCell(this);
}

// Reuses a cell when the table has one. The identifier must equal the one the constructor passes
// to its base, or cells would never be found again.
CoinsDetailTableViewCell* CoinsDetailTableViewCell::coinsDetailCellWithTableView(platform::TableView& table) {
    auto* cell = qobject_cast<CoinsDetailTableViewCell*>(table.dequeueReusableCell(QStringLiteral("CoinsDetail")));
    return cell ? cell : new CoinsDetailTableViewCell();
}

void CoinsDetailTableViewCell::setCoinsDetailModel(const CoinsDetailModel& m) {
    m_model = m;
    m_name->setText(m.trigerTypeName);
    m_date->setText(payrules::monthDay(m.changeTime));   // short or malformed times show nothing
    // As with money, the plus sign is written out and the minus comes from the number: 5 reads
    // "+5" in orange, -5 reads "-5" in green, and 0 counts as a gain and reads "+0".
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
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

void CoinsDetailViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    paywidgets::setUpScreen(this, QStringLiteral("金币明细"));
    // This list has no cache, so it stays without rows until the first page arrives.
    refreshHeader();
}

void CoinsDetailViewController::refreshHeader() { m_pages.refresh(); }
void CoinsDetailViewController::refreshFooter() { m_pages.loadMore(); }

// Passes the coins on unchanged; a missing list becomes a failure for the pager. The callback
// holds only reply and not the screen, so it needs no check that the screen is still there.
void CoinsDetailViewController::fetchPage(int page, Pages::Reply reply) {
    pay::service::queryCoinStreamList(page, m_pages.pageSize(), [reply](std::optional<QList<CoinsDetailModel>> coins) {
        if (!coins) return reply(std::nullopt);
        reply(Pages::Page{*coins, {}});
    });
}

void CoinsDetailViewController::pageApplied(Pages::Outcome outcome) {
    // Comes before the failure check, so the refresh indicator stops in either case. After a
    // failure the rows on screen stay as they were.
    endRefreshing();
    if (outcome == Pages::Outcome::Failed) return;   // the page number stays
    // The table array receives only row indices, for instance 0, 1, 2 for three coins. The coins
    // themselves stay in m_coins, where cellForRow looks them up by row.
    QVariantList keys;
    for (int i = 0; i < m_coins.size(); ++i) keys << i;
    setTableArray(keys);
    setHasMoreData(m_pages.hasMore());
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_coins.isEmpty());
}

platform::TableViewCell* CoinsDetailViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    CoinsDetailTableViewCell* cell = CoinsDetailTableViewCell::coinsDetailCellWithTableView(table);
    cell->setCoinsDetailModel(m_coins.value(path.row));
    return cell;
}

CoinsExplainViewController::CoinsExplainViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void CoinsExplainViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("赚取金币"));
    const double W = kqtheme::screenWidth();
    auto* rules = paywidgets::label(view(), QStringLiteral("科思币规则\n\n1. 每日完成今日任务可获得科思币。\n2. 记录峰流速、用药和症状可获得科思币。\n"
                                                           "3. 科思币可在购买服务时抵扣，1科思币抵扣1元。\n4. 科思币不可提现、不可转赠。"),
                                    14, kqtheme::darkText(), QStringLiteral("coinRules"));
    // Zero lifts the limit on lines, which the text needs since it contains its own line breaks.
    rules->setNumberOfLines(0);
    rules->setFrame(QRectF(15, 84, W - 30, 200));
}

// ---- recharge ----

RechargeViewController::RechargeViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Pushes a new recharge screen and returns it. Without a navigation controller nothing would take
// the screen over, so it is deleted again and the caller gets null.
RechargeViewController* RechargeViewController::showRechargeViewInNavigationController(platform::NavigationController* nav) {
    auto* screen = new RechargeViewController();
    if (!nav) {
        delete screen;
        return nullptr;
    }
    nav->pushViewController(screen, true);
    return screen;
}

// Goes back to the screen from which recharging was opened, also when other screens, such as the
// bank card payment, lie on top of it.
void RechargeViewController::returnToOpener(platform::NavigationController* nav) {
    if (!nav) return;
    const QList<platform::ViewController*> stack = nav->viewControllers();
    // Searches from the top, so the most recent recharge screen counts. In a stack of assets,
    // recharge, payment the match is at index 1 and the pop goes to index 0. Index 0 itself is not
    // examined, as nothing lies beneath it; without a match the root screen is shown.
    for (qsizetype i = stack.size() - 1; i > 0; --i) {
        if (qobject_cast<RechargeViewController*>(stack.at(i))) {
            nav->popToViewController(stack.at(i - 1), true);
            return;
        }
    }
    nav->popToRootViewControllerAnimated(true);
}

// Turns the field into a number, with 0 standing for everything that is none: an empty field or a
// lone "." both give 0, while ".5" gives 0.5.
double RechargeViewController::enteredAmount() const {
    bool ok = false;
    const double v = KQUtils::trimString(m_amount->text()).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

void RechargeViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("充值"));
    const double W = kqtheme::screenWidth();
    auto* row = paywidgets::whiteSection(view(), QRectF(0, 79, W, 48));
    paywidgets::label(row, QStringLiteral("金额"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(18, 16.5, 30, 15));
    m_amount = new platform::TextField(row);
    m_amount->setObjectName(QStringLiteral("rechargeAmountField"));
    m_amount->setPlaceholder(QStringLiteral("请输入充值金额"));
    m_amount->setKeyboardType(platform::KeyboardType::DecimalPad);
    // An amount of money: yuan with at most two decimals, nothing else gets in.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}(\\.\\d{0,2})?")), m_amount));
    m_amount->setFrame(QRectF(77, 9, W - 95, 30));
    m_channels = new PaymentChannelView({PaymentChannel::kAlipay, PaymentChannel::kBankCard}, view());
    // The row above starts at 79 and is 48 high, so the channels begin at 152, with a gap of 25.
    m_channels->move(0, 79 + 48 + 25);
    m_channels->show();
    QPointer<RechargeViewController> self(this);
    // 确认支付 stays tappable without an amount: the tap says what is missing.
    auto showAmount = [self] {
        if (!self) return;
        self->m_channels->setPaymentAmount(self->enteredAmount());
        // Enabled after the amount is set, so the button ends up enabled even when that amount is
        // 0.
        self->m_channels->paymentButton()->setEnabled(true);
    };
    // The text handler runs only on changes, so the starting state has to be set once by hand.
    showAmount();
    m_amount->setTextChangedHandler([showAmount](platform::TextField*) { showAmount(); });
    m_channels->setPayActionBlock([self](int channel) { if (self) self->payWithChannel(channel); });
}

// Checks the amount, builds the order and takes one of two ways: a bank card continues on its own
// screen, Alipay is started from here and its result is checked against the account balance. Other
// channels do nothing.
void RechargeViewController::payWithChannel(int channel) {
    const double amount = enteredAmount();
    if (amount <= 0) {
        // An amount of 0 has two causes, and the text tells them apart: a blank field asks for an
        // amount, while "0" or "0.00" is told that it must be above zero.
        platform::ProgressHUD::showError(KQUtils::trimString(m_amount->text()).isEmpty() ? QStringLiteral("请输入充值金额")
                                                                                       : QStringLiteral("充值金额必须大于0元"));
        return;
    }
    auto order = std::make_shared<ConfirmOrderModel>();
    order->rechargeType = 1;
    order->paymentAmount = amount;
    order->bankCardPaymentFromType = BankCardPaymentFrom::kWalletRecharge;
    if (channel == PaymentChannel::kBankCard) {
        order->paymentChannel = PaymentChannel::kBankCard;
        auto* card = new PaymentOrderViewController();
        card->setConfirmOrderModel(*order);
        paywidgets::push(this, card);
        return;
    }
    if (channel != PaymentChannel::kAlipay) return;
    order->paymentChannel = PaymentChannel::kAlipay;
    // Has to be read before the payment starts, because verifyRecharge receives it, together with
    // the amount, as the balance before the recharge. With 20 in the account and 50 paid, it gets
    // 20 and 50.
    const double before = KQUtils::currentUserAccountBalance();
    QPointer<RechargeViewController> self(this);
    m_channels->aliPayWithOrderModel(order, [self, before, amount](bool success) {
        if (!success) {
            platform::ProgressHUD::showError(QStringLiteral("支付失败"));
            return;
        }
        // A reported success is not yet shown as one: this message stays up while the recharge is
        // being verified, and is then replaced by an error or dismissed.
        platform::ProgressHUD::show(QStringLiteral("确认支付结果..."));
        KQPayHelper::verifyRecharge(before, amount, [self](bool arrived) {
            if (!arrived) {
                platform::ProgressHUD::showError(QStringLiteral("支付未完成"));
                return;
            }
            platform::ProgressHUD::dismiss();
            platform::AlertController::showAlert(QStringLiteral("支付成功"), QString(), QStringLiteral("确定"), {}, {});
            // The outcome is announced even if the screen is gone by now; only the way back needs
            // the screen, for its navigation controller.
            if (self) returnToOpener(self->navigationController());
        });
    });
}

// ---- my assets ----

MyPropertyViewController::MyPropertyViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Builds a bordered card with a gradient on top and a circle image holding caption and figure. The
// label for the figure is handed back through the last parameter, so the caller can fill it later.
// The space below the gradient is left for the rows.
QWidget* MyPropertyViewController::createCard(const QRectF& frame, const QString& circle, const QString& caption,
                                              double captionTop, platform::Label** figure) {
    // Everything scales with the card width. For a width of 345 the circle measures 193.2, the
    // gradient is 303.6 high, and the circle starts 75.9 from the left, which centres it.
    const double w = frame.width(), c = w * 0.56;
    auto* card = new platform::RoundedView(view());
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(4);
    card->setBorderWidth(0.5);
    card->setBorderColor(kqtheme::rgb(218, 218, 218));
    platform::View::setFrame(card, frame);
    auto* gradient = new PropertyGradientView(card);
    platform::View::setFrame(gradient, QRectF(0, 0, w, w * 0.88));
    auto* image = new platform::ImageView(gradient);
    image->setImage(kqtheme::imageNamed(circle));
    platform::View::setFrame(image, QRectF((w - c) / 2, c * 0.28, c, c));
    auto* cap = paywidgets::label(image, caption, 15, kqtheme::appGreen());
    cap->setTextAlignment(Qt::AlignHCenter);
    cap->setFrame(QRectF(0, c * captionTop, c, 15));
    *figure = paywidgets::label(image, QString(), 27, kqtheme::appGreen());
    (*figure)->setTextAlignment(Qt::AlignHCenter);
    (*figure)->setFrame(QRectF(0, c * 0.48, c, 27));
    card->show();
    return card;
}

// Adds one tappable row to a card. The tag is the link to buttonAction, which picks the screen to
// open by it, so a new row needs both a tag of its own and a case there.
platform::Button* MyPropertyViewController::createCellWithCellName(QWidget* card, const QString& name, int tag, double top, double height) {
    auto* b = new platform::Button(card);
    b->setObjectName(QStringLiteral("propertyRow%1").arg(tag));
    b->setTag(tag);
    b->setBackgroundColor(Qt::white);
    b->setFrame(QRectF(0, top, card->width(), height));
    paywidgets::label(b, name, 14, kqtheme::darkText())->setFrame(QRectF(15, (height - 20) / 2, 70, 20));
    auto* arrow = new platform::ImageView(kqtheme::imageNamed(QStringLiteral("moreInfoArrow")), b);
    platform::View::setFrame(arrow, QRectF(card->width() - 15 - 8, (height - 14) / 2, 8, 14));
    KQUtils::addBottomLineForView(b);
    KQUtils::addHighlightViewToButton(b);
    QPointer<MyPropertyViewController> self(this);
    b->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* sender) { if (self) self->buttonAction(sender->tag()); });
    b->show();
    return b;
}

void MyPropertyViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("我的资产"));
    setInteractivePopMaxAllowedInitialDistanceToLeftEdge(50);
    const double w = kqtheme::screenWidth(), cw = w - 30;
    // The height factors are sums: 0.88 for the gradient plus 0.5 for three rows gives 1.38, and
    // 0.88 plus 0.32 for two rows gives 1.2. The swipe actions repeat these frames, so a change
    // here has to be made there as well.
    m_balanceCard = createCard(QRectF(15, 79, cw, cw * 1.38), QStringLiteral("propertyBalanceCircle"), QStringLiteral("余额（元）"), 0.27, &m_balance);
    m_balanceCard->setObjectName(QStringLiteral("balanceCard"));
    // Starts 8 short of the right screen edge, so a dimmed strip of the coin card shows that there
    // is something to swipe to.
    m_coinCard = createCard(QRectF(w - 8, 79, cw, cw * 1.2), QStringLiteral("propertyKesiCoinCircle"), QStringLiteral("科思币（枚）"), 0.29, &m_coins);
    m_coinCard->setObjectName(QStringLiteral("kesiCoinCard"));
    platform::View::setAlpha(m_coinCard, 0.7);
    // The amounts under the balance circle, on either side of a divider.
    const double gradientBottom = cw * 0.88;
    auto* divider = new QWidget(m_balanceCard);
    platform::View::setBackgroundColor(divider, kqtheme::rgb(30, 148, 128));
    // The divider is 24 high and ends 16 above the lower edge of the gradient. Captions end 8
    // above its top, and the figures, starting 10 below its top and 14 high, end level with it.
    const double dividerTop = gradientBottom - 16 - 24;
    platform::View::setFrame(divider, QRectF(cw / 2 - 0.25, dividerTop, 0.5, 24));
    const QColor teal = kqtheme::rgb(30, 148, 128);
    // Adds a centred caption with its figure beneath, both 120 wide from x on. The first pair ends
    // at the divider and the second begins there, so they stand symmetrically about the middle of
    // the card.
    auto place = [&](const QString& caption, platform::Label** figure, double x, const QString& name) {
        auto* cap = paywidgets::label(m_balanceCard, caption, 14, teal);
        cap->setTextAlignment(Qt::AlignHCenter);
        cap->setFrame(QRectF(x, dividerTop - 8 - 14, 120, 14));
        *figure = paywidgets::label(m_balanceCard, QString(), 14, teal, name);
        (*figure)->setTextAlignment(Qt::AlignHCenter);
        (*figure)->setFrame(QRectF(x, dividerTop + 10, 120, 14));
    };
    place(QStringLiteral("可用金额（元）"), &m_available, cw / 2 + 0.25 - 120, QStringLiteral("availableLabel"));
    place(QStringLiteral("  冻结金额（元）"), &m_frozen, cw / 2 - 0.25, QStringLiteral("frozenLabel"));
    // createCard gives its figure label no name, so both are named here.
    m_balance->setObjectName(QStringLiteral("balanceLabel"));
    m_coins->setObjectName(QStringLiteral("kesiCoinLabel"));
    const double balanceRows = cw * 0.5 / 3, coinRows = cw * 0.32 / 2;
    createCellWithCellName(m_balanceCard, QStringLiteral("交易明细"), 0, gradientBottom, balanceRows);
    createCellWithCellName(m_balanceCard, QStringLiteral("充值"), 1, gradientBottom + balanceRows, balanceRows);
    createCellWithCellName(m_balanceCard, QStringLiteral("银行卡管理"), 2, gradientBottom + 2 * balanceRows, balanceRows);
    createCellWithCellName(m_coinCard, QStringLiteral("赚取金币"), 3, gradientBottom, coinRows);
    createCellWithCellName(m_coinCard, QStringLiteral("金币明细"), 4, gradientBottom + coinRows, coinRows);
    QPointer<MyPropertyViewController> self(this);
    // Swiping left brings the coin card in and swiping right brings the balance card back. Both
    // actions set fixed frames, so repeating a swipe in the same direction changes nothing.
    new platform::SwipeGesture(view(), platform::SwipeDirection::Left, [self](platform::SwipeGesture&) { if (self) self->balanceSwepAction(); });
    new platform::SwipeGesture(view(), platform::SwipeDirection::Right, [self](platform::SwipeGesture&) { if (self) self->kesiCoinSwepAction(); });
    auto* dots = new QWidget(view());
    platform::View::setFrame(dots, QRectF((w - 40) / 2, 89, 40, 10));
    auto dot = [dots](double x) {
        auto* d = new platform::RoundedView(dots);
        d->setBackgroundColor(Qt::white);
        d->setCornerRadius(5);
        platform::View::setFrame(d, QRectF(x, 0, 10, 10));
        return d;
    };
    m_leftDot = dot(0);
    m_rightDot = dot(30);
    platform::View::setAlpha(m_rightDot, 0.4);
    dots->show();
    // Needs all four figure labels, so it comes after both cards and the two amounts are built. It
    // shows the values at hand until the query below returns.
    showFigures();
    queryFigures();
}

// Asks again whenever the screen comes back, for instance from recharging, when the balance may
// have changed.
void MyPropertyViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (m_appeared) queryFigures();   // the first time, loading the view asked already
    m_appeared = true;
}

// Shows a loading mark in the navigation bar until the query completes, then fills the labels from
// the shared user state. If the screen is gone by then, nothing is touched.
void MyPropertyViewController::queryFigures() {
    QPointer<MyPropertyViewController> self(this);
    ::navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    KQUtils::queryAccountBalanceWithCompleteBlock([self] {
        if (!self) return;
        ::navigationItem::hideIndicatorView(self->navigationItem());
        self->showFigures();
    });
}

void MyPropertyViewController::showFigures() {
    m_balance->setText(platform::cformat("%.2f", KQUtils::currentUserAllAmount()));
    m_available->setText(platform::cformat("%.2f", KQUtils::currentUserAccountBalance()));
    m_frozen->setText(platform::cformat("%.2f", KQUtils::currentUserExpectedIncome()));
    // Coins are shown without decimals, unlike the three money amounts.
    m_coins->setText(platform::cformat("%.0f", NimbUser::sharedInstance().ksCoin()));
}

// Makes the coin card the front one: it moves to the margin of 15, becomes opaque and is raised,
// while the balance card is dimmed and moves out to the left.
void MyPropertyViewController::balanceSwepAction() {
    const double w = kqtheme::screenWidth(), cw = w - 30;
    // Leaves a strip of 8 visible on the left. On a width of 375 the card starts at -337 and is
    // 345 wide, so its right edge lies at 8.
    platform::View::setFrame(m_balanceCard, QRectF(-(w - 38), 79, cw, cw * 1.38));
    platform::View::setFrame(m_coinCard, QRectF(15, 79, cw, cw * 1.2));
    m_coinCard->raise();
    platform::View::setAlpha(m_balanceCard, 0.7);
    platform::View::setAlpha(m_coinCard, 1);
    platform::View::setAlpha(m_leftDot, 0.4);
    platform::View::setAlpha(m_rightDot, 1);
    // The dots lie over the top of the front card, so their container has to be raised after the
    // card, or the card would cover them.
    m_leftDot->parentWidget()->raise();
}

// Restores the layout that viewDidLoad sets up, with the balance card in front and the coin card
// showing only its left edge.
void MyPropertyViewController::kesiCoinSwepAction() {
    const double w = kqtheme::screenWidth(), cw = w - 30;
    platform::View::setFrame(m_balanceCard, QRectF(15, 79, cw, cw * 1.38));
    platform::View::setFrame(m_coinCard, QRectF(w - 8, 79, cw, cw * 1.2));
    m_balanceCard->raise();
    platform::View::setAlpha(m_balanceCard, 1);
    platform::View::setAlpha(m_coinCard, 0.7);
    platform::View::setAlpha(m_leftDot, 1);
    platform::View::setAlpha(m_rightDot, 0.4);
    m_leftDot->parentWidget()->raise();
}

// The tags are those given to the rows in viewDidLoad: 0 to 2 on the balance card, 3 and 4 on the
// coin card. An unknown tag does nothing.
void MyPropertyViewController::buttonAction(int tag) {
    switch (tag) {
    case 0: {
        auto* records = new TransactionRecordViewController(true, true);
        records->setType(0);
        paywidgets::push(this, records);
        break;
    }
    case 1:
        RechargeViewController::showRechargeViewInNavigationController(navigationController());
        break;
    case 2:
        paywidgets::push(this, new BankCardsViewController);
        break;
    case 3:
        paywidgets::push(this, new CoinsExplainViewController());
        break;
    case 4:
        paywidgets::push(this, new CoinsDetailViewController());
        break;
    default:
        break;
    }
}
