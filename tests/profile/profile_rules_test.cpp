// The rules the profile screens share: the asthma-type rule, the history list encoding, the
// allergy save body, the self-test page address and reward text.
#include "profile/ProfileRules.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

TEST(ProfileRules, AsthmaTypeTruthTable) {
    // Every combination of the four answers; Q1 and Q2 count only after "是" for Q0.
    for (int bits = 0; bits < 16; ++bits) {
        // Each answer is one bit of the counter, and any non-zero result converts to true. For
        // example, 9 is binary 1001: q0 and q3 are yes, q1 and q2 no.
        const bool q0 = bits & 1, q1 = bits & 2, q2 = bits & 4, q3 = bits & 8;
        // The order of the conditions is the rule. With q0, q1 and q2 all yes (7) the code is "1",
        // since q1 goes before q2. With q0 no and the other three yes (14), q1 and q2 are ignored
        // and q3 gives "3"; without q3 (6) the result is "0".
        const char* expected = q0 && q1 ? "1" : q0 && q2 ? "2" : q3 ? "3" : "0";
        EXPECT_EQ(profile::asthmaTypeCode(q0, q1, q2, q3), QString::fromLatin1(expected))
            << "answers " << q0 << q1 << q2 << q3;
    }
    EXPECT_EQ(profile::asthmaTypeName(QStringLiteral("1")), QStringLiteral("病毒诱发哮喘"));
    EXPECT_EQ(profile::asthmaTypeName(QStringLiteral("0")), QStringLiteral("未确定类型"));
}

TEST(ProfileRules, TriggerTypeWordingOfTheSummary) {
    struct Case { QJsonValue in; QString out; };
    // Zero is a type with its own wording, so it must not be treated like null or an empty string,
    // which give no text. Numbers and numeric strings are both accepted; 7 and "x" match no type
    // and give an empty text.
    const Case cases[] = {{QJsonValue(), QString()}, {QJsonValue(QString()), QString()},
                          {QJsonValue(0), QStringLiteral("未确定诱发类型哮喘")}, {QJsonValue(QStringLiteral("3")), QStringLiteral("过敏源诱发型哮喘")},
                          {QJsonValue(7), QString()}, {QJsonValue(QStringLiteral("x")), QString()}};
    for (const Case& c : cases) EXPECT_EQ(profile::triggerTypeText(c.in), c.out) << c.in.toVariant().toString().toStdString();
}

