#pragma once
// Sharing a doctor or a doctor team through the social share client: a sheet of platforms, then
// the title, the round photo, a text and the page link of the doctor or team.
#include <QString>
#include <QVariantMap>

struct Doctor;
struct DoctorTeamModel;
namespace platform { class ViewController; }

class KQShareModel {
public:
    // One of doctor and team is given; the sheet is shown over `viewController`.
    static void shareDoctorOrDoctorTeam(const Doctor* doctor, const DoctorTeamModel* team, platform::ViewController* viewController);
    // What is handed to the share client for a doctor or a team.
    static QVariantMap shareContentForDoctor(const Doctor& doctor);
    static QVariantMap shareContentForTeam(const DoctorTeamModel& team);
    // The base of the share pages ("<server>/").
    static QString sharePageBaseUrl();
};
