#pragma once
// The breathing history: the readings on the timeline, day by day.
#include "healthdata/records/VitalSignHistoryViewController.h"

class BreathingViewController : public VitalSignHistoryViewController {
    Q_OBJECT
public:
    explicit BreathingViewController(QObject* parent = nullptr);
};
