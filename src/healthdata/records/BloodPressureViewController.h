#pragma once
// The blood pressure history: the readings on the timeline, day by day.
#include "healthdata/records/VitalSignHistoryViewController.h"

class BloodPressureViewController : public VitalSignHistoryViewController {
    Q_OBJECT
public:
    explicit BloodPressureViewController(QObject* parent = nullptr);
};
