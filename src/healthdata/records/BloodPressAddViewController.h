#pragma once
// The blood pressure entry screen: the time of a reading and its values.
#include "healthdata/records/VitalSignAddViewController.h"

class BloodPressAddViewController : public VitalSignAddViewController {
    Q_OBJECT
public:
    explicit BloodPressAddViewController(QObject* parent = nullptr);
    void sbpSelected(qint64 n) { chooseValue(0, n); }
    void dbpSelected(qint64 n) { chooseValue(1, n); }
};
