/*
 * Shows questions or news items as a paged table, either the plain list or the results for a
 * keyword, and opens a tapped item as a web page. m_pages drives the loading: a refresh or
 * load-more leads to fetchPage, which hands rows or a failure to the reply object, and pageApplied
 * then brings the table in line with m_pages. A search without results sets m_searchedEmpty, which
 * switches the table methods to a single no-result row. The keyword should be set before the view
 * loads, since viewDidLoad starts the first load.
 */
#include "discover/KnowledgeListViewController.h"
#include "ui/lists/SearchNoResultTableViewCell.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "discover/DiscoverService.h"
#include "core/session/KQUtilsUser.h"
#include "core/route/DiscoverRoutes.h"
#include "ui/lists/KnowledgeCells.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"

#include <QJsonArray>
#include <QPointer>

namespace discover {

// Returns null without opening anything if there is no source screen, no navigation controller to
// push on, or an address that is empty once trimmed. The page gets the trimmed address too.
platform::ViewController* openWebPage(platform::ViewController* from, const QString& url, const QString& title,
                                      const std::optional<SharePage>& share) {
    if (!from || url.trimmed().isEmpty() || !from->navigationController()) return nullptr;
    WebPageRoute page{url.trimmed(), title};
    page.shareModel = share;
    return route::open(from, page);
}

} // namespace discover

KnowledgeListViewController::KnowledgeListViewController(Kind kind, QObject* parent)
    : CommonTableViewController(true, true, parent), m_kind(kind) {
    setHidesBottomBarWhenPushed(true);
    // Both callbacks are in place before viewDidLoad asks for the first page. They can use a plain
    // this because m_pages is a member of this object.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

void KnowledgeListViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    if (title().isEmpty()) setTitle(m_kind == Kind::Questions ? QStringLiteral("常见问题") : QStringLiteral("健康资讯"));
    QPointer<KnowledgeListViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    tableView()->setObjectName(QStringLiteral("knowledgeList"));
    refreshHeader();
}

void KnowledgeListViewController::refreshHeader() { m_pages.refresh(); }

void KnowledgeListViewController::refreshFooter() {
    // A footer pull during a running load is dropped, so the same page is not asked for twice. A
    // header refresh has no such check.
    if (!m_pages.isLoading()) m_pages.loadMore();
}

void KnowledgeListViewController::fetchPage(int page, Pages::Reply reply) {
    const bool questions = m_kind == Kind::Questions;
    const QString action = questions ? QStringLiteral("常见问题") : QStringLiteral("健康资讯");
    // Copied into the reply handler, so the count that comes back is compared with the size that
    // was asked for.
    const int pageSize = m_pages.pageSize();
    auto rows = [reply, pageSize](const std::optional<QList<QVariantMap>>& rows, int received) {
        // Checked before the error message as well, so an outdated request cannot report a failure
        // over a newer list.
        if (!reply.isCurrent()) return;
        if (!rows) {
            // A reply that cannot be mapped keeps the rows shown.
            KQUtils::showHudError(QStringLiteral("加载失败"));
            return reply(std::nullopt);
        }
        // The count received decides, not the count of mapped rows. With a page size of 20, a page
        // of 20 with 18 usable rows still allows another load, and a page of 7 ends the list. If
        // the last page is exactly full, one more request follows and its empty reply ends the
        // list.
        Pages::Page got{{}, received >= pageSize};   // a short page ends the list, whatever its entries
        for (const QVariantMap& row : *rows) got.rows << row;
        reply(std::move(got));
    };
    // A failed request reports only the missing page; unlike an unmappable reply, it shows no
    // message from here.
    auto failed = [reply](const QJsonValue&) { reply(std::nullopt); };
    if (m_keyword.isEmpty())
        discover::service::knowledgeLists(questions ? knowledge::kListQuestions : knowledge::kListInformation, page,
                                          pageSize, action, rows, failed);
    else
        discover::service::knowledgeSearch(m_keyword, questions ? knowledge::kSearchQuestions : knowledge::kSearchInformation,
                                           page, pageSize,
                                           questions ? QStringLiteral("faqSearchs") : QStringLiteral("infoSearchs"), action,
                                           rows, failed);
}

