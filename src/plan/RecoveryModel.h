#pragma once
// A health-plan record as the plan rows and the daily summary hand it to the health-data screens:
// they keep it and pass it on without reading it.
#include <QString>

struct RecoveryModel {
    QString planId;
    QString planName;
};
