/*
 * Sets up the shared vital-sign entry form for heart rate, with a single value field bound to
 * UserHealthModel::heartRate.
 */
#include "healthdata/records/HeartRateAddViewController.h"

HeartRateAddViewController::HeartRateAddViewController(QObject* parent)
    : VitalSignAddViewController({healthrecords::HeartRate, QStringLiteral("添加心率情况"),
        {{QStringLiteral("心跳次数"), QString(), QStringLiteral("次/分钟"), QStringLiteral("心跳次数"), 400, 80, &UserHealthModel::heartRate}},
        HistoryChangedNotification::of<HeartRateHistoryChanged>(), false}, parent) {}