// Runs after failures too, so the refresh indicator is ended before the outcome is looked at. A
// failure leaves the rows and m_searchedEmpty as they were.
void KnowledgeListViewController::pageApplied(Pages::Outcome outcome) {
    endRefreshing();
    if (outcome == Pages::Outcome::Failed) {   // the page number stays
        setHasMoreData(false);
        return;
    }
    // Has to be set before reloadData, because the row count, cell and height methods all read it.
    // It looks at all rows held, not just the latest page, and stays false for an empty plain
    // list.
    m_searchedEmpty = !m_keyword.isEmpty() && m_pages.rows().isEmpty();
    setTableArray(m_pages.rows());
    setHasMoreData(m_pages.hasMore());
    UITableView::showEmptyView(tableView(), m_pages.rows().isEmpty());
    tableView()->reloadData();
}

int KnowledgeListViewController::numberOfRowsInSection(platform::TableView& table, int section) {
    // The no-result row has no item behind it, so its count is given here instead of being taken
    // from the table array.
    if (m_searchedEmpty) return section == 0 ? 1 : 0;
    return CommonTableViewController::numberOfRowsInSection(table, section);
}

platform::TableViewCell* KnowledgeListViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (m_searchedEmpty) {
        auto* row = qobject_cast<SearchNoResultTableViewCell*>(table.dequeueReusableCell(QStringLiteral("noreaultCell")));
        if (!row) row = new SearchNoResultTableViewCell(QStringLiteral("noreaultCell"));
        row->setSearchText(m_keyword);
        return row;
    }
    const QString id = m_kind == Kind::Questions ? QStringLiteral("SearchResultCommonQuestionsCellId")
                                                 : QStringLiteral("SearchResultInfomationTableViewCell");
    // The unchecked cast relies on both reuse ids being used in this table for this cell class
    // only. Separate ids keep question cells and news cells, which differ in height, from being
    // reused for each other.
    auto* cell = static_cast<SearchResultInfomationTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new SearchResultInfomationTableViewCell(platform::TableViewCellStyle::Default, id);
    const QJsonObject row = QJsonObject::fromVariantMap(tableArray().value(ip.row).toMap());
    if (m_kind == Kind::Questions) cell->setCommonQuestionsModel(model::fromJson<CommonQuestionsModel>(row));
    else cell->setInformationModel(model::fromJson<InformationModel>(row));
    cell->setObjectName(QStringLiteral("knowledgeRow%1").arg(ip.row));
    return cell;
}

double KnowledgeListViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    if (m_searchedEmpty) return SearchNoResultTableViewCell::kHeight;
    return m_kind == Kind::Questions ? SearchResultInfomationTableViewCell::kQuestionHeight
                                     : SearchResultInfomationTableViewCell::kInformationHeight;
}

void KnowledgeListViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // The no-result row has no page to open.
    if (m_searchedEmpty) return;
    table.deselectRow(ip, true);
    openRow(ip.row);
}

void KnowledgeListViewController::openRow(int row) {
    const QJsonObject o = QJsonObject::fromVariantMap(tableArray().value(row).toMap());
    // value() gives an invalid variant for an index out of range, which ends up here as an empty
    // object, so a bad row opens nothing.
    if (o.isEmpty()) return;
    if (m_kind == Kind::Questions) {
        const auto q = model::fromJson<CommonQuestionsModel>(o);
        // A question has no media address to share, so that field keeps its default; news items
        // fill it below.
        discover::openWebPage(this, q.detailUrl, QStringLiteral("常见问题"),
                              SharePage{.shareTitle = q.title, .shareDescription = q.summary, .detailUrl = q.detailUrl});
    } else {
        const auto info = model::fromJson<InformationModel>(o);
        discover::openWebPage(this, info.detailUrl, QStringLiteral("健康资讯"),
                              SharePage{info.title, info.shareDescription, info.mediaUrl, info.detailUrl});
    }
}
