#pragma once
// The doctor search result list: doctors found for a keyword, a disease and the filter parameters
// (the user's own doctors above them), 20 rows a page.
// It also has an all-kinds mode (search type 0): one page of three results of each kind (doctors,
// videos, common questions, encyclopedia entries, news), each kind its own section with a "查看更多"
// row when a full three came.
#include "core/model/DoctorRecords.h"
#include "core/model/DoctorTeamModel.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"
#include <QJsonArray>
#include <QJsonObject>
#include <functional>

class DoctorListViewController : public CommonTableViewController {
    Q_OBJECT
public:
    // The kinds of the all-kinds mode, in section order.
    enum SearchKind { KindDoctor = 0, KindVideo = 1, KindQuestion = 2, KindEncyclopedia = 3, KindNews = 4, KindCount = 5 };
    static constexpr int kAllKindsPageSize = 3;
    using ItemBlock = std::function<void(const QJsonObject& item)>;
    using MoreBlock = std::function<void(int kind, const QString& keyword, const QJsonArray& items)>;

    explicit DoctorListViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~DoctorListViewController() override;

    // Each setter below reloads from page 1 (once the view exists).
    void setContent(const QString& keyword);
    void setSickId(const QString& sickId);
    // Merges the keys: an empty string removes a key.
    void setSearchParmas(const QJsonObject& params);
    void setFromHealthPlan(bool on);
    // Rows shown without a request.
    void setTableArray(const QList<Doctor>& doctors);

    // Whether the user's own doctors are asked for and shown above the results.
    void setShowMyDoctor(bool on);
    bool showMyDoctor() const { return m_showMyDoctor; }
    // Reloads the rows only.
    void setShowPrice(bool on);
    bool showPrice() const { return m_showPrice; }
    // Whether the list shows the no-result row (a reply came and it found nothing).
    bool showsNoResultRow() const;
    // 0: all kinds; any other value: doctors only.
    void setSearchType(int type) { m_searchType = type; }
    int searchType() const { return m_searchType; }
    bool isAllKinds() const { return m_searchType == 0; }
    void setSelectBlock(std::function<void(const Doctor&)> b) { m_select = std::move(b); }
    void setSelectVideoBlock(ItemBlock b) { m_selectItem[KindVideo] = std::move(b); }
    void setSelectQuestionBlock(ItemBlock b) { m_selectItem[KindQuestion] = std::move(b); }
    void setSelectEncyclopediaBlock(ItemBlock b) { m_selectItem[KindEncyclopedia] = std::move(b); }
    void setSelectInformationBlock(ItemBlock b) { m_selectItem[KindNews] = std::move(b); }
    void setSelectMoreBlock(MoreBlock b) { m_selectMore = std::move(b); }
    // All-kinds mode: the results of a kind as they came, and the rows its section shows.
    const QJsonArray& kindResults(int kind) const;
    int rowsOfKind(int kind) const;
    // Whether the row is the kind's "查看更多" row, and its text.
    bool isMoreRow(platform::IndexPath ip) const;
    static QString moreTitle(int kind);
    static QString sectionTitle(int kind);
    void setDraggingBlock(std::function<void()> b) { m_dragging = std::move(b); }

    QString content() const { return m_content; }
    const QJsonObject& searchParmas() const { return m_params; }
    int pageNo() const { return m_pages.pageNo(); }
    const QList<Doctor>& doctors() const { return m_rows; }
    const QList<Doctor>& userDoctors() const { return m_userRows; }
    // The parameters of a request for this page (keyword, disease and health-plan keys set or removed
    // on each request).
    QJsonObject requestParams(int page) const;

    void viewDidLoad() override;
    void refreshHeader() override;
    void refreshFooter() override;
    int numberOfSections(platform::TableView&) override { return isAllKinds() ? int(KindCount) : 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override { if (m_dragging) m_dragging(); }

private:
    void reload();
    void showList();
    void takeKindResults(const DoctorSearchPage& found);
    void allKindsArrived();
    void showNewResultsFromTop();
    void showUserStrip();
    platform::TableViewCell* allKindsCell(platform::TableView& table, platform::IndexPath ip);
    bool hasAnyResult() const;
    using Pages = PagedList<Doctor>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    const Doctor* rowAt(platform::IndexPath ip) const;

    QString m_content;
    QString m_sickId;
    QJsonObject m_params;
    bool m_fromHealthPlan = false;
    bool m_showMyDoctor = false;
    bool m_showPrice = false;
    bool m_hasReply = false;
    bool m_hiddenByFailure = false;
    bool m_reloadPending = false;
    // A new keyword was set: its results are shown from their top, not at the old list's offset.
    bool m_scrollToTop = false;
    int m_searchType = 1;
    Pages m_pages;
    QList<Doctor>& m_rows = m_pages.rows();
    QList<Doctor> m_userRows;
    QJsonArray m_kindResults[KindCount];
    std::function<void(const Doctor&)> m_select;
    ItemBlock m_selectItem[KindCount];
    MoreBlock m_selectMore;
    std::function<void()> m_dragging;
};
