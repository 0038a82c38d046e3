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

// The user's inquiry records, and today's free clinics.
struct ConsultRecordListRoute {};
struct TodayFreeInquiryRoute {};
