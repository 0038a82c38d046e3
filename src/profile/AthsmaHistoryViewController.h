#pragma once
// The asthma file's asthma history step.
// It works in the wizard (title with the step counter, "下一步", pushes the next step) or, opened
// from the basic health data screen with fromBasicHealthData, as an editor ("保存", refresh and pop).

#include "platform/ui/screens/ViewController.h"
#include "profile/ProfileRules.h"

#include <QList>
#include <QPointer>

class HealthBottomButtonView;
namespace platform { class Button; class Label; }
namespace profile { class ProfileRow; }

class AthsmaHistoryViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(bool fromBasicHealthData READ fromBasicHealthData WRITE setFromBasicHealthData)
public:
    explicit AthsmaHistoryViewController(QObject* parent = nullptr);
    bool fromBasicHealthData() const { return m_fromBasic; }
    void setFromBasicHealthData(bool on) { m_fromBasic = on; }

    const AsthmaInitInfoModel& asthmaInitInfoModel() const { return m_info; }
    QString firstAttack() const { return m_firstAttack; }
    QString firstDiagnostics() const { return m_firstDiagnostics; }
    QString lastAttack() const { return m_lastAttack; }
    QString attackSeasons() const { return m_attackSeasons; }
    // What choosing a date in row 0, 1 or 3 does.
    void chooseDate(int row, const QDate& date);
    // What choosing a season of the sheet does.
    void chooseSeason(const QString& name);
    QList<profile::ProfileRow*> rows() const { return m_rows; }
    platform::Button* nextButton() const;

    void queryInitInfo();
    void setupInitInfo();
    void nextAction(platform::Button* sender);
    // The earliest date the history takes: the user's birth date (invalid when unknown).
    static QDate earliestDate();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showDatePicker(int row);
    void leaveWizard();
    void showSeasonSheet();
    bool m_fromBasic = false;
    AsthmaInitInfoModel m_info;
    QString m_firstAttack, m_firstDiagnostics, m_lastAttack, m_attackSeasons;
    QList<profile::ProfileRow*> m_rows;
    platform::Label* m_header = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
