#include "followup/AssayImageModel.h"

#include "core/upload/KQOssHelper.h"
#include "followup/AssayImageView.h"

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

void AssayImageModel::setOriginalUrl(const QString& url) {
    originalUrl = url;
    thumbnailUrl = AssayImageView::isServerAddress(url) ? KQOssHelper::getThumbnilUrl(url) : url;
}

AssayImageModel AssayImageModel::fromJson(const QJsonObject& o) {
    auto m = model::fromJson<AssayImageModel>(o);
    const QString given = m.thumbnailUrl;
    m.setOriginalUrl(m.originalUrl);
    if (o.value(QStringLiteral("thumbnailUrl")).isString() && !given.isEmpty()) m.thumbnailUrl = given;
    return m;
}
