#include "doctor/DoctorSearchLists.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/NimbUser.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "ui/lists/UITableViewEmptyView.h"

#include <QJsonArray>
#include <QPointer>

namespace {
const QString kSearchDoctorCellId = QStringLiteral("SearchDoctorTableViewCellId");

QList<DoctorTeamModel> teamsFrom(const QJsonValue& v) {
    QList<DoctorTeamModel> out;
    for (const QJsonValue& e : v.toArray())
        if (e.isObject()) out.append(DoctorTeamModel::ParseWithDict(e.toObject()));
    return out;
}

SearchResultDoctorTableViewCell* resultCell(platform::TableView& table) {
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kSearchDoctorCellId));
    return cell ? cell : new SearchResultDoctorTableViewCell(kSearchDoctorCellId);
}
} // namespace

// ---- doctors -------------------------------------------------------------------------------------

DoctorListViewController::DoctorListViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {}

DoctorListViewController::~DoctorListViewController() {
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void DoctorListViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    tableView()->setObjectName(QStringLiteral("doctorSearchTable"));
    setNoDataString(QStringLiteral("没有找到相关医生"));
}

void DoctorListViewController::setContent(const QString& keyword) {
    m_content = keyword;
    reload();
}

void DoctorListViewController::setSickId(const QString& sickId) {
    m_sickId = sickId;
    reload();
}

void DoctorListViewController::setSearchParmas(const QJsonObject& params) {
    doctorsearch::mergeSearchParams(m_params, params);
    reload();
}

void DoctorListViewController::setFromHealthPlan(bool on) {
    m_fromHealthPlan = on;
    reload();
}

void DoctorListViewController::setTableArray(const QList<Doctor>& doctors) {
    m_rows = doctors;
    m_userRows.clear();
    if (tableView()) tableView()->reloadData();
}

void DoctorListViewController::reload() {
    if (!isViewLoaded()) view();   // builds the table; the request needs no view but the rows do
    refreshHeader();
}

QJsonObject DoctorListViewController::requestParams(int page) const {
    QJsonObject p = m_params;
    p.insert(QStringLiteral("loadUserDoctors"), true);
    p.insert(QStringLiteral("keyword"), m_content);
    if (m_sickId.isEmpty()) p.remove(QStringLiteral("sickId"));
    else p.insert(QStringLiteral("sickId"), m_sickId);
    p.insert(QStringLiteral("searchType"), 4);
    p.insert(QStringLiteral("pageNo"), page);
    p.insert(QStringLiteral("pageSize"), KQPagingState::kPageSize);
    if (m_fromHealthPlan) {
        p.insert(QStringLiteral("openServiceType"), 2);
        p.insert(QStringLiteral("drType"), doctorsearch::healthPlanDoctorType(NimbUser::sharedInstance().age()));
    }
    return p;
}

void DoctorListViewController::refreshHeader() { requestPage(m_paging.beginRefresh()); }
void DoctorListViewController::refreshFooter() { requestPage(m_paging.beginLoadMore()); }

void DoctorListViewController::requestPage(int page) {
    auto api = KQNetWorkApi::create(requestParams(page), KQWebHost::quertSearchList(), QStringLiteral("全局搜索"));
    api->setRequestMethod(QRNRequestMethodGet);
    QPointer<DoctorListViewController> self(this);
    const int generation = ++m_generation;   // only the latest request's reply counts
    api->requestWithSuccessBlock(
        [self, page, generation](const QJsonValue& data) { if (self && self->m_generation == generation) self->pageArrived(page, data); },
        [self, page, generation](const QJsonValue&) { if (self && self->m_generation == generation) self->pageFailed(page); });
}

void DoctorListViewController::pageArrived(int page, const QJsonValue& data) {
    if (!m_paging.isCurrent(page)) return;
    if (!data.isObject()) {
        pageFailed(page);
        return;
    }
    const QJsonObject o = data.toObject();
    const QList<Doctor> rows = Doctor::ParseDoctorsWithArray(o.value(QStringLiteral("doctorSearchs")).toArray());
    if (m_paging.pageArrived(page, int(rows.size()))) {
        m_rows = rows;
        m_userRows = m_showMyDoctor ? Doctor::ParseDoctorsWithArray(o.value(QStringLiteral("userDoctors")).toArray())
                                    : QList<Doctor>();
    } else {
        m_rows += rows;
    }
    endRefreshing();
    setHasMoreData(m_paging.hasMoreData);
    if (tableView()) {
        tableView()->reloadData();
        UITableView::showEmptyView(tableView(), m_rows.isEmpty() && m_userRows.isEmpty(), noDataString());
    }
}

void DoctorListViewController::pageFailed(int page) {
    if (!m_paging.isCurrent(page)) return;
    m_paging.pageFailed();   // the page number stays
    endRefreshing();
    setHasMoreData(false);
    if (tableView()) UITableView::showEmptyView(tableView(), m_rows.isEmpty() && m_userRows.isEmpty(), noDataString());
}

