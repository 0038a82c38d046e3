// The sandbox's readers of request values: each reads numbers, numeric text, other text, switches
// and missing keys its own way, and the handlers rely on each way.
#include "sandbox/Params.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <optional>

namespace {

// One row per JSON shape: the value stored under the key, then the result expected from each
// reader.
struct ParamCase {
    const char* name;
    std::optional<QJsonValue> value;   // nullopt: the key is missing
    // A fractional number reads as "0", while booleans, null and arrays read as empty text.
    QString text;
    QString trimmedText;
    // A fraction gives the fallback instead of being rounded: 2.7 yields 7.
    qint64 number;    // fallback 7
    // Rounds towards negative infinity, so -2.5 becomes -3, where truncation would give -2.
    qint64 floored;   // fallback 7
    // Matches the text column: 2.7 has the text "0" and gives 0, not 7; "3000000000" exceeds a
    // 32-bit int and falls back.
    int textInt;      // fallback 7
    // Nonzero numbers count as true, but of the texts here just "1" and "true" do; " 42 " does
    // not.
    bool flag;
};

TEST(SandboxParams, EachReaderReadsEachShapeItsWay) {
    const ParamCase cases[] = {
        {"whole number", QJsonValue(12), "12", "12", 12, 12, 12, true},
        {"zero", QJsonValue(0), "0", "0", 0, 0, 0, false},
        {"fraction", QJsonValue(2.7), "0", "0", 7, 2, 0, true},
        {"negative fraction", QJsonValue(-2.5), "0", "0", 7, -3, 0, true},
        {"numeric text with spaces", QJsonValue(" 42 "), " 42 ", "42", 42, 42, 42, false},
        {"text one", QJsonValue("1"), "1", "1", 1, 1, 1, true},
        {"text true", QJsonValue("true"), "true", "true", 7, 7, 7, true},
        {"other text", QJsonValue("abc"), "abc", "abc", 7, 7, 7, false},
        {"numeric text beyond int", QJsonValue("3000000000"), "3000000000", "3000000000", 3000000000LL,
         3000000000LL, 7, false},
        {"true", QJsonValue(true), "", "", 7, 7, 7, true},
        {"false", QJsonValue(false), "", "", 7, 7, 7, false},
        {"null", QJsonValue(QJsonValue::Null), "", "", 7, 7, 7, false},
        {"array", QJsonValue(QJsonArray{1}), "", "", 7, 7, 7, false},
        {"missing", std::nullopt, "", "", 7, 7, 7, false},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject o;
        // Skipping the insert leaves the lookup below undefined, which keeps the missing row
        // distinct from the stored null.
        if (c.value) o.insert(QStringLiteral("v"), *c.value);
        const QJsonValue v = o.value(QStringLiteral("v"));
        EXPECT_EQ(sandbox::param::text(v), c.text);
        EXPECT_EQ(sandbox::param::text(o, "v"), c.text);
        EXPECT_EQ(sandbox::param::trimmedText(o, "v"), c.trimmedText);
        EXPECT_EQ(sandbox::param::number(o, "v", 7), c.number);
        EXPECT_EQ(sandbox::param::floored(o, "v", 7), c.floored);
        EXPECT_EQ(sandbox::param::floored(v, 7), c.floored);
        EXPECT_EQ(sandbox::param::textInt(o, "v", 7), c.textInt);
        EXPECT_EQ(sandbox::param::flag(v), c.flag);
    }
}

TEST(SandboxParams, TextsReadsEachElementOfAnArray) {
    // Unreadable elements keep their place: 1.5 becomes "0" and true becomes an empty string.
    EXPECT_EQ(sandbox::param::texts(QJsonArray{3, "a", 1.5, true}), (QStringList{"3", "a", "0", ""}));
    // A lone string is not wrapped into a one-element list.
    EXPECT_TRUE(sandbox::param::texts(QJsonValue("3")).isEmpty());
}

} // namespace
