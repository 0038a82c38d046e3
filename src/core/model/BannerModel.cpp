/*
 * Maps banners to their stored table and turns a banner list into the items of a carousel that can
 * wrap round at both ends.
 */
#include "core/model/BannerModel.h"

using model::field;
using model::local;

const model::ModelTable<BannerModel>& BannerModel::table() {
    static const model::ModelTable<BannerModel> t{"BannerModelTable", "bannerUrl", {
        local("currentUserId", &BannerModel::currentUserId),
        field("mediaUrl", "bannerUrl", &BannerModel::bannerUrl),
        field("title", &BannerModel::title),
        field("detailUrl", "pageUrl", &BannerModel::pageUrl),
        local("fromKnowledge", &BannerModel::fromKnowledge),
    }};
    return t;
}

namespace home {

QList<QVariantMap> carouselItems(const QList<BannerModel>& banners) {
    QList<QVariantMap> described;
    for (const auto& b : banners) {
        QVariantMap d;
        // A null string leaves its key out, while an empty but non-null one is still inserted.
        if (!b.title.isNull()) d.insert(QStringLiteral("title"), b.title);
        if (!b.bannerUrl.isNull()) d.insert(QStringLiteral("image"), b.bannerUrl);
        if (!b.pageUrl.isNull()) d.insert(QStringLiteral("detailUrl"), b.pageUrl);
        described << d;
    }
    QList<QVariantMap> items;
    auto tagged = [](QVariantMap d, int tag) { d.insert(QStringLiteral("tag"), tag); return d; };
    const int n = int(described.size());
    if (n == 1) return {tagged(described[0], 0)};
    if (n == 0) return items;
    // Two or more banners get a copy at each end: A, B, C become C(-1), A(0), B(1), C(2), A(3), so
    // n banners give n + 2 items.
    items << tagged(described.last(), -1);
    for (int i = 0; i < n; ++i) items << tagged(described[i], i);
    items << tagged(described.first(), n);
    return items;
}

} // namespace home
