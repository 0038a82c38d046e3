/*
 * Fills the shared record menu with three vital signs, each pairing its own entry screen with its
 * own history screen.
 */
#include "healthdata/records/MainSignViewController.h"

#include "healthdata/records/BloodPressAddViewController.h"
#include "healthdata/records/BloodPressureViewController.h"
#include "healthdata/records/BreathingAddViewController.h"
#include "healthdata/records/BreathingViewController.h"
#include "healthdata/records/HeartRateAddViewController.h"
#include "healthdata/records/HeartRateViewController.h"

using recordmenu::plain;
using recordmenu::routed;
using recordmenu::withScence;
using recordmenu::withType;

// plain only calls new on the class, because each class already stands for one sign. The factories
// run when a row is opened, so building the menu creates no screens.
MainSignViewController::MainSignViewController(QObject* parent)
    : RecordMenuViewController(QStringLiteral("主要体征"), {
        {QStringLiteral("血压"), plain<BloodPressAddViewController>(), plain<BloodPressureViewController>()},
        {QStringLiteral("心率"), plain<HeartRateAddViewController>(), plain<HeartRateViewController>()},
        {QStringLiteral("呼吸次数"), plain<BreathingAddViewController>(), plain<BreathingViewController>()},
    }, parent) {}
