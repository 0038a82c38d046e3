/*
 * Fills the shared record menu with four rows, each pairing the way to an entry screen with the
 * way to a history. Diet, sleep and sport use the same two screen classes and differ by the scence
 * number; the medicine row goes through routes.
 */
#include "healthdata/records/HealthDailyViewController.h"

#include "core/route/MedicineRoutes.h"
#include "healthdata/records/HealthDayAddViewController.h"
#include "healthdata/records/HealthDayViewController.h"

using recordmenu::plain;
using recordmenu::routed;
using recordmenu::withScence;
using recordmenu::withType;

HealthDailyViewController::HealthDailyViewController(QObject* parent)
    : RecordMenuViewController(QStringLiteral("每日健康"), {
        {QStringLiteral("饮食情况"), withScence<HealthDayAddViewController>(11), withScence<HealthDayViewController>(11)},
        {QStringLiteral("睡眠情况"), withScence<HealthDayAddViewController>(12), withScence<HealthDayViewController>(12)},
        {QStringLiteral("运动情况"), withScence<HealthDayAddViewController>(13), withScence<HealthDayViewController>(13)},
        {QStringLiteral("服药情况"), routed<DrugHistoryAddRoute>(), routed<DrugHistoryRoute>()},
    }, parent) {}
