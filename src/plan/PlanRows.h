/*
 * Declares table cells that create their subviews on construction and are filled afterwards. Two
 * take a model through a setter; the third has public labels that its user writes directly.
 */
#pragma once
// Plan rows: the running plan's summary row, the plan list cell and the assessment report row.
#include "core/model/HealthPlanModel.h"
#include "core/model/RecoveryModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>

namespace platform { class Button; class ImageView; class Label; class RefreshHeader; }

// Keeps its model by value, so progress can be added locally and the routes it opens need nothing
// from the screen.
class HealthPlanCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthPlanCell(QWidget* parent = nullptr);
    void setPlanModel(const HealthPlanModel& m);
    const HealthPlanModel& planModel() const { return m_model; }
    // Adds n to the finished count and redraws the strip; it does not check n.
    void addProgressCount(qint64 n);
    void refreshProgressView();
    // Between 0 and the screen width, computed anew from the model on each call.
    double progressWidth() const;
    platform::Label* nameLabel() const { return m_name; }
    void cellButtonAction();
    void changePlanAction();

private:
    HealthPlanModel m_model;
    platform::Label* m_name = nullptr;
    platform::ImageView* m_progress = nullptr;
};

class HealthPlanListTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthPlanListTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setHealthPlanModel(const RecoveryModel& m);
    // For the cell's user to set and read; setHealthPlanModel() leaves it alone.
    QString doctorId;
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* stateLabel() const { return m_state; }

private:
    platform::Label* m_title = nullptr;
    platform::Label* m_state = nullptr;
    platform::ImageView* m_background = nullptr;
};

// Holds no model: the pointers are set in the constructor and stay valid as long as the cell,
// whose content view owns the widgets.
class RecoveryAppraisalListTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit RecoveryAppraisalListTableViewCell(const QString& reuseIdentifier = QStringLiteral("cellIdentifier"),
                                                QWidget* parent = nullptr);
    platform::Label* dateLabel = nullptr;
    platform::Label* statusLabel = nullptr;
    platform::Label* levelLabel = nullptr;
    platform::ImageView* doctorImageView = nullptr;
    platform::Label* doctorLabel = nullptr;
};
