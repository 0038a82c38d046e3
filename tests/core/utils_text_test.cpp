// Validators, string tests, JSON text, numbers and wording, queue and timer helpers.
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQStringHelpers.h"
#include "core/util/KQValidation.h"
#include "support/TestHelpers.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Validator = bool (*)(const QString&);

// Checks stateless text helpers by comparing fixed inputs with exact results, then the helpers
// that post work to queues, pause timers and measure text. Validators share one signature, so a
// table of function pointers, inputs and expected answers covers them in a single loop, with the
// name telling which row failed. The queue and timer tests depend on a running event loop: they
// wait through testsupport, and nothing posted to the main queue can run before that.
struct ValidationCase { const char* name; Validator check; QString input; bool valid; };

TEST(UtilsValidationTest, WholeStringPatterns) {
    // Rows sit on both sides of each limit. Passwords pass at 6 characters and fail at 5 and 17;
    // bank cards pass at 14 and 19 digits and fail at 13 and 20. Identity cards take 15 or 18
    // places, with a capital X allowed at the end but not a small one. The match covers the whole
    // string, so one leading space fails a mobile number. isPureInt judges form only: it accepts
    // 21 digits, which would not fit an integer type.
    const std::vector<ValidationCase> cases = {
        {"mobile", KQUtils::isValidateMobile, QStringLiteral("13800000000"), true},
        {"mobile with 0", KQUtils::isValidateMobile, QStringLiteral("013800000000"), true},
        {"mobile with 86", KQUtils::isValidateMobile, QStringLiteral("8613800000000"), true},
        {"mobile with 17951", KQUtils::isValidateMobile, QStringLiteral("1795113800000000"), true},
        {"mobile with +86", KQUtils::isValidateMobile, QStringLiteral("+8613800000000"), false},
        {"mobile not starting with 1", KQUtils::isValidateMobile, QStringLiteral("23800000000"), false},
        {"mobile of ten digits", KQUtils::isValidateMobile, QStringLiteral("1380000000"), false},
        {"mobile with a leading space", KQUtils::isValidateMobile, QStringLiteral(" 13800000000"), false},
        {"null mobile", KQUtils::isValidateMobile, QString(), false},
        {"password of six", KQUtils::isValidatePassword, QStringLiteral("abc123"), true},
        {"password of five", KQUtils::isValidatePassword, QStringLiteral("abc12"), false},
        {"password of seventeen", KQUtils::isValidatePassword, QStringLiteral("abcdefghij1234567"), false},
        {"password with a space", KQUtils::isValidatePassword, QStringLiteral("abc 123"), false},
        {"pay password", KQUtils::isValidatePayPassword, QStringLiteral("123456"), true},
        {"pay password of five", KQUtils::isValidatePayPassword, QStringLiteral("12345"), false},
        {"pay password with a letter", KQUtils::isValidatePayPassword, QStringLiteral("12345a"), false},
        {"code of seven", KQUtils::isValidateVerificationCode, QStringLiteral("1234567"), false},
        {"code", KQUtils::isValidateVerificationCode, QStringLiteral("654321"), true},
        {"id of fifteen", KQUtils::isValidateIdentityCard, QStringLiteral("123456789012345"), true},
        {"id of eighteen", KQUtils::isValidateIdentityCard, QStringLiteral("123456789012345678"), true},
        {"id ending in X", KQUtils::isValidateIdentityCard, QStringLiteral("12345678901234567X"), true},
        {"id ending in x", KQUtils::isValidateIdentityCard, QStringLiteral("12345678901234567x"), false},
        {"id of sixteen", KQUtils::isValidateIdentityCard, QStringLiteral("1234567890123456"), false},
        {"url", KQUtils::isValidateURL, QStringLiteral("https://www.kestova.com:8080/a/b?c=d"), true},
        {"www url", KQUtils::isValidateURL, QStringLiteral("www.kestova.com"), true},
        {"not a url", KQUtils::isValidateURL, QStringLiteral("kestova"), false},
        {"card of thirteen", KQUtils::isValidateBankCardNo, QStringLiteral("1234567890123"), false},
        {"card of fourteen", KQUtils::isValidateBankCardNo, QStringLiteral("12345678901234"), true},
        {"card of nineteen", KQUtils::isValidateBankCardNo, QStringLiteral("1234567890123456789"), true},
        {"card of twenty", KQUtils::isValidateBankCardNo, QStringLiteral("12345678901234567890"), false},
        {"card in groups", KQUtils::isValidateBankCardNo, QStringLiteral("1234 5678 9012 3456"), false},
        {"pure int negative", KQUtils::isPureInt, QStringLiteral("-42"), true},
        {"pure int trailing space", KQUtils::isPureInt, QStringLiteral("42 "), true},
        {"pure int beyond 32 bits", KQUtils::isPureInt, QStringLiteral("123456789012345678901"), true},
        {"not int: fraction", KQUtils::isPureInt, QStringLiteral("4.2"), false},
        {"not int: letter", KQUtils::isPureInt, QStringLiteral("42a"), false},
        {"not int: empty", KQUtils::isPureInt, QStringLiteral(""), false},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the results of the rows after it.
    for (const auto& c : cases) EXPECT_EQ(c.check(c.input), c.valid) << c.name;
}

TEST(UtilsValidationTest, ChineseCharacters) {
    EXPECT_FALSE(KQUtils::containChineseCharacter(QStringLiteral("QueryUserMe")));
    EXPECT_TRUE(KQUtils::containChineseCharacter(QStringLiteral("查询账户余额")));
    EXPECT_TRUE(KQUtils::containChineseCharacter(QStringLiteral("abc") + QChar(0x4E2D)));
    // The next three lines fix the range: U+3400 lies below it, U+9FFF still counts and U+A000 is
    // just past it. Ideographs outside the main block are therefore not recognised.
    EXPECT_FALSE(KQUtils::containChineseCharacter(QString(QChar(0x3400))));
    EXPECT_TRUE(KQUtils::containChineseCharacter(QString(QChar(0x9FFF))));
    EXPECT_FALSE(KQUtils::containChineseCharacter(QString(QChar(0xA000))));
    EXPECT_FALSE(KQUtils::containChineseCharacter(QString()));
    // isChineseCharacter goes by the first character only, whereas containChineseCharacter finds
    // one at a later position too, as with the letters abc in front.
    EXPECT_FALSE(KQUtils::isChineseCharacter(QStringLiteral("a中")));
    EXPECT_TRUE(KQUtils::isChineseCharacter(QStringLiteral("中a")));
}

TEST(UtilsTextTest, StringTestsAndTransforms) {
    EXPECT_EQ(KQUtils::anonymousMobile(QStringLiteral("13812345678")), QLatin1String("138****5678"));
    // The mask replaces the four characters after the first three, whatever the length. With 86 in
    // front it therefore hides 3812 and leaves 345678 visible. Five characters are too few for the
    // mask and give an empty string.
    EXPECT_EQ(KQUtils::anonymousMobile(QStringLiteral("8613812345678")), QLatin1String("861****345678"));
    EXPECT_EQ(KQUtils::anonymousMobile(QStringLiteral("12345")), QLatin1String(""));
    // The text looked for comes first and the text searched second; swapping them gives false
    // here.
    EXPECT_TRUE(KQUtils::containsString(QStringLiteral("b"), QStringLiteral("abc")));
    EXPECT_FALSE(KQUtils::containsString(QStringLiteral("abc"), QStringLiteral("b")));
    // The arguments are source, template and pattern. $0 stands for the whole match, and 22 is
    // replaced once because the pattern takes a run of digits.
    EXPECT_EQ(KQUtils::replaceString(QStringLiteral("a1b22"), QStringLiteral("<$0>"), QStringLiteral("[0-9]+")), QLatin1String("a<1>b<22>"));
    // A pattern that does not compile leaves the source unchanged, and a null source stays null
    // instead of becoming an empty string.
    EXPECT_EQ(KQUtils::replaceString(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("(")), QLatin1String("x"));
    EXPECT_TRUE(KQUtils::replaceString(QString(), QStringLiteral("y"), QStringLiteral("x")).isNull());
    EXPECT_TRUE(KQUtils::isUnemptyString(QStringLiteral(" a ")));
    EXPECT_FALSE(KQUtils::isUnemptyString(QStringLiteral(" \n ")));
    // trim works on the two ends only and keeps the inner space; stringByRemovingAllWhitespaces
    // also removes spaces and newlines between letters.
    EXPECT_EQ(NSString::trim(QStringLiteral(" \t a b \n")), QLatin1String("a b"));
    EXPECT_TRUE(NSString::isReallyEmpty(QStringLiteral("  \n")));
    EXPECT_FALSE(NSString::isNotEmpty(QStringLiteral("  \n")));
    EXPECT_EQ(NSString::stringByRemovingAllWhitespaces(QStringLiteral("a b\nc ")), QLatin1String("abc"));
    // The backtick, the acute accent and the curly quotes U+2018 and U+201D are dropped, and the
    // plain letters stay.
    EXPECT_EQ(NSString::stringByRemovingUnsupportedCharacters(QStringLiteral("`a´") + QChar(0x2018) + QChar(0x201D) + QStringLiteral("b")),
              QLatin1String("ab"));
    const KQAttributedString colored = KQUtils::setTextColor(Qt::red, QStringLiteral("ab"), QStringLiteral("xabyab"));
    ASSERT_EQ(colored.colors.size(), 1);
    // "ab" occurs at 1 and at 4, but only the first place is coloured. A part that does not occur
    // gives no colour range at all.
    EXPECT_EQ(colored.colors.front().start, 1);
    EXPECT_TRUE(KQUtils::setTextColor(Qt::red, QStringLiteral("zz"), QStringLiteral("xab")).colors.isEmpty());
}

TEST(UtilsTextTest, JsonTextOfDictionaries) {
    EXPECT_EQ(KQUtils::covertDictionaryToString(QJsonObject{}), QLatin1String("{}"));
    EXPECT_EQ(KQUtils::covertDictionaryToString(QJsonObject{{QStringLiteral("a"), QStringLiteral("x/y")}}), QLatin1String(R"({"a":"x/y"})"));
    // Escapes are undone in the finished text: the backslash goes and the character after it
    // stays. An escaped quote becomes a bare quote, a doubled backslash becomes one, and an
    // escaped newline leaves just the letter n.
    EXPECT_EQ(KQUtils::covertDictionaryToString(QJsonObject{{QStringLiteral("a"), QStringLiteral("say \"hi\"")}}),
              QLatin1String(R"({"a":"say "hi""})"));
    EXPECT_EQ(KQUtils::covertDictionaryToString(QJsonObject{{QStringLiteral("a"), QStringLiteral("a\\b")}}), QLatin1String(R"({"a":"a\b"})"));
    EXPECT_EQ(KQUtils::covertDictionaryToString(QJsonObject{{QStringLiteral("a"), QStringLiteral("1\n2")}}), QLatin1String(R"({"a":"1n2"})"));
    EXPECT_EQ(KQUtils::covertDictionaryToString(QJsonObject{{QStringLiteral("名"), QStringLiteral("值")}}), QStringLiteral(R"({"名":"值"})"));
    EXPECT_TRUE(KQUtils::covertDictionaryToString(QJsonValue()).isNull());
    EXPECT_EQ(KQUtils::covertArrayToString(QJsonArray{QStringLiteral("/")}), QLatin1String(R"(["/"])"));
    EXPECT_EQ(KQUtils::covertStringToDictionary(QStringLiteral(R"({"a":1})")), QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}));
    // Despite the name, a single number or string is accepted at the top level, not just an
    // object.
    EXPECT_EQ(KQUtils::covertStringToDictionary(QStringLiteral("12")), QJsonValue(12));
    EXPECT_EQ(KQUtils::covertStringToDictionary(QStringLiteral(R"("s")")), QJsonValue(QStringLiteral("s")));
    // Two values with a comma would be fine inside an array but are not one JSON value. Failure is
    // reported as Undefined, which Qt keeps apart from a JSON null.
    EXPECT_TRUE(KQUtils::covertStringToDictionary(QStringLiteral("1,2")).isUndefined());
    EXPECT_TRUE(KQUtils::covertStringToDictionary(QStringLiteral("{")).isUndefined());
    EXPECT_TRUE(KQUtils::covertStringToDictionary(QString()).isUndefined());
}

