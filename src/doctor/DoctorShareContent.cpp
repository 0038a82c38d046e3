// What a doctor's or a doctor team's share hands to the share client. These members of KQShareModel
// live beside the doctor records, so the share sheet itself knows no doctor.
#include "ui/share/KQShareModel.h"

#include "core/model/Doctor.h"
#include "core/upload/KQOssHelper.h"
#include "core/model/DoctorTeamModel.h"

#include <QUrl>

namespace {
// Percent-encodes an id so that it stays a single query value: "a&b" becomes "a%26b" and cannot
// start a second parameter. The result is plain ASCII, so Latin-1 loses nothing.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }
} // namespace

QVariantMap KQShareModel::shareContentForDoctor(const Doctor& doctor) {
    // Both values go in through one arg() call, which fills the places in a single pass, so a "%2"
    // inside a hospital name stays text. An empty level adds no brackets.
    QString text = QStringLiteral("%1%2医生").arg(doctor.hospitalName, doctor.doctorName);
    if (!doctor.clinicLevel.isEmpty()) text += QStringLiteral("（%1）").arg(doctor.clinicLevel);
    return {{QStringLiteral("title"), QStringLiteral("科思好医生推荐")},
            {QStringLiteral("text"), text},
            {QStringLiteral("image"), KQOssHelper::getRoundImageUrl(doctor.headUrl)},
            {QStringLiteral("url"), QStringLiteral("%1nimb/docDetail.html?docId=%2").arg(sharePageBaseUrl(), encoded(doctor.doctorId))}};
}

QVariantMap KQShareModel::shareContentForTeam(const DoctorTeamModel& team) {
    return {{QStringLiteral("title"), team.name},
            {QStringLiteral("text"), team.introduce},
            {QStringLiteral("image"), KQOssHelper::getRoundImageUrl(team.headUrl)},
            {QStringLiteral("url"), QStringLiteral("%1nimb/teamDetail.html?teamId=%2").arg(sharePageBaseUrl(), encoded(team.teamId))}};
}

// The doctor wins when both pointers are set. With neither, the call ends without sharing, which
// the team page relies on before its first reply.
void KQShareModel::shareDoctorOrDoctorTeam(const Doctor* doctor, const DoctorTeamModel* team, platform::ViewController* viewController) {
    QVariantMap content;
    if (doctor) content = shareContentForDoctor(*doctor);
    else if (team) content = shareContentForTeam(*team);
    else return;
    shareContent(content, viewController);
}
