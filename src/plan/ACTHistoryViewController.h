/*
 * Declares a paged table screen and the cell it shows. The controller is its own data source and
 * delegate, so the table asks it for counts, heights and cells, and it answers from the rows held
 * by m_pages. Every record forms a section of one row, which lets the section header serve as the
 * gap above it. Paging, page number and rows live in the PagedList, and the controller adds the
 * fetch, the refresh controls and the views.
 */
#pragma once
// The member's past asthma control tests, 20 a page; the last page received is kept per user and
// shown while the first page loads.
#include "core/model/ACTHistoryModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/lists/PagedList.h"

namespace platform { class ImageView; class Label; class RefreshFooter; class RefreshHeader; }

class ACTHistoryCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ACTHistoryCell(const QString& reuseIdentifier = QStringLiteral("ACTHistoryCellId"), QWidget* parent = nullptr);
    void setACTModel(const ACTHistoryModel& m);
    platform::Label* dateLabel() const { return m_date; }
    platform::Label* actLevelLabel() const { return m_level; }
    platform::Label* statusLabel() const { return m_status; }

protected:
    void layoutSubviews() override;

private:
    QWidget* m_bar = nullptr;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_date = nullptr;
    platform::Label* m_level = nullptr;
    platform::Label* m_status = nullptr;
};

class ACTHistoryViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    explicit ACTHistoryViewController(QObject* parent = nullptr);

    const QList<ACTHistoryModel>& tableArray() const { return m_list; }
    int pageNo() const { return m_pages.pageNo(); }
    platform::TableView* tableView() const { return m_table; }
    platform::RefreshHeader* header() const { return m_header; }
    platform::RefreshFooter* footer() const { return m_footer; }

    void loadPage(bool firstPage);

    // One section per record, so the record belonging to an index path is found by its section;
    // the row is 0 in every section.
    int numberOfSections(platform::TableView&) override { return int(m_list.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 138; }
    // With the fixed row height a record takes 7 + 138 = 145 points, so three records fill 435.
    double heightForHeader(platform::TableView&, int) override { return 7; }
    QWidget* viewForHeader(platform::TableView&, int) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    using Pages = PagedList<ACTHistoryModel>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome, int pageRows);
    void endRefreshing();

    platform::TableView* m_table = nullptr;
    platform::RefreshHeader* m_header = nullptr;
    platform::RefreshFooter* m_footer = nullptr;
    Pages m_pages{kPageSize};
    // A reference into m_pages, not a copy. Members are initialised in declaration order, so this
    // line must stay below m_pages.
    QList<ACTHistoryModel>& m_list = m_pages.rows();
    bool m_unreadableReply = false;   // the failure being applied was a reply that is no list
};
