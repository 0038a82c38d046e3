/*
 * Defines a record history whose kind is chosen by number: m_scence goes out with the query and
 * steers the row text and the entry screen.
 */
#pragma once
// Daily habits: the history of one kind of diet, sleep or sport records.
#include "healthdata/records/RecordHistoryViewController.h"

class HealthDayViewController : public RecordHistoryViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 scence READ scence WRITE setScence)
public:
    explicit HealthDayViewController(QObject* parent = nullptr) : RecordHistoryViewController(parent) {}
    qint64 scence() const { return m_scence; }
    // Only stores the number and starts no query, so set it before the records are fetched.
    void setScence(qint64 s) { m_scence = s; }
    qint64 queryScence() const override { return m_scence; }

protected:
    QString screenTitle() const override;
    // Diet, sleep and sport share this one notification, whatever m_scence holds.
    HistoryChangedNotification refreshNotification() const override { return HistoryChangedNotification::of<FoodHistoryChanged>(); }
    platform::TableViewCell* recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) override;
    double recordHeight(const ViewNode* node) const override;
    platform::ViewController* entryScreen(const UserHealthModel* record) const override;

private:
    qint64 m_scence = healthrecords::Diet;
};
