// The inquiry detail record: mapping of a reply, its stored row per inquiry and user, and what a
// row read back holds.
#include "support/AppFixture.h"

#include "core/model/KQMessage.h"
#include "core/model/Store.h"
#include "core/db/Database.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/model/KQInquiryDetailModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Maps one full server reply to a detail record, saves it and reads it back, so that what the
// mapping yields can be told from what the stored row keeps. The signed-in user is part of this
// path: a row is saved and looked up under the current user id, and the tests switch that id to
// act as two users. Saving replaces a user's row for an inquiry as a whole and leaves another
// user's row for the same inquiry alone. The reply below is the common starting point, and smaller
// replies cover missing, empty and wrongly typed values.
QJsonObject reply() {
    // Nearly each value differs from its neighbours so that a mix-up of fields shows. The bare 7
    // among the medicines is deliberate input: an element that is no object.
    return QJsonDocument::fromJson(R"({
        "inquiryStreamFormId": "inq-1", "status": 4, "inquiryType": 12, "pastSurgical": "阑尾",
        "doctorDTO": {"id": "d1", "name": "N", "hospitalName": "H", "clinicLevel": "主任医师"},
        "userDTO": {"id": "u9"},
        "additionalInfo": {"word": "喘", "audioLen": 3, "picture": [{"pictureId": "p1"}]},
        "cough": {"coughTime": "一周"},
        "childrenFever": {"temperature": "38.5"},
        "asthmaAct": {"q1": "3", "pointSum": 19},
        "medicineInfos": [{"medName": "M1", "medDose": "2", "medFrequency": "每日",
                           "medPicUrl": "thumb", "medPicThumbnail": "orig", "scence": 2}, 7],
        "laboratorySheets": [{"name": "血常规", "originalUrl": "http://x/a.png"}],
        "recordDetailDTOList": [{"id": "m1", "content": "hi", "sendDate": 1700000000000, "recordId": "inq-1"}]
    })").object();
}

class InquiryDetailModelTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Set after the base set-up, because the rows saved in the tests are stored under this id
        // and found again by it.
        NimbUser::sharedInstance().setUserId("user-a");
    }
};

TEST_F(InquiryDetailModelTest, MapsNestedValuesByTheirKeys) {
    const auto m = KQInquiryDetailModel::fromReply(reply());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->inquiryStreamFormId, "inq-1");
    EXPECT_EQ(m->doctorDTO.doctorId, "d1");
    EXPECT_EQ(m->doctorDTO.name, "N");
    EXPECT_TRUE(m->hasDoctor());
    // The patient stays the server's dictionary.
    EXPECT_EQ(m->userDTO, (QJsonObject{{"id", "u9"}}));
    ASSERT_TRUE(m->childrenFever.has_value());
    EXPECT_EQ(m->childrenFever->value("temperature").toString(), "38.5");
    // The sum is read from pointSum inside the asthmaAct dictionary; it is not added up from the
    // answers.
    EXPECT_EQ(m->asthmaActPointSum(), 19);
    ASSERT_EQ(m->medicineInfos.size(), 1);   // the non-object element is skipped
    EXPECT_EQ(m->medicineInfos[0].medicineName, "M1");
    // The names cross over: the server's medPicUrl fills the thumbnail address and medPicThumbnail
    // fills the original one. Matching them by name would swap the two pictures.
    EXPECT_EQ(m->medicineInfos[0].medPicThumbnailAddress, "thumb");
    EXPECT_EQ(m->medicineInfos[0].medPicOriginalAddress, "orig");
    ASSERT_EQ(m->laboratorySheetModels().size(), 1);
    EXPECT_EQ(m->laboratorySheetModels()[0].name, "血常规");
    EXPECT_EQ(m->laboratorySheetModels()[0].originalUrl, "http://x/a.png");
    // The messages come in their server form, as the message store reads them.
    const QList<KQMessage> messages = KQMessage::fromServerJsonArray(m->recordDetailDTOList);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].messageId, "m1");
    // This value does not fit into 32 bits, so the field must keep its full 64-bit width on the
    // way from the JSON.
    EXPECT_EQ(messages[0].sendDate, 1700000000000);
}

