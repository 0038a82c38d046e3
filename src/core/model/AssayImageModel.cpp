/*
 * Maps a picture record to and from JSON and keeps its thumbnail address in step with its
 * full-size one. fromJson fills the members through the table, then passes originalUrl through
 * setOriginalUrl, which derives a thumbnail address only for server addresses.
 */
#include "core/model/AssayImageModel.h"

#include "core/upload/KQOssHelper.h"

const model::ModelTable<AssayImageModel>& AssayImageModel::table() {
    static const model::ModelTable<AssayImageModel> t{"AssayImageModelTable", "", {
        model::field("pictureId", &AssayImageModel::pictureId),
        model::field("inquiryId", &AssayImageModel::inquiryId),
        model::field("name", &AssayImageModel::name),
        model::field("originalUrl", &AssayImageModel::originalUrl),
        model::field("thumbnailUrl", &AssayImageModel::thumbnailUrl),
        model::field("createTime", &AssayImageModel::createTime),
        model::field("imageType", &AssayImageModel::imageType),
        model::field("scence", &AssayImageModel::scence),
        model::field("type", "formPhotoType", &AssayImageModel::formPhotoType),
        model::field("image", &AssayImageModel::image),
    }};
    return t;
}

// Assigning the originalUrl member directly would leave the old thumbnail in place.
void AssayImageModel::setOriginalUrl(const QString& url) {
    originalUrl = url;
    thumbnailUrl = isServerAddress(url) ? KQOssHelper::getThumbnilUrl(url) : url;
}

bool AssayImageModel::isServerAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

AssayImageModel AssayImageModel::fromJson(const QJsonObject& o) {
    auto m = model::fromJson<AssayImageModel>(o);
    // Saved first, because setOriginalUrl overwrites thumbnailUrl. An empty or non-string value
    // from the server does not replace the derived address.
    const QString given = m.thumbnailUrl;
    m.setOriginalUrl(m.originalUrl);
    if (o.value(QStringLiteral("thumbnailUrl")).isString() && !given.isEmpty()) m.thumbnailUrl = given;
    return m;
}