TEST(UtilsTextTest, NumbersAndWording) {
    // Digits past the limit are cut by going down, not towards zero: 2.99 gives 2.9, but -1.25
    // gives -1.3. Trailing zeros are dropped, so 3.0 with two places prints as 3.
    EXPECT_EQ(KQUtils::notRounding(2.99, 1), QLatin1String("2.9"));
    EXPECT_EQ(KQUtils::notRounding(3.0, 2), QLatin1String("3"));
    EXPECT_EQ(KQUtils::notRounding(12.5, 2), QLatin1String("12.5"));
    EXPECT_EQ(KQUtils::notRounding(-1.25, 1), QLatin1String("-1.3"));
    EXPECT_EQ(KQUtils::notRounding(0.05, 1), QLatin1String("0"));
    // With M, the counts 12, 6 and 3 have words of their own and 1 is written as a number of
    // months. With F the count is in days: 7 is a week, 14 becomes 14 / 7 = 2 weeks, and 10 is no
    // whole number of weeks, so it stays in days.
    EXPECT_EQ(KQUtils::getServicePeriodUnitWith(QStringLiteral("M"), 12), QStringLiteral("年"));
    EXPECT_EQ(KQUtils::getServicePeriodUnitWith(QStringLiteral("M"), 6), QStringLiteral("半年"));
    EXPECT_EQ(KQUtils::getServicePeriodUnitWith(QStringLiteral("M"), 3), QStringLiteral("季"));
    EXPECT_EQ(KQUtils::getServicePeriodUnitWith(QStringLiteral("M"), 1), QStringLiteral("1月"));
    EXPECT_EQ(KQUtils::getServicePeriodUnitWith(QStringLiteral("F"), 7), QStringLiteral("周"));
    EXPECT_EQ(KQUtils::getServicePeriodUnitWith(QStringLiteral("F"), 14), QStringLiteral("2周"));
    EXPECT_EQ(KQUtils::getServicePeriodUnitWith(QStringLiteral("F"), 10), QStringLiteral("10天"));
    // An unknown unit comes back as it was given and the count is ignored.
    EXPECT_EQ(KQUtils::getServicePeriodUnitWith(QStringLiteral("Y"), 1), QLatin1String("Y"));
}

