#pragma once
// The breathing entry screen: the time of a reading and its value.
#include "healthdata/records/VitalSignAddViewController.h"

class BreathingAddViewController : public VitalSignAddViewController {
    Q_OBJECT
public:
    explicit BreathingAddViewController(QObject* parent = nullptr);
    void highSelected(qint64 n) { chooseValue(0, n); }
};
