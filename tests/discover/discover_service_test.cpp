// The Discover service against the sandbox: the recommendations (their banners cached for the
// user), the knowledge lists and their search, a disease's entry and a share's reward, each read
// back as records; a recommendation that is no object fails and leaves the cached banners alone.
#include "support/ScreenFixture.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "discover/DiscoverService.h"

#include <functional>

namespace {

// Each service call answers through callbacks, so the tests start it and then run the event loop
// until one of them has reported. The first test feeds a table of operations through runOperation,
// with failed() as the failure callback where the operation takes one. The second fills the banner
// cache with a good answer and only then scripts a bad one, so its two calls cannot be swapped.
// cachedBanners reads the store directly, apart from what the callbacks hand over.
class DiscoverServiceTest : public ScreenTest {
protected:
    void runOperation(const char* name, const std::function<void(std::function<void()> finish)>& start) {
        bool done = false;
        start([&done] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; })) << name << ": no answer";
    }
    // Calls finish as well as recording the failure, so a refused request ends the wait at once
    // instead of running into the time limit. The name is kept as a bare pointer and has to
    // outlive the request, as a string literal does.
    static discover::service::Fail failed(const char* name, std::function<void()> finish) {
        return [name, finish](const QJsonValue&) { ADD_FAILURE() << name << " failed"; finish(); };
    }
    // Counts only the rows of the user signed in at the moment of the call that are marked
    // fromKnowledge.
    static qsizetype cachedBanners() {
        return model::Store::search<BannerModel>(QStringLiteral("currentUserId = ? AND fromKnowledge = 1"),
                                                 {KQUtils::currentUserId()}).size();
    }
};

TEST_F(DiscoverServiceTest, EachOperationHandsBackTheServersRecords) {
    using namespace discover::service;
    struct Case {
        const char* name;
        std::function<void(std::function<void()> finish)> start;
    };
    const Case cases[] = {
        {"the recommendations, banners cached", [](auto finish) {
             knowledgeRecommend([finish](const std::optional<KnowledgeRecommendModel>& r) {
                 // A failed ASSERT leaves only this callback, before finish, so runOperation then
                 // reports "no answer" as well.
                 ASSERT_TRUE(r.has_value());
                 EXPECT_EQ(r->bannerList.size(), 2);
                 EXPECT_EQ(r->videoList.size(), 3);
                 EXPECT_EQ(r->infoList.size(), 3);
                 // The banners are already stored when the callback runs, so no further wait is
                 // needed.
                 EXPECT_EQ(cachedBanners(), 2);
                 finish();
             }, failed("recommend", finish));
         }},
        {"a page of articles", [](auto finish) {
             knowledgeLists(knowledge::kListInformation, 1, 2, QStringLiteral("健康资讯"),
                            [finish](const std::optional<QList<QVariantMap>>& rows, int received) {
                                ASSERT_TRUE(rows.has_value());
                                EXPECT_EQ(received, 2);
                                // value(0) gives an empty map for an empty list, so a missing row
                                // fails this check instead of reading out of range.
                                EXPECT_FALSE(rows->value(0).value("title").toString().isEmpty());
                                finish();
                            }, failed("list", finish));
         }},
        {"the articles of a search", [](auto finish) {
             knowledgeSearch(QStringLiteral("哮喘"), knowledge::kSearchInformation, 1, 20, QStringLiteral("infoSearchs"),
                             QStringLiteral("健康资讯"), [finish](const std::optional<QList<QVariantMap>>& rows, int) {
                                 ASSERT_TRUE(rows.has_value());
                                 EXPECT_FALSE(rows->isEmpty());
                                 finish();
                             }, failed("search", finish));
         }},
        {"a disease's entry and its doctors", [](auto finish) {
             diseaseSummary(QStringLiteral("1001"), [finish](const std::optional<DiseaseSummary>& s) {
                 ASSERT_TRUE(s.has_value());
                 EXPECT_EQ(s->entry.sick, QStringLiteral("哮喘"));
                 EXPECT_FALSE(s->entry.summary.isEmpty());
                 for (const RecommendDoctorModel& d : s->doctors) EXPECT_FALSE(d.doctorId.isEmpty());
                 finish();
             }, failed("summary", finish));
         }},
        {"a share counted", [](auto finish) {
             // This call is given no failure callback, so a share that gets no answer shows up as
             // runOperation's timeout.
             share(QStringLiteral("wechatSession"), QStringLiteral("http://127.0.0.1/pages/a.html"),
                   [finish](const ShareReward& r) { EXPECT_GE(r.shareTimes, 1); finish(); });
         }},
    };
    for (const Case& c : cases) runOperation(c.name, c.start);
}

TEST_F(DiscoverServiceTest, ARecommendationThatIsNoObjectKeepsTheCache) {
    bool done = false;
    discover::service::knowledgeRecommend([&](const auto&) { done = true; }, [&](const QJsonValue&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Either callback ends the wait above, so this count is what proves that the first call
    // succeeded and there is a cache to keep.
    ASSERT_EQ(cachedBanners(), 2);
    server().script(QStringLiteral("GET /ks-api/know/recommend"), sandbox::Reply::ok(QJsonArray{QJsonObject{}}));
    // Starts with a value so that the final check holds only if the success callback ran and
    // handed over an empty optional; the failure callback would leave the value in place.
    std::optional<KnowledgeRecommendModel> got = KnowledgeRecommendModel{};
    // Without this reset the next wait would return at once on the first call's flag.
    done = false;
    discover::service::knowledgeRecommend([&](const auto& r) { got = r; done = true; }, [&](const QJsonValue&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    server().clearScripts();
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(cachedBanners(), 2);
}

} // namespace
