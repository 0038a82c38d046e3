/*
 * Shows a paged table of doctor teams and, as the table's header view, a strip of teams tied to
 * the user. A setter stores the type or keyword and starts a refresh; the page list then calls
 * fetchPage, and its outcome comes back through pageApplied, which redraws the table. The strip
 * takes a separate path: it is filled straight from the reply to page 1. Taps on a row and on the
 * strip both end in openTeam.
 */
#include "doctor/DoctorTeamListViewController.h"

#include "doctor/DoctorSearchLists.h"
#include "doctor/DoctorService.h"
#include "core/session/NimbUser.h"
#include "ui/lists/KnowledgeCells.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "ui/lists/SearchNoResultTableViewCell.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "platform/ui/screens/NavigationController.h"
#include "core/upload/KQOssHelper.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"
#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {
using doctorsearch::resultCell;
using doctorsearch::StripItem;
using doctorsearch::myItemsStrip;
} // namespace

DoctorTeamListViewController::DoctorTeamListViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    // The page list asks for a page through the first callback and reports the result through the
    // second. Both may capture a bare this because m_pages is a member and does not outlive the
    // controller.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

DoctorTeamListViewController::~DoctorTeamListViewController() {
    // Clears both pointers so that a table outliving the controller cannot call into a destroyed
    // object.
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void DoctorTeamListViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    tableView()->setObjectName(QStringLiteral("doctorTeamSearchTable"));
}

void DoctorTeamListViewController::setDoctorTeamListType(int type) {
    if (type < 1 || type > 5) return;   // an unknown type keeps the operation it had
    m_type = type;
    // Called for its effect: it loads the view, so the table exists when the reply is applied.
    if (!isViewLoaded()) view();
    view()->show();
    refreshHeader();
}

void DoctorTeamListViewController::setContent(const QString& keyword) {
    // Only the keyword changes here; a type or disease set earlier still applies to the new
    // request.
    m_content = keyword;
    if (!isViewLoaded()) view();
    view()->show();   // a failed load hid it
    refreshHeader();
}

void DoctorTeamListViewController::refreshHeader() { m_pages.refresh(); }
void DoctorTeamListViewController::refreshFooter() { m_pages.loadMore(); }

void DoctorTeamListViewController::fetchPage(int page, Pages::Reply reply) {
    QJsonObject params{{QStringLiteral("pageNo"), page}, {QStringLiteral("pageSize"), m_pages.pageSize()}};
    if (!m_sickId.isEmpty()) {
        // With a disease the keyword narrows it only when one was typed.
        params.insert(QStringLiteral("sickId"), m_sickId);
        if (!m_content.isEmpty()) params.insert(QStringLiteral("keyword"), m_content);
    } else if (!m_content.isNull()) {
        // The key is spelled differently in the two branches (keyWord here, keyword beside a
        // disease), so merging them would change the request.
        params.insert(QStringLiteral("keyWord"), m_content);   // no text yet: no key; an empty text is sent empty
    }
    // Type 3: the user's teams; 4: the teams the user consulted; 5: the teams the user follows;
    // else (1, 2 or never set) the team search.
    auto operation = doctor::service::teamSearch;
    // The variable takes its type from teamSearch, so the other operations need the same signature
    // to be assigned to it.
    if (m_type == 3) operation = doctor::service::myTeams;
    else if (m_type == 4) operation = doctor::service::consultedTeams;
    else if (m_type == 5) operation = doctor::service::followedTeams;
    QPointer<DoctorTeamListViewController> self(this);
    operation(
        params,
        [self, reply](const DoctorTeamPage& found) {
            // Checked before the strip is touched: m_userRows lies outside the page list, and an
            // overtaken reply must not put an older search's teams above the newer rows.
            if (!self || !reply.isCurrent()) return;
            // Later pages leave the strip as page 1 filled it.
            if (reply.page() == 1) {
                self->m_userRows = found.userTeams;
                self->showUserStrip();
            }
            reply(Pages::Page{found.teams, {}});
        },
        [reply](const QJsonValue&) { reply(std::nullopt); });
}

void DoctorTeamListViewController::pageApplied(Pages::Outcome outcome) {
    endRefreshing();
    if (outcome == Pages::Outcome::Failed) {   // the page number stays
        setHasMoreData(false);
        // The list steps aside: the teams of an earlier search must not pass for this one's. The next
        // setter shows it again.
        if (isViewLoaded()) view()->hide();
        return;
    }
    setHasMoreData(m_pages.hasMore());
    if (tableView()) {
        tableView()->reloadData();
        // Only the found teams count: with two teams in the strip and none found, the empty
        // picture still shows.
        UITableView::showEmptyView(tableView(), m_rows.isEmpty());
    }
}

// Section 0 means the user's teams, any other section the found ones. An index outside the list
// gives null: with 20 rows, row 20 is already out. The pointer leads into the list itself, so it
// holds only until that list changes.
const DoctorTeamModel* DoctorTeamListViewController::rowAt(platform::IndexPath ip) const {
    const QList<DoctorTeamModel>& list = ip.section == 0 ? m_userRows : m_rows;
    return ip.row >= 0 && ip.row < list.size() ? &list.at(ip.row) : nullptr;
}

int DoctorTeamListViewController::numberOfRowsInSection(platform::TableView&, int section) {
    // Section 0 exists but reports no rows, so the rows the table asks for come from section 1 and
    // rowAt reads them from m_rows.
    return section == 0 ? 0 : int(m_rows.size());   // the user's teams show in the strip above
}

void DoctorTeamListViewController::showUserStrip() {
    if (!tableView()) return;
    QList<StripItem> items;
    for (const DoctorTeamModel& t : m_userRows) items.append({t.name, t.headUrl});
    QPointer<DoctorTeamListViewController> self(this);
    tableView()->setTableHeaderView(myItemsStrip(QStringLiteral("我咨询或关注的医生团队"), items, 100, ThemeFont::ThemeFont11(), [self](int i) {
        // The index is looked up when the tap happens, not when the strip is built, hence the
        // range check against the current list.
        if (self && i >= 0 && i < self->m_userRows.size()) self->openTeam(self->m_userRows.at(i));
    }));
}

platform::TableViewCell* DoctorTeamListViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = resultCell(table);
    if (const DoctorTeamModel* t = rowAt(ip)) cell->setDoctorTeam(*t);
    return cell;
}

double DoctorTeamListViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    const DoctorTeamModel* t = rowAt(ip);
    // Measured from the same record that cellForRow puts into the cell, so the two must stay in
    // step; a row without a record takes no height.
    return t ? SearchResultDoctorTableViewCell::cellHeightForDoctorTeam(*t) : 0;
}

void DoctorTeamListViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (const DoctorTeamModel* t = rowAt(ip)) openTeam(*t);
}

void DoctorTeamListViewController::openTeam(const DoctorTeamModel& team) {
    const DoctorTeamModel chosen = team;   // the select block may reload the list
    const DoctorTeamModel* t = &chosen;
    if (m_select) {
        m_select(*t);
        return;
    }
    // Without a chooser the team page opens on the stack that shows the list.
    platform::NavigationController* nav = navigationController();
    // Tested before the page is created, so no page is allocated that nothing would take over.
    if (!nav) return;
    auto* page = new DoctorTeamDetailViewController;
    // The id goes in before the push, so the page already knows its team when it appears.
    page->setDoctorTeamId(t->teamId);
    page->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(page, true);
}
