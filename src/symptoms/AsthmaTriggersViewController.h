#pragma once
// The trigger-exposure task: in its list form the user builds a personal trigger list from the
// server's catalogue (with own triggers typed in); in its day form the user marks today's
// exposure (and, in plan type 0, the cigarettes smoked) for the plan action.
#include "core/model/SymptomModels.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/app/KQSessionObservers.h"

#include <QPointer>
#include <functional>
#include <optional>

class HealthBottomButtonView;
class HealthFactorView;
namespace platform { class Button; class Label; class ScrollView; }

class AsthmaTriggersViewController : public platform::ViewController, public KQLoginObserver {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString actionId READ actionId WRITE setActionId)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId)
    Q_PROPERTY(qint64 planType READ planType WRITE setPlanType)
    Q_PROPERTY(KQVoidBlock completeBlock READ completeBlock WRITE setCompleteBlock)
public:
    explicit AsthmaTriggersViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString actionId() const { return m_actionId; }
    void setActionId(const QString& v) { m_actionId = v; }
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString& v) { m_taskId = v; }
    qint64 planType() const { return m_planType; }
    void setPlanType(qint64 v) { m_planType = v; }
    bool isSetAsthmaTriggers() const { return m_isSet; }
    void setIsSetAsthmaTriggers(bool v) { m_isSet = v; }
    // Called once the day's exposure was recorded (the plan task is then done).
    std::function<void()> completeBlock() const { return m_complete; }
    void setCompleteBlock(std::function<void()> b) { m_complete = std::move(b); }

    void queryData();
    void queryAllIncentiveData();
    void setupScrollView();
    void doneAction(platform::Button* button);
    // What saving the add chip's editor and the smoke picker do (they call these; tests too).
    void addOwnTrigger(const QString& name);
    void applySmoke(const QString& name);

    bool isFirstTime() const { return m_isFirstTime; }
    const QList<AsthmaTriggerModel>& triggersModelList() const { return m_options; }
    QList<HealthFactorView*> factorViewList() const;
    platform::Label* smokeValueLabel() const { return m_smokeValue; }
    platform::Button* smokeButton() const { return m_smokeButton; }
    platform::Button* riskButton() const { return m_riskButton; }
    platform::Label* titleLabel() const { return m_titleLabel; }

public slots:
    void loginSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    HealthFactorView* createFactorViewWith(int index);
    void refreshFactorView();
    platform::Button* createButtonWithImageName(const QString& image, const QString& title);
    void openSmokePicker();
    void openSettings();
    AsthmaTriggersViewController* makeSibling(bool listForm) const;

    QString m_formId, m_actionId, m_taskId;
    qint64 m_planType = 0;
    bool m_isSet = false;
    bool m_isFirstTime = false;
    std::function<void()> m_complete;
    QList<AsthmaTriggerModel> m_incentiveList;
    std::optional<IncentiveInfoModel> m_info;
    QList<AsthmaTriggerModel> m_options;
    QList<QPointer<HealthFactorView>> m_chips;
    platform::ScrollView* m_scroll = nullptr;
    platform::Button* m_smokeButton = nullptr;
    platform::Button* m_riskButton = nullptr;
    platform::Label* m_smokeValue = nullptr;
    platform::Label* m_titleLabel = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
