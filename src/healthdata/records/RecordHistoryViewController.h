#pragma once
// The health-data record histories' common screen: one query of the kind's records in the shared
// year > day > record tree, a record row that opens the kind's entry screen, and a refresh when the
// entry screen posts the kind's notification.
#include "healthdata/HealthdataNotifications.h"
#include "healthdata/records/UserHealthModel.h"
#include "ui/lists/RecordTreeViewController.h"

#include <optional>

class RecordHistoryViewController : public RecordTreeViewController {
    Q_OBJECT
public:
    explicit RecordHistoryViewController(QObject* parent = nullptr);

    // The code the query sends.
    virtual qint64 queryScence() const = 0;

    // A reply's data: the records, the tree and the table.
    virtual void applyReply(const std::optional<QList<UserHealthModel>>& records);

    const QList<UserHealthModel>& modelArray() const { return m_records; }

protected:
    virtual HistoryChangedNotification refreshNotification() const = 0;
    // The entry screen for a new record (record empty) or for the record of a row.
    virtual platform::ViewController* entryScreen(const UserHealthModel* record) const = 0;
    // The record list a reply gives (the image history joins photographs into records).
    virtual QList<UserHealthModel> recordsOf(const std::optional<QList<UserHealthModel>>& records);
    // The records the tree groups.
    virtual QList<UserHealthModel> treeRecords() const { return m_records; }

    QString tableName() const override { return QStringLiteral("recordHistoryTable"); }
    void queryRecords(std::function<void()> ended) override;
    std::vector<std::shared_ptr<ViewNode>> buildTree() const override { return healthrecords::buildTree(treeRecords()); }
    void observeChanges() override;
    platform::ViewController* recordScreen(const ViewNode* node) override;
    platform::ViewController* newRecordScreen() override { return entryScreen(nullptr); }

    QList<UserHealthModel> m_records;
};
