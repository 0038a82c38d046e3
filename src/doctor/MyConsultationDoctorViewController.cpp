/*
 * Lists the doctors the user has consulted, first from a local cache and then from the server.
 * loadConsultCachedData fills the rows and sets off a refresh, refreshHeader sends the request,
 * replyArrived replaces cache and rows, and showRows redraws. Each refresh raises a generation
 * counter, and a reply carrying an older number is dropped. A login or logout runs the same
 * refresh once the view is loaded.
 */
#include "doctor/MyConsultationDoctorViewController.h"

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
// Used both to dequeue and to create cells; if the two ids differed, no cell would be found for
// reuse.
const QString kConsultedCellId = QStringLiteral("SearchResultDoctorTableViewCellId");
}

MyConsultationDoctorViewController::MyConsultationDoctorViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    QPointer<MyConsultationDoctorViewController> self(this);
    // Before the view is loaded there is nothing to refresh, since viewDidLoad starts its own
    // load.
    auto refresh = [self] { if (self && self->isViewLoaded()) self->refreshHeader(); };
    notify::observe<LoggedIn>(this, refresh);
    notify::observe<LoggedOut>(this, refresh);
}

MyConsultationDoctorViewController::~MyConsultationDoctorViewController() {
    // Ends the login and logout observation before the object goes.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void MyConsultationDoctorViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    tableView()->setObjectName(QStringLiteral("consultedDoctorTable"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    // Comes after the base class has set up the table, because showRows does nothing without one.
    loadConsultCachedData();
}

void MyConsultationDoctorViewController::loadConsultCachedData() {
    // With nobody signed in the cache is not read and the list starts empty.
    m_rows = KQUtils::currentUserId().isEmpty() ? QList<Doctor>()
                                                : Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kConsulted);
    // Puts the cached rows on screen before the request, so the user need not wait for the server
    // to see them.
    showRows();
    // Cached rows refresh quietly; an empty page shows the pull-down while it loads.
    if (m_rows.isEmpty() && refreshHeaderView()) refreshHeaderView()->beginRefreshing();
    else refreshHeader();
}

void MyConsultationDoctorViewController::refreshHeader() {
    // Raised before the sign-in check, so a logout also cancels a running request: a reply to
    // generation 4 is dropped once the logout has made it 5, and the former user's doctors do not
    // come back.
    ++m_generation;
    if (KQUtils::currentUserId().isEmpty()) {
        // Nobody signed in: the empty picture alone, nothing sent.
        endRefreshing();
        m_rows.clear();
        if (tableView()) {
            tableView()->reloadData();
            UITableView::showEmptyView(tableView(), true);
        }
        return;
    }
    QPointer<MyConsultationDoctorViewController> self(this);
    // Copied into both callbacks to be compared with the member when the answer arrives.
    const int generation = m_generation;
    doctor::service::consultedDoctors(
        [self, generation](const QList<Doctor>& rows) { if (self && self->m_generation == generation) self->replyArrived(rows); },
        [self, generation](const QJsonValue&) {
            if (!self || self->m_generation != generation) return;
            self->endRefreshing();   // rows and cache stay
            self->showRows();
        });
}

void MyConsultationDoctorViewController::replyArrived(const QList<Doctor>& rows) {
    endRefreshing();
    // A reply that carries no list counts as an empty list: it empties the rows and the cache.
    Doctor::deleteCachedDataWithDoctorType(DoctorStoreType::kConsulted);
    // Saved only after the old entries are deleted; otherwise a doctor missing from the new reply
    // could stay in the cache and reappear at the next start.
    Doctor::saveDoctorList(rows, DoctorStoreType::kConsulted);
    m_rows = rows;
    showRows();
}

void MyConsultationDoctorViewController::showRows() {
    if (!tableView()) return;
    tableView()->reloadData();
    // Also runs when there are rows, so that an empty picture shown earlier is taken away.
    UITableView::showEmptyView(tableView(), m_rows.isEmpty(), QStringLiteral("暂无已咨询医生"));
}

platform::TableViewCell* MyConsultationDoctorViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kConsultedCellId));
    if (!cell) cell = new SearchResultDoctorTableViewCell(kConsultedCellId);
    // A row outside the list still returns a cell, because the table needs one, but no doctor is
    // put into it.
    if (ip.row >= 0 && ip.row < m_rows.size()) cell->setDoctor(m_rows.at(ip.row));
    return cell;
}

double MyConsultationDoctorViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    // Uses the same range check as cellForRow; a row outside the list gets height 0.
    return ip.row >= 0 && ip.row < m_rows.size() ? SearchResultDoctorTableViewCell::cellHeightForDoctor(m_rows.at(ip.row)) : 0;
}

void MyConsultationDoctorViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    // The list may have been replaced by a refresh since the row was drawn, so the index is
    // checked before it is used.
    if (ip.row < 0 || ip.row >= m_rows.size()) return;
    // The route is built from the doctor's id alone, not from the whole cached record.
    route::open(view(), DoctorDetailRoute{m_rows.at(ip.row).doctorId});
}
