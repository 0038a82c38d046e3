#pragma once
// One feedback drawn as a notice band and its titled value and text rows (display mode); the
// height follows what the feedback holds.
#include "plan/FeedBackModels.h"
#include "platform/ui/views/TableView.h"

#include <optional>

class HealthPlanFeedBackTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthPlanFeedBackTableViewCell(QWidget* parent = nullptr);

    // Redraws the cell; with no model its height is 0.
    void setFeedBackModel(const std::optional<FeedBackModel>& m);
    const std::optional<FeedBackModel>& feedBackModel() const { return m_model; }
    double cellHeight() const { return m_height; }

    // What the rows show, top to bottom: (title, value or text); for tests and accessibility.
    struct Row { QString title; QString value; QColor color; bool textRow = false; double textHeight = 0; };
    const QList<Row>& rows() const { return m_rows; }
    QString noticeText() const { return m_notice; }

private:
    std::optional<FeedBackModel> m_model;
    QList<Row> m_rows;
    QString m_notice;
    double m_height = 0;
};

// The report drawn from the wider record (read only).
class DoctorReportFeedBackTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DoctorReportFeedBackTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setFeedBackModel(const DoctorFeedBackModel& m);
    double cellHeight() const { return m_height; }
    const QList<HealthPlanFeedBackTableViewCell::Row>& rows() const { return m_rows; }

private:
    QList<HealthPlanFeedBackTableViewCell::Row> m_rows;
    double m_height = 0;
};
