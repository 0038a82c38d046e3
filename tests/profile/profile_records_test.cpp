// What the health file operations read from their replies: the scene records (a text, or a record
// with its id and field) and the asthma file's summary.
#include "core/model/ProfileRecords.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

TEST(ProfileRecords, UserHealthSceneReplies) {
    struct Case {
        const char* name;
        QJsonValue reply;
        // Optional, so that "not in the reply" differs from an empty string. A plain text reply
        // fills text alone; a record fills id and value and leaves text unset.
        std::optional<QString> text, id;
        QString value;
    };
    // The record's field is looked up under this key, which the caller passes to fromJson along
    // with the reply.
    const QString key = QStringLiteral("pastMedicalHistory");
    const Case cases[] = {
        {"the text itself", QJsonValue(QStringLiteral("已婚")), QStringLiteral("已婚"), std::nullopt, QString()},
        {"a record", QJsonObject{{"id", "r1"}, {"pastMedicalHistory", "哮喘----鼻炎"}}, std::nullopt, QStringLiteral("r1"),
         QStringLiteral("哮喘----鼻炎")},
        {"a numeric id", QJsonObject{{"id", 42}}, std::nullopt, QStringLiteral("42"), QString()},
        {"a field of the wrong type", QJsonObject{{"pastMedicalHistory", 3}}, std::nullopt, std::nullopt, QString()},
        {"no data", QJsonValue(), std::nullopt, std::nullopt, QString()},
        {"a list", QJsonArray{QStringLiteral("x")}, std::nullopt, std::nullopt, QString()},
    };
    // Ids and fields are treated differently: the number 42 as an id becomes "42", while the
    // number 3 in the text field is not converted and leaves value empty. Null and a list give a
    // record with nothing set.
    for (const Case& c : cases) {
        const UserHealthRecord r = UserHealthRecord::fromJson(c.reply, key);
        EXPECT_EQ(r.text, c.text) << c.name;
        EXPECT_EQ(r.id, c.id) << c.name;
        EXPECT_EQ(r.value, c.value) << c.name;
    }
}

TEST(ProfileRecords, BasicDocSummaryKeepsWhatTheServerWrote) {
    // Only an object makes a summary; a bare string or null gives no record at all.
    EXPECT_FALSE(AsthmaBasicDocRecord::fromJson(QJsonValue(QStringLiteral("x"))).has_value());
    EXPECT_FALSE(AsthmaBasicDocRecord::fromJson(QJsonValue()).has_value());
    const auto d = AsthmaBasicDocRecord::fromJson(QJsonObject{
        {"lastYearInsultusCount", 2}, {"moreSymptomSeasons", "春季"}, {"hasSmokingHistory", "1"},
        {"targetOptionVOs", QJsonArray{QJsonObject{{"name", "花粉"}}, QJsonObject{{"name", "尘螨"}}}}, {"asthmaType", "2"}});
    // Has to stop the test here, because the lines below dereference the optional.
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->lastYearInsultusCount.toString(), QStringLiteral("2"));
    EXPECT_EQ(d->moreSymptomSeasons.toString(), QStringLiteral("春季"));
    // A key the reply leaves out stays an invalid value, so it can be told from a zero or an empty
    // text.
    EXPECT_FALSE(d->firstInsultusTime.isValid());
    EXPECT_TRUE(d->hasSmokingHistory);
    // A missing flag reads as false, whereas the string "1" above reads as true.
    EXPECT_FALSE(d->hasQuitSmokingHistory);
    EXPECT_EQ(d->allergyNames, (QStringList{QStringLiteral("花粉"), QStringLiteral("尘螨")}));
    // The type keeps its JSON kind: the string "2" would not compare equal to the number 2.
    EXPECT_EQ(d->asthmaType, QJsonValue(QStringLiteral("2")));
}

} // namespace
