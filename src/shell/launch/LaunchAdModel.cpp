#include "shell/launch/LaunchAdModel.h"

#include "platform/foundation/Paths.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>

const model::ModelTable<LaunchAdModel>& LaunchAdModel::table() {
    static const model::ModelTable<LaunchAdModel> t{"LaunchAdModelTable", "", {
        model::field("imgUrl", &LaunchAdModel::imgUrl),
        model::field("htmlUrl", &LaunchAdModel::htmlUrl),
        model::field("durationTime", &LaunchAdModel::durationTime),
    }};
    return t;
}

namespace KQLaunchAdImages {

QString cachePath(const QString& url) {
    // The address is hashed: a server value never becomes a file name as it is.
    const QByteArray name = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    return QDir(platform::paths::caches()).filePath(QStringLiteral("LaunchAdImages/") + QString::fromLatin1(name));
}

bool isCached(const QString& url) {
    return !url.isEmpty() && QFile::exists(cachePath(url));
}

bool store(const QString& url, const QByteArray& data) {
    if (url.isEmpty() || QImage::fromData(data).isNull())
        return false;
    QDir().mkpath(QFileInfo(cachePath(url)).absolutePath());
    QSaveFile f(cachePath(url));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    return f.commit();
}

void prefetch(const QStringList& urls) {
    static QNetworkAccessManager* manager = nullptr;
    for (const QString& url : urls) {
        const QUrl u(url);
        if (isCached(url) || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
            continue;
        if (!manager)
            manager = new QNetworkAccessManager(qApp);
        QNetworkReply* reply = manager->get(QNetworkRequest(u));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, url] {
            if (reply->error() == QNetworkReply::NoError)
                store(url, reply->readAll());
            reply->deleteLater();
        });
    }
}

} // namespace KQLaunchAdImages
