/*
 * Turns a doctor or a team into a map of title, text, image and page link, and offers it on a
 * sheet of share platforms. shareDoctorOrDoctorTeam has the matching builder make the content
 * before the sheet opens; the tapped index then picks the platform that receives it, and the
 * result code decides which message is shown.
 */
#include "discover/KQShareModel.h"

#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "doctor/Doctor.h"
#include "doctor/DoctorTeamModel.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/Alert.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Encoding keeps an id in one piece inside the query: "a&b" becomes "a%26b". The result is pure
// ASCII, so reading it as Latin-1 loses nothing.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

} // namespace

QString KQShareModel::sharePageBaseUrl() { return KQWebHost::getMainUrl() + QLatin1Char('/'); }

QVariantMap KQShareModel::shareContentForDoctor(const Doctor& doctor) {
    QString text = QStringLiteral("%1%2医生").arg(doctor.hospitalName, doctor.doctorName);
    if (!doctor.clinicLevel.isEmpty()) text += QStringLiteral("（%1）").arg(doctor.clinicLevel);
    // The link's two placeholders are filled by a single arg call; with chained calls, a percent
    // sequence in the encoded id could be taken for a placeholder.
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

void KQShareModel::shareDoctorOrDoctorTeam(const Doctor* doctor, const DoctorTeamModel* team, platform::ViewController*) {
    QVariantMap content;
    // The doctor wins if both are given; with neither, no sheet appears.
    if (doctor) content = shareContentForDoctor(*doctor);
    else if (team) content = shareContentForTeam(*team);
    else return;
    // Each title sits beside its platform, so the index of a tapped title is also the index of its
    // platform, and reordering the list keeps them matched.
    const QList<QPair<QString, platform::ShareClient::Platform>> platforms{
        {QStringLiteral("微信好友"), platform::ShareClient::WechatSession},
        {QStringLiteral("微信朋友圈"), platform::ShareClient::WechatTimeline},
        {QStringLiteral("QQ"), platform::ShareClient::QQ},
        {QStringLiteral("QQ空间"), platform::ShareClient::QZone},
        {QStringLiteral("新浪微博"), platform::ShareClient::Sina},
    };
    QStringList titles;
    for (const auto& p : platforms) titles << p.first;
    // The handler holds copies of the list and the content, so it needs neither the locals nor the
    // doctor and team pointers when a choice is made. Indexes 0 to 4 are platforms; 5 fails the
    // range check and shares nothing.
    platform::AlertController::showActionSheet(QStringLiteral("分享到"), QStringLiteral("取消"), QString(), titles,
        [platforms, content](int index) {
            // The cancel button comes last.
            if (index < 0 || index >= platforms.size()) return;
            platform::ShareClient::shared().share(platforms.at(index).second, content, [](const platform::ShareClient::Result& r) {
                if (r.code == 200) KQUtils::showHudSuccess(QStringLiteral("分享成功"));
                else KQUtils::showHudError(QStringLiteral("分享失败"));
            });
        });
}
