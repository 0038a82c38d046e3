/*
 * Sets up the shared entry screen for blood pressure, with sbp and dbp as its two values.
 */
#include "healthdata/records/BloodPressAddViewController.h"

// The order of the rows matters: sbpSelected() sets index 0, dbpSelected() index 1.
BloodPressAddViewController::BloodPressAddViewController(QObject* parent)
    : VitalSignAddViewController({healthrecords::BloodPressure, QStringLiteral("添加血压"),
        {{QStringLiteral("收缩压"), QStringLiteral("/mmHg"), QStringLiteral("选择收缩压"), QStringLiteral("选择收缩压"), 200, 110, &UserHealthModel::sbp},
         {QStringLiteral("舒张压"), QStringLiteral("/mmHg"), QStringLiteral("选择舒张压"), QStringLiteral("选择舒张压"), 150, 60, &UserHealthModel::dbp}},
        HistoryChangedNotification::of<BloodPressureHistoryChanged>(), false}, parent) {}
