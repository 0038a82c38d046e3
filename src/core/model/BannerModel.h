#pragma once
// A banner of the home page or of the Discover tab: its picture, title and the page it opens,
// cached per user (the Discover tab's rows are told apart by fromKnowledge).
#include "core/model/Model.h"

#include <QList>
#include <QString>
#include <QVariantMap>

struct BannerModel {
    QString currentUserId;
    QString bannerUrl;   // JSON "mediaUrl"
    QString title;
    QString pageUrl;     // JSON "detailUrl"
    bool fromKnowledge = false;
    static const model::ModelTable<BannerModel>& table();
};

namespace home {
// The carousel items of a banner list (the home page's and the Discover tab's carousels): last copy
// tagged -1, the list 0..n-1, first copy tagged n (one banner: itself tagged 0). Each item: "title",
// "image", "detailUrl" (absent values left out), "tag".
QList<QVariantMap> carouselItems(const QList<BannerModel>& banners);
} // namespace home
