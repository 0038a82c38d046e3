/*
 * Checks small foundation helpers: a clock that can be fixed, C-style formatting, JSON parsing
 * that reports errors without throwing, the home folder layout and a table of screen factories.
 * Several keep process-wide state (the clock and its zone, the numeric locale, an environment
 * variable, the home), so a test that changes one sets it back when done with it. The last test
 * uses a second thread and a hook to hold the default home's layout open while another home is
 * set.
 */
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ScreenRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <clocale>
#include <gtest/gtest.h>

using platform::Clock;
using platform::cformat;

TEST(FoundationClock, FixedClockMovesOnlyWhenAdvanced) {
    const QDateTime t = QDateTime::fromString("2023-05-01T08:30:00Z", Qt::ISODate);
    Clock::setFixed(t);
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::now(), t);
    EXPECT_EQ(Clock::millisecondsSince1970(), t.toMSecsSinceEpoch());
    Clock::advance(1.5);
    EXPECT_EQ(Clock::millisecondsSince1970(), t.toMSecsSinceEpoch() + 1500);
    EXPECT_DOUBLE_EQ(Clock::secondsSince1970(), double(t.toSecsSinceEpoch()) + 1.5);
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_GT(Clock::now(), t);

    EXPECT_EQ(Clock::timeZone().id(), QByteArray("Asia/Shanghai"));
    EXPECT_EQ(Clock::timeZone().offsetFromUtc(t), 8 * 3600);
    Clock::setTimeZone(QTimeZone("Europe/Paris"));
    EXPECT_EQ(Clock::timeZone().id(), QByteArray("Europe/Paris"));
    // An invalid zone restores the default, Asia/Shanghai, which is 8 * 3600 = 28800 seconds ahead
    // of UTC.
    Clock::setTimeZone(QTimeZone());
    EXPECT_EQ(Clock::timeZone().id(), QByteArray("Asia/Shanghai"));
}

