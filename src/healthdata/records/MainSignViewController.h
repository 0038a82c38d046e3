#pragma once
#include "healthdata/records/RecordMenuViewController.h"

// "主要体征": blood pressure, heart rate and breathing.
class MainSignViewController : public RecordMenuViewController {
    Q_OBJECT
public:
    explicit MainSignViewController(QObject* parent = nullptr);
};
