#pragma once
// The symptom container: under a green header it pages between today's records and the history;
// opened for a past plan day it shows that day's page alone under the date.
#include "platform/ui/screens/ViewController.h"

#include <QDateTime>

class SegmentView;
class SymptomHistoryViewController;
class TodaySymptomViewController;

class SymptomRecordViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
    Q_PROPERTY(QDateTime selectDate READ selectDate WRITE setSelectDate)
public:
    explicit SymptomRecordViewController(QObject* parent = nullptr);
    ~SymptomRecordViewController() override;

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }

    SegmentView* segmentControl() const { return m_segment; }
    TodaySymptomViewController* todaySymptomViewController() const { return m_today; }
    SymptomHistoryViewController* symptomHistoryViewController() const { return m_history; }
    void selectIndex(qint64 index);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    QWidget* m_strip = nullptr;
    SegmentView* m_segment = nullptr;
    TodaySymptomViewController* m_today = nullptr;
    SymptomHistoryViewController* m_history = nullptr;
};
