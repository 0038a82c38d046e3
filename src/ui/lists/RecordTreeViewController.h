#pragma once
// The screen the record histories of a member's health file share: the records of one query in
// the year > day > record tree, shown fully expanded, pull to refresh, an "添加" button that opens
// the kind's entry screen empty, and a record row that opens it on that record. A record kind
// gives the query and the tree, its record rows, its screens and what refreshes it.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"
#include "ui/lists/ViewNode.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform { class ImageView; class Label; }

// The day row: a calendar icon and the day.
class LEVEL1_Cell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit LEVEL1_Cell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                         const QString& reuseIdentifier = QStringLiteral("level1cell"), QWidget* parent = nullptr);
    std::shared_ptr<ViewNode> node() const { return m_node; }
    void setNode(std::shared_ptr<ViewNode> node) { m_node = std::move(node); }
    platform::ImageView* iconImageView() const { return m_icon; }
    platform::Label* titleLabel() const { return m_title; }

private:
    std::shared_ptr<ViewNode> m_node;
    platform::ImageView* m_icon = nullptr;
    platform::Label* m_title = nullptr;
};

class RecordTreeViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    ~RecordTreeViewController() override;

    // The member whose records show (none: the signed-in account).
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }

    void refreshTableView();
    void refreshHeader();
    // Builds the tree of the records held and shows it.
    void addTestData();
    void reloadDataForDisplayArray();
    void reloadDataForDisplayArrayChangeAt(qint64 row);
    void addAction();

    const std::vector<std::shared_ptr<ViewNode>>& dataArray() const { return m_tree; }
    const std::vector<std::shared_ptr<ViewNode>>& displayArray() const { return m_display; }
    platform::TableView* tableView() const { return m_table; }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_display.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    explicit RecordTreeViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    virtual QString screenTitle() const = 0;
    virtual QString tableName() const = 0;
    // Asks for the member's records; a reply puts them in place (then addTestData). `ended` runs
    // after the reply or the failure.
    virtual void queryRecords(std::function<void()> ended) = 0;
    // The tree of the records held.
    virtual std::vector<std::shared_ptr<ViewNode>> buildTree() const = 0;
    // Calls refreshTableView whenever the kind's records changed elsewhere.
    virtual void observeChanges() = 0;
    // The record row of a node (reuse "level2cell") and its height.
    virtual platform::TableViewCell* recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) = 0;
    virtual double recordHeight(const ViewNode* node) const = 0;
    // The entry screen for the record of a row, and for a new record; null opens nothing.
    virtual platform::ViewController* recordScreen(const ViewNode* node) = 0;
    virtual platform::ViewController* newRecordScreen() = 0;

private:
    void push(platform::ViewController* screen);

    QString m_memberId;
    std::vector<std::shared_ptr<ViewNode>> m_tree;
    std::vector<std::shared_ptr<ViewNode>> m_display;
    platform::TableView* m_table = nullptr;
    platform::RefreshHeader* m_header = nullptr;
};
