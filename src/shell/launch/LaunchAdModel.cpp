#include "shell/launch/LaunchAdModel.h"

#include "core/storage/KQImageCache.h"
#include "core/storage/KQImageLoader.h"

#include <QImage>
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

// The pictures live in the image loader's cache, keyed by their address as the loader writes it,
// so the view and any other image view find them there.
namespace {
QString cacheKey(const QString& url) {
    return QUrl(url).toString();
}
} // namespace

QString cachePath(const QString& url) {
    return KQImageCache::sharedImageCache().defaultCachePathForKey(cacheKey(url));
}

bool isCached(const QString& url) {
    return !url.isEmpty() && KQImageCache::sharedImageCache().diskImageExistsWithKey(cacheKey(url));
}

QImage cachedImage(const QString& url) {
    return url.isEmpty() ? QImage() : KQImageCache::sharedImageCache().imageFromCache(cacheKey(url));
}

bool store(const QString& url, const QByteArray& data) {
    const QImage image = QImage::fromData(data);
    if (url.isEmpty() || image.isNull())
        return false;
    KQImageCache::sharedImageCache().storeImage(image, data, cacheKey(url), true);
    return true;
}

void prefetch(const QStringList& urls) {
    for (const QString& url : urls) {
        const QUrl u(url);
        if (isCached(url) || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
            continue;
        KQImageLoader::shared().loadImage(u, nullptr);   // the loader keeps what it fetched on disk
    }
}

} // namespace KQLaunchAdImages
