/*
 * Connects each route of the feature to a factory that creates the matching screen and copies the
 * route's values into its setters. Four kinds of history, and the image list, share historyOf()
 * for choosing the person. A factory only builds and configures the screen; showing it is left to
 * whoever opened the route.
 */
#include "core/route/HealthdataRoutes.h"
#include "healthdata/HealthdataFeature.h"

#include "healthdata/records/BloodPressureViewController.h"
#include "healthdata/records/BreathingViewController.h"
#include "healthdata/records/HealthDayViewController.h"
#include "healthdata/records/HeartRateViewController.h"
#include "healthdata/records/ImageHistoryViewController.h"
#include "healthdata/records/MainSignViewController.h"
#include "healthdata/records/UserHealthImageViewController.h"
#include "healthdata/records/VitalSignHistoryViewController.h"
#include "healthdata/report/HealthPlanDatasViewController.h"

namespace {
// A record history for the person the route names (the signed-in user when none).
template <class Screen>
Screen* historyOf(const QString& memberId) {
    // Screen needs a default constructor and setMemberId(). An empty id is not passed on, so the
    // screen keeps its own default. The new screen has no parent and is handed to the caller.
    auto* s = new Screen;
    if (!memberId.isEmpty()) s->setMemberId(memberId);
    return s;
}
} // namespace

void registerHealthdataRoutes() {
    route::add<HealthPlanDatasRoute>([](const HealthPlanDatasRoute& r) {
        auto* s = new HealthPlanDatasViewController;
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setFromType(r.fromType);
        s->setDoctorName(r.doctorName);
        s->setSelectDate(r.selectDate);
        // The plan's id and name are set only when the route has them, so the screen's defaults
        // survive an empty value; the four values before them are passed on even when empty.
        if (!r.planId.isEmpty()) s->setPlanId(r.planId);
        if (!r.planName.isEmpty()) s->setPlanName(r.planName);
        return s;
    });
    route::add<MainSignRoute>([](const MainSignRoute&) { return new MainSignViewController; });
    route::add<ImageHistoryRoute>([](const ImageHistoryRoute&) { return new ImageHistoryViewController; });
    route::add<BloodPressureRoute>([](const BloodPressureRoute& r) {
        return historyOf<BloodPressureViewController>(r.memberId);
    });
    route::add<HeartRateRoute>([](const HeartRateRoute& r) { return historyOf<HeartRateViewController>(r.memberId); });
    route::add<BreathingRoute>([](const BreathingRoute& r) { return historyOf<BreathingViewController>(r.memberId); });
    route::add<HealthDayRoute>([](const HealthDayRoute& r) {
        auto* s = historyOf<HealthDayViewController>(r.memberId);
        // historyOf() covers only the person, so what sets this history apart is added afterwards,
        // before the screen is handed out.
        s->setScence(r.scence);
        return s;
    });
    route::add<UserHealthImageRoute>([](const UserHealthImageRoute& r) {
        auto* s = historyOf<UserHealthImageViewController>(r.memberId);
        s->setType(r.type);
        return s;
    });
}
