#pragma once
// What to share and how: a page (title, text, picture, link) through the social share client's
// sheet, and a doctor or a doctor team as a recommendation. A successful share is reported to the
// server (KQUiHooks::reportShare), whose reward (coins, experience) is shown.
#include "core/model/SharePage.h"
#include "platform/services/outside/OutsideClients.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

struct Doctor;
struct DoctorTeamModel;
namespace platform { class ViewController; }

class KQShareModel {
public:
    QString shareTitle;
    QString shareDescription;
    QString shareMediaUrl;   // the thumbnail's address
    QImage image;            // a picture of its own, preferred over shareMediaUrl

    // The link; line breaks are removed when it is set.
    void setDetailUrl(const QString& url);
    QString detailUrl() const { return m_detailUrl; }
    // The model from a map of its fields ("shareTitle", "shareDescription", "shareMediaUrl", "detailUrl").
    static KQShareModel fromMap(const QVariantMap& map);
    static KQShareModel fromPage(const SharePage& page);

    // The link that is shared: detailUrl, or the maker's home page when it is empty.
    QString shareLink() const;
    static QString homePageUrl();
    // Where the share picture comes from: the model's image, else the picture at shareMediaUrl when
    // that begins with "http://", else the image "shareicon".
    enum class PictureSource { ModelImage, MediaUrl, DefaultIcon };
    PictureSource pictureSource() const;

    // The sheet's items: WeChat and QQ (their apps stand in here), Weibo always.
    static QList<QPair<QString, platform::ShareClient::Platform>> sharePlatforms();
    // The channel name the share report carries.
    static QString channelName(platform::ShareClient::Platform platform);
    // "恭喜您获得" with "<n>个金币 " and "<n>经验值" for the parts above 0; empty when both are 0.
    static QString rewardText(qint64 coin, qint64 exp);

    // Shows the share sheet over `viewController` and shares the model to the chosen platform.
    static void shareInformation(const KQShareModel& model, platform::ViewController* viewController);
    // Shares to one platform: resolves the picture (fetching it with "加载中..." when it is not
    // cached), hands title, text, picture and link to the client, and reports a success.
    static void shareToPlatform(const KQShareModel& model, platform::ShareClient::Platform platform);
    // POSTs the share report; a reward in the reply is shown as a drop-down message.
    static void reportShare(platform::ShareClient::Platform platform, const QString& link);

    // Shows the share sheet over `viewController` and hands `content` ("title", "text", "image",
    // "url") to the chosen platform; a success is reported with its "url".
    static void shareContent(const QVariantMap& content, platform::ViewController* viewController);

    // One of doctor and team is given; the sheet is shown over `viewController`. These three are
    // defined in doctor/, beside the doctor records.
    static void shareDoctorOrDoctorTeam(const Doctor* doctor, const DoctorTeamModel* team, platform::ViewController* viewController);
    // What is handed to the share client for a doctor or a team.
    static QVariantMap shareContentForDoctor(const Doctor& doctor);
    static QVariantMap shareContentForTeam(const DoctorTeamModel& team);
    // The base of the share pages ("<server>/").
    static QString sharePageBaseUrl();

private:
    QString m_detailUrl;
};
