// JSON mapping of declarative models.
#include "core/model/Model.h"

#include <gtest/gtest.h>
#include <QJsonDocument>

namespace {

// Exercises the mapping between JSON and plain structs that describe their members in a static
// table. toJson and fromJson walk that table, so the structs here exist to offer one member for
// each case under test: nested models, lists, enums, dates and numbers of several widths. The
// tests go from a clean round trip to loosely typed scalars, wrong shapes and numbers too large
// for their member. Where input cannot be used, the member's default is what remains in many
// cases, which is why some defaults are unusual.
struct MapHospital {
    QString hospitalId;
    qint64 level = 0;
    QString name;
    static const model::ModelTable<MapHospital>& table();
};
const model::ModelTable<MapHospital>& MapHospital::table() {
    // With two names the first is the JSON key and the second the member's own name; with one name
    // it serves as both. The table is built on first use and then shared.
    static const model::ModelTable<MapHospital> t{"MapHospitalTable", "", {
        model::field("id", "hospitalId", &MapHospital::hospitalId),
        model::field("level", &MapHospital::level),
        model::field("name", &MapHospital::name),
    }};
    return t;
}

enum class Kind { A = 0, B = 1, C = 2 };

struct MapAll {
    QString s;
    // Starts at -1 so that a member left untouched can be told from one that was set to 0.
    int i = -1;
    qint64 big = 0;
    quint64 ubig = 0;
    double d = 0;
    bool b = false;
    QStringList list;
    QJsonObject obj;
    QJsonArray arr;
    QJsonValue any;
    MapHospital nested;
    QList<MapHospital> nestedList;
    QList<qint64> numbers;
    Kind kind = Kind::A;
    QDateTime when;
    QString currentUserId;
    QString transientText;
    static const model::ModelTable<MapAll>& table();
};
// A local member is neither written to JSON nor read from it, whereas a transient one passes
// through JSON in both directions, as the round trip shows.
const model::ModelTable<MapAll>& MapAll::table() {
    static const model::ModelTable<MapAll> t{"MapAllTable", "s", {
        model::field("s", &MapAll::s),
        model::field("i", &MapAll::i),
        model::field("big", &MapAll::big),
        model::field("ubig", &MapAll::ubig),
        model::field("d", &MapAll::d),
        model::field("b", &MapAll::b),
        model::field("list", &MapAll::list),
        model::field("obj", &MapAll::obj),
        model::field("arr", &MapAll::arr),
        model::field("any", &MapAll::any),
        model::field("nested", &MapAll::nested),
        model::field("nestedList", &MapAll::nestedList),
        model::field("numbers", &MapAll::numbers),
        model::field("kind", &MapAll::kind),
        model::field("when", &MapAll::when),
        model::local("currentUserId", &MapAll::currentUserId),
        model::transient("transientText", &MapAll::transientText),
    }};
    return t;
}

// Malformed text gives an empty object, so a typo in a test's JSON looks like missing fields.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(ModelMapping, EveryFieldKindRoundTrips) {
    MapAll m;
    m.s = QStringLiteral("文本 \"quoted\"");
    m.i = 42;
    m.big = 9007199254740993LL;   // above 2^53: must stay exact
    m.ubig = 18446744073709551615ULL;
    m.d = 1.5;
    m.b = true;
    m.list = {"a", "b"};
    m.obj = parse(R"({"k":1})");
    m.arr = QJsonArray{1, "x"};
    m.any = QStringLiteral("v");
    m.nested = {"h1", 3, "N"};
    m.nestedList = {{"h2", 1, "A"}, {"h3", 2, "B"}};
    m.numbers = {1, 2, 3};
    m.kind = Kind::C;
    // The odd 123 milliseconds show whether the date keeps more than whole seconds.
    m.when = QDateTime::fromMSecsSinceEpoch(1500000000123LL, Qt::UTC);
    m.currentUserId = "u1";
    m.transientText = "t";

    const QJsonObject o = model::toJson(m);
    EXPECT_FALSE(o.contains("currentUserId"));   // local fields never go to JSON
    EXPECT_EQ(o.value("nestedList").toArray().size(), 2);
    EXPECT_EQ(o.value("nested").toObject().value("id").toString(), "h1");

