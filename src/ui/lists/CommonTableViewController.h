#pragma once
// The base of the app's paged server lists: one table that fills the screen, the rows, an
// optional pull-to-refresh header and load-more footer, and the footer rule of hasMoreData.
// Loading pages, mapping rows and drawing cells are the subclasses' work; they keep their pages in
// a paged list (ui/lists/PagedList.h).
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

class CommonTableViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    CommonTableViewController(bool hasHeader, bool hasFooter, QObject* parent = nullptr);
    ~CommonTableViewController() override;

    void viewDidLoad() override;
    // Hooks: the header calls refreshHeader when the user pulls down, the footer refreshFooter
    // when the end of the list comes into view.
    virtual void refreshHeader() {}
    virtual void refreshFooter() {}

    // Null once the view (and the table with it) is gone, also while a subclass is destroyed.
    platform::TableView* tableView() const { return m_tableView.data(); }
    void setTableView(platform::TableView* t) { m_tableView = t; }
    QVariantList& tableArray() { return m_tableArray; }
    const QVariantList& tableArray() const { return m_tableArray; }
    void setTableArray(const QVariantList& rows) { m_tableArray = rows; }
    QString noDataString() const { return m_noDataString; }
    void setNoDataString(const QString& s) { m_noDataString = s; }
    bool hasHeader() const { return m_hasHeader; }
    void setHasHeader(bool on) { m_hasHeader = on; }
    bool hasFooter() const { return m_hasFooter; }
    void setHasFooter(bool on) { m_hasFooter = on; }
    bool hasMoreData() const { return m_hasMoreData; }
    // Stores the value and updates the footer (idle and shown; or no-more-data and hidden).
    void setHasMoreData(bool more);

    platform::RefreshHeader* refreshHeaderView() const { return m_header; }
    platform::RefreshFooter* refreshFooterView() const { return m_footer; }
    // Ends whichever of header and footer is refreshing.
    void endRefreshing();

    // Table defaults: one section, as many rows as tableArray, height 0, no cell.
    int numberOfSections(platform::TableView&) override { return 1; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override { return nullptr; }
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 0; }

private:
    QPointer<platform::TableView> m_tableView;
    QVariantList m_tableArray;
    QString m_noDataString;
    bool m_hasHeader = false;
    bool m_hasFooter = false;
    bool m_hasMoreData = true;
    platform::RefreshHeader* m_header = nullptr;
    platform::RefreshFooter* m_footer = nullptr;
};
