#pragma once
// Yesterday's score pop-up of the plan: the day's asthma index in a ring, to share, to look at
// the day's data or to close; shown at most once per user, plan record and day.
#include "healthdata/report/DayHealthDataViewController.h"
#include "platform/ui/screens/ViewController.h"

#include <QPointer>

class CircularProgressView;
namespace platform { class Button; class Label; }

class HealthDataSummaryViewController : public platform::ViewController, public DayHealthDataViewControllerDelegate {
    Q_OBJECT
public:
    explicit HealthDataSummaryViewController(QObject* parent = nullptr);

    static bool canPresentSummaryWithRecordId(const QString& recordId);
    static QString getSummaryKeywordWithRecordId(const QString& recordId);
    static QString getWeekSummaryKeywordWithRecordId(const QString& recordId, qint64 weekNo);

    QString recoveryPlanStreamFormId;
    QString planName;
    qint64 asthmaIndex = 0;
    qint64 planDefineType = 0;

    CircularProgressView* circularProgressView() const { return m_ring; }
    platform::Label* dataLabel() const { return m_dataLabel; }
    platform::Button* confirmButton() const { return m_confirm; }
    platform::Button* cancelButton() const { return m_cancel; }

    void confirmAction();
    void cancelAction() {}
    void shareAction();
    void healthPlanDayIndex(qint64 index) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    CircularProgressView* m_ring = nullptr;
    platform::Label* m_heading = nullptr;
    platform::Label* m_dataLabel = nullptr;
    platform::Button* m_confirm = nullptr;
    platform::Button* m_cancel = nullptr;
};