    // Goes through JSON text and not just the object in memory, so writing and parsing of numbers
    // is covered too.
    const MapAll back = model::fromJson<MapAll>(QJsonDocument::fromJson(QJsonDocument(o).toJson()).object());
    EXPECT_EQ(back.s, m.s);
    EXPECT_EQ(back.i, 42);
    // The value is 2^53 + 1; a detour through a double would turn ...993 into ...992.
    EXPECT_EQ(back.big, m.big);
    EXPECT_EQ(back.d, 1.5);
    EXPECT_TRUE(back.b);
    EXPECT_EQ(back.list, m.list);
    EXPECT_EQ(back.obj, m.obj);
    EXPECT_EQ(back.arr, m.arr);
    EXPECT_EQ(back.any, m.any);
    EXPECT_EQ(back.nested.hospitalId, "h1");
    EXPECT_EQ(back.nested.level, 3);
    ASSERT_EQ(back.nestedList.size(), 2);
    EXPECT_EQ(back.nestedList[1].name, "B");
    EXPECT_EQ(back.numbers, m.numbers);
    EXPECT_EQ(back.kind, Kind::C);
    EXPECT_EQ(back.when, m.when);
    EXPECT_TRUE(back.currentUserId.isEmpty());
    EXPECT_EQ(back.transientText, "t");
}

TEST(ModelMapping, LenientScalars) {
    struct Case { const char* json; QString s; int i; double d; bool b; };
    // Text is read as far as it forms a number: "7.9" gives the int 7 and " 4e2xyz" the double
    // 400. Null, objects, arrays and text such as "abc" leave the int at its default of -1. For
    // text, true becomes "1"; for a bool, "YES", "true" and any nonzero number shown count as
    // true.
    const Case cases[] = {
        {R"({"s":12,"i":"34","d":"2.5","b":1})", "12", 34, 2.5, true},
        {R"({"s":1.5,"i":"7.9","d":3,"b":"true"})", "1.5", 7, 3.0, true},
        {R"({"s":true,"i":12.9,"d":"x","b":"0"})", "1", 12, 0.0, false},
        {R"({"s":null,"i":null,"d":null,"b":null})", "", -1, 0.0, false},
        {R"({"s":{},"i":[],"d":{},"b":[]})", "", -1, 0.0, false},
        {R"({"s":"a","i":"abc","d":" 4e2xyz","b":"YES"})", "a", -1, 400.0, true},
        {R"({"s":-0.25,"i":false,"d":true,"b":"1"})", "-0.25", 0, 1.0, true},
        {R"({"s":100000000000,"i":"  -5 ","d":"-.5","b":2})", "100000000000", -5, -0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const MapAll m = model::fromJson<MapAll>(parse(c.json));
        EXPECT_EQ(m.s, c.s);
        EXPECT_EQ(m.i, c.i);
        EXPECT_DOUBLE_EQ(m.d, c.d);
        EXPECT_EQ(m.b, c.b);
    }
}

TEST(ModelMapping, WrongShapesGiveDefaultsNeverCrash) {
    const MapAll m = model::fromJson<MapAll>(parse(
        R"({"list":"x","obj":[1],"arr":{"a":1},"nested":"n","nestedList":[1,"a",{"id":5,"level":"2"},null,[]],
            "numbers":[1,"2",{},"x",3.7],"when":"2016-03-05 12:30:45","currentUserId":"evil"})"));
    EXPECT_TRUE(m.list.isEmpty());
    EXPECT_TRUE(m.obj.isEmpty());
    EXPECT_TRUE(m.arr.isEmpty());
    EXPECT_TRUE(m.nested.hospitalId.isEmpty());
    // Of the five elements only the object counts; its id 5 turns into the text "5" and its level
    // "2" into a number.
    ASSERT_EQ(m.nestedList.size(), 1);   // non-objects skipped
    EXPECT_EQ(m.nestedList[0].hospitalId, "5");
    EXPECT_EQ(m.nestedList[0].level, 2);
    // Elements follow the scalar rules: "2" is read as 2 and 3.7 loses its fraction, while {} and
    // "x" add nothing, not even a 0.
    EXPECT_EQ(m.numbers, (QList<qint64>{1, 2, 3}));   // objects and unreadable text skipped
    EXPECT_TRUE(m.when.isValid());
    EXPECT_TRUE(m.currentUserId.isEmpty());   // local field is never read from a reply

    // Starts as true, so the false below must have been written by the call.
    bool ok = true;
    const MapHospital h = model::fromJson<MapHospital>(QJsonValue(QStringLiteral("not an object")), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(h.name.isEmpty());
    // Anything but an array gives an empty list, and inside an array the number and the null are
    // passed over.
    EXPECT_TRUE(model::fromJsonArray<MapHospital>(QJsonValue(5)).isEmpty());
    const auto list = model::fromJsonArray<MapHospital>(QJsonArray{QJsonObject{{"name", "x"}}, 3, QJsonValue()});
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, "x");
}

TEST(ModelMapping, NumberDescriptions) {
    EXPECT_EQ(model::describeNumber(12), "12");
    EXPECT_EQ(model::describeNumber(1.5), "1.5");
    EXPECT_EQ(model::describeNumber(0.1), "0.1");
    EXPECT_EQ(model::describeNumber(-3), "-3");
    // Whole numbers are written out in full; a general float format would give 1e+15 here.
    EXPECT_EQ(model::describeNumber(1e15), "1000000000000000");
}

} // namespace

