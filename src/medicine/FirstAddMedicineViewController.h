#pragma once
#include "core/request/KQEntry.h"
// The medication plan editor: the medicine's name, one row per dose time with amount and unit, the
// first day of reminders, the frequency with its day counts and the medication-history date. Adds
// a plan, or reads, changes and deletes a stored one (`medicineId` set).
#include "core/session/KQUtilsUser.h"
#include "medicine/MedicineModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/app/KQSessionObservers.h"

#include <QPointer>
#include <optional>

class HealthBottomButtonView;
class HealthMedicineCell;
class HealthMedicinePlanCell;
class HealthMedicineFrequencyCell;

class FirstAddMedicineViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate, public KQLoginObserver {
    Q_OBJECT
    Q_PROPERTY(bool fromHomeView READ fromHomeView WRITE setFromHomeView)
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString medicineId READ medicineId WRITE setMedicineId)
    Q_PROPERTY(KQVoidBlock completionBlock READ completionBlock WRITE setCompletionBlock)
public:
    explicit FirstAddMedicineViewController(QObject* parent = nullptr);
    ~FirstAddMedicineViewController() override;

    bool fromHomeView() const { return m_fromHome; }
    void setFromHomeView(bool v) { m_fromHome = v; }
    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString medicineId() const { return m_medicineId; }
    void setMedicineId(const QString& v) { m_medicineId = v; }
    KQVoidBlock completionBlock() const { return m_completion; }
    void setCompletionBlock(KQVoidBlock b) { m_completion = std::move(b); }

    QList<platform::TableViewCell*> cellArray() const;
    HealthMedicineCell* getMedicineCellByName(const QString& name) const;
    QList<HealthMedicinePlanCell*> doseRows() const;
    HealthMedicineFrequencyCell* frequencyCell() const;
    const std::optional<HealthMedicineModel>& medicineModel() const { return m_model; }
    QString serviceDate() const { return m_serviceDate; }
    platform::TableView* tableView() const { return m_table; }
    HealthBottomButtonView* bottomBar() const { return m_bottom; }

    void queryData();
    void setupMedicineInfoCell();
    void refreshServiceDate(const QString& date);
    HealthMedicinePlanCell* addHealthMedicinePlanCell(const HealthMedicinePlanModel* entry, bool animated);
    // Places the detail row for a frequency type (the stored plan's type and counts when given).
    void addFrequencyCell(const HealthMedicineModel* stored, qint64 type, bool animated);
    // What the pickers do on "完成".
    void chooseFrequency(int index);
    void chooseDayCount(const QString& which, const QString& count);   // which: "隔", "吃", "停"
    void chooseStartDate(const QDate& day);
    void chooseHistoryDate(const QDate& day);
    void chooseDose(HealthMedicinePlanCell* row, const QString& amount, const QString& unit);
    void doneAction();
    void deleteAction();
    void commonMedicineButton();

    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

public slots:
    void loginSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString defaultStartDate() const;
    QDate earliestStartDay() const;
    void wireFrequencyButtons();
    void wireDoseRow(HealthMedicinePlanCell* row);
    void insertCell(int index, platform::TableViewCell* cell);
    void removeCell(platform::TableViewCell* cell);

    bool m_fromHome = false;
    QString m_formId, m_medicineId;
    KQVoidBlock m_completion;
    platform::TableView* m_table = nullptr;
    QList<QPointer<platform::TableViewCell>> m_cells;
    std::optional<HealthMedicineModel> m_model;
    QString m_serviceDate;
    QPointer<HealthMedicineFrequencyCell> m_frequencyCell;
    HealthBottomButtonView* m_bottom = nullptr;
    QString m_historyInitial;   // the date the history row was given when built

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
