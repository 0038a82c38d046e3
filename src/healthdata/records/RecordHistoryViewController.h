#pragma once
// The record histories' common screen: one query of the kind's records, the year > day > record
// tree shown fully expanded, pull to refresh, an "添加" button, a record row that opens the kind's
// entry screen, and a refresh when the entry screen posts the kind's notification.
#include "healthdata/HealthdataNotifications.h"
#include "healthdata/records/UserHealthModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"

#include <optional>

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

class RecordHistoryViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit RecordHistoryViewController(QObject* parent = nullptr);
    ~RecordHistoryViewController() override;

    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }
    // The code the query sends.
    virtual qint64 queryScence() const = 0;

    void refreshTableView();
    void refreshHeader();
    // A reply's data: the records, the tree and the table.
    virtual void applyReply(const std::optional<QList<UserHealthModel>>& records);
    void addTestData();
    void reloadDataForDisplayArray();
    void reloadDataForDisplayArrayChangeAt(qint64 row);
    void addAction();

    const QList<UserHealthModel>& modelArray() const { return m_records; }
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

    virtual QString screenTitle() const = 0;
    virtual HistoryChangedNotification refreshNotification() const = 0;
    // The record row of a node (reuse "level2cell") and its height.
    virtual platform::TableViewCell* recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) = 0;
    virtual double recordHeight(const ViewNode* node) const = 0;
    // The entry screen for a new record (record empty) or for the record of a row.
    virtual platform::ViewController* entryScreen(const UserHealthModel* record) const = 0;
    // The record list a reply gives (the image history joins photographs into records).
    virtual QList<UserHealthModel> recordsOf(const std::optional<QList<UserHealthModel>>& records);
    // The records the tree groups.
    virtual QList<UserHealthModel> treeRecords() const { return m_records; }

    QList<UserHealthModel> m_records;

private:
    QString m_memberId;
    std::vector<std::shared_ptr<ViewNode>> m_tree;
    std::vector<std::shared_ptr<ViewNode>> m_display;
    platform::TableView* m_table = nullptr;
    platform::RefreshHeader* m_header = nullptr;
};
