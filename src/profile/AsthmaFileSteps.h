#pragma once
// The asthma file's set-up steps: asthma history, smoking history, allergies and triggers. Each
// works in the wizard (title with the step counter, "下一步", pushes the next step) or, opened from
// the basic health data screen with fromBasicHealthData, as an editor ("保存", refresh and pop).
#include "platform/ui/screens/ViewController.h"
#include "profile/ProfileModels.h"

#include <QList>
#include <QPointer>

class HealthBottomButtonView;
class HealthFactorView;
namespace platform { class Button; class Label; class ScrollView; class Switch; }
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

class AsthmaAllergiesViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(bool fromBasicHealthData READ fromBasicHealthData WRITE setFromBasicHealthData)
public:
    explicit AsthmaAllergiesViewController(QObject* parent = nullptr);
    bool fromBasicHealthData() const { return m_fromBasic; }
    void setFromBasicHealthData(bool on) { m_fromBasic = on; }

    const QList<AsthmaTriggerModel>& allergiesList() const { return m_list; }
    QList<HealthFactorView*> factorViewList() const;
    bool optionsLoaded() const { return m_loaded; }
    platform::Button* nextButton() const;
    // What the add chip's editor handing back a text does.
    void addUserTrigger(const QString& name);
    static QPointF chipOrigin(int index, double screenWidth);

    void queryAllergiesList();
    void setupScrollView();
    void refreshFactorView();
    void nextAction(platform::Button* sender);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    HealthFactorView* createFactorView(int modelIndex, int colorIndex);
    bool m_fromBasic = false;
    bool m_loaded = false;
    QList<AsthmaTriggerModel> m_list;
    QList<QPointer<HealthFactorView>> m_chips;
    int m_addColorCounter = 0;
    platform::ScrollView* m_scroll = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
