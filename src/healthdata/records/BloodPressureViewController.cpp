/*
 * Sets up the shared history screen for blood pressure and tells it how to make the matching entry
 * screen.
 */
#include "healthdata/records/BloodPressureViewController.h"

#include "healthdata/records/BloodPressAddViewController.h"

BloodPressureViewController::BloodPressureViewController(QObject* parent)
    : VitalSignHistoryViewController({healthrecords::BloodPressure, QStringLiteral("血压"),
        HistoryChangedNotification::of<BloodPressureHistoryChanged>(), [] { return new BloodPressAddViewController(); }}, parent) {}
