#include "inquiry/InquiryRoutes.h"
#include "inquiry/InquiryFeature.h"

#include "inquiry/AsthmaInquiryViewController.h"
#include "inquiry/ConsultRecordListViewController.h"
#include "inquiry/HealthAskForHelpViewController.h"
#include "inquiry/InquiryAdviceViewController.h"
#include "inquiry/InquiryFormViewController.h"
#include "inquiry/KQInquiryDetailDoctor.h"
#include "inquiry/SelectVisitTypeViewController.h"
#include "inquiry/TodayFreeInquiryViewController.h"

void registerInquiryRoutes() {
    route::add<InquiryAdviceRoute>([](const InquiryAdviceRoute& r) {
        auto* advice = new InquiryAdviceViewController;
        advice->setRecordId(r.recordId);
        advice->setServiceType(r.serviceType);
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
    route::add<HealthAskForHelpRoute>([](const HealthAskForHelpRoute& r) {
        auto* help = new HealthAskForHelpViewController;
        help->setRecordId(r.recordId);
        help->setEventType(r.eventType);
        help->setEventStatus(r.eventStatus);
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
    route::add<ConsultRecordListRoute>([](const ConsultRecordListRoute&) { return new ConsultRecordListViewController; });
    route::add<TodayFreeInquiryRoute>([](const TodayFreeInquiryRoute&) { return new TodayFreeInquiryViewController; });
}
