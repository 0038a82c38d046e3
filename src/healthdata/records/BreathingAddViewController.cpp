/*
 * Sets up the shared entry screen for breathing with a single value, breath, which highSelected()
 * reaches as index 0.
 */
#include "healthdata/records/BreathingAddViewController.h"

BreathingAddViewController::BreathingAddViewController(QObject* parent)
    : VitalSignAddViewController({healthrecords::Breathing, QStringLiteral("添加呼吸次数情况"),
        {{QStringLiteral("呼吸次数"), QString(), QStringLiteral("次/分钟"), QStringLiteral("呼吸次数"), 300, 20, &UserHealthModel::breath}},
        HistoryChangedNotification::of<BreathingHistoryChanged>(), true}, parent) {}
