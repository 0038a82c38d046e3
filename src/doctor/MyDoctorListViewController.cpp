#include "doctor/MyDoctorListViewController.h"

#include <QJsonArray>
#include "core/model/Store.h"
#include "doctor/DoctorService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "doctor/AttentionDoctorTableViewCell.h"
#include "doctor/DoctorCells.h"
#include "doctor/DoctorDetailedViewController.h"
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
constexpr double kTabHeight = 44;
}

// ---- followed doctors ----------------------------------------------------------------------------

AttentionDoctorsViewController::AttentionDoctorsViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
    QPointer<AttentionDoctorsViewController> self(this);
    auto refresh = [self] { if (self && self->isViewLoaded()) self->refreshHeader(); };
    notify::observe<AttentionDoctorsChanged>(this, refresh);
    notify::observe<LoggedIn>(this, refresh);
    notify::observe<LoggedOut>(this, refresh);
}

AttentionDoctorsViewController::~AttentionDoctorsViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

QList<AttentionDoctorModel> AttentionDoctorsViewController::getCachedAttentionDoctorModel() {
    const QString userId = KQUtils::currentUserId();
    if (userId.isEmpty()) return {};
    return model::Store::search<AttentionDoctorModel>(QStringLiteral("currentUserId = ?"), {userId}, QStringLiteral("rowid"));
}

void AttentionDoctorsViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    tableView()->setObjectName(QStringLiteral("attentionDoctorTable"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    loadAttentionCachedData();
}

void AttentionDoctorsViewController::loadAttentionCachedData() {
    m_rows = getCachedAttentionDoctorModel();
    showRows();
    refreshHeader();
}

void AttentionDoctorsViewController::refreshHeader() {
    if (KQUtils::currentUserId().isEmpty()) {
        // Nobody signed in: the list empties itself and sends nothing.
        m_pages.reset();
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

void AttentionDoctorsViewController::pageApplied(Pages::Outcome outcome) {
    endRefreshing();
    setHasMoreData(outcome != Pages::Outcome::Failed && m_pages.hasMore());   // a failure: the page number stays
    showRows();
}

void AttentionDoctorsViewController::showRows() {
    QVariantList marks;
    for (int i = 0; i < m_rows.size(); ++i) marks.append(i);
    setTableArray(marks);
    if (!tableView()) return;
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_rows.isEmpty(), kNoAttention);
}

platform::TableViewCell* AttentionDoctorsViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kAttentionCellId));
    if (!cell) cell = new SearchResultDoctorTableViewCell(kAttentionCellId);
    if (ip.row >= 0 && ip.row < m_rows.size()) cell->setAttentionDoctor(m_rows.at(ip.row));
    return cell;
}

double AttentionDoctorsViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_rows.size() ? SearchResultDoctorTableViewCell::cellHeightForAttentionDoctor(m_rows.at(ip.row)) : 0;
}

void AttentionDoctorsViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= m_rows.size()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(m_rows.at(ip.row).doctorId);
    page->setHidesBottomBarWhenPushed(true);
    doctorpage::pushFromView(view(), page);
}

// ---- consulted doctors ---------------------------------------------------------------------------

MyConsultationDoctorViewController::MyConsultationDoctorViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    QPointer<MyConsultationDoctorViewController> self(this);
    auto refresh = [self] { if (self && self->isViewLoaded()) self->refreshHeader(); };
    notify::observe<LoggedIn>(this, refresh);
    notify::observe<LoggedOut>(this, refresh);
}


MyConsultationDoctorViewController::~MyConsultationDoctorViewController() {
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
    loadConsultCachedData();
}

void MyConsultationDoctorViewController::loadConsultCachedData() {
    m_rows = KQUtils::currentUserId().isEmpty() ? QList<Doctor>()
                                                : Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kConsulted);
    showRows();
    // Cached rows refresh quietly; an empty page shows the pull-down while it loads.
    if (m_rows.isEmpty() && refreshHeaderView()) refreshHeaderView()->beginRefreshing();
    else refreshHeader();
}

void MyConsultationDoctorViewController::refreshHeader() {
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
    Doctor::saveDoctorList(rows, DoctorStoreType::kConsulted);
    m_rows = rows;
    showRows();
}

void MyConsultationDoctorViewController::showRows() {
    if (!tableView()) return;
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_rows.isEmpty(), QStringLiteral("暂无已咨询医生"));
}

