#pragma once
// The acute attacks of one plan day ("今日记录" or "当日记录") and the attack history ("历史").
// Today's attacks are cached per user; a past plan day is read from the server only. Leaving by a
// back button pops the screen and then reports the number of the day's attacks.
#include "core/model/SymptomModels.h"
#include "symptoms/SymptomsService.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/app/KQSessionObservers.h"

#include <QPointer>
#include <functional>

class HealthBottomButtonView;
class HealthMedicineCell;
class SegmentView;
namespace platform { class RefreshHeader; }

class AcuteAttackRecordViewController : public platform::ViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate, public KQLoginObserver {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
public:
    explicit AcuteAttackRecordViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    void setKQCompletionIntegerBlock(std::function<void(qint64)> b) { m_countBlock = std::move(b); }

    static void queryDataWithRecordId(const QString& recoveryPlanStreamFormId, const QString& dailyPlanId,
                                      symptoms::service::RecordBlock<std::optional<QList<HealthAcuteAttackModel>>> successBlock, symptoms::service::FailBlock failureBlock);

    void loadCachedData();
    void queryData();
    void refreshHistoryHeader();
    void setupCells();
    void doneAction();
    // What both back buttons do: pop, then report the day's count.
    void goBack();

    const QList<HealthAcuteAttackModel>& acuteAttackModelList() const { return m_list; }
    const QList<QList<HealthAcuteAttackModel>>& historyHistory() const { return m_history; }
    QList<platform::TableViewCell*> sectionCells(int section) const;
    platform::TableView* tableView() const { return m_table; }
    platform::TableView* historyTableView() const { return m_historyTable; }
    SegmentView* segmentView() const { return m_segment; }

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override;
    QWidget* viewForHeader(platform::TableView&, int) override;

signals:
    // Emitted with the day's count at the moment the count block is called.
    void kqCompletionInteger(qint64 count);

public slots:
    void loginSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void loadSegmentControl();
    void editRecord(const HealthAcuteAttackModel& record);

    QString m_formId, m_dailyId;
    std::function<void(qint64)> m_countBlock;
    QList<HealthAcuteAttackModel> m_list;
    QList<QList<QPointer<platform::TableViewCell>>> m_sections;
    QList<QList<HealthAcuteAttackModel>> m_history;
    QWidget* m_strip = nullptr;
    SegmentView* m_segment = nullptr;
    QWidget* m_dayPage = nullptr;
    platform::TableView* m_table = nullptr;
    platform::TableView* m_historyTable = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
    platform::RefreshHeader* m_historyHeader = nullptr;
    quint64 m_generation = 0;
};
