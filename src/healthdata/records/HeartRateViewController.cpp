/*
 * Configures the shared vital-sign history for heart rate; its factory builds a new
 * HeartRateAddViewController on each call.
 */
#include "healthdata/records/HeartRateViewController.h"

#include "healthdata/records/HeartRateAddViewController.h"

HeartRateViewController::HeartRateViewController(QObject* parent)
    : VitalSignHistoryViewController({healthrecords::HeartRate, QStringLiteral("心率"),
        HistoryChangedNotification::of<HeartRateHistoryChanged>(), [] { return new HeartRateAddViewController(); }}, parent) {}
