// Consultation record models: key mapping, lenient types, status reading and the per-user,
// per-filter cache rows.
#include "support/AppFixture.h"

#include "core/model/Store.h"
#include "core/model/ConsultModels.h"

#include <QJsonObject>

namespace {

// Most tests only convert between JSON and models and touch no storage. The last one saves rows in
// the store, where the cache key decides whether a row is new or replaces another.
class ConsultModelsTest : public AppTest {};

TEST_F(ConsultModelsTest, RecordIdsReadFromIdWhateverTheirType) {
    // One reply with mixed types feeds four models. The numeric id 7 becomes the text "7", and the
    // text "2" becomes the number 2 where the field is numeric.
    const QJsonObject reply{{"id", 7}, {"count", 3}, {"status", "2"}, {"type", "14"}, {"doctorName", "王医生"}};
    const CaseModel c = model::fromJson<CaseModel>(reply);
    EXPECT_EQ(c.formId, "7");
    EXPECT_EQ(c.count, "3");
    EXPECT_EQ(c.type, 14);
    EXPECT_EQ(model::fromJson<ConsultModel>(reply).recordId, "7");
    EXPECT_EQ(model::fromJson<ConsultModel>(reply).status, 2);
    EXPECT_EQ(model::fromJson<DoctorConsultRecordModel>(reply).recordId, "7");
    EXPECT_EQ(model::fromJson<ConsultRecordModel>(reply).recordId, "7");
    // A missing key leaves the field empty or zero.
    const ConsultModel empty = model::fromJson<ConsultModel>(QJsonObject{{"status", QJsonValue()}});
    EXPECT_TRUE(empty.recordId.isEmpty());
    // An explicit null is treated like a missing key and gives zero.
    EXPECT_EQ(empty.status, 0);
}

TEST_F(ConsultModelsTest, CaseStatusReadsDoneCancelledOrRunning) {
    // 2 is done, and 5 and 8 are cancelled, as text or number. Everything else here, including
    // empty, null and unreadable values, counts as running.
    const struct { QJsonValue status; CaseModel::State state; } cases[] = {
        {"2", CaseModel::State::Done},      {2, CaseModel::State::Done},
        {"5", CaseModel::State::Cancelled}, {"8", CaseModel::State::Cancelled},
        {"1", CaseModel::State::Running},   {"", CaseModel::State::Running},
        {QJsonValue(), CaseModel::State::Running}, {"x", CaseModel::State::Running},
    };
    for (const auto& c : cases) {
        const CaseModel m = model::fromJson<CaseModel>(QJsonObject{{"status", c.status}});
        EXPECT_EQ(m.state(), c.state) << m.status.toStdString();
    }
}

TEST_F(ConsultModelsTest, OfflineConsultationWritesItsKindUnderType) {
    ConsultationModel m;
    m.consultationId = "c-1";
    m.consultationType = 2;
    m.userRemarks = QJsonObject{{"content", "咳嗽"}};
    const QJsonObject out = model::toJson(m);
    EXPECT_EQ(out.value("type").toInteger(), 2);
    // The field is stored under "type" alone; writing its own name as well would give the kind two
    // keys.
    EXPECT_FALSE(out.contains("consultationType"));
    EXPECT_EQ(out.value("userRemarks").toObject().value("content").toString(), "咳嗽");
    // Reading the output back proves that both directions use the same key.
    const ConsultationModel back = model::fromJson<ConsultationModel>(out);
    EXPECT_EQ(back.consultationType, 2);
    EXPECT_EQ(ConsultationModel::statusText(3), "已超时");
    // An unknown status gives an empty text instead of a default wording.
    EXPECT_TRUE(ConsultationModel::statusText(9).isEmpty());
}

TEST_F(ConsultModelsTest, HistoryRowsTakeMonthAndDayOnlyFromAFullTime) {
    ConsultModel m = model::fromJson<ConsultModel>(QJsonObject{{"date", "2026-03-05 08:09:10"}});
    ASSERT_TRUE(m.fillDateHeadings());
    // Leading zeros are dropped, so 03 reads as month 3 and 05 as day 5.
    EXPECT_EQ(m.year, "2026年3月");
    EXPECT_EQ(m.dateStr, "3月5日");
    // A date without its time, an empty text and a cut-off date are all refused, and the heading
    // stays empty instead of being half filled.
    for (const char* bad : {"2026-03-05", "", "2026-3"}) {
        ConsultModel b;
        b.date = bad;
        EXPECT_FALSE(b.fillDateHeadings()) << bad;
        EXPECT_TRUE(b.year.isEmpty());
    }
}

TEST_F(ConsultModelsTest, OneRecordUnderTwoFiltersAndTwoUsersKeepsEveryRow) {
    CaseModel a = model::fromJson<CaseModel>(QJsonObject{{"id", "r1"}, {"type", 16}});
    // All three copies are record "r1"; only the owner and the filter set below tell them apart.
    CaseModel b = a, c = a;
    a.assignOwner("u1", consult::RecordAll);
    b.assignOwner("u1", consult::RecordAsthmaConsultation);
    c.assignOwner("u2", consult::RecordAsthmaConsultation);
    EXPECT_EQ(a.consultRecordType, 16) << "under all, a row describes itself by its own type";
    // Under a specific filter the row takes the filter's code, 14, although its own type is 16.
    EXPECT_EQ(b.consultRecordType, 14);
    ASSERT_TRUE(model::Store::saveAll(QList<CaseModel>{a, b, c}));
    ASSERT_TRUE(model::Store::save(b));   // the same row again replaces, never duplicates
    // User and filter are both part of the key, so one record gives three rows, and saving b again
    // leaves the count at 3.
    EXPECT_EQ(model::Store::rowCount<CaseModel>(), 3);
    EXPECT_EQ(model::Store::rowCount<CaseModel>("currentUserId = ?", {"u1"}), 2);
    // Keys built without separators would collide here.
    CaseModel x, y;
    x.formId = "3"; x.assignOwner("u1", 1);
    y.formId = "13"; y.assignOwner("u", 11);
    EXPECT_NE(x.cacheKey, y.cacheKey);
    // Type 18 is listed under filter 17, while type 10 keeps its own number.
    EXPECT_EQ(consult::filterCodeOfType(18), 17);
    EXPECT_EQ(consult::filterCodeOfType(10), 10);
}

} // namespace
