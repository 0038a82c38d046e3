#pragma once
// "服药情况": the medicines of a member's health file, grouped by year and day into a fully
// expanded tree; a record opens read-only in the record editor, "添加" opens it empty.
#include "ui/lists/DrugHistoryCell.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"

class DrugHistoryViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit DrugHistoryViewController(QObject* parent = nullptr);
    ~DrugHistoryViewController() override;

    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }

    void refreshHeader();
    void refreshTableView();
    // Takes a reply: rebuilds the records and the tree.
    void applyReply(const QList<DrugHistoryRecord>& records);
    void addTestData();
    void reloadDataForDisplayArray();
    void reloadDataForDisplayArrayChangeAt(qint64 row);
    void addAction();

    const QList<DrugHistoryRecord>& modelArray() const { return m_records; }
    const std::vector<std::shared_ptr<ViewNode>>& dataArray() const { return m_tree; }
    const std::vector<std::shared_ptr<ViewNode>>& displayArray() const { return m_display; }
    platform::TableView* tableView() const { return m_table; }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_display.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_memberId;
    QList<DrugHistoryRecord> m_records;
    std::vector<std::shared_ptr<ViewNode>> m_tree;
    std::vector<std::shared_ptr<ViewNode>> m_display;
    platform::TableView* m_table = nullptr;
    platform::RefreshHeader* m_header = nullptr;
};
