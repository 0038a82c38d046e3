#pragma once
// The heart rate entry screen: the time of a reading and its value.
#include "healthdata/records/VitalSignAddViewController.h"

class HeartRateAddViewController : public VitalSignAddViewController {
    Q_OBJECT
public:
    explicit HeartRateAddViewController(QObject* parent = nullptr);
    void highSelected(qint64 n) { chooseValue(0, n); }
};
