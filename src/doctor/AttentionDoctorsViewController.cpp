/*
 * Shows the signed-in user's followed doctors, first from the local cache and then from the server
 * page by page. Pull-down and load-more go to m_pages, which calls fetchPage() for the data and
 * pageApplied() once a page has been dealt with; showRows() then redraws. The rows live inside
 * m_pages and are reached through the reference m_rows, so cached and fetched rows fill the same
 * list. Login, logout and changes to the followed doctors all run the same refresh.
 */
#include "doctor/AttentionDoctorsViewController.h"

#include <QJsonArray>
#include "core/model/Store.h"
#include "doctor/DoctorService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "doctor/AttentionDoctorTableViewCell.h"
#include "doctor/DoctorCells.h"
#include "core/route/DoctorRoutes.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "core/session/SessionNotifications.h"
#include "inquiry/InquiryNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {
const QString kAttentionCellId = QStringLiteral("SearchResultDoctorTableViewCellId");
const QString kNoAttention = QStringLiteral("暂无关注医生");
}

AttentionDoctorsViewController::AttentionDoctorsViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    // Both callbacks are set before anything can call refresh() or loadMore() on m_pages.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
    QPointer<AttentionDoctorsViewController> self(this);
    // A notification that comes before the view is loaded is dropped; viewDidLoad() loads the list
    // anyway.
    auto refresh = [self] { if (self && self->isViewLoaded()) self->refreshHeader(); };
    notify::observe<AttentionDoctorsChanged>(this, refresh);
    notify::observe<LoggedIn>(this, refresh);
    // After a logout refreshHeader() finds no user id and takes the branch that empties the list.
    notify::observe<LoggedOut>(this, refresh);
}

AttentionDoctorsViewController::~AttentionDoctorsViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The table may outlive this controller, so it must stop calling it for rows and taps.
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

// Reads the rows stored under the current user id, in rowid order. With nobody signed in it
// returns an empty list without a query.
QList<AttentionDoctorModel> AttentionDoctorsViewController::getCachedAttentionDoctorModel() {
    const QString userId = KQUtils::currentUserId();
    if (userId.isEmpty()) return {};
    return model::Store::search<AttentionDoctorModel>(QStringLiteral("currentUserId = ?"), {userId}, QStringLiteral("rowid"));
}

void AttentionDoctorsViewController::viewDidLoad() {
    // The base class goes first, because the lines below already use tableView().
    CommonTableViewController::viewDidLoad();
    tableView()->setObjectName(QStringLiteral("attentionDoctorTable"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    loadAttentionCachedData();
}

// Puts the cached rows straight into the list of m_pages and draws them before the request starts,
// so the user has something to look at meanwhile. If nobody is signed in, refreshHeader() clears
// the list again.
void AttentionDoctorsViewController::loadAttentionCachedData() {
    m_rows = getCachedAttentionDoctorModel();
    showRows();
    refreshHeader();
}

void AttentionDoctorsViewController::refreshHeader() {
    if (KQUtils::currentUserId().isEmpty()) {
        // Nobody signed in: the list empties itself and sends nothing.
        m_pages.reset();
        // No request goes out on this path, so no reply would stop the refresh indicator; it is
        // stopped here.
        endRefreshing();
        showRows();
        return;
    }
    m_pages.refresh();
}

void AttentionDoctorsViewController::refreshFooter() {
    if (KQUtils::currentUserId().isEmpty()) {
        endRefreshing();
        return;
    }
    m_pages.loadMore();
}

// Requests one page and answers through reply in both outcomes: a Page with the rows on success,
// std::nullopt on failure. Each callback keeps its own copy of reply, as the answer may come after
// this method has returned.
void AttentionDoctorsViewController::fetchPage(int page, Pages::Reply reply) {
    doctor::service::queryAttention(
        page, m_pages.pageSize(),
        [reply](const QList<AttentionDoctorModel>& rows) {
            // Only a good first page replaces the user's cached list.
            if (reply.page() == 1 && reply.isCurrent()) doctor::service::cacheAttention(KQUtils::currentUserId(), rows);
            reply(Pages::Page{rows, {}});
        },
        [reply](const QJsonValue&) { reply(std::nullopt); });   // rows and cache stay
}

// Runs after successes and failures alike, so the indicator is stopped and the rows are redrawn
// either way. A failed page reports no more data whatever hasMore() says.
void AttentionDoctorsViewController::pageApplied(Pages::Outcome outcome) {
    endRefreshing();
    setHasMoreData(outcome != Pages::Outcome::Failed && m_pages.hasMore());   // a failure: the page number stays
    showRows();
}

void AttentionDoctorsViewController::showRows() {
    QVariantList marks;
    // The base class gets one mark per row, for example 0, 1, 2 for three doctors. The cells
    // themselves read m_rows, so the two must be updated together, as here.
    for (int i = 0; i < m_rows.size(); ++i) marks.append(i);
    setTableArray(marks);
    // Without a table only the marks are updated; the drawing below needs one.
    if (!tableView()) return;
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_rows.isEmpty(), kNoAttention);
}

platform::TableViewCell* AttentionDoctorsViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kAttentionCellId));
    if (!cell) cell = new SearchResultDoctorTableViewCell(kAttentionCellId);
    // The table must get a cell even for a row outside the list, so such a row is returned
    // unfilled; heightForRow() gives it height 0.
    if (ip.row >= 0 && ip.row < m_rows.size()) cell->setAttentionDoctor(m_rows.at(ip.row));
    return cell;
}

double AttentionDoctorsViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_rows.size() ? SearchResultDoctorTableViewCell::cellHeightForAttentionDoctor(m_rows.at(ip.row)) : 0;
}

void AttentionDoctorsViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // Deselects before the range check, so the highlight also fades for a row that is no longer in
    // the list.
    table.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= m_rows.size()) return;
    route::open(view(), DoctorDetailRoute{m_rows.at(ip.row).doctorId});
}
