#include "healthdata/records/BreathingViewController.h"

#include "healthdata/records/BreathingAddViewController.h"

BreathingViewController::BreathingViewController(QObject* parent)
    : VitalSignHistoryViewController({healthrecords::Breathing, QStringLiteral("呼吸次数"),
        QString::fromLatin1(healthrecords::kRefreshBreathingHistory), [] { return new BreathingAddViewController(); }}, parent) {}
