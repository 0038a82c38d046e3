#pragma once
#include "healthdata/records/RecordMenuViewController.h"

// "每日健康": diet, sleep, sport and medicines.
class HealthDailyViewController : public RecordMenuViewController {
    Q_OBJECT
public:
    explicit HealthDailyViewController(QObject* parent = nullptr);
};
