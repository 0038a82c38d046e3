/*
 * Connects the follow-up routes to their screens. Each route type gets a factory that creates the
 * screen, copies the route's values into it through setters and returns it. Code that opens a
 * screen can then work with the route structs alone and need not know the screen classes. The
 * registration has to run before one of these routes is opened, because the factories do not exist
 * until then.
 */
#include "core/route/FollowupRoutes.h"
#include "followup/FollowupFeature.h"

#include "followup/AppointPlusViewController.h"
#include "followup/ApplyConsultationViewController.h"
#include "followup/OfflineConsultConfirmViewController.h"
#include "followup/OfflineConsultDetailViewController.h"
#include "followup/SelectSubsequentVisitViewController.h"
#include "followup/ServiceDetailViewController.h"

void registerFollowupRoutes() {
    // The setters run before the screen is returned, so whoever asked for it receives it already
    // filled in. Nothing here keeps or deletes the pointer; it belongs to the receiving side.
    route::add<OfflineConsultConfirmRoute>([](const OfflineConsultConfirmRoute& r) {
        auto* confirm = new OfflineConsultConfirmViewController;
        confirm->setRecordId(r.recordId);
        confirm->setDoctorName(r.doctorName);
        return confirm;
    });
    route::add<OfflineConsultDetailRoute>([](const OfflineConsultDetailRoute& r) {
        auto* detail = new OfflineConsultDetailViewController;
        detail->setEventType(r.eventType);
        detail->setRecordId(r.recordId);
        detail->setStateText(r.stateText);
        detail->setUserName(r.userName);
        return detail;
    });
    route::add<ServiceDetailRoute>([](const ServiceDetailRoute& r) {
        auto* service = new ServiceDetailViewController;
        service->setFromType(r.fromType);
        service->setDoctorId(r.doctorId);
        service->setWebUrl(r.webUrl);
        service->setInquiryPrice(r.inquiryPrice);
        return service;
    });
    route::add<AppointPlusRoute>([](const AppointPlusRoute& r) {
        auto* booking = new AppointPlusViewController;
        booking->setDoctorId(r.doctorId);
        booking->setDoctorName(r.doctorName);
        booking->setHasVipRight(r.hasVipRight);
        return booking;
    });
    // Values are copied one by one, so a field added to a route struct reaches its screen only
    // when a setter call is added to the factory too.
    route::add<ApplyConsultationRoute>([](const ApplyConsultationRoute& r) {
        auto* apply = new ApplyConsultationViewController;
        apply->setConsultationId(r.consultationId);
        apply->setConsultationType(r.consultationType);
        apply->setInvitedExpertId(r.invitedExpertId);
        apply->setInvitedExpertName(r.invitedExpertName);
        apply->setPubUserName(r.pubUserName);
        return apply;
    });
    route::add<SelectSubsequentVisitRoute>([](const SelectSubsequentVisitRoute& r) {
        auto* choice = new SelectSubsequentVisitViewController;
        choice->setInquiryStreamFormId(r.inquiryStreamFormId);
        choice->setDoctorId(r.doctorId);
        choice->setDoctorName(r.doctorName);
        return choice;
    });
}
