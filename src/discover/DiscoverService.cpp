/*
 * Sends Discover's requests and turns the JSON replies into models or plain rows for the screens.
 * Each operation hands its parameters, address and two callbacks to the shared request starter and
 * returns the request object. Replies of the wrong shape reach most success callbacks as nullopt,
 * which keeps them apart from an empty result. Only the recommendations are also written to the
 * local store.
 */
#include "discover/DiscoverService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/session/KQUtilsUser.h"

#include <QJsonArray>
#include <QJsonObject>

namespace discover::service {

using kqrequest::start;

namespace {
constexpr qint64 kGet = 0, kDefault = -1;

// Builds the reply handler shared by the list and search calls. With an empty listKey the reply
// itself must be the array; otherwise the array is looked up under that key.
KQNetWorkApi::SuccessBlock rowsReader(RowsBlock success, const QString& listKey) {
    return [success, listKey](const QJsonValue& data) {
        if (!success) return;
        const QJsonValue listValue = listKey.isEmpty() ? data : data.toObject().value(listKey);
        // A missing key ends up here as well, since an undefined value is not an array. An empty
        // array goes on and gives an empty list, so the caller can tell the two apart.
        if (!listValue.isArray()) return success(std::nullopt, 0);
        const QJsonArray list = listValue.toArray();
        QList<QVariantMap> rows;
        for (const QJsonValue& v : list)
            if (v.isObject()) rows << v.toObject().toVariantMap();
        // The count covers the entries as received, including those skipped for not being objects:
        // 20 entries with one null give 19 rows and a count of 20. A caller can thus compare it
        // with the page size to see whether the page was full.
        success(rows, int(list.size()));
    };
}
} // namespace

Api knowledgeRecommend(std::function<void(const std::optional<KnowledgeRecommendModel>&)> success, Fail failure) {
    return start(QJsonObject(), KQWebHost::queryKnowRecommendUrl(), QStringLiteral("知识推荐"), kGet,
                 [success](const QJsonValue& data) {
                     bool ok = false;
                     KnowledgeRecommendModel reply = model::fromJson<KnowledgeRecommendModel>(data, &ok);
                     // Returns before the store is touched, so a bad reply leaves the earlier
                     // banners and videos in place.
                     if (!ok) {
                         if (success) success(std::nullopt);
                         return;
                     }
                     // The user is read when the reply arrives, not when the request is sent. Each
                     // banner must carry this id and the flag before it is saved, because the
                     // removal below finds the previous set by exactly these two fields.
                     const QString uid = KQUtils::currentUserId();
                     for (BannerModel& b : reply.bannerList) {
                         b.currentUserId = uid;
                         b.fromKnowledge = true;
                     }
                     // Removing and saving belong in one transaction, so that a reader does not
                     // find the cache emptied halfway. Banners are replaced for this user only,
                     // while the videos are not tied to a user and are replaced as a whole.
                     model::Store::inTransaction([&] {
                         model::Store::removeWhere<BannerModel>(QStringLiteral("currentUserId = ? AND fromKnowledge = 1"), {uid});
                         model::Store::saveAll(reply.bannerList);
                         model::Store::removeWhere<VideoTutorialModel>();
                         model::Store::saveAll(reply.videoList);
                     });
                     // Called after the transaction, so a callback that reads the store finds the
                     // new rows. The store is updated even when there is no callback.
                     if (success) success(reply);
                 },
                 std::move(failure));
}

Api knowledgeLists(int advertorialType, int pageNo, int pageSize, const QString& actionName, RowsBlock success,
                   Fail failure) {
    const QJsonObject params{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize},
                             {QStringLiteral("advertorialType"), advertorialType}};
    return start(params, KQWebHost::queryAdvertorialListUrl(), actionName, kGet, rowsReader(std::move(success), QString()),
                 std::move(failure));
}

Api knowledgeSearch(const QString& keyword, int searchType, int pageNo, int pageSize, const QString& listKey,
                    const QString& actionName, RowsBlock success, Fail failure) {
    const QJsonObject params{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize},
                             {QStringLiteral("keyword"), keyword}, {QStringLiteral("searchType"), searchType}};
    return start(params, KQWebHost::quertSearchList(), actionName, kGet, rowsReader(std::move(success), listKey),
                 std::move(failure));
}

QList<RecommendDoctorModel> recommendedDoctors(const QJsonValue& data) {
    QList<RecommendDoctorModel> out;
    for (const QJsonValue& v : data.toObject().value(QStringLiteral("recommendDoctors")).toArray()) {
        const QJsonObject o = v.toObject();
        RecommendDoctorModel d;
        d.doctorId = o.value(QStringLiteral("doctorId")).toString();
        // An entry without an id could not be opened. An id that is not a JSON string reads as
        // empty and is skipped too.
        if (d.doctorId.isEmpty()) continue;
        d.doctorName = o.value(QStringLiteral("doctorName")).toString();
        d.clinicLevel = o.value(QStringLiteral("clinicLevel")).toString();
        d.headUrl = o.value(QStringLiteral("headUrl")).toString();
        out << d;
    }
    return out;
}

Api diseaseSummary(const QString& sickId, std::function<void(const std::optional<DiseaseSummary>&)> success,
                   Fail failure) {
    return start(QJsonObject{{QStringLiteral("sickId"), sickId}}, KQWebHost::queryDiseaseDetailUrl(),
                 QStringLiteral("疾病百科"), kGet,
                 [success](const QJsonValue& data) {
                     if (!success) return;
                     bool ok = false;
                     DiseaseSummary s;
                     s.entry = model::fromJson<DiseaseDetailModel>(data, &ok);
                     if (!ok) return success(std::nullopt);
                     // Entry and doctors come from the same reply. A missing doctor list gives an
                     // empty one and does not make the entry fail.
                     s.doctors = recommendedDoctors(data);
                     success(s);
                 },
                 std::move(failure));
}

Api share(const QString& shareChannel, const QString& shareUrl, std::function<void(const ShareReward&)> success) {
    const QJsonObject params{{QStringLiteral("shareChannel"), shareChannel}, {QStringLiteral("shareUrl"), shareUrl}};
    return start(params, KQWebHost::userShareUrl(), QStringLiteral("分享接口"), kDefault,
                 [success](const QJsonValue& data) {
                     const QJsonObject o = data.toObject();
                     ShareReward r;
                     // Fields that are missing or not numbers read as 0, so the callback is still
                     // called when the reply holds no reward.
                     r.shareTimes = o.value(QStringLiteral("shareTimes")).toInteger();
                     r.ksCoin = o.value(QStringLiteral("ksCoin")).toInteger();
                     r.ksExp = o.value(QStringLiteral("ksExp")).toInteger();
                     if (success) success(r);
                 },
                 nullptr);
}

} // namespace discover::service
