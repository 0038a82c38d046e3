/*
 * Connects a record history to its service: the query's answer is stored in m_records, from which
 * the tree is grouped by default, and a tapped row is turned back into a record for entryScreen.
 * The kind's notification triggers a refresh, so the list follows a save or a delete.
 */
#include "healthdata/records/RecordHistoryViewController.h"

#include "healthdata/HealthdataService.h"

#include <QPointer>

RecordHistoryViewController::RecordHistoryViewController(QObject* parent) : RecordTreeViewController(parent) {}

void RecordHistoryViewController::queryRecords(std::function<void()> ended) {
    QPointer<RecordHistoryViewController> self(this);
    healthdata::service::queryUserHealth(queryScence(), memberId(),
        [self, ended](const std::optional<QList<UserHealthModel>>& records) {
            if (!self) return;
            self->applyReply(records);
            ended();
        },
        [ended](const QJsonValue&) { ended(); });
}

void RecordHistoryViewController::observeChanges() {
    QPointer<RecordHistoryViewController> self(this);
    refreshNotification().observe(this, [self] { if (self) self->refreshTableView(); });
}

// An answer without a list counts as an empty one, so earlier records are replaced, not kept.
QList<UserHealthModel> RecordHistoryViewController::recordsOf(const std::optional<QList<UserHealthModel>>& records) {
    return records.value_or(QList<UserHealthModel>());
}

void RecordHistoryViewController::applyReply(const std::optional<QList<UserHealthModel>>& records) {
    m_records = recordsOf(records);
    addTestData();
}

platform::ViewController* RecordHistoryViewController::recordScreen(const ViewNode* node) {
    const UserHealthModel record = healthrecords::recordOfNode(node);
    return entryScreen(&record);
}
