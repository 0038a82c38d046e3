#pragma once
// The heart rate history: the readings on the timeline, day by day.
#include "healthdata/records/VitalSignHistoryViewController.h"

class HeartRateViewController : public VitalSignHistoryViewController {
    Q_OBJECT
public:
    explicit HeartRateViewController(QObject* parent = nullptr);
};