TEST_F(InquiryDetailModelTest, ReplyThatIsNoObjectYieldsNoRecordAndKeepsTheRow) {
    auto first = KQInquiryDetailModel::fromReply(reply());
    // A good row is stored first so that the bad replies have something they could damage.
    ASSERT_TRUE(first && first->save());
    // A null, a string and an array: none is an object, and for each the mapping returns no
    // record, so there is nothing to save over the stored row.
    for (const QJsonValue& bad : {QJsonValue(), QJsonValue("x"), QJsonValue(QJsonArray{1})})
        EXPECT_FALSE(KQInquiryDetailModel::fromReply(bad));
    const auto stored = KQInquiryDetailModel::queryStored("inq-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pastSurgical, "阑尾");
    // Wrong types give defaults, no crash.
    const auto odd = KQInquiryDetailModel::fromReply(QJsonObject{{"status", "x"}, {"doctorDTO", 3}, {"medicineInfos", "y"}});
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->status, 0);
    EXPECT_FALSE(odd->hasDoctor());
    EXPECT_TRUE(odd->medicineInfos.isEmpty());
}

TEST_F(InquiryDetailModelTest, AnAbsentAnswerDictionaryStaysApartFromAnEmptyOneAlsoInTheStoredRow) {
    // Covers five cases in one reply: an empty dictionary, a filled one, a null, a string in place
    // of a dictionary, and dyspnea, which is not sent at all.
    auto m = KQInquiryDetailModel::fromReply(QJsonObject{{"inquiryStreamFormId", "inq-5"}, {"coldSYM", QJsonObject{}},
                                                         {"cough", QJsonObject{{"coughTime", "一周"}}}, {"fever", QJsonValue()},
                                                         {"copdPT", "not a dictionary"}});
    ASSERT_TRUE(m && m->save());
    const auto stored = KQInquiryDetailModel::queryStored("inq-5");
    ASSERT_TRUE(stored);
    // The same checks run on the mapped record and on the one read back, so the stored form has to
    // keep absent and empty apart as well.
    for (const KQInquiryDetailModel& d : {*m, *stored}) {
        // An optional holding an empty object is not equal to one holding nothing, so this fails
        // if the empty dictionary is lost.
        EXPECT_EQ(d.coldSYM, std::optional<QJsonObject>(QJsonObject{}));
        EXPECT_EQ(d.cough, std::optional<QJsonObject>(QJsonObject{{"coughTime", "一周"}}));
        EXPECT_FALSE(d.fever.has_value()) << "null is absent";
        EXPECT_FALSE(d.copdPT.has_value()) << "a wrong type is absent";
        EXPECT_FALSE(d.dyspnea.has_value());
    }
}

TEST_F(InquiryDetailModelTest, StoredRowReadsBackWithoutMessages) {
    auto m = KQInquiryDetailModel::fromReply(reply());
    ASSERT_TRUE(m && m->save());
    const auto back = KQInquiryDetailModel::queryStored("inq-1");
    ASSERT_TRUE(back);
    // The messages are left out of the stored row. Code that reads a stored record must get them
    // elsewhere.
    EXPECT_TRUE(back->recordDetailDTOList.isEmpty());
    // The reply has no such field; the record gets its owner from the current user.
    EXPECT_EQ(back->currentUserId, "user-a");
    EXPECT_EQ(back->doctorDTO.doctorId, "d1");
    EXPECT_EQ(back->doctorDTO.hospitalName, "H");
    // The nested values are compared with the record that was saved, so they must come back
    // unchanged, not merely be present.
    EXPECT_EQ(back->userDTO, m->userDTO);
    EXPECT_EQ(back->additionalInfo, m->additionalInfo);
    EXPECT_EQ(back->cough, m->cough);
    EXPECT_EQ(back->asthmaAct, m->asthmaAct);
    EXPECT_EQ(back->laboratorySheets, m->laboratorySheets);
    ASSERT_EQ(back->medicineInfos.size(), 1);
    EXPECT_EQ(back->medicineInfos[0].medPicOriginalAddress, "orig");
    EXPECT_EQ(back->medicineInfos[0].scence, 2);
    EXPECT_EQ(back->status, 4);
}

