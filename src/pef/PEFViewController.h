#pragma once
// The PEF screen: today's PEF and the history side by side in a paged area under a green top bar
// with a back button, the guide button and either the two page titles or one plan day's date.
#include "platform/ui/screens/ViewController.h"

#include <QDateTime>
#include <QPointer>
#include <functional>

class TodayPEFViewController;
class PEFHistoryViewController;
class SegmentView;

class PEFViewController : public platform::ViewController {
    Q_OBJECT
    // Set by name by the screens that open this one (the home tile, the plan's data editor).
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
    Q_PROPERTY(QDateTime selectDate READ selectDate WRITE setSelectDate)
public:
    explicit PEFViewController(QObject* parent = nullptr);
    ~PEFViewController() override;

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }

    bool isPlanDayMode() const { return m_planDay; }
    TodayPEFViewController* todayPEFViewController() const { return m_today; }
    PEFHistoryViewController* pefHistoryViewController() const { return m_history; }
    SegmentView* segmentControl() const { return m_segment; }
    // What the segment view's selection does.
    void selectIndex(qint64 index);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    bool m_planDay = false;
    SegmentView* m_segment = nullptr;
    QWidget* m_statusStrip = nullptr;
    TodayPEFViewController* m_today = nullptr;
    PEFHistoryViewController* m_history = nullptr;
};
