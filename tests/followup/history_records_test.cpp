// The follow-up record types: their server keys, the stored follow-up records kept per user and
// removed with the user's logout.
#include "support/AppFixture.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "followup/FollowupRecordModels.h"

#include <QJsonObject>

namespace {

// Checks how two follow-up models read their JSON and how one of them is stored per user. The
// storage test picks the owner by changing the id in the shared NimbUser object, so each save or
// read acts for whoever was set last. The row count at the end ignores the signed-in user and so
// shows what the logout left for everyone.
class FollowUpRecordsTest : public AppTest {};

TEST_F(FollowUpRecordsTest, KeysMapAndOddValuesFallBackToDefaults) {
    const auto vip = model::fromJson<VipFollowUpRecordModel>(QJsonObject{
        {"id", "r-1"}, {"userName", "王"}, {"userHeadUrl", "http://h/1.png"}, {"count", 3}, {"messageTime", "2026-01-02"},
        {"messageContent", "好些了"}, {"type", "2"}, {"status", 1}, {"currentUserId", "forged"}});
    EXPECT_EQ(vip.recordId, "r-1");
    EXPECT_EQ(vip.count, 3);
    EXPECT_EQ(vip.status, 1);
    EXPECT_EQ(vip.messageContent, "好些了");
    EXPECT_TRUE(vip.currentUserId.isEmpty()) << "the owner is never read from the server";

    // Values of the wrong type must not reject the record: the text "x" and an object both read as
    // 0.
    const auto odd = model::fromJson<VipFollowUpRecordModel>(QJsonObject{{"id", 7}, {"count", "x"}, {"status", QJsonObject()}});
    EXPECT_EQ(odd.count, 0);
    EXPECT_EQ(odd.status, 0);

    // The server spells this key "fellowUpId" while the field is followUpId. Reading and writing
    // must both use the server's spelling.
    const auto f = model::fromJson<FollowupModel>(QJsonObject{{"fellowUpId", "f-9"}, {"doctorName", "李明"}, {"date", "2026-01-02"}});
    EXPECT_EQ(f.followUpId, "f-9");
    EXPECT_EQ(f.doctorName, "李明");
    EXPECT_EQ(model::toJson(f).value("fellowUpId").toString(), "f-9");
}

TEST_F(FollowUpRecordsTest, StoredRecordsBelongToTheirUserAndGoAtLogout) {
    NimbUser::sharedInstance().setUserId(QString());
    // An empty user id makes the save return false, even for an empty list.
    EXPECT_FALSE(VipFollowUpRecordModel::saveForCurrentUser({}));   // nobody signed in
    auto rec = [](const char* id, const char* text) {
        return model::fromJson<VipFollowUpRecordModel>(QJsonObject{{"id", id}, {"messageContent", text}});
    };
    NimbUser::sharedInstance().setUserId("user-a");
    // The record with an empty id is dropped without failing the save: three go in, two are
    // stored.
    ASSERT_TRUE(VipFollowUpRecordModel::saveForCurrentUser({rec("r-1", "一"), rec("r-2", "二"), rec("", "no id")}));
    // Saving merges by record id. r-1 takes the new text, and r-2 stays although this list does
    // not contain it.
    ASSERT_TRUE(VipFollowUpRecordModel::saveForCurrentUser({rec("r-1", "一改")}));   // the same record again
    NimbUser::sharedInstance().setUserId("user-b");
    ASSERT_TRUE(VipFollowUpRecordModel::saveForCurrentUser({rec("r-3", "三")}));
    EXPECT_EQ(VipFollowUpRecordModel::storedForCurrentUser().size(), 1);

    NimbUser::sharedInstance().setUserId("user-a");
    const auto mine = VipFollowUpRecordModel::storedForCurrentUser();
    ASSERT_EQ(mine.size(), 2);
    QStringList texts;
    for (const auto& r : mine) texts << r.messageContent;
    // Sorted because the order of the stored records is not part of what is checked.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"一改", "二"}));

    // Runs while user-a is current, so of the three rows in the table only user-b's one remains.
    KQUtils::clearCurrentUser();
    EXPECT_EQ(model::Store::rowCount<VipFollowUpRecordModel>(), 1);
    NimbUser::sharedInstance().setUserId("user-b");
    EXPECT_EQ(VipFollowUpRecordModel::storedForCurrentUser().size(), 1);
}

} // namespace