TEST(FoundationCFormat, RoundsAndFormatsLikeC) {
    // Rounding follows the exact binary value. 0.125, 2.5 and 45.5 are true ties and go to the
    // even digit, giving 0.12, 2 and 46; 36.55 is stored slightly low, so it gives 36.5.
    const struct { const char* fmt; double v; const char* want; } doubles[] = {
        {"%.2f", 0.125, "0.12"}, {"%.0f", 2.5, "2"}, {"%.0f", 0.5, "0"}, {"%.0f", 1.5, "2"},
        {"%.1f", 0.25, "0.2"},  {"%.1f", 0.35, "0.3"}, // 0.35 is a little below in binary
        {"%.0f", -2.5, "-2"},   {"%.1f", 36.55, "36.5"}, {"%5.1f", 3.14159, "  3.1"},
        {"%.0f%%", 45.5, "46%"}, {"PEF %.0f L/min", 412.0, "PEF 412 L/min"},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(cformat(c.fmt, c.v), QString::fromLatin1(c.want)) << c.fmt << " " << c.v;

    EXPECT_EQ(cformat("%ld", 123456789012LL), "123456789012");
    EXPECT_EQ(cformat("%ld", 7), "7");              // an int where a long is asked for
    EXPECT_EQ(cformat("%.1f", 5), "5.0");           // an integer where a double is asked for
    EXPECT_EQ(cformat("%d", 2.9), "2");             // and the other way round
    EXPECT_EQ(cformat("%02d:%02d", 7, 5), "07:05");
    EXPECT_EQ(cformat("%@ has %ld", QString::fromUtf8("张三"), 3L), QString::fromUtf8("张三 has 3"));
    EXPECT_EQ(cformat("%s and %d", "x"), "x and ");   // a missing argument prints nothing
    EXPECT_EQ(cformat("%n%d", 1, 2), "2");             // %n writes nothing anywhere
    EXPECT_EQ(cformat("100%"), "100%");

    // Where printf libraries differ from C, C's text.
    const struct { const char* fmt; platform::CArg arg; const char* want; } edges[] = {
        {"[%.0d]", 0, "[]"},           {"[%3.0d]", 0, "[   ]"},      {"[%+.0d]", 0, "[+]"},
        {"[%#.0o]", 0u, "[0]"},        {"[%-3.0x]", 0u, "[   ]"},    {"[%.0d]", 5, "[5]"},
        {"[%+u]", 7u, "[7]"},          {"[% x]", 255u, "[ff]"},      {"[%#x]", 255u, "[0xff]"},
        {"[%6s]", "张三", "[张三]"},    {"[%8@]", "张三", "[  张三]"}, {"[%-4.2s]", "abc", "[ab  ]"},
        {"[%3c]", 65, "[  A]"},        {"[%-2c]", "xy", "[x ]"},     {"[%5.1f]", -0.05, "[ -0.1]"},
        {"[%e]", 1234.5, "[1.234500e+03]"},                          {"[%g]", 1e-5, "[1e-05]"},
    };
    // Precision 0 with value 0 prints no digit, yet width and sign still apply: "%3.0d" gives
    // three blanks and "%+.0d" just "+". Text width counts UTF-8 bytes: 张三 is six, so "%6s" adds
    // nothing and "%8@" adds two blanks. "%-4.2s" first cuts abc to ab, then pads to four. The
    // double for -0.05 lies slightly further from zero, so one decimal gives -0.1.
    for (const auto& c : edges)
        EXPECT_EQ(platform::cformatArgs(c.fmt, {c.arg}), QString::fromUtf8(c.want)) << c.fmt;
}

TEST(FoundationCFormat, DecimalPointIgnoresTheProcessLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since a later setlocale() call may overwrite the string this pointer leads
    // to.
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma locale installed";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    // 2.25 is an exact tie, so it rounds to the even 2.2; the point must appear although the C
    // library's own printf would now print a comma.
    EXPECT_EQ(cformat("%.1f", 2.25), "2.2");
    EXPECT_EQ(cformat("%.2f元 %g", 1234.5, 0.5), QString::fromUtf8("1234.50元 0.5"));
    EXPECT_EQ(cformat("%@", 2.5), "2.5");   // a number where text is asked for
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FoundationJson, ParsesWithoutThrowingAndWritesCompact) {
    QString error;
    const QJsonObject o = platform::json::parseObject(R"({"a": 1, "b": [true, "x"]})", &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(o.value("a").toInt(), 1);
    EXPECT_EQ(platform::json::compact(o), QByteArray(R"({"a":1,"b":[true,"x"]})"));

    // Valid JSON that is not an object, such as [1,2] or null, counts as an error here just like
    // cut-off text.
    for (const QByteArray& bad : {QByteArray(""), QByteArray("{\"a\":"), QByteArray("[1,2]"),
                                 QByteArray("\xff\xfe"), QByteArray("null")}) {
        // Cleared for each input, so a message left from the one before cannot pass for a new one.
        error.clear();
        EXPECT_TRUE(platform::json::parseObject(bad, &error).isEmpty()) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty()) << bad.toStdString();
    }
    EXPECT_EQ(platform::json::parseArray("[1,2]").size(), 2);
    EXPECT_EQ(platform::json::parseValue("\"s\"").toString(), "s");
    // A second value after the first makes the whole text invalid; the leading 1 is not returned.
    EXPECT_TRUE(platform::json::parseValue("1 2", &error).isUndefined());
    EXPECT_EQ(platform::json::compact(QJsonValue(3)), "3");
}

TEST(FoundationPaths, LayoutAndResources) {
    const QString home = platform::paths::home();
    EXPECT_EQ(platform::paths::caches(), home + "/Library/Caches");
    EXPECT_EQ(platform::paths::preferences(), home + "/Library/Preferences");
    EXPECT_TRUE(QDir(platform::paths::documents()).exists());
    EXPECT_TRUE(QDir(platform::paths::tmp()).exists());
    EXPECT_TRUE(platform::paths::defaultHome().endsWith("/kestova"));

    // A test program never runs on the machine's own default home.
    EXPECT_TRUE(platform::paths::defaultHome().startsWith(QDir::tempPath())) << qPrintable(platform::paths::defaultHome());

    const QByteArray saved = qgetenv("KESTOVA_RESOURCES");
    qputenv("KESTOVA_RESOURCES", "/opt/kestova/res");
    EXPECT_EQ(platform::paths::resource("cities/list.json"), "/opt/kestova/res/cities/list.json");
    if (saved.isEmpty())
        qunsetenv("KESTOVA_RESOURCES");
    else
        qputenv("KESTOVA_RESOURCES", saved);
    EXPECT_FALSE(platform::paths::resourceDir().isEmpty());
}

TEST(FoundationScreenRegistry, UnknownScreensGiveNothing) {
    auto& registry = platform::ScreenRegistry::shared();
    EXPECT_FALSE(registry.contains("NotBuiltYetViewController"));
    EXPECT_EQ(registry.create("NotBuiltYetViewController"), nullptr);
    int made = 0;
    registry.registerScreen("FoundationProbeViewController", [&]() -> platform::ViewController* {
        ++made;
        return nullptr;
    });
    EXPECT_TRUE(registry.contains("FoundationProbeViewController"));
    EXPECT_TRUE(registry.classNames().contains("FoundationProbeViewController"));
    registry.create("FoundationProbeViewController");
    // contains() and classNames() must not run the factory; the one call comes from create(). The
    // counter is needed because a null result alone looks the same as an unknown name.
    EXPECT_EQ(made, 1);
}

// A thread that asks for the home before the program has set it falls back to the default home;
// when the program sets its own home while that thread is still laying the default one out, the
// program's home stays: a late default never replaces a home that was set.
TEST(FoundationPaths, ALateDefaultNeverReplacesTheHomeThatWasSet) {
    const QString testHome = platform::paths::home();
    const QString chosen = testHome + QStringLiteral("/chosen");
    platform::paths::testing::forgetHome();
    std::atomic<bool> layingOut{false};
    // The hook runs on the early thread, raises the flag and then sleeps, which gives the main
    // thread 150 ms to set the chosen home in the middle of the default layout.
    platform::paths::testing::setBeforeDefaultLayout([&](const QString&) {
        layingOut = true;
        QThread::msleep(150);   // the thread is preempted between its check and its store
    });
    QString seenByThread;
    std::unique_ptr<QThread> early(QThread::create([&] { seenByThread = platform::paths::home(); }));
    early->start();
    QElapsedTimer waited;
    waited.start();
    while (!layingOut && waited.elapsed() < 5000)
        QThread::msleep(1);
    ASSERT_TRUE(layingOut);
    platform::paths::setHome(chosen);
    // Joined before seenByThread is read, as the plain QString has no lock. The hook is removed
    // after that, when the early thread can no longer be inside it.
    early->wait();
    platform::paths::testing::setBeforeDefaultLayout({});

    EXPECT_EQ(platform::paths::home(), chosen);
    EXPECT_EQ(platform::paths::caches(), chosen + QStringLiteral("/Library/Caches"));
    // Either home is a valid answer for the early thread, which asked before the choice was made;
    // what is fixed is the home that later calls get.
    EXPECT_TRUE(seenByThread == chosen || seenByThread == QDir::cleanPath(platform::paths::defaultHome()));
    platform::paths::setHome(testHome);
}
