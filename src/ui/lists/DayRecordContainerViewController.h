#pragma once
// The container of a record kind (PEF readings, symptoms, medication): under a coloured header
// with a back button it pages between today's records and the day history; opened for a past plan
// day it shows that day's page alone under the date. The pages are made on first selection and
// reloaded on every later one. A record kind gives its texts and colours and makes its pages.
#include "platform/ui/screens/ViewController.h"

#include <QColor>
#include <QDateTime>

class DayHistoryViewController;
class SegmentView;

class DayRecordContainerViewController : public platform::ViewController {
    Q_OBJECT
    // Set by name by the screens that open a container (the home tiles, the plan's data editor).
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
    Q_PROPERTY(QDateTime selectDate READ selectDate WRITE setSelectDate)
public:
    // What the containers of the record kinds differ in.
    struct Look {
        QString todayTitle, historyTitle;   // the two page titles
        QColor stripColor;                  // the status strip above the header
        QColor background;
        bool backGesture = true;            // whether a swipe goes back
        bool planDayNeedsDate = true;       // a plan day opens only with a date (else today's date)
        QString segmentName;                // the header's object name, empty for none
    };
    ~DayRecordContainerViewController() override;

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }

    bool isPlanDayMode() const { return m_planDay; }
    SegmentView* segmentControl() const { return m_segment; }
    // What the segment view's selection does.
    void selectIndex(qint64 index);

protected:
    DayRecordContainerViewController(Look look, QObject* parent);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The kind's pages: today's (or the plan day's) page, its reload, and the history.
    virtual platform::ViewController* makeTodayPage() = 0;
    virtual void reloadTodayPage() = 0;
    virtual DayHistoryViewController* makeHistoryPage() = 0;
    // Buttons of the header besides the back button.
    virtual void addHeaderButtons() {}

    Look m_look;
    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    bool m_planDay = false;
    SegmentView* m_segment = nullptr;
    QWidget* m_statusStrip = nullptr;
    platform::ViewController* m_today = nullptr;
    DayHistoryViewController* m_history = nullptr;
};