TEST(UtilsTextTest, DeviceNames) {
    // Several identifiers share one name, so the name cannot be turned back into an identifier.
    // One that is not in the table is returned unchanged.
    EXPECT_EQ(KQUtils::deviceVersionForIdentifier(QStringLiteral("iPhone7,2")), QLatin1String("iPhone 6"));
    EXPECT_EQ(KQUtils::deviceVersionForIdentifier(QStringLiteral("iPhone8,2")), QLatin1String("iPhone 6"));
    EXPECT_EQ(KQUtils::deviceVersionForIdentifier(QStringLiteral("iPad4,7")), QLatin1String("iPad Mini"));
    EXPECT_EQ(KQUtils::deviceVersionForIdentifier(QStringLiteral("x86_64")), QLatin1String("Simulator"));
    EXPECT_EQ(KQUtils::deviceVersionForIdentifier(QStringLiteral("iPhone14,5")), QLatin1String("iPhone14,5"));
    // The answer depends on the machine running the test, so only its presence is checked.
    EXPECT_FALSE(KQUtils::getDeviceVersionInfo().isEmpty());
}

TEST(UtilsQueueTest, MainQueueBlocksRunOnALaterTurn) {
    bool ran = false;
    KQUtils::executeMainQueue([&ran] { ran = true; });
    // The block is posted and not called in place, even though the caller is already on the main
    // thread. A delay of 0 behaves the same way, so callers must not count on the result straight
    // after the call.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran; }));

    bool zero = false;
    KQUtils::executeMainQueue([&zero] { zero = true; }, 0);
    EXPECT_FALSE(zero);
    EXPECT_TRUE(testsupport::waitUntil([&] { return zero; }));

    QElapsedTimer t;
    t.start();
    // -1 means not run yet, because 0 is a value that elapsed() can return. The delay is given in
    // seconds, so 0.6 must mean at least 600 ms.
    qint64 at = -1;
    KQUtils::executeMainQueue([&] { at = t.elapsed(); }, 0.6);
    ASSERT_TRUE(testsupport::waitUntil([&] { return at >= 0; }, 5000));
    EXPECT_GE(at, 600);

    // This flag is written on another thread and so has to be atomic; the plain bools above are
    // written and read on the main thread.
    std::atomic<bool> background{false};
    KQUtils::executeGlobalQueue([&background] { background = QThread::currentThread() != qApp->thread(); });
    EXPECT_TRUE(testsupport::waitUntil([&] { return background.load(); }));
}

