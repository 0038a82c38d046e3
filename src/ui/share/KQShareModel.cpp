/*
 * Shares a page or ready-made content on the platform the user picks from a sheet.
 * shareInformation goes through shareToPlatform, which settles the link and the picture first,
 * while shareContent passes its map on unchanged. Both end in shareWithClient, which shows the
 * outcome and, after a success, calls reportShare to report it and show any reward. No state is
 * shared between the steps: each callback carries its own copies of what it needs.
 */
#include "ui/share/KQShareModel.h"

#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageCache.h"
#include "core/storage/KQImageLoader.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "ui/app/KQShellUi.h"
#include "ui/app/KQUiHooks.h"

#include <QJsonObject>
#include <QUrl>

namespace {

// The sheet answers with a position, so titles and platforms must come from the same list in the
// same order. With five platforms, 0 to 4 select one and 5, the cancel button, is ignored. The
// list and the callback are captured by value so that they do not depend on this call's locals.
void showSheet(std::function<void(platform::ShareClient::Platform)> chosen) {
    const auto platforms = KQShareModel::sharePlatforms();
    QStringList titles;
    for (const auto& p : platforms) titles << p.first;
    platform::AlertController::showActionSheet(QStringLiteral("分享到"), QStringLiteral("取消"), QString(), titles,
        [platforms, chosen](int index) {
            // The cancel button comes last.
            if (index < 0 || index >= platforms.size()) return;
            chosen(platforms.at(index).second);
        });
}

void shareWithClient(platform::ShareClient::Platform target, const QVariantMap& content, const QString& link) {
    platform::ShareClient::shared().share(target, content, [target, link](const platform::ShareClient::Result& r) {
        // Any code other than 200 counts as a failure, and a failed share is not reported, so it
        // brings no reward.
        if (r.code != 200) {
            KQUtils::showHudError(QStringLiteral("分享失败"));
            return;
        }
        KQUtils::showHudSuccess(QStringLiteral("分享成功"));
        KQShareModel::reportShare(target, link);
    });
}

} // namespace

// Removes line breaks anywhere in the address, not only at its ends: "a\r\nb" becomes "ab". Spaces
// are kept.
void KQShareModel::setDetailUrl(const QString& url) {
    QString clean = url;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    m_detailUrl = clean;
}

// A missing key gives an empty string. No image is read from the map, so the picture will come
// from the media address or the default icon. The address goes through setDetailUrl to lose its
// line breaks.
KQShareModel KQShareModel::fromMap(const QVariantMap& map) {
    KQShareModel m;
    m.shareTitle = map.value(QStringLiteral("shareTitle")).toString();
    m.shareDescription = map.value(QStringLiteral("shareDescription")).toString();
    m.shareMediaUrl = map.value(QStringLiteral("shareMediaUrl")).toString();
    m.setDetailUrl(map.value(QStringLiteral("detailUrl")).toString());
    return m;
}

KQShareModel KQShareModel::fromPage(const SharePage& page) {
    KQShareModel m;
    m.shareTitle = page.shareTitle;
    m.shareDescription = page.shareDescription;
    m.shareMediaUrl = page.shareMediaUrl;
    m.setDetailUrl(page.detailUrl);
    return m;
}

QString KQShareModel::homePageUrl() { return KQWebHost::getMainUrl() + QLatin1Char('/'); }

// Trimming only decides whether the address is blank; a usable one is returned with its spaces as
// they are.
QString KQShareModel::shareLink() const { return m_detailUrl.trimmed().isEmpty() ? homePageUrl() : m_detailUrl; }

// The order sets the priority: an image in the model beats the media address, and an empty address
// ends at the default icon.
KQShareModel::PictureSource KQShareModel::pictureSource() const {
    if (!image.isNull()) return PictureSource::ModelImage;
    if (shareMediaUrl.startsWith(QLatin1String("http://"))) return PictureSource::MediaUrl;
    return PictureSource::DefaultIcon;
}

// The order here is the order of the sheet's buttons. A platform added here also needs a case in
// channelName, or its shares are reported with an empty channel.
QList<QPair<QString, platform::ShareClient::Platform>> KQShareModel::sharePlatforms() {
    return {
        {QStringLiteral("微信好友"), platform::ShareClient::WechatSession},
        {QStringLiteral("微信朋友圈"), platform::ShareClient::WechatTimeline},
        {QStringLiteral("QQ"), platform::ShareClient::QQ},
        {QStringLiteral("QQ空间"), platform::ShareClient::QZone},
        {QStringLiteral("新浪微博"), platform::ShareClient::Sina},
    };
}

