// The services of the record kinds hand records: what the sandbox answers a save or a query is read
// into them, and a reply without the fields (or not an object at all) gives empty records.
#include "pef_fixture.h"

#include "core/model/SaveResultRecords.h"
#include "medicine/MedicineService.h"
#include "pef/PefService.h"
#include "symptoms/SymptomsService.h"

namespace {

// Adds nothing to PefTest. One test sends real requests and checks the records made from the
// replies, the other gives the records' fromJson broken input directly.
class RecordServicesTest : public PefTest {};

// The measured value goes under estimatePEF, the key that also holds the predicted value in the
// query's reply. The date holds just a time of day here.
QJsonObject pefAt(qint64 value, const QString& time) {
    return QJsonObject{{"estimatePEF", value}, {"date", time}};
}

TEST_F(RecordServicesTest, RepliesOfTheSandboxBecomeRecords) {
    logIn(30, QStringLiteral("男"));
    // Must come first: the predicted value depends on it, and 170 cm for this user of 30 gives the
    // 574 expected below.
    ASSERT_TRUE(call([](auto s, auto f) { pef::service::initPef(170, {}, s, f); }).ok);

    struct Case {
        const char* name;
        Starter start;
        std::function<void(const Outcome&)> check;
    };
    // The order counts, because the requests act on the same user's data: the second save is
    // measured against the first.
    const Case cases[] = {
        {"queryEstimatePef", [](auto s, auto f) { pef::service::queryEstimatePef({}, s, f); },
         [](const Outcome& d) { EXPECT_EQ(d.as<PefEstimate>().estimatePEF, 574); }},
        {"savePef, controlled", [](auto s, auto f) { pef::service::savePef(pefAt(500, "00:00"), s, f); },
         [](const Outcome& d) {
             const PefSaveResult r = d.as<PefSaveResult>();
             EXPECT_EQ(r.level, QStringLiteral("控制"));
             EXPECT_FALSE(r.pefId.isEmpty());
         }},
        {"savePef, the day's variability", [](auto s, auto f) { pef::service::savePef(pefAt(400, "00:00"), s, f); },
         [](const Outcome& d) {
             const PefSaveResult r = d.as<PefSaveResult>();
             EXPECT_EQ(r.level, QStringLiteral("部分控制"));
             // The spread of the day over its middle: saves of 500 and 400 give (500 - 400) / 450,
             // about 0.2222. The save of 500 must have succeeded for this.
             EXPECT_NEAR(r.pefDailyVariationRate, 100.0 / 450.0, 1e-4);
         }},
        {"addExtraMedicine",
         [](auto s, auto f) {
             medicine::service::addExtraMedicine(
                 QJsonObject{{"reason", "其他"}, {"type", 4}, {"medicineTokenTime", "00:01"}, {"medicineUnit", "片"},
                             {"medicineNum", 0.5}, {"medicineName", "氨茶碱"}},
                 s, f);
         },
         [](const Outcome& d) { EXPECT_FALSE(d.as<ExtraMedicineResult>().extraMedicineId.isEmpty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = call(c.start);
        // Stops the whole test, since later cases build on what earlier ones saved.
        ASSERT_TRUE(out.ok) << out.reply.toObject().value("message").toString().toStdString();
        c.check(out);
    }
}

TEST_F(RecordServicesTest, MalformedRepliesGiveEmptyRecords) {
    // The last reply has a wrong type for the fields of several record kinds at once, so each
    // fromJson below meets its own bad field. The number 3 as level gives an empty text, though a
    // numeric pefId is accepted further down.
    const QJsonValue replies[] = {QJsonValue(), QJsonValue(QStringLiteral("oops")), QJsonValue(QJsonArray{1, 2}),
                                  QJsonObject{{"level", 3}, {"pefId", QJsonObject()}, {"pefDailyVariationRate", "x"},
                                              {"seizureId", QJsonArray()}, {"estimatePEF", "many"},
                                              {"extraMedicineId", QJsonValue()}}};
    for (const QJsonValue& v : replies) {
        const PefSaveResult pef = PefSaveResult::fromJson(v);
        EXPECT_TRUE(pef.level.isEmpty());
        EXPECT_TRUE(pef.pefId.isEmpty());
        EXPECT_EQ(pef.pefDailyVariationRate, 0);
        const SymptomSaveResult symptom = SymptomSaveResult::fromJson(v);
        EXPECT_TRUE(symptom.level.isEmpty());
        EXPECT_TRUE(symptom.seizureId.isEmpty());
        EXPECT_EQ(PefEstimate::fromJson(v).estimatePEF, 0);
        EXPECT_TRUE(ExtraMedicineResult::fromJson(v).extraMedicineId.isEmpty());
        // No reply above has a coin, so nothing counts as a reward; a coin alone is enough to turn
        // this true, as the end of the test shows.
        EXPECT_FALSE(UserPointsResult::fromJson(v).rewarded);
    }
    // Numbers sent as text are read as numbers.
    const PefSaveResult text = PefSaveResult::fromJson(QJsonObject{{"pefId", 12}, {"pefDailyVariationRate", "0.25"}});
    // The other direction: an id sent as a number becomes text.
    EXPECT_EQ(text.pefId, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(text.pefDailyVariationRate, 0.25);
    const UserPointsResult points = UserPointsResult::fromJson(QJsonObject{{"coin", "5"}});
    EXPECT_TRUE(points.rewarded);
    EXPECT_EQ(points.coin, 5);
}

} // namespace
