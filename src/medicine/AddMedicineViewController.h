#pragma once
#include "core/request/KQEntry.h"
// The extra and emergency medicine form: records a medicine taken outside the plan for the shown
// day ("添加紧急用药") or for a past moment ("添加历史用药"), and corrects one history record
// ("编辑历史用药": moves its time, changes the reason of an extra medicine, sets a plan dose's
// taken state, or deletes an extra medicine).
#include "core/session/KQUtilsUser.h"
#include "core/model/MedicineDetailModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <QPointer>
#include <optional>

class HealthBottomButtonView;
class HealthMedicineCell;
namespace platform { class Button; }

class AddMedicineViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
    Q_PROPERTY(bool fromMedicineHistory READ fromMedicineHistory WRITE setFromMedicineHistory)
    Q_PROPERTY(QJsonObject medicineDetailModel READ medicineDetailModelJson WRITE setMedicineDetailModelJson)
    Q_PROPERTY(KQVoidBlock completionBlock READ completionBlock WRITE setCompletionBlock)
public:
    explicit AddMedicineViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    bool fromMedicineHistory() const { return m_fromHistory; }
    void setFromMedicineHistory(bool v) { m_fromHistory = v; }
    const std::optional<MedicineDetailModel>& medicineDetailModel() const { return m_record; }
    void setMedicineDetailModel(const MedicineDetailModel& m) { m_record = m; }
    QJsonObject medicineDetailModelJson() const;
    void setMedicineDetailModelJson(const QJsonObject& o);
    KQVoidBlock completionBlock() const { return m_completion; }
    void setCompletionBlock(KQVoidBlock b) { m_completion = std::move(b); }

    // The form's values.
    double medDose() const { return m_dose; }
    QString medUnit() const { return m_unit; }
    QString medTime() const { return m_time; }
    QString medReason() const { return m_reason; }
    bool haveToken() const { return m_haveToken; }
    // What the pickers do on "完成".
    void chooseDose(const QString& amount, const QString& unit);
    void chooseTime(const QDateTime& moment);
    void chooseReason(const QString& reason);
    void chooseTaken(const QString& word);

    QList<HealthMedicineCell*> cellArray() const;
    HealthMedicineCell* getMedicineCellWithName(const QString& name) const;
    HealthBottomButtonView* bottomBar() const { return m_bottom; }
    void doneAction();
    // The parameters of the add request as the form holds them now.
    QJsonObject addParameters() const;

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 48; }
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupInterface();
    void saveNew();
    void saveEdit();
    void modifyMedicineStatus();
    void finish(const QString& text);
    void showAdvice(const QString& extraMedicineId);
    bool isHistoryEntry() const { return m_fromHistory && !m_record; }

    QString m_formId, m_dailyId;
    bool m_fromHistory = false;
    std::optional<MedicineDetailModel> m_record;
    KQVoidBlock m_completion;
    platform::TableView* m_table = nullptr;
    QList<QPointer<platform::TableViewCell>> m_cells;
    HealthBottomButtonView* m_bottom = nullptr;
    double m_dose = 1;
    QString m_unit = QStringLiteral("粒");
    QString m_time;
    QString m_reason = QStringLiteral("紧急发作");
    bool m_haveToken = true;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
