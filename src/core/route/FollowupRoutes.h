#pragma once
// The follow-up, consultation and service screens other features open.
#include "core/route/Routes.h"

#include <QString>

// A consultation offered offline, to confirm; and its detail (the message centre's event).
struct OfflineConsultConfirmRoute {
    QString recordId{};
    QString doctorName{};
};
struct OfflineConsultDetailRoute {
    qint64 eventType = 0;
    QString recordId{};
    QString stateText{};
    QString userName{};
};

// A doctor's service page: fromType 1 is the emergency service of the home page, 2 a doctor's
// inquiry service (with its description page and price).
struct ServiceDetailRoute {
    qint64 fromType = 0;
    QString doctorId{};
    QString webUrl{};
    double inquiryPrice = 0;
};

// The booking of an add-on visit with a doctor.
struct AppointPlusRoute {
    QString doctorId{};
    QString doctorName{};
    bool hasVipRight = false;
};

// The application for a consultation with an invited expert.
struct ApplyConsultationRoute {
    QString consultationId{};
    qint64 consultationType = 0;
    QString invitedExpertId{};
    QString invitedExpertName{};
    QString pubUserName{};
};

// The choice of the disease of a follow-up visit.
struct SelectSubsequentVisitRoute {
    QString inquiryStreamFormId{};
    QString doctorId{};
    QString doctorName{};
};