QString KQShareModel::channelName(platform::ShareClient::Platform p) {
    switch (p) {
    case platform::ShareClient::WechatSession: return QStringLiteral("wechatSession");
    case platform::ShareClient::WechatTimeline: return QStringLiteral("wechatTimeline");
    case platform::ShareClient::QQ: return QStringLiteral("qq");
    case platform::ShareClient::QZone: return QStringLiteral("qzone");
    case platform::ShareClient::Sina: return QStringLiteral("sinaMicroblog");
    }
    return QString();
}

// A coin of 5 and exp of 10 give "恭喜您获得5个金币 10经验值"; a part that is zero or negative is left out.
// When neither is positive the text is empty, which reportShare takes as a sign to show nothing.
QString KQShareModel::rewardText(qint64 coin, qint64 exp) {
    if (coin <= 0 && exp <= 0) return QString();
    QString text = QStringLiteral("恭喜您获得");
    if (coin > 0) text += QStringLiteral("%1个金币 ").arg(coin);
    if (exp > 0) text += QStringLiteral("%1经验值").arg(exp);
    return text;
}

void KQShareModel::reportShare(platform::ShareClient::Platform target, const QString& link) {
    const auto& report = KQUiHooks::shared().reportShare;
    // While no feature has installed the hook, the share still succeeds but is neither reported
    // nor rewarded.
    if (!report) return;
    report(channelName(target), link, [](qint64 coin, qint64 exp) {
        const QString text = rewardText(coin, exp);
        if (!text.isEmpty()) KQShellUi::showSuccessMessage(QStringLiteral("分享奖励"), text);
    });
}

void KQShareModel::shareToPlatform(const KQShareModel& model, platform::ShareClient::Platform target) {
    const QString link = model.shareLink();
    QVariantMap content{{QStringLiteral("title"), model.shareTitle},
                        {QStringLiteral("text"), model.shareDescription},
                        {QStringLiteral("url"), link}};
    // Fetched before the switch because it serves twice: as the default picture and as the
    // replacement when loading the media address fails.
    const QImage icon = platform::ImageView::namedImage(QStringLiteral("shareicon")).toImage();
    switch (model.pictureSource()) {
    case PictureSource::ModelImage:
        content.insert(QStringLiteral("image"), model.image);
        shareWithClient(target, content, link);
        return;
    case PictureSource::DefaultIcon:
        content.insert(QStringLiteral("image"), icon);
        shareWithClient(target, content, link);
        return;
    // Leaves the switch only; the cache lookup and the download below handle this case.
    case PictureSource::MediaUrl: break;
    }
    // A cached picture is shared at once, without the loading indicator or a request.
    const QImage cached = KQImageCache::sharedImageCache().imageFromCache(model.shareMediaUrl);
    if (!cached.isNull()) {
        content.insert(QStringLiteral("image"), cached);
        shareWithClient(target, content, link);
        return;
    }
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    // The lambda is mutable because it adds the picture to its own captured copy of the content.
    // The indicator is dismissed before sharing, whether or not a picture arrived, so it cannot
    // cover the result message.
    KQImageLoader::shared().loadImage(QUrl(model.shareMediaUrl), [content, target, link, icon](const QImage& loaded) mutable {
        platform::ProgressHUD::dismiss();
        content.insert(QStringLiteral("image"), loaded.isNull() ? icon : loaded);
        shareWithClient(target, content, link);
    });
}

void KQShareModel::shareInformation(const KQShareModel& model, platform::ViewController*) {
    showSheet([model](platform::ShareClient::Platform target) { shareToPlatform(model, target); });
}

QString KQShareModel::sharePageBaseUrl() { return KQWebHost::getMainUrl() + QLatin1Char('/'); }

// The link to report is read from the content's "url". Without that key it is empty, as the home
// page fallback of shareLink applies only to models.
void KQShareModel::shareContent(const QVariantMap& content, platform::ViewController*) {
    showSheet([content](platform::ShareClient::Platform target) {
        shareWithClient(target, content, content.value(QStringLiteral("url")).toString());
    });
}
