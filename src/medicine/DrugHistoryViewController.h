#pragma once
// "服药情况": the medicines of a member's health file, grouped by year and day into a fully
// expanded tree; a record opens read-only in the record editor, "添加" opens it empty.
#include "ui/lists/DrugHistoryCell.h"
#include "ui/lists/RecordTreeViewController.h"

class DrugHistoryViewController : public RecordTreeViewController {
    Q_OBJECT
public:
    explicit DrugHistoryViewController(QObject* parent = nullptr);

    // Takes a reply: rebuilds the records and the tree.
    void applyReply(const QList<DrugHistoryRecord>& records);

    const QList<DrugHistoryRecord>& modelArray() const { return m_records; }

protected:
    QString screenTitle() const override { return QStringLiteral("服药情况"); }
    QString tableName() const override { return QStringLiteral("drugHistoryTable"); }
    void queryRecords(std::function<void()> ended) override;
    std::vector<std::shared_ptr<ViewNode>> buildTree() const override { return drughistory::buildTree(m_records); }
    void observeChanges() override;
    platform::TableViewCell* recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) override;
    double recordHeight(const ViewNode* node) const override;
    platform::ViewController* recordScreen(const ViewNode* node) override;
    platform::ViewController* newRecordScreen() override;

private:
    QList<DrugHistoryRecord> m_records;
};