TEST(UtilsQueueTest, PausedTimerResumesAtOnceThenKeepsItsInterval) {
    QTimer timer;
    timer.setInterval(200);
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    // Pausing an idle timer must not start it or leave it marked for later firing.
    NSTimer::pauseTimer(&timer);   // not scheduled: nothing happens
    EXPECT_FALSE(timer.isActive());
    timer.start();
    NSTimer::pauseTimer(&timer);
    EXPECT_FALSE(timer.isActive());
    // The loop runs for 300 ms, longer than the 200 ms interval, so a timer that was still running
    // would have fired.
    testsupport::runEventLoop(300);
    EXPECT_EQ(fired, 0);
    NSTimer::resumeTimer(&timer);
    // The limit of 150 ms is shorter than the interval, so this passes only if the resumed timer
    // fires early instead of waiting a full 200 ms.
    EXPECT_TRUE(testsupport::waitUntil([&] { return fired == 1; }, 150));
    // The early shot must not leave a shortened interval behind. The second shot then shows that
    // the timer goes on repeating.
    EXPECT_EQ(timer.interval(), 200);
    EXPECT_TRUE(testsupport::waitUntil([&] { return fired == 2; }, 1000));
}

} // namespace

namespace {

TEST(UtilsTextTest, MeasuringWrapsAtTheWidth) {
    QFont font;
    font.setPointSizeF(14);
    // The sentence has no spaces, so it can fit a width of 80 only if lines may break between
    // characters.
    const QString text = QStringLiteral("哮喘患者每天记录峰流速，可以更早发现病情变化并及时调整用药。");
    const QSizeF wide = KQUtils::sizeForText(text, 1000, font);
    const QSizeF narrow = KQUtils::sizeForText(text, 80, font);
    EXPECT_GT(wide.width(), 0);
    EXPECT_LE(narrow.width(), 80);
    // The same text in a narrower box needs more lines, so the heights are compared with each
    // other. Exact sizes would depend on the fonts installed.
    EXPECT_GT(narrow.height(), wide.height());
    // Both helpers must agree on the height, so a layout may measure with one and draw by the
    // other.
    EXPECT_EQ(KQUtils::heightForText(text, 80, font), narrow.height());
    // A null text takes no room at all, not even the height of one empty line.
    EXPECT_EQ(KQUtils::sizeForText(QString(), 100, font), QSizeF(0, 0));
}

} // namespace
