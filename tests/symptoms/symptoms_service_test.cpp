// The symptom service's replies read into records: the questionnaire's options and the acute-attack
// history as the sandbox keeps them, and replies of the wrong shape read as empty.
#include "symptoms_fixture.h"
#include "support/RecordCall.h"

#include "core/model/SaveResultRecords.h"
#include "core/model/SymptomReplyRecords.h"
#include "symptoms/SymptomsService.h"

namespace {

// Checks how replies become records, once through whole service calls to the sandbox and once by
// giving the JSON readers bad input directly. The helper turns a callback-style call into a plain
// return value: it starts the call, runs the event loop until success or failure is reported, and
// hands back the record or nothing. The sandbox keeps what is saved, so the history test depends
// on the attack saved earlier in the same test.
class SymptomsServiceTest : public SymptomsTest {
protected:
    // The record one call's success handed, or nothing when it failed.
    template <typename T>
    std::optional<T> answer(const std::function<void(RecordSink, symptoms::service::FailBlock)>& start) {
        // The outcome is shared, not a local value, because the callbacks can still fire after the
        // ten-second wait has given up and must then have somewhere to write.
        auto out = std::make_shared<RecordOutcome>();
        start(RecordSink{out}, recordFailure(out));
        waitUntil([out] { return out->done; }, 10000);
        if (!out->ok) return std::nullopt;
        return out->as<T>();
    }
};

TEST_F(SymptomsServiceTest, RepliesOfTheSandboxBecomeRecords) {
    logIn();
    const auto saved = answer<SymptomSaveResult>([](auto s, auto f) {
        symptoms::service::saveAcuteAttack(QJsonObject{{"date", "09:00"}, {"pef", 300}, {"symptomOptionSize", 0},
                                                       {"breathRateSym", "B1"}, {"activityLimitSym", "A4"}},
                                           s, f);
    });
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->level, QStringLiteral("危重"));

    const auto options = answer<std::optional<AsthmaSymptomOptions>>([](auto s, auto f) {
        symptoms::service::querySymptomOptions(QString(), s, f);
    });
    // There are two levels to unwrap: the outer optional is empty when the call failed, the inner
    // one when a successful reply held no options.
    ASSERT_TRUE(options.has_value() && options->has_value());
    const AsthmaSymptomOptions o = **options;
    ASSERT_EQ(o.day.size(), 4);
    EXPECT_EQ(o.day[0].code, QStringLiteral("T1"));
    EXPECT_EQ(o.day[0].name, QStringLiteral("咳嗽"));
    EXPECT_EQ(o.night.size(), 5);
    ASSERT_EQ(o.defecate.size(), 3);
    EXPECT_EQ(o.defecate[1].name, QStringLiteral("便秘"));
    EXPECT_EQ(o.digestion.size(), 3);

    const auto history = answer<QList<QList<HealthAcuteAttackModel>>>(
        [](auto s, auto f) { symptoms::service::queryAcuteAttackHistory(QString(), s, f); });
    ASSERT_TRUE(history.has_value());
    const auto days = *history;
    ASSERT_EQ(days.size(), 1);
    ASSERT_EQ(days[0].size(), 1);
    // The attack was saved with the time "09:00" alone; the history files it under the fixture's
    // fixed day.
    EXPECT_EQ(days[0][0].history_date, QStringLiteral("2026-03-10"));
    EXPECT_EQ(days[0][0].level, QStringLiteral("危重"));
}

TEST_F(SymptomsServiceTest, RepliesOfTheWrongShapeReadAsEmpty) {
    // One case for each way to go wrong: null, a plain number, a string where a list belongs, and
    // an object with none of the expected lists. Both readers get all four and must return empty.
    const QJsonValue replies[] = {QJsonValue(), QJsonValue(7), QJsonObject{{"dayTimeOptionList", "T1"}},
                                  QJsonObject{{"date", "2026-03-10"}}};
    for (const QJsonValue& v : replies) {
        const AsthmaSymptomOptions o = AsthmaSymptomOptions::fromJson(v);
        EXPECT_TRUE(o.day.isEmpty() && o.night.isEmpty() && o.defecate.isEmpty() && o.digestion.isEmpty());
        EXPECT_TRUE(acuteAttackHistoryFromJson(v).isEmpty());
    }
    // Entries that are no days keep their place, empty.
    const auto days = acuteAttackHistoryFromJson(QJsonArray{"junk", QJsonObject{{"date", 3}, {"emergencyRecordList", "x"}}});
    ASSERT_EQ(days.size(), 2);
    EXPECT_TRUE(days[0].isEmpty() && days[1].isEmpty());
}

} // namespace
