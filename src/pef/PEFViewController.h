#pragma once
// The PEF screen: today's PEF and the history side by side in a paged area under a green top bar
// with a back button, the guide button and either the two page titles or one plan day's date.
#include "ui/lists/DayRecordContainerViewController.h"

class TodayPEFViewController;
class PEFHistoryViewController;

class PEFViewController : public DayRecordContainerViewController {
    Q_OBJECT
public:
    explicit PEFViewController(QObject* parent = nullptr);

    TodayPEFViewController* todayPEFViewController() const;
    PEFHistoryViewController* pefHistoryViewController() const;

protected:
    platform::ViewController* makeTodayPage() override;
    void reloadTodayPage() override;
    DayHistoryViewController* makeHistoryPage() override;
    void addHeaderButtons() override;
};
