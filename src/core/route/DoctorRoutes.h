#pragma once
// The doctor screens other features open: each a plain struct of the values it opens with.
#include "core/model/AttentionDoctorModel.h"
#include "core/model/DoctorRecords.h"
#include "core/route/Routes.h"

#include <QList>
#include <QString>
#include <functional>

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

// The search panel a screen lays over itself while its search field is active (built with
// route::make and shown in place): the keywords searched before, and with a text the results of
// every kind, each opening its own page. searchType as the panel reads it (0: all kinds);
// willSelect runs before any choice (the host takes the keyboard away), selectHistory hands back
// the earlier keyword chosen. The panel built is a SearchContentPanel.
struct SearchContentRoute {
    qint64 searchType = 0;
    std::function<void()> willSelect{};
    std::function<void(const QString& keyword)> selectHistory{};
};

// What the host of a search panel tells it: the search field's text, a non-empty text searched,
// an empty one uncovering the history.
class SearchContentPanel {
public:
    virtual ~SearchContentPanel() = default;
    virtual void setSearchContent(const QString& content) = 0;
};