namespace {

// The default of 7 differs from each expected result, so a member that was skipped cannot pass as
// clamped or zeroed.
struct MapNumbers {
    int i = 7;
    qint64 big = 7;
    quint64 ubig = 7;
    qint16 small = 7;
    quint32 u32 = 7;
    float f = 7;
    double d = 7;
    static const model::ModelTable<MapNumbers>& table();
};
// The members share the JSON key "v" and differ only in their own name, so a single value is
// converted to each numeric type at once.
const model::ModelTable<MapNumbers>& MapNumbers::table() {
    static const model::ModelTable<MapNumbers> t{"MapNumbersTable", "", {
        model::field("v", "i", &MapNumbers::i),
        model::field("v", "big", &MapNumbers::big),
        model::field("v", "ubig", &MapNumbers::ubig),
        model::field("v", "small", &MapNumbers::small),
        model::field("v", "u32", &MapNumbers::u32),
        model::field("v", "f", &MapNumbers::f),
        model::field("v", "d", &MapNumbers::d),
    }};
    return t;
}

// In C++ converting a floating-point value to an integer type that cannot hold it is undefined, so
// the mapping has to limit the value before the cast.
TEST(ModelMapping, OutOfRangeNumbersClampToTheMemberType) {
    using L64 = std::numeric_limits<qint64>;
    constexpr int iMax = std::numeric_limits<int>::max(), iMin = std::numeric_limits<int>::min();
    constexpr quint64 uMax = std::numeric_limits<quint64>::max();
    constexpr qint16 sMax = std::numeric_limits<qint16>::max(), sMin = std::numeric_limits<qint16>::min();
    constexpr quint32 u32Max = std::numeric_limits<quint32>::max();
    constexpr float fMax = std::numeric_limits<float>::max();
    struct Case { QJsonValue v; int i; qint64 big; quint64 ubig; qint16 small; quint32 u32; float f; double d; };
    // Each value lies beyond some types and within others. 9.3e18 exceeds the qint64 maximum of
    // about 9.22e18 but fits quint64; 3e9 exceeds int but fits quint32. Negative input stops at 0
    // for unsigned members instead of wrapping round, and -40000 stops at -32768 for qint16. NaN
    // becomes 0, not the default 7.
    const Case cases[] = {
        {1.7e308, iMax, L64::max(), uMax, sMax, u32Max, fMax, 1.7e308},
        {-1.7e308, iMin, L64::min(), 0, sMin, 0, -fMax, -1.7e308},
        {QStringLiteral("1.7e308"), iMax, L64::max(), uMax, sMax, u32Max, fMax, 1.7e308},
        {9.3e18, iMax, L64::max(), 9300000000000000000ULL, sMax, u32Max, 9.3e18f, 9.3e18},
        {3e9, iMax, 3000000000LL, 3000000000ULL, sMax, 3000000000U, 3e9f, 3e9},
        {-1, -1, -1, 0, -1, 0, -1, -1},
        {QStringLiteral("-40000"), -40000, -40000, 0, sMin, 0, -40000, -40000},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.v}).toJson(QJsonDocument::Compact).toStdString());
        // The object is built directly, without passing through text, because JSON text cannot
        // express NaN.
        const MapNumbers m = model::fromJson<MapNumbers>(QJsonObject{{QStringLiteral("v"), c.v}});
        EXPECT_EQ(m.i, c.i);
        EXPECT_EQ(m.big, c.big);
        EXPECT_EQ(m.ubig, c.ubig);
        EXPECT_EQ(m.small, c.small);
        EXPECT_EQ(m.u32, c.u32);
        EXPECT_FLOAT_EQ(m.f, c.f);
        EXPECT_DOUBLE_EQ(m.d, c.d);
    }
    // The helper for text keeps to the same limits, and it takes the exponent into account:
    // stopping at the point would give 1.
    EXPECT_EQ(model::leadingInteger(u"1.7e308"), L64::max());
    EXPECT_EQ(model::leadingInteger(u"-1.7e308"), L64::min());
    EXPECT_EQ(model::clampToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace
