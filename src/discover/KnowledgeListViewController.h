#pragma once
// The knowledge list: common questions or news items, either the plain lists of the Discover tab
// or the search results for a keyword. Twenty rows a page; a row opens its page in the web page
// screen (with the item as its share model).
#include "core/model/KnowledgeModels.h"
#include "core/model/SharePage.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QJsonObject>
#include <optional>

namespace platform { class ViewController; }

namespace discover {
// Opens `url` in the web page screen over `from` (nothing for an empty address). The bridge is
// the screen's to allow (by host); with `share` the page shows a share button.
platform::ViewController* openWebPage(platform::ViewController* from, const QString& url, const QString& title,
                                      const std::optional<SharePage>& share = std::nullopt);
} // namespace discover

class KnowledgeListViewController : public CommonTableViewController {
    Q_OBJECT
    Q_PROPERTY(QString keyword READ keyword WRITE setKeyword)
public:
    enum class Kind { Questions, Information };
    KnowledgeListViewController(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    // With a keyword the list is the search result for it; without, the plain list.
    QString keyword() const { return m_keyword; }
    void setKeyword(const QString& keyword) { m_keyword = keyword.trimmed(); }
    int pageNo() const { return m_pages.pageNo(); }

    void viewDidLoad() override;
    void refreshHeader() override;
    void refreshFooter() override;
    int numberOfRowsInSection(platform::TableView& table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    // A search that found nothing shows the no-result row with its keyword.
    bool showsNoResultRow() const { return m_searchedEmpty; }
    // Opens the page of row `row`.
    void openRow(int row);

private:
    using Pages = PagedList<QVariant>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    Kind m_kind;
    QString m_keyword;
    Pages m_pages;
    bool m_searchedEmpty = false;
};
