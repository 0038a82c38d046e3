#pragma once
// The inquiry screens other features open.
#include "core/route/Routes.h"

#include <QString>

// The doctor's advice on an inquiry (serviceType 1), with the doctor as far as the caller knows him.
struct InquiryAdviceRoute {
    QString recordId{};
    qint64 serviceType = 0;
    QString doctorId{};
    QString doctorName{};
    QString doctorHeadUrl{};
};

// The filled-in form of an inquiry.
struct InquiryFormRoute {
    QString inquiryStreamFormId{};
    QString doctorId{};
    QString doctorName{};
};

// The choice between a first, a follow-up and a simple visit of a new inquiry.
struct SelectVisitTypeRoute {
    QString inquiryStreamFormId{};
    QString doctorId{};
    QString doctorName{};
};

// The first-visit symptom choice of a new inquiry.
struct FirstVisitRoute {
    QString inquiryStreamFormId{};
    QString doctorId{};
    QString doctorName{};
};

// A request for help (the message centre's event, its kind and state).
struct HealthAskForHelpRoute {
    QString recordId{};
    qint64 eventType = 0;
    qint64 eventStatus = 0;
    QString title{};
};

// The asthma inquiry conversation of a plan.
struct AsthmaInquiryRoute {
    QString recordId{};
    QString doctorName{};
    QString title{};
};

// Contacting the doctor of the user's plan about asthma: asks the server whether a consultation is
// under way and opens it, or the form of a new one (or, without a plan doctor, offers the plans and
// the doctor search). An opener: the screen comes with the answer.
struct StartAsthmaInquiryRoute {
    QString recoveryPlanStreamFormId{};
    QString doctorId{};
    QString doctorName{};
    QString eventId{};
};

// Taking a free-clinic place with a doctor, after the user confirms; opens its conversation (or the
// order to pay). An opener.
struct CreateFreeClinicRoute {
    QString doctorId{};
    QString doctorName{};
};

// The user's inquiry records, and today's free clinics.
struct ConsultRecordListRoute {};
struct TodayFreeInquiryRoute {};