platform::TableViewCell* MyConsultationDoctorViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kAttentionCellId));
    if (!cell) cell = new SearchResultDoctorTableViewCell(kAttentionCellId);
    if (ip.row >= 0 && ip.row < m_rows.size()) cell->setDoctor(m_rows.at(ip.row));
    return cell;
}

double MyConsultationDoctorViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_rows.size() ? SearchResultDoctorTableViewCell::cellHeightForDoctor(m_rows.at(ip.row)) : 0;
}

void MyConsultationDoctorViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= m_rows.size()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(m_rows.at(ip.row).doctorId);
    page->setHidesBottomBarWhenPushed(true);
    doctorpage::pushFromView(view(), page);
}

// ---- my doctors ----------------------------------------------------------------------------------

MyDoctorListViewController::MyDoctorListViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void MyDoctorListViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QWidget* root = view();
    platform::View::setBackgroundColor(root, kqtheme::rgb(232, 236, 236));
    setTitle(QStringLiteral("我的医生"));
    navigationItem()->setTitle(QStringLiteral("我的医生"));
    setAutomaticallyAdjustsScrollViewInsets(false);   // the tabs and pages are placed below the bar
    QPointer<MyDoctorListViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));

    const double W = kqtheme::screenWidth();
    const double top = 64;   // the view runs under the navigation bar
    const double H = std::max(double(root->height()), top + kTabHeight + 1);
    const QStringList titles{QStringLiteral("已咨询医生"), QStringLiteral("已关注医生"), QStringLiteral("已咨询团队"),
                             QStringLiteral("已关注团队")};
    // The tabs over the pager: a tap or a swipe to another page lights that page's tab.
    auto* segment = new KQSegmentView(titles, QRectF(0, top, W, H - top), root);
    segment->setObjectName(QStringLiteral("myDoctorSegment"));
    segment->setSelectedBlock([self](qint64 index) { if (self) self->m_page = int(index); });
    m_segment = segment;
    platform::ScrollView* pager = segment->scrollView();
    pager->setObjectName(QStringLiteral("myDoctorPager"));
    m_pager = pager;

    m_consulted = new MyConsultationDoctorViewController(true, false, this);
    pager->addSubview(m_consulted->view());
    m_attention = new AttentionDoctorsViewController(true, true, this);
    pager->addSubview(m_attention->view());
    m_consultedTeams = new DoctorTeamListViewController(true, true, this);
    pager->addSubview(m_consultedTeams->view());
    m_followedTeams = new DoctorTeamListViewController(true, true, this);
    pager->addSubview(m_followedTeams->view());
    for (DoctorTeamListViewController* teams : {m_consultedTeams.data(), m_followedTeams.data()}) {
        QWidget* host = root;
        teams->setSelectBlock([host](const DoctorTeamModel& t) {
            auto* page = new DoctorTeamDetailViewController;
            page->setDoctorTeamId(t.teamId);
            page->setHidesBottomBarWhenPushed(true);
            doctorpage::pushFromView(host, page);
        });
    }
    segment->show();
    viewDidLayoutSubviews();
    m_consultedTeams->setDoctorTeamListType(4);
    m_followedTeams->setDoctorTeamListType(5);
    segment->scrollToIndex(0);
}

void MyDoctorListViewController::viewDidLayoutSubviews() {
    if (!m_segment || !isViewLoaded()) return;
    const double W = kqtheme::screenWidth();
    const double top = 64;   // the view runs under the navigation bar
    const double H = std::max(view()->height() - top, kTabHeight + 1);
    platform::View::setFrame(m_segment, QRectF(0, top, W, H));
    const double pageHeight = H - kTabHeight;
    m_pager->setContentSize(QSizeF(4 * W, pageHeight));
    const QList<QWidget*> pages{m_consulted ? m_consulted->view() : nullptr, m_attention ? m_attention->view() : nullptr,
                                m_consultedTeams ? m_consultedTeams->view() : nullptr,
                                m_followedTeams ? m_followedTeams->view() : nullptr};
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i]) platform::View::setFrame(pages[i], QRectF(i * W, 0, W, pageHeight));
    if (m_pager->contentOffset().x() != m_page * W) m_pager->setContentOffset(QPointF(m_page * W, 0));
}

void MyDoctorListViewController::selectPage(int index) {
    if (!m_segment) return;
    const int page = std::clamp(index, 0, int(m_segment->titleArray().size()) - 1);
    m_segment->scrollToIndex(page);
    m_pager->setContentOffset(QPointF(page * kqtheme::screenWidth(), 0), true);
}
