#pragma once
// The medicine record container: a green bar with a back button and either the pages "今日用药"
// and "用药历史" or, for one past plan day, that day's date; the pages are made on first selection
// and reloaded on every later one. Also the entry of the medication reminder push.
#include "medicine/MedicineModels.h"
#include "medicine/MedicineService.h"
#include "ui/lists/DayRecordContainerViewController.h"

#include <QVariantMap>

class SegmentView;
class TakeMedicineRecordViewController;
class TakeMedicineHistoryViewController;
class QPushButton;
namespace platform { class NavigationController; class MessageBar; }

class MedicineRecordViewController : public DayRecordContainerViewController {
    Q_OBJECT
public:
    explicit MedicineRecordViewController(QObject* parent = nullptr);

    const QList<DailyTokenMedicineModel>& dailyTokenMedicineList() const { return m_groups; }
    void setDailyTokenMedicineList(const QList<DailyTokenMedicineModel>& l) { m_groups = l; }

    static void queryDataWithPlanDailyDataId(const QString& dailyId, medicine::service::RecordBlock<std::optional<QList<DailyTokenMedicineModel>>> success,
                                             medicine::service::FailBlock failure);

    // The medication reminder: returns to a container already in the displayed stack (nothing when
    // it is on top), else pushes a new one for the plan form id.
    static void navigateTokenMedicineWithRecordId(const QString& formId, platform::NavigationController* nav = nullptr);
    // A push payload {"type": "{\"type\":\"tokenMedicine\",\"sessionId\":...}"}: true when it was a
    // medication reminder (then opened, or shown as a banner while the app is in front).
    static bool handleNotification(const QVariantMap& payload, bool applicationFront);
    // The banner's "去吃药" button (tapping it does what a tap on the banner does).
    static QPushButton* addGoButton(platform::MessageBar* bar);

    TakeMedicineRecordViewController* takeMedicineRecordViewController() const;
    TakeMedicineHistoryViewController* takeMedicineHistoryViewController() const;

protected:
    platform::ViewController* makeTodayPage() override;
    void reloadTodayPage() override;
    DayHistoryViewController* makeHistoryPage() override;

private:
    QList<DailyTokenMedicineModel> m_groups;
};
