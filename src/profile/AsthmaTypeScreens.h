/*
 * Declares a shared base for two question forms, and two screens that show an outcome. The base
 * acts as data source and delegate for its own table and serves one row per entry of m_cells,
 * while each form supplies its own doneAction and viewDidLoad. Input reaches the screens through
 * setters or Qt properties: a flag for AsthmaSeizureTypeViewController, an action and a form id
 * for ChildrenAsthmaTypeViewController, and a result model or a plain type string for the result
 * screens.
 */
#pragma once
// The asthma-type questionnaires (adult and children's forms of four yes/no questions) and their
// result screens.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/ProfileModels.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <array>
#include <memory>

// Forward declarations are enough because the classes below hold these types only through
// pointers. That includes std::shared_ptr, which accepts an incomplete type as a member.
class HealthActionModel;
class HealthBottomButtonView;
class HealthDestinationCell;

// The question rows and the rule shared by both forms.
class AsthmaTypeFormBase : public platform::ViewController, public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit AsthmaTypeFormBase(QObject* parent = nullptr);
    // YES when "是" is the chosen answer of the row.
    bool isSelectWithCellIndex(int index) const;
    // Chooses an answer as a tap would.
    void chooseAnswer(int index, bool yes);
    QString currentCode() const;
    const QList<HealthDestinationCell*>& cellArray() const { return m_cells; }
    platform::Button* doneButton() const;
    // Pure virtual, so the base cannot be created on its own and each form decides what its button
    // does.
    virtual void doneAction(platform::Button* sender) = 0;

    // The section argument is ignored and the count follows m_cells, so an empty list gives an
    // empty table.
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;

protected:
    void setupInterface(const QStringList& questions, const QString& title, const QString& buttonTitle, double extraBottom);
    void viewDidLayoutSubviews() override;
    // The widget pointers start out null, so code that may run before the view is built has to
    // check them.
    platform::TableView* m_table = nullptr;
    QList<HealthDestinationCell*> m_cells;
    HealthBottomButtonView* m_bottom = nullptr;
    double m_extraBottom = 0;
};

class AsthmaSeizureTypeViewController : public AsthmaTypeFormBase {
    Q_OBJECT
    Q_PROPERTY(bool fromBasicHealthData READ fromBasicHealthData WRITE setFromBasicHealthData)
public:
    explicit AsthmaSeizureTypeViewController(QObject* parent = nullptr);
    bool fromBasicHealthData() const { return m_fromBasic; }
    void setFromBasicHealthData(bool on) { m_fromBasic = on; }
    void doneAction(platform::Button* sender) override;

protected:
    void viewDidLoad() override;

private:
    // Stays false unless set from outside; editor() in BasicHealthDataViewController.cpp sets it
    // before pushing the screen.
    bool m_fromBasic = false;
};

class ChildrenAsthmaTypeViewController : public AsthmaTypeFormBase {
    Q_OBJECT
    // The task cell hands over the action as its JSON.
    Q_PROPERTY(QJsonObject actionModel READ actionModelJson WRITE setActionModelJson)
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
public:
    explicit ChildrenAsthmaTypeViewController(QObject* parent = nullptr);
    // The model is shared, not copied: a change made through another holder of the pointer is seen
    // here too. Nothing is checked, so actionModel() can return null.
    void setActionModel(std::shared_ptr<HealthActionModel> action) { m_action = std::move(action); }
    std::shared_ptr<HealthActionModel> actionModel() const { return m_action; }
    // With QJsonObject as the property type, the action can be set by property name without the
    // sender knowing HealthActionModel.
    QJsonObject actionModelJson() const;
    void setActionModelJson(const QJsonObject& json);
    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& id) { m_formId = id; }
    void doneAction(platform::Button* sender) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<HealthActionModel> m_action;
    QString m_formId;
};

class AsthmaTypeResultViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit AsthmaTypeResultViewController(QObject* parent = nullptr);
    // Keeps its own copy, so later changes to the caller's model do not reach this screen.
    void setResultMode(const AsthmaTypeResultModel& m) { m_result = m; }
    const AsthmaTypeResultModel& resultMode() const { return m_result; }
    void doneAction();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    AsthmaTypeResultModel m_result;
    HealthBottomButtonView* m_bottom = nullptr;
    QWidget* m_band = nullptr;
    QList<QWidget*> m_views;
};

class ChildrenAsthmaResultViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString asthmaType READ asthmaType WRITE setAsthmaType)
public:
    explicit ChildrenAsthmaResultViewController(QObject* parent = nullptr);
    QString asthmaType() const { return m_type; }
    void setAsthmaType(const QString& t) { m_type = t; }
    void doneAction();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_type;
    HealthBottomButtonView* m_bottom = nullptr;
    QList<QWidget*> m_views;
};
