/*
 * Shows questions or news items, plain or searched, with the paging steps written out here.
 * m_paging names the page to ask for, requestPage sends it, and the success handler either
 * replaces the shown rows or extends them before reloading the table. Each request takes a new
 * m_generation number, and replies carrying an older one are ignored, so only the latest request
 * changes the list. m_searchedEmpty makes the table methods show one no-result row. The keyword
 * should be set before the view loads, since viewDidLoad sends the first request.
 */
#include "discover/KnowledgeListViewControllers.h"
#include "ui/lists/SearchNoResultTableViewCell.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "discover/KnowledgeCells.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"

#include <QJsonArray>
#include <QPointer>

namespace discover {

// Creates the web screen by its registered name and returns it, or null if the address is blank,
// there is no navigation controller, or the registry has no such screen.
platform::ViewController* openWebPage(platform::ViewController* from, const QString& url, const QString& title,
                                      const QVariantMap& share) {
    if (!from || url.trimmed().isEmpty() || !from->navigationController()) return nullptr;
    platform::ViewController* web = platform::ScreenRegistry::shared().create(QStringLiteral("CommonWebViewController"));
    if (!web) return nullptr;
    // Only the base screen type is known here, so the values go in as named properties. The
    // compiler does not check those names; they have to match what the screen reads. They are set
    // before the push so that the screen has them when it appears.
    web->setProperty("webUrl", url.trimmed());
    if (!share.isEmpty()) web->setProperty("shareModel", share);
    if (!title.isEmpty()) web->setTitle(title);
    web->setHidesBottomBarWhenPushed(true);
    from->navigationController()->pushViewController(web, true);
    return web;
}

} // namespace discover

KnowledgeListViewController::KnowledgeListViewController(Kind kind, QObject* parent)
    : CommonTableViewController(true, true, parent), m_kind(kind) {
    setHidesBottomBarWhenPushed(true);
}

// Tests the keyword just as requestParams does, so that address and parameters belong to the same
// kind of request.
QString KnowledgeListViewController::requestUrl() const {
    return m_keyword.isEmpty() ? KQWebHost::queryAdvertorialListUrl() : KQWebHost::quertSearchList();
}

