#pragma once
// The medicine record container: a green bar with a back button and either the pages "今日用药"
// and "用药历史" or, for one past plan day, that day's date; the pages are made on first selection
// and reloaded on every later one. Also the entry of the medication reminder push.
#include "medicine/MedicineModels.h"
#include "medicine/MedicineService.h"
#include "platform/ui/screens/ViewController.h"

#include <QDateTime>
#include <QVariantMap>

class SegmentView;
class TakeMedicineRecordViewController;
class TakeMedicineHistoryViewController;
class QPushButton;
namespace platform { class NavigationController; class MessageBar; }

class MedicineRecordViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
    Q_PROPERTY(QDateTime selectDate READ selectDate WRITE setSelectDate)
public:
    explicit MedicineRecordViewController(QObject* parent = nullptr);
    ~MedicineRecordViewController() override;

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }
    const QList<DailyTokenMedicineModel>& dailyTokenMedicineList() const { return m_groups; }
    void setDailyTokenMedicineList(const QList<DailyTokenMedicineModel>& l) { m_groups = l; }

    static void queryDataWithPlanDailyDataId(const QString& dailyId, medicine::service::DataBlock success,
                                             medicine::service::FailBlock failure);

    // The medication reminder: returns to a container already in the displayed stack (nothing when
    // it is on top), else pushes a new one for the plan form id.
    static void navigateTokenMedicineWithRecordId(const QString& formId, platform::NavigationController* nav = nullptr);
    // A push payload {"type": "{\"type\":\"tokenMedicine\",\"sessionId\":...}"}: true when it was a
    // medication reminder (then opened, or shown as a banner while the app is in front).
    static bool handleNotification(const QVariantMap& payload, bool applicationFront);
    // The banner's "去吃药" button (tapping it does what a tap on the banner does).
    static QPushButton* addGoButton(platform::MessageBar* bar);

    SegmentView* segmentControl() const { return m_segment; }
    TakeMedicineRecordViewController* takeMedicineRecordViewController() const { return m_today; }
    TakeMedicineHistoryViewController* takeMedicineHistoryViewController() const { return m_history; }
    bool isPlanDayMode() const { return m_planDay; }
    void selectIndex(qint64 index);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    QList<DailyTokenMedicineModel> m_groups;
    bool m_planDay = false;
    SegmentView* m_segment = nullptr;
    QWidget* m_statusStrip = nullptr;
    TakeMedicineRecordViewController* m_today = nullptr;
    TakeMedicineHistoryViewController* m_history = nullptr;
};
