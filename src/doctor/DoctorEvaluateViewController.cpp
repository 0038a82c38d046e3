#include "doctor/DoctorEvaluateViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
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
}

DoctorEvaluateViewController::~DoctorEvaluateViewController() {
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void DoctorEvaluateViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    m_paging = KQPagingState{};
    navigationItem()->setTitle(QStringLiteral("用户评价"));
    QPointer<DoctorEvaluateViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    tableView()->setObjectName(QStringLiteral("evaluationTable"));
    tableView()->setBackgroundColor(QColor(240, 237, 237));
    loadCachedData();
    refreshHeader();
}

void DoctorEvaluateViewController::viewDidDisappear(bool animated) {
    CommonTableViewController::viewDidDisappear(animated);
    platform::ProgressHUD::dismiss();
}

QList<DoctorEvalute> DoctorEvaluateViewController::cachedEvaluations(const QString& doctorId) {
    return model::Store::search<DoctorEvalute>(QStringLiteral("currentUserId = ? AND doctorId = ?"),
                                               {KQUtils::currentUserId(), doctorId}, QStringLiteral("rowid"));
}

void DoctorEvaluateViewController::loadCachedData() {
    const QList<DoctorEvalute> cached = cachedEvaluations(m_doctorId);
    if (!cached.isEmpty()) setRows(cached);
    updateEmptyState();
}

void DoctorEvaluateViewController::refreshHeader() { requestPage(m_paging.beginRefresh()); }

void DoctorEvaluateViewController::refreshFooter() { requestPage(m_paging.beginLoadMore()); }

void DoctorEvaluateViewController::requestPage(int page) {
    const QJsonObject params{{QStringLiteral("doctorId"), m_doctorId}, {QStringLiteral("pageNo"), page},
                             {QStringLiteral("pageSize"), KQPagingState::kPageSize}};
    auto api = KQNetWorkApi::create(params, KQWebHost::queryEvaluationUrl(), QStringLiteral("评价查询"));
    api->setRequestMethod(QRNRequestMethodGet);
    QPointer<DoctorEvaluateViewController> self(this);
    api->requestWithSuccessBlock(
        [self, page](const QJsonValue& data) { if (self) self->pageArrived(page, data); },
        [self, page](const QJsonValue&) { if (self) self->pageFailed(page); });
}

void DoctorEvaluateViewController::pageArrived(int page, const QJsonValue& data) {
    if (!m_paging.isCurrent(page)) return;   // a refresh overtook this page
    if (!data.isArray()) {
        // Not a list: the rows and the cache stay as they are.
        m_paging.pageFailed();
        endRefreshing();
        setHasMoreData(false);
        updateEmptyState();
        return;
    }
    QList<DoctorEvalute> rows;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject()) continue;
        DoctorEvalute e = model::fromJson<DoctorEvalute>(v.toObject());
        if (e.doctorId.isEmpty()) e.doctorId = m_doctorId;
        rows.append(e);
    }
    const bool first = m_paging.pageArrived(page, int(rows.size()));
    if (first) {
        // The cache keeps page 1 of each doctor for the user: only this doctor's rows are replaced.
        const QString userId = KQUtils::currentUserId();
        const QString doctorId = m_doctorId;
        QList<DoctorEvalute> stored = rows;
        for (DoctorEvalute& e : stored) {
            e.currentUserId = userId;
            e.doctorId = doctorId;
        }
        model::Store::removeWhere<DoctorEvalute>(QStringLiteral("currentUserId = ? AND doctorId = ?"), {userId, doctorId});
        if (!userId.isEmpty()) model::Store::saveAll(stored);
        setRows(rows);
    } else {
        QList<DoctorEvalute> all = m_rows;
        all += rows;
        setRows(all);
    }
    endRefreshing();
    setHasMoreData(m_paging.hasMoreData);
    if (tableView()) tableView()->reloadData();
    updateEmptyState();
}

void DoctorEvaluateViewController::pageFailed(int page) {
    if (!m_paging.isCurrent(page)) return;
    m_paging.pageFailed();   // the page number stays: the next "load more" asks for the same page
    endRefreshing();
    setHasMoreData(false);
    updateEmptyState();
}

void DoctorEvaluateViewController::setRows(const QList<DoctorEvalute>& rows) {
    m_rows = rows;
    QVariantList marks;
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

double DoctorEvaluateViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_rows.size()) return 0;
    return EvaluateCell::cellHeightForDoctorEvaluate(m_rows.at(ip.row));
}
