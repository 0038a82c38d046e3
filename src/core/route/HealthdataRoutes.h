#pragma once
// The health data screens other features open: each a plain struct of the values it opens with.
#include "core/route/Routes.h"

#include <QString>

// A plan's health data, by day and by week. fromType 1 when opened from the patient's own pages
// (it then offers the basic history); selectDate the week's first day as the report reads it.
struct HealthPlanDatasRoute {
    QString recoveryPlanStreamFormId{};
    qint64 fromType = 0;
    QString doctorName{};
    QString selectDate{};
    QString planId{};
    QString planName{};
};

// The vital signs menu (blood pressure, heart rate, breathing).
struct MainSignRoute {};

// The menu of examination pictures.
struct ImageHistoryRoute {};

// The history of a record, for the user or a family member (memberId): a vital sign, a daily
// habit (scence 11 diet, 12 sleep, 13 sport) or an examination's pictures (type 0 to 4).
struct BloodPressureRoute {
    QString memberId{};
};
struct HeartRateRoute {
    QString memberId{};
};
struct BreathingRoute {
    QString memberId{};
};
struct HealthDayRoute {
    QString memberId{};
    qint64 scence = 0;
};
struct UserHealthImageRoute {
    QString memberId{};
    qint64 type = 0;
};
