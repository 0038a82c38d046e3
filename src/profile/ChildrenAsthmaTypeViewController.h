/*
 * Declares the questionnaire screen, which works with or without an action to complete. The action
 * can arrive as a shared object or as JSON, and doneAction later stores the answer code in it.
 */
#pragma once
// The children's asthma-type questionnaire.

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/ProfileRules.h"
#include "profile/AsthmaTypeFormBase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <array>
#include <memory>

class HealthActionModel;

class ChildrenAsthmaTypeViewController : public AsthmaTypeFormBase {
    Q_OBJECT
    // The task cell hands over the action as its JSON.
    Q_PROPERTY(QJsonObject actionModel READ actionModelJson WRITE setActionModelJson)
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
public:
    explicit ChildrenAsthmaTypeViewController(QObject* parent = nullptr);
    // Ownership is shared: the code that doneAction writes is visible to every other holder of the
    // same action.
    void setActionModel(std::shared_ptr<HealthActionModel> action) { m_action = std::move(action); }
    std::shared_ptr<HealthActionModel> actionModel() const { return m_action; }
    QJsonObject actionModelJson() const;
    void setActionModelJson(const QJsonObject& json);
    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& id) { m_formId = id; }
    void doneAction(platform::Button* sender) override;

protected:
    void viewDidLoad() override;

private:
    // Null when no action was handed over; doneAction then submits nothing and only shows the
    // result.
    std::shared_ptr<HealthActionModel> m_action;
    QString m_formId;
};