QJsonObject KnowledgeListViewController::requestParams(int page) const {
    // Page number and size go with both kinds of request. A plain list adds only its type, while a
    // search adds the keyword and a search type from a separate set of constants, so the two types
    // are not interchangeable.
    QJsonObject p{{QStringLiteral("pageNo"), page}, {QStringLiteral("pageSize"), KQPagingState::kPageSize}};
    if (m_keyword.isEmpty()) {
        p.insert(QStringLiteral("advertorialType"),
                 m_kind == Kind::Questions ? knowledge::kListQuestions : knowledge::kListInformation);
    } else {
        p.insert(QStringLiteral("keyword"), m_keyword);
        p.insert(QStringLiteral("searchType"),
                 m_kind == Kind::Questions ? knowledge::kSearchQuestions : knowledge::kSearchInformation);
    }
    return p;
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

// A refresh goes ahead even while another page is loading; the new generation number makes the
// older reply void.
void KnowledgeListViewController::refreshHeader() { requestPage(m_paging.beginRefresh()); }

void KnowledgeListViewController::refreshFooter() {
    // A nonzero requestedPage means that a page is still awaited, so a further footer pull is
    // ignored.
    if (m_paging.requestedPage != 0) return;
    requestPage(m_paging.beginLoadMore());
}

void KnowledgeListViewController::requestPage(int page) {
    // If page 3 went out as generation 4 and a refresh follows as generation 5, the late reply for
    // page 3 no longer matches and is dropped before it touches the paging state or the table.
    const int generation = ++m_generation;
    QPointer<KnowledgeListViewController> self(this);
    // Search mode and reply key are fixed at sending time, so the reply is read in the form that
    // was requested even if the keyword changes meanwhile.
    const bool search = !m_keyword.isEmpty();
    const QString key = m_kind == Kind::Questions ? QStringLiteral("faqSearchs") : QStringLiteral("infoSearchs");
    auto api = KQNetWorkApi::create(requestParams(page), requestUrl(),
                                    m_kind == Kind::Questions ? QStringLiteral("常见问题") : QStringLiteral("健康资讯"));
    api->setRequestMethod(0);
    api->requestWithSuccessBlock(
        [self, generation, page, search, key](const QJsonValue& data) {
            if (!self || generation != self->m_generation) return;
            self->endRefreshing();
            // A search reply wraps its list in an object under the key, while a plain reply is the
            // list itself. A reply of the wrong shape yields a value that is not an array and
            // takes the failure path below.
            const QJsonValue listValue = search ? data.toObject().value(key) : data;
            if (!listValue.isArray()) {
                // A reply that cannot be mapped keeps the rows shown.
                self->m_paging.pageFailed();
                self->setHasMoreData(false);
                KQUtils::showHudError(QStringLiteral("加载失败"));
                return;
            }
            const QJsonArray list = listValue.toArray();
            // pageArrived tells whether to start afresh or to append: with 40 rows shown, 20
            // further ones make 60. It is given the raw list size, so entries skipped below for
            // not being objects do not make the page look short.
            QVariantList rows = self->m_paging.pageArrived(page, int(list.size())) ? QVariantList() : self->tableArray();
            for (const QJsonValue& v : list)
                if (v.isObject()) rows << v.toObject().toVariantMap();
            // rows is the merged list here, so an empty later page does not turn a search that has
            // results into the no-result row. The flag must be set before reloadData, since the
            // table methods read it.
            self->m_searchedEmpty = search && rows.isEmpty();
            self->setTableArray(rows);
            self->setHasMoreData(self->m_paging.hasMoreData);
            UITableView::showEmptyView(self->tableView(), rows.isEmpty());
            self->tableView()->reloadData();
        },
        [self, generation](const QJsonValue&) {
            // The same checks as for success: a late failure must not reset the paging of a newer
            // request. A current one keeps the rows and shows no message.
            if (!self || generation != self->m_generation) return;
            self->endRefreshing();
            self->m_paging.pageFailed();
            self->setHasMoreData(false);
        });
}

int KnowledgeListViewController::numberOfRowsInSection(platform::TableView& table, int section) {
    // The single row stands for the missing results and has no item in the table array.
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
    // The cast is unchecked, so these two ids must be used in this table for this cell class only.
    auto* cell = static_cast<SearchResultInfomationTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new SearchResultInfomationTableViewCell(platform::TableViewCellStyle::Default, id);
    const QJsonObject row = QJsonObject::fromVariantMap(tableArray().value(ip.row).toMap());
    if (m_kind == Kind::Questions) cell->setCommonQuestionsModel(model::fromJson<CommonQuestionsModel>(row));
    else cell->setInformationModel(model::fromJson<InformationModel>(row));
    cell->setObjectName(QStringLiteral("knowledgeRow%1").arg(ip.row));
    return cell;
}

double KnowledgeListViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    // Has to branch as cellForRow does, or the no-result cell would get the height of an item row.
    if (m_searchedEmpty) return SearchNoResultTableViewCell::kHeight;
    return m_kind == Kind::Questions ? SearchResultInfomationTableViewCell::kQuestionHeight
                                     : SearchResultInfomationTableViewCell::kInformationHeight;
}

void KnowledgeListViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // Tapping the no-result row does nothing.
    if (m_searchedEmpty) return;
    table.deselectRow(ip, true);
    openRow(ip.row);
}

void KnowledgeListViewController::openRow(int row) {
    const QJsonObject o = QJsonObject::fromVariantMap(tableArray().value(row).toMap());
    // An index out of range gives an invalid variant and so an empty object, which stops here
    // before a blank item could be opened.
    if (o.isEmpty()) return;
    if (m_kind == Kind::Questions) {
        const auto q = model::fromJson<CommonQuestionsModel>(o);
        discover::openWebPage(this, q.detailUrl, QStringLiteral("常见问题"),
                              {{QStringLiteral("shareTitle"), q.title}, {QStringLiteral("shareDescription"), q.summary},
                               {QStringLiteral("detailUrl"), q.detailUrl}});
    } else {
        const auto info = model::fromJson<InformationModel>(o);
        // News items also pass a media address; the map for questions leaves that key out.
        discover::openWebPage(this, info.detailUrl, QStringLiteral("健康资讯"),
                              {{QStringLiteral("shareTitle"), info.title}, {QStringLiteral("shareDescription"), info.shareDescription},
                               {QStringLiteral("shareMediaUrl"), info.mediaUrl}, {QStringLiteral("detailUrl"), info.detailUrl}});
    }
}
