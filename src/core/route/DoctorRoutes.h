#pragma once
// The doctor screens other features open: each a plain struct of the values it opens with.
#include "core/model/AttentionDoctorModel.h"
#include "core/model/DoctorRecords.h"
#include "core/route/Routes.h"

#include <QList>
#include <QString>

class QObject;

// A doctor's page (DoctorDetailedViewController).
struct DoctorDetailRoute {
    QString doctorId{};
};

// A doctor's profile as a patient of a consultation sees it.
struct DoctorProfileRoute {
    QString doctorId{};
};

// A doctor team's page; fromType as the team page reads it (4: opened from a conversation).
struct DoctorTeamDetailRoute {
    QString doctorTeamId{};
    qint64 fromType = 0;
};

// Rating a finished consultation.
struct EvaluateRoute {
    QString inquiryId{};
    qint64 inquiryType = 0;
};

// The doctors the user already follows, as the followed-doctor query answers them (presented over
// the root after a first login).
struct FollowedDoctorsRoute {
    QList<AttentionDoctorModel> list{};
};

// The doctors and teams the user consulted or follows.
struct MyDoctorListRoute {};

// The consult tab's screen; recommendDoctor when opened from the recommendation card.
struct ConsultDoctorRoute {
    bool recommendDoctor = false;
};

// Finding a doctor or a team. A doctor or team chosen there goes back to selectionReceiver (a
// screen that is a DoctorChoiceReceiver, ui/app/DoctorChoiceReceiver.h) when one is given.
struct SearchedDoctorAndTeamRoute {
    QString title{};
    bool canSearch = false;
    bool fromHealthPlan = false;
    bool forRehabilitation = false;
    DoctorSearchParams searchParams{};
    qint64 rehabilitationServiceClass = 0;
    qint64 rehabilitationTeamServiceClass = 0;
    QObject* selectionReceiver = nullptr;
};

// The doctors of one search (a disease's doctors), without the team list.
struct SearchedDoctorListRoute {
    QString title{};
    bool canSearch = false;
    DoctorSearchParams searchParams{};
};
