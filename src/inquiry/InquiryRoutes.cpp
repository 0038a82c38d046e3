/*
 * Ties the inquiry route structs to the code that serves them. A screen route gets a factory that
 * builds a new view controller, copies the route's values into it and returns it, so the factory
 * itself shows nothing. The two opener routes are different: they receive the navigation stack and
 * hand it to a helper that carries out the whole action. Both kinds are registered by one
 * function, which has to run before one of these routes is opened.
 */
#include "core/route/InquiryRoutes.h"
#include "inquiry/InquiryFeature.h"

#include "inquiry/AsthmaInquiryViewController.h"
#include "inquiry/ConsultRecordListViewController.h"
#include "inquiry/FirstVisitViewController.h"
#include "inquiry/HealthAskForHelpViewController.h"
#include "inquiry/InquiryAdviceViewController.h"
#include "inquiry/InquiryFormViewController.h"
#include "inquiry/KQInquiryDetailDoctor.h"
#include "inquiry/KQInquiryHelper.h"
#include "inquiry/SelectVisitTypeViewController.h"
#include "inquiry/TodayFreeInquiryViewController.h"

// The route type is the key of each registration, so routes with equal fields, such as
// SelectVisitTypeRoute and FirstVisitRoute, still reach different screens.
void registerInquiryRoutes() {
    // The asthma doctor list of a "doctor" link, and the callers that contact the plan's doctor.
    route::addOpener<StartAsthmaInquiryRoute>([](const StartAsthmaInquiryRoute& r, platform::NavigationController* stack) {
        // Arguments are matched by position; the empty strings and nulls fill places for which
        // this route carries no value.
        KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId, r.doctorId, r.doctorName,
                                                                   QString(), QString(), QString(), r.eventId, nullptr,
                                                                   nullptr, false, nullptr, stack);
    });
    // The "clinic" link's "freeClinicDetail".
    route::addOpener<CreateFreeClinicRoute>([](const CreateFreeClinicRoute& r, platform::NavigationController* stack) {
        TodayFreeInquiryViewController::createFreeClinicWithDoctorId(r.doctorId, r.doctorName, nullptr, stack, nullptr);
    });
    route::add<InquiryAdviceRoute>([](const InquiryAdviceRoute& r) {
        auto* advice = new InquiryAdviceViewController;
        advice->setRecordId(r.recordId);
        advice->setServiceType(r.serviceType);
        // The advice screen takes its doctor as one QVariant, so the three route fields are packed
        // here in the order id, name, head picture.
        advice->setDoctor(KQInquiryScreenDoctor{r.doctorId, r.doctorName, r.doctorHeadUrl}.toVariant());
        return advice;
    });
    route::add<InquiryFormRoute>([](const InquiryFormRoute& r) {
        auto* form = new InquiryFormViewController;
        form->setInquiryStreamFormId(r.inquiryStreamFormId);
        form->setDoctorId(r.doctorId);
        form->setDoctorName(r.doctorName);
        return form;
    });
    route::add<SelectVisitTypeRoute>([](const SelectVisitTypeRoute& r) {
        auto* choice = new SelectVisitTypeViewController;
        choice->setInquiryStreamFormId(r.inquiryStreamFormId);
        choice->setDoctorId(r.doctorId);
        choice->setDoctorName(r.doctorName);
        return choice;
    });
    route::add<FirstVisitRoute>([](const FirstVisitRoute& r) {
        auto* choice = new FirstVisitViewController;
        choice->setInquiryStreamFormId(r.inquiryStreamFormId);
        choice->setDoctorId(r.doctorId);
        choice->setDoctorName(r.doctorName);
        return choice;
    });
    route::add<HealthAskForHelpRoute>([](const HealthAskForHelpRoute& r) {
        auto* help = new HealthAskForHelpViewController;
        help->setRecordId(r.recordId);
        help->setEventType(r.eventType);
        help->setEventStatus(r.eventStatus);
        // An empty route title is not passed on, because setting it would replace whatever title
        // the screen has given itself.
        if (!r.title.isEmpty()) help->setTitle(r.title);
        return help;
    });
    route::add<AsthmaInquiryRoute>([](const AsthmaInquiryRoute& r) {
        auto* inquiry = new AsthmaInquiryViewController;
        inquiry->setRecordId(r.recordId);
        inquiry->setDoctorName(r.doctorName);
        if (!r.title.isEmpty()) inquiry->setTitle(r.title);
        return inquiry;
    });
    // These last two routes carry nothing to copy, so their parameter stays unnamed and the screen
    // starts with its own defaults.
    route::add<ConsultRecordListRoute>([](const ConsultRecordListRoute&) { return new ConsultRecordListViewController; });
    route::add<TodayFreeInquiryRoute>([](const TodayFreeInquiryRoute&) { return new TodayFreeInquiryViewController; });
}
