/*
 * Shows one doctor's evaluations as a paged table that opens on cached rows and then asks for
 * fresh ones. The pager m_pages drives the loading: refreshHeader and refreshFooter only tell it
 * what is wanted, it calls fetchPage for a page, and the settled outcome comes back through
 * pageApplied, which redraws the table. m_rows is a reference to the pager's own list, so the row
 * methods read what the pager holds. The doctor id has to be set before viewDidLoad, since both
 * the cache lookup and the first request use it there.
 */
#include "doctor/DoctorEvaluateViewController.h"

#include "doctor/DoctorService.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "doctor/DoctorCells.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"

#include <QPointer>

namespace {
const QString kEvaluateCellId = QStringLiteral("EvaluateCellIdentifier");
}

DoctorEvaluateViewController::DoctorEvaluateViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    setHidesBottomBarWhenPushed(true);
    // Both callbacks are in place before viewDidLoad starts the first refresh: one gets a page,
    // the other hears how it ended.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

// The base class part still exists here, so tableView() can be asked. Without the reset, a table
// outliving this object would call its row methods through dangling pointers.
DoctorEvaluateViewController::~DoctorEvaluateViewController() {
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void DoctorEvaluateViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    m_pages.reset();
    navigationItem()->setTitle(QStringLiteral("用户评价"));
    // The button's callback holds a guarded pointer, so a tap arriving after the page is destroyed
    // does nothing.
    QPointer<DoctorEvaluateViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    tableView()->setObjectName(QStringLiteral("evaluationTable"));
    tableView()->setBackgroundColor(QColor(240, 237, 237));
    // Cached rows go in before the request starts, so a reopened list has content while the reply
    // is awaited.
    loadCachedData();
    refreshHeader();
}

void DoctorEvaluateViewController::viewDidDisappear(bool animated) {
    CommonTableViewController::viewDidDisappear(animated);
    platform::ProgressHUD::dismiss();
}

// Filters by user as well as doctor, so accounts sharing a device don't see each other's cached
// rows; rowid keeps the rows in stored order.
QList<DoctorEvalute> DoctorEvaluateViewController::cachedEvaluations(const QString& doctorId) {
    return model::Store::search<DoctorEvalute>(QStringLiteral("currentUserId = ? AND doctorId = ?"),
                                               {KQUtils::currentUserId(), doctorId}, QStringLiteral("rowid"));
}

void DoctorEvaluateViewController::loadCachedData() {
    const QList<DoctorEvalute> cached = cachedEvaluations(m_doctorId);
    // An empty cache leaves the rows alone, but the empty state is still worked out below.
    if (!cached.isEmpty()) setRows(cached);
    updateEmptyState();
}

void DoctorEvaluateViewController::refreshHeader() { m_pages.refresh(); }

void DoctorEvaluateViewController::refreshFooter() { m_pages.loadMore(); }

void DoctorEvaluateViewController::fetchPage(int page, Pages::Reply reply) {
    // The id is copied because setDoctorId may change the member while the request runs; the reply
    // must be cached under the doctor it was asked for.
    const QString doctorId = m_doctorId;
    doctor::service::evaluationList(
        doctorId, page, m_pages.pageSize(),
        [reply, doctorId](const QList<DoctorEvalute>& rows) {
            // The cache holds the page loaded last: reopened, the list shows it.
            if (reply.isCurrent()) doctor::service::cacheEvaluations(KQUtils::currentUserId(), doctorId, reply.page(), rows);
            reply(Pages::Page{rows, {}});
        },
        [reply](const QJsonValue&) { reply(std::nullopt); });   // the rows and the cache stay as they are
}

void DoctorEvaluateViewController::pageApplied(Pages::Outcome outcome) {
    const bool failed = outcome == Pages::Outcome::Failed;   // a failure: the page number stays
    // m_rows is already the pager's list, so this assigns it to itself; what counts is the rebuilt
    // marks and the reload.
    if (!failed) setRows(m_rows);
    // Runs after a failure too, otherwise the refresh indicator would keep going.
    endRefreshing();
    setHasMoreData(!failed && m_pages.hasMore());
    updateEmptyState();
}

void DoctorEvaluateViewController::setRows(const QList<DoctorEvalute>& rows) {
    m_rows = rows;
    QVariantList marks;
    // The base class gets one index per row, so three evaluations give 0, 1, 2; the cells
    // themselves are filled from m_rows.
    for (int i = 0; i < m_rows.size(); ++i) marks.append(i);
    setTableArray(marks);
    if (tableView()) tableView()->reloadData();
}

void DoctorEvaluateViewController::updateEmptyState() {
    if (tableView()) UITableView::showEmptyView(tableView(), m_rows.isEmpty());
}

int DoctorEvaluateViewController::numberOfRowsInSection(platform::TableView&, int) { return int(m_rows.size()); }

platform::TableViewCell* DoctorEvaluateViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = qobject_cast<EvaluateCell*>(table.dequeueReusableCell(kEvaluateCellId));
    if (!cell) cell = new EvaluateCell(kEvaluateCellId);
    if (ip.row >= 0 && ip.row < m_rows.size()) cell->setDoctorEvaluate(m_rows.at(ip.row));
    return cell;
}

// Measures the same entry that cellForRow shows, so the two must keep using the same index; a row
// outside the list gets height 0.
double DoctorEvaluateViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_rows.size()) return 0;
    return EvaluateCell::cellHeightForDoctorEvaluate(m_rows.at(ip.row));
}
