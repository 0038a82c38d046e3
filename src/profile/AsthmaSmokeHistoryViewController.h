#pragma once
// The asthma file's smoking history step.
// It works in the wizard (title with the step counter, "下一步", pushes the next step) or, opened
// from the basic health data screen with fromBasicHealthData, as an editor ("保存", refresh and pop).

#include "platform/ui/screens/ViewController.h"
#include "profile/ProfileRules.h"

#include <QList>
#include <QPointer>

class HealthBottomButtonView;
namespace platform { class Button; class Switch; }
namespace profile { class ProfileRow; }

class AsthmaSmokeHistoryViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(bool fromBasicHealthData READ fromBasicHealthData WRITE setFromBasicHealthData)
public:
    explicit AsthmaSmokeHistoryViewController(QObject* parent = nullptr);
    bool fromBasicHealthData() const { return m_fromBasic; }
    void setFromBasicHealthData(bool on) { m_fromBasic = on; }

    platform::Switch* smokeSwitch() const { return m_smokeSwitch; }
    platform::Switch* quitSwitch() const { return m_quitSwitch; }
    profile::ProfileRow* smokeYearCell() const { return m_smokeYear; }
    profile::ProfileRow* smokePerDayCell() const { return m_smokePerDay; }
    profile::ProfileRow* quitSmokeYearCell() const { return m_quitYear; }
    platform::Button* nextButton() const;
    // The stored history has arrived; a failed read leaves it false and says so.
    bool isLoaded() const { return m_read == Read::Loaded; }
    bool readFailed() const { return m_read == Read::Failed; }

    void switchAction(platform::Switch* sender);
    void queryInitInfo();
    void setupInitInfo(const AsthmaInitInfoModel& info);
    void nextAction(platform::Button* sender);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void markChosen(bool smoking);
    enum class Read { Reading, Loaded, Failed };
    bool m_fromBasic = false;
    Read m_read = Read::Reading;
    // The user set the section (switch flipped or a number typed) before the stored history came.
    bool m_smokeChosen = false, m_quitChosen = false;
    platform::Switch* m_smokeSwitch = nullptr;
    platform::Switch* m_quitSwitch = nullptr;
    QWidget* m_smokeHeader = nullptr;
    QWidget* m_quitHeader = nullptr;
    profile::ProfileRow* m_smokeYear = nullptr;
    profile::ProfileRow* m_smokePerDay = nullptr;
    profile::ProfileRow* m_quitYear = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
