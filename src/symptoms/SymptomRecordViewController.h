#pragma once
// The symptom container: under a green header it pages between today's records and the history;
// opened for a past plan day it shows that day's page alone under the date.
#include "ui/lists/DayRecordContainerViewController.h"

class SymptomHistoryViewController;
class TodaySymptomViewController;

class SymptomRecordViewController : public DayRecordContainerViewController {
    Q_OBJECT
public:
    explicit SymptomRecordViewController(QObject* parent = nullptr);

    TodaySymptomViewController* todaySymptomViewController() const;
    SymptomHistoryViewController* symptomHistoryViewController() const;

protected:
    platform::ViewController* makeTodayPage() override;
    void reloadTodayPage() override;
    DayHistoryViewController* makeHistoryPage() override;
};
