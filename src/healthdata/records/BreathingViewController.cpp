/*
 * Sets up the shared history screen for breathing and hands it a factory for the matching entry
 * screen.
 */
#include "healthdata/records/BreathingViewController.h"

#include "healthdata/records/BreathingAddViewController.h"

BreathingViewController::BreathingViewController(QObject* parent)
    : VitalSignHistoryViewController({healthrecords::Breathing, QStringLiteral("呼吸次数"),
        HistoryChangedNotification::of<BreathingHistoryChanged>(), [] { return new BreathingAddViewController(); }}, parent) {}