TEST_F(InquiryDetailModelTest, SecondReplyReplacesTheRowWholeAndRowsBelongToTheirUser) {
    ASSERT_TRUE(KQInquiryDetailModel::fromReply(reply())->save());
    // Carries the id and the status alone, so that each other field found later would have to be
    // left over from the first reply.
    auto second = KQInquiryDetailModel::fromReply(QJsonObject{{"inquiryStreamFormId", "inq-1"}, {"status", 3}});
    ASSERT_TRUE(second && second->save());
    // The same user and the same inquiry make one row: the second save takes the place of the
    // first.
    EXPECT_EQ(model::Store::rowCount<KQInquiryDetailModel>(), 1);
    auto back = KQInquiryDetailModel::queryStored("inq-1");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 3);
    // Fields missing from the second reply are reset, not merged: the surgery text, the cough
    // answers and the doctor of the first reply are gone.
    EXPECT_TRUE(back->pastSurgical.isEmpty());
    EXPECT_FALSE(back->cough.has_value());
    EXPECT_FALSE(back->hasDoctor());

    // Another user does not see it; that user's own copy is a row of its own beside it.
    NimbUser::sharedInstance().setUserId("user-b");
    EXPECT_FALSE(KQInquiryDetailModel::queryStored("inq-1"));
    auto theirs = KQInquiryDetailModel::fromReply(QJsonObject{{"inquiryStreamFormId", "inq-1"}, {"status", 1}});
    ASSERT_TRUE(theirs && theirs->save());
    // The inquiry id is the same, so the two rows differ by their user: status 3 for user-a and 1
    // for user-b.
    EXPECT_EQ(model::Store::rowCount<KQInquiryDetailModel>(), 2);
    EXPECT_EQ(KQInquiryDetailModel::queryStored("inq-1")->status, 1);
    NimbUser::sharedInstance().setUserId("user-a");
    ASSERT_TRUE(KQInquiryDetailModel::queryStored("inq-1"));
    EXPECT_EQ(KQInquiryDetailModel::queryStored("inq-1")->status, 3);

    // A user's rows go at their logout; the other user's stay.
    KQUtils::clearCurrentUser();
    EXPECT_EQ(model::Store::rowCount<KQInquiryDetailModel>(), 1);
    EXPECT_EQ(model::Store::rowCount<KQInquiryDetailModel>(QStringLiteral("currentUserId = ?"), {QStringLiteral("user-b")}), 1);
    // Reads as user-a again, so the empty result comes from the deletion and not from asking as
    // somebody else.
    NimbUser::sharedInstance().setUserId("user-a");
    EXPECT_FALSE(KQInquiryDetailModel::queryStored("inq-1"));

    // An id that tries to widen the query finds nothing.
    EXPECT_FALSE(KQInquiryDetailModel::queryStored("x' OR '1'='1"));
}

TEST_F(InquiryDetailModelTest, StatusWording) {
    // Includes 0, which a record also gets when its status is missing or unreadable. Like 6 it has
    // no wording and gives an empty text.
    const std::pair<qint64, const char*> cases[] = {{1, "等待医生回复"}, {2, "待评价"}, {3, "已完结"},
                                                    {4, "正在进行"}, {5, "正在进行"}, {0, ""}, {6, ""}};
    for (const auto& [status, text] : cases) EXPECT_EQ(KQInquiryDetailModel::statusText(status), QString::fromUtf8(text)) << status;
}

TEST_F(InquiryDetailModelTest, ATableKeyedByTheInquiryAloneMakesWayForOneKeyedByUser) {
    // A cache left by an earlier version: one row per inquiry, whoever saved it last.
    model::Store::queue().inDatabase([](db::Database& d) {
        // With the inquiry id alone as primary key, this table cannot hold two users' rows for one
        // inquiry. It also lacks most of the record's columns.
        d.executeStatements(QStringLiteral("CREATE TABLE \"KQInquiryDetailModelTable\" (\"currentUserId\" TEXT, "
                                           "\"inquiryStreamFormId\" TEXT PRIMARY KEY, \"status\" INTEGER)"));
        d.executeStatements(QStringLiteral("INSERT INTO \"KQInquiryDetailModelTable\" VALUES ('user-b', 'inq-1', 5)"));
    });
    // The row in the table belongs to user-b, while the query runs as user-a and must not return
    // it.
    EXPECT_FALSE(KQInquiryDetailModel::queryStored("inq-1"));
    ASSERT_TRUE(KQInquiryDetailModel::fromReply(reply())->save());
    NimbUser::sharedInstance().setUserId("user-b");
    ASSERT_TRUE(KQInquiryDetailModel::fromReply(QJsonObject{{"inquiryStreamFormId", "inq-1"}, {"status", 3}})->save());
    // Two rows for inq-1 are possible only when the user is part of the key. The row with status 5
    // does not remain as a third.
    EXPECT_EQ(model::Store::rowCount<KQInquiryDetailModel>(), 2);
    NimbUser::sharedInstance().setUserId("user-a");
    // Status 4 comes from the full reply saved as user-a, so the later save by user-b with status
    // 3 did not overwrite it.
    EXPECT_EQ(KQInquiryDetailModel::queryStored("inq-1")->status, 4);
}

} // namespace
