#pragma once
// The server operations of Discover: the recommendations (kept as the cached banners and videos),
// the knowledge lists and their search, a disease's encyclopedia entry and the report of a share.
#include "core/model/RecommendDoctorModel.h"
#include "core/model/KnowledgeModels.h"
#include "discover/KnowledgeRecommendModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace discover::service {

using Api = std::shared_ptr<KQNetWorkApi>;
using Fail = std::function<void(const QJsonValue& reply)>;
// A page of a knowledge list, its entries as the rows take them; nullopt when the reply was not a list.
using RowsBlock = std::function<void(const std::optional<QList<QVariantMap>>& rows, int received)>;

// GET "/know/recommend" ("知识推荐"): the user's banners and the videos are cached as they
// arrive. Success has nullopt when the reply was not a recommendation (the cache stays).
Api knowledgeRecommend(std::function<void(const std::optional<KnowledgeRecommendModel>&)> success, Fail failure);

// GET "/advertorial/list" of a kind; `received` is the number of entries the page held.
Api knowledgeLists(int advertorialType, int pageNo, int pageSize, const QString& actionName, RowsBlock success,
                   Fail failure);
// GET "/search/list" of a kind for a keyword; the entries are the reply's listKey.
Api knowledgeSearch(const QString& keyword, int searchType, int pageNo, int pageSize, const QString& listKey,
                    const QString& actionName, RowsBlock success, Fail failure);

// A disease's encyclopedia entry and the doctors it recommends.
struct DiseaseSummary {
    DiseaseDetailModel entry;
    QList<RecommendDoctorModel> doctors;
};
// GET "/advertorial/summary" ("疾病百科"). Success has nullopt when the reply was not an entry.
Api diseaseSummary(const QString& sickId, std::function<void(const std::optional<DiseaseSummary>&)> success,
                   Fail failure);
// The doctors of an entry's "recommendDoctors" (those without an id left out).
QList<RecommendDoctorModel> recommendedDoctors(const QJsonValue& data);

// What a share earned.
struct ShareReward {
    qint64 shareTimes = 0, ksCoin = 0, ksExp = 0;
};
// POST "/user/share" ("分享接口") of a link to a channel.
Api share(const QString& shareChannel, const QString& shareUrl, std::function<void(const ShareReward&)> success);

} // namespace discover::service