TEST(ProfileRules, HistoryListEncoding) {
    EXPECT_EQ(profile::joinHistory({}), QString());
    EXPECT_EQ(profile::joinHistory({QStringLiteral("哮喘")}), QStringLiteral("哮喘"));
    EXPECT_EQ(profile::joinHistory({QStringLiteral("尘螨"), QStringLiteral("花粉")}), QStringLiteral("尘螨----花粉"));

    struct Case { QString text; QStringList entries; };
    // An empty text gives an empty list, where a plain QString::split would give one empty entry.
    // Texts with the older-looking "\n-\n" break are split too, but only when "----" does not
    // occur.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("肺炎"), {QStringLiteral("肺炎")}},
        {QStringLiteral("a----b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\n-\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        // Both separators: "----" wins and the other stays inside a piece.
        {QStringLiteral("a\n-\nb----c"), {QStringLiteral("a\n-\nb"), QStringLiteral("c")}},
        // Empty pieces stay.
        {QStringLiteral("a--------b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    // In "a--------b" the eight dashes are two separators in a row, so the piece between them is
    // empty and is kept.
    for (const Case& c : cases) EXPECT_EQ(profile::splitHistory(c.text), c.entries) << c.text.toStdString();
}

TEST(ProfileRules, HistoryEntriesKeepDistinctTexts) {
    QStringList entries{QStringLiteral("支气管哮喘")};
    // A shorter text contained in an entry is still another entry.
    EXPECT_TRUE(profile::addHistoryEntry(entries, QStringLiteral("哮喘")));
    // A new entry goes to the front of the list.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("哮喘"), QStringLiteral("支气管哮喘")}));
    // Now the whole text is already there, so the call answers false, as it does for an empty
    // text.
    EXPECT_FALSE(profile::addHistoryEntry(entries, QStringLiteral("哮喘")));
    EXPECT_FALSE(profile::addHistoryEntry(entries, QString()));

    QStringList picked;
    // Picks are added one at a time to the front, so they end up reversed: 花粉 first, then 尘螨
    // before it. The second 花粉 is a duplicate and changes nothing.
    profile::addPickedEntries(picked, {QStringLiteral("花粉"), QStringLiteral("尘螨"), QStringLiteral("花粉")});
    EXPECT_EQ(picked, (QStringList{QStringLiteral("尘螨"), QStringLiteral("花粉")}));
    QStringList fibrosis;
    // The second text is contained in the first, but duplicates are judged by the whole text, so
    // both stay.
    profile::addPickedEntries(fibrosis, {QStringLiteral("特发性肺纤维化"), QStringLiteral("肺纤维化")});
    EXPECT_EQ(fibrosis.size(), 2);
}

TEST(ProfileRules, AllergySaveBody) {
    // Names are decoded as UTF-8 because they hold Chinese characters, which Latin-1 decoding
    // would garble; the codes are plain ASCII.
    auto trigger = [](const char* code, const char* name, bool select, qint64 type) {
        AsthmaTriggerModel m;
        m.code = QString::fromLatin1(code);
        m.name = QString::fromUtf8(name);
        m.select = select;
        m.createType = type;
        return m;
    };
    // Covers the cases that shape the body. Type 0 is sent with its code whether selected or not,
    // with effectType 0 for selected and 1 for not. Type 1 carries effectType and createType only
    // when selected, otherwise just its name. The type 2 entry is left out, even though it is
    // selected.
    const QList<AsthmaTriggerModel> list{trigger("A1", "花粉", true, 0), trigger("A2", "尘螨", false, 0),
                                         trigger("", "其他", true, 2), trigger("", "猫", true, 1), trigger("", "油漆", false, 1)};
    // Comparing parsed objects ignores the order of keys, but the order of the array entries still
    // counts.
    const QJsonObject expected = QJsonDocument::fromJson(QStringLiteral(
        R"({"incentiveInfoList":[
            {"name":"花粉","createType":0,"incentiveInfoListId":"A1","effectType":0},
            {"name":"尘螨","createType":0,"incentiveInfoListId":"A2","effectType":1},
            {"name":"猫","effectType":0,"createType":1},
            {"name":"油漆"}]})").toUtf8()).object();
    EXPECT_EQ(profile::allergySaveBody(list), expected);
    // With no triggers the key is still sent, holding an empty array.
    EXPECT_EQ(profile::allergySaveBody({}), (QJsonObject{{QStringLiteral("incentiveInfoList"), QJsonArray()}}));
}

TEST(ProfileRules, SelfTestPageAddress) {
    struct Case { const char* in; const char* out; };
    // The parameter joins with "?" or "&" depending on whether a query exists, adds no "&" after a
    // bare "?", and goes in before the "#" part, where it still belongs to the query.
    const Case cases[] = {
        {"https://kestova.com/t/1", "https://kestova.com/t/1?healthplan=1"},
        {"https://kestova.com/t?id=3", "https://kestova.com/t?id=3&healthplan=1"},
        {"https://kestova.com/t?", "https://kestova.com/t?healthplan=1"},
        {"https://kestova.com/t?id=3#end", "https://kestova.com/t?id=3&healthplan=1#end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::selfTestPageUrl(QString::fromLatin1(c.in), true, 1), QString::fromLatin1(c.out));
    // With the flag true, 1 gives healthplan=1 and 2 gives healthplan=0. With the flag false the
    // address comes back unchanged.
    EXPECT_EQ(profile::selfTestPageUrl(QStringLiteral("https://kestova.com/t"), true, 2), QStringLiteral("https://kestova.com/t?healthplan=0"));
    EXPECT_EQ(profile::selfTestPageUrl(QStringLiteral("https://kestova.com/t"), false, 1), QStringLiteral("https://kestova.com/t"));
}

TEST(ProfileRules, SelfTestRewardMessage) {
    // The space after the coins part stays even when no experience follows; in the message with
    // both it separates the two.
    EXPECT_EQ(profile::selfTestRewardMessage(3, 0), QStringLiteral("恭喜您获得3个金币 "));
    EXPECT_EQ(profile::selfTestRewardMessage(0, 5), QStringLiteral("恭喜您获得5经验值"));
    EXPECT_EQ(profile::selfTestRewardMessage(2, 10), QStringLiteral("恭喜您获得2个金币 10经验值"));
    // Nothing won gives an empty text, not a message about zeros.
    EXPECT_EQ(profile::selfTestRewardMessage(0, 0), QString());
}

TEST(ProfileRules, ResultFromPageMapsNumbersToTexts) {
    const QJsonObject page = QJsonDocument::fromJson(
        R"({"examMark":25,"selfExamInfoId":7,"questionList":[{"answerContent":"是","answerId":3,"mark":5,"questionId":9}]})").object();
    // The page sends JSON numbers, but the body carries them as strings: 25 becomes "25". The same
    // holds inside the entries of questionList.
    const QJsonObject body = DiseaseTestResultModel::fromDictionary(page).keyValues();
    EXPECT_EQ(body.value(QStringLiteral("examMark")), QJsonValue(QStringLiteral("25")));
    EXPECT_EQ(body.value(QStringLiteral("selfExamInfoId")), QJsonValue(QStringLiteral("7")));
    EXPECT_EQ(body.value(QStringLiteral("questionList")).toArray().at(0).toObject().value(QStringLiteral("mark")),
              QJsonValue(QStringLiteral("5")));
    DiseaseTestResultModel declined;
    declined.selfExamInfoId = QStringLiteral("-1");
    // Fields that were never set are left out of the body, so a declined test sends the id "-1"
    // and nothing else.
    EXPECT_EQ(declined.keyValues(), (QJsonObject{{QStringLiteral("selfExamInfoId"), QStringLiteral("-1")}}));
}

} // namespace