const Doctor* DoctorListViewController::rowAt(platform::IndexPath ip) const {
    const QList<Doctor>& list = ip.section == 0 ? m_userRows : m_rows;
    return ip.row >= 0 && ip.row < list.size() ? &list.at(ip.row) : nullptr;
}

int DoctorListViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return int(section == 0 ? m_userRows.size() : m_rows.size());
}

platform::TableViewCell* DoctorListViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = resultCell(table);
    if (const Doctor* d = rowAt(ip)) cell->setDoctor(*d);
    return cell;
}

double DoctorListViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    const Doctor* d = rowAt(ip);
    return d ? SearchResultDoctorTableViewCell::cellHeightForDoctor(*d) : 0;
}

void DoctorListViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    const Doctor* d = rowAt(ip);
    if (d && m_select) m_select(*d);
}

// ---- doctor teams --------------------------------------------------------------------------------

DoctorTeamListViewController::DoctorTeamListViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {}

DoctorTeamListViewController::~DoctorTeamListViewController() {
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void DoctorTeamListViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    tableView()->setObjectName(QStringLiteral("doctorTeamSearchTable"));
    setNoDataString(QStringLiteral("没有找到相关医生团队"));
}

void DoctorTeamListViewController::setDoctorTeamListType(int type) {
    m_type = type;
    if (type == 2 || type == 4 || type == 5) {
        if (!isViewLoaded()) view();
        refreshHeader();
    }
}

void DoctorTeamListViewController::setContent(const QString& keyword) {
    m_content = keyword;
    if (!isViewLoaded()) view();
    refreshHeader();
}

void DoctorTeamListViewController::refreshHeader() { requestPage(m_paging.beginRefresh()); }
void DoctorTeamListViewController::refreshFooter() { requestPage(m_paging.beginLoadMore()); }

void DoctorTeamListViewController::requestPage(int page) {
    const QJsonObject params{{QStringLiteral("keyWord"), m_content}, {QStringLiteral("pageNo"), page},
                             {QStringLiteral("pageSize"), KQPagingState::kPageSize}};
    // Type 4: the teams the user consulted; 5: the teams the user follows; else the team search.
    const QString url = m_type == 4   ? KQWebHost::queryConsultedDoctorTeamsUrl()
                        : m_type == 5 ? KQWebHost::queryAttentionedDoctorTeamsUrl()
                                      : KQWebHost::queryDoctorTeamsUrl();
    auto api = KQNetWorkApi::create(params, url, QStringLiteral("查询医生团队列表"));
    api->setRequestMethod(QRNRequestMethodGet);
    QPointer<DoctorTeamListViewController> self(this);
    const int generation = ++m_generation;   // only the latest request's reply counts
    api->requestWithSuccessBlock(
        [self, page, generation](const QJsonValue& data) { if (self && self->m_generation == generation) self->pageArrived(page, data); },
        [self, page, generation](const QJsonValue&) { if (self && self->m_generation == generation) self->pageFailed(page); });
}

void DoctorTeamListViewController::pageArrived(int page, const QJsonValue& data) {
    if (!m_paging.isCurrent(page)) return;
    if (!data.isObject() && !data.isArray()) {
        pageFailed(page);
        return;
    }
    const QJsonObject o = data.toObject();
    const QList<DoctorTeamModel> rows = teamsFrom(data.isArray() ? data : o.value(QStringLiteral("doctorTeamSearchs")));
    if (m_paging.pageArrived(page, int(rows.size()))) {
        m_rows = rows;
        m_userRows = teamsFrom(o.value(QStringLiteral("userDoctorTeams")));
    } else {
        m_rows += rows;
    }
    endRefreshing();
    setHasMoreData(m_paging.hasMoreData);
    if (tableView()) {
        tableView()->reloadData();
        UITableView::showEmptyView(tableView(), m_rows.isEmpty() && m_userRows.isEmpty(), noDataString());
    }
}

void DoctorTeamListViewController::pageFailed(int page) {
    if (!m_paging.isCurrent(page)) return;
    m_paging.pageFailed();
    endRefreshing();
    setHasMoreData(false);
    if (tableView()) UITableView::showEmptyView(tableView(), m_rows.isEmpty() && m_userRows.isEmpty(), noDataString());
}

const DoctorTeamModel* DoctorTeamListViewController::rowAt(platform::IndexPath ip) const {
    const QList<DoctorTeamModel>& list = ip.section == 0 ? m_userRows : m_rows;
    return ip.row >= 0 && ip.row < list.size() ? &list.at(ip.row) : nullptr;
}

int DoctorTeamListViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return int(section == 0 ? m_userRows.size() : m_rows.size());
}

platform::TableViewCell* DoctorTeamListViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = resultCell(table);
    if (const DoctorTeamModel* t = rowAt(ip)) cell->setDoctorTeam(*t);
    return cell;
}

double DoctorTeamListViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    const DoctorTeamModel* t = rowAt(ip);
    return t ? SearchResultDoctorTableViewCell::cellHeightForDoctorTeam(*t) : 0;
}

void DoctorTeamListViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    const DoctorTeamModel* t = rowAt(ip);
    if (t && m_select) m_select(*t);
}
