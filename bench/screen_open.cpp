// Opening every screen of the screen registry the way a user does: created by class name, pushed
// without animation on a navigation stack in the 375 x 667 window, laid out (every event posted
// until then delivered) and painted once. Each screen is a benchmark of its own, named after its
// class. Goal: every screen within a frame (16.7 ms), the median at most 5 ms.
//
// No reply is awaited: the demo user is signed in on an in-process sandbox on loopback, and every
// screen is opened once before timing and left until its replies and pictures have arrived, so the
// response, image and record caches hold the seed data as they would for a returning user. The
// replies of the timed opens are taken down with the screen, outside the timing.
//
// Screens that are web pages count the creation of their page widget, not the loading of the page:
// a page loads in its own process after the first frame.
//
//   bench_screen_open [--benchmark_filter=RE] [--benchmark_repetitions=N] [--list]
//   --list prints the class names and exits. With KESTOVA_BENCH_TRACE set, the warm-up names each
//   screen and every benchmark ends with the number of widgets alive (KESTOVA_BENCH_TRACE_TOP adds
//   the top-level ones by class): widgets a closed screen leaves behind show there.
#include "bench_home.h"
#include "bench_app.h"
#include "core/request/QRNNetworkAgent.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"
#include "shell/AppFeatures.h"
#include "shell/app/KQApplicationConfiguration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMetaProperty>
#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// What a screen is given to open, by property name, for the screens that declare it.
QVariantMap g_properties;

// The first record of that kind (the user's, else a shared one), or an empty object.
QJsonObject firstRecord(sandbox::Db& db, const QString& userId, const QString& kind) {
    for (const QString& owner : {userId, QString()}) {
        const auto rows = db.listRecords(owner, kind, 0, 1, false);
        if (!rows.empty()) return rows.front();
    }
    return {};
}

QString firstId(sandbox::Db& db, const QString& userId, const QString& kind, const char* idKey) {
    const QJsonObject o = firstRecord(db, userId, kind);
    const QJsonValue v = o.value(QString::fromLatin1(idKey));
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    const QJsonValue id = o.value(QStringLiteral("id"));
    return id.isString() ? id.toString() : id.isDouble() ? QString::number(qint64(id.toDouble())) : QString();
}

void seedProperties(sandbox::Server& server, const QString& userId) {
    sandbox::Db& db = server.db();
    const QJsonObject doctor = firstRecord(db, QString(), QStringLiteral("doctor"));
    const QString doctorId = doctor.value(QStringLiteral("doctorId")).toString();
    const QString page = server.baseUrl() + QStringLiteral("/ks-api/pages/about.html");
    g_properties = {
        {QStringLiteral("doctorId"), doctorId},
        {QStringLiteral("serviceDoctorId"), doctorId},
        {QStringLiteral("doctorName"), doctor.value(QStringLiteral("name")).toString()},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("memberId"), userId},
        {QStringLiteral("mobile"), QStringLiteral("13800000000")},
        {QStringLiteral("mobilNumber"), QStringLiteral("13800000000")},
        {QStringLiteral("userName"), QStringLiteral("张三")},
        {QStringLiteral("inquiryId"), firstId(db, userId, QStringLiteral("inquiry"), "inquiryStreamFormId")},
        {QStringLiteral("inquiryStreamFormId"), firstId(db, userId, QStringLiteral("inquiry"), "inquiryStreamFormId")},
        {QStringLiteral("recoveryPlanStreamFormId"), firstId(db, userId, QStringLiteral("healthPlan"), "recoveryPlanStreamFormId")},
        {QStringLiteral("pefId"), firstId(db, userId, QStringLiteral("pef"), "pefId")},
        {QStringLiteral("symptomId"), firstId(db, userId, QStringLiteral("symptom"), "symptomId")},
        {QStringLiteral("seizureId"), firstId(db, userId, QStringLiteral("seizure"), "seizureId")},
        {QStringLiteral("consultationId"), firstId(db, userId, QStringLiteral("offlineConsultation"), "consultationId")},
        {QStringLiteral("webUrl"), page},
        {QStringLiteral("url"), page},
        {QStringLiteral("urlString"), page},
    };
    for (auto it = g_properties.begin(); it != g_properties.end();)
        it = it.value().toString().isEmpty() ? g_properties.erase(it) : std::next(it);
}

platform::ViewController* makeScreen(const QString& className) {
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(className);
    if (!screen) return nullptr;
    const QMetaObject* meta = screen->metaObject();
    for (auto it = g_properties.cbegin(); it != g_properties.cend(); ++it) {
        const int index = meta->indexOfProperty(it.key().toLatin1().constData());
        if (index >= 0 && meta->property(index).isWritable()) screen->setProperty(it.key().toLatin1().constData(), it.value());
    }
    return screen;
}

using benchapp::runEvents;

// The stack every screen is pushed on: a plain root under the bar, as the tabs have.
platform::NavigationController* g_nav = nullptr;

// Takes the screen down with whatever it started (replies, alerts, messages), then lets the window
// settle: never timed.
// A popped screen is released by the stack. The requests it sent are let finish here, so that their
// replies are not delivered inside the next screen's timing.
void takeDown(int settleMs) {
    platform::Window* win = platform::Window::shared();
    g_nav->popToRootViewControllerAnimated(false);
    win->reset();
    platform::MessageBar::resetForTests();
    platform::ProgressHUD::resetForTests();
    win->setRootViewController(g_nav);
    QElapsedTimer t;
    t.start();
    while (QRNNetworkAgent::sharedInstance().recordCount() > 0 && t.elapsed() < 2000) runEvents(1);
    platform::dispatch::waitForBackground();
    runEvents(settleMs);
}

void openOnce(const QString& className, benchmark::State* state) {
    platform::ViewController* screen = makeScreen(className);
    if (!screen) {
        if (state) state->SkipWithError("not in the registry");
        return;
    }
    // A late reply's prompt presented over the stack (after its screen was taken down) would hide
    // the screen pushed under it: it goes first, untimed.
    if (g_nav->presentedViewController()) {
        if (state) state->PauseTiming();
        takeDown(5);
        if (state) state->ResumeTiming();
    }
    g_nav->pushViewController(screen, false);
    QCoreApplication::sendPostedEvents();
    const QImage frame = platform::Window::shared()->grabImage();
    if (state && !screen->view()->isVisible()) {
        state->SkipWithError("opened under a presented screen");
        state->PauseTiming();
        takeDown(5);
        state->ResumeTiming();
        return;
    }
    benchmark::DoNotOptimize(frame.constBits());
    if (state) {
        state->PauseTiming();
        takeDown(5);
        state->ResumeTiming();
    }
}

void BM_OpenScreen(benchmark::State& state, const QString& className) {
    for (auto _ : state) openOnce(className, &state);
    if (qEnvironmentVariableIsSet("KESTOVA_BENCH_TRACE"))
        std::fprintf(stderr, "after %s: %lld widgets, %lld top-level\n", qPrintable(className),
                     qlonglong(QApplication::allWidgets().size()), qlonglong(QApplication::topLevelWidgets().size()));
    if (qEnvironmentVariableIsSet("KESTOVA_BENCH_TRACE_TOP")) {
        QMap<QString, int> kinds;
        for (QWidget* w : QApplication::topLevelWidgets())
            ++kinds[QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName() + (w->isVisible() ? "/shown" : "/hidden")];
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) std::fprintf(stderr, "   %4d %s\n", it.value(), qPrintable(it.key()));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: web page screens share OpenGL contexts with the application, and run
    // without the page sandbox under root.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    benchhome::settle();
    QApplication app(argc, argv);
    registerAppFeatures();
    bool listOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--list") == 0) listOnly = true;
    const QStringList screens = platform::ScreenRegistry::shared().classNames();
    if (listOnly) {
        for (const QString& s : screens) std::printf("%s\n", qPrintable(s));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    QTemporaryDir home;
    platform::paths::setHome(home.path());
    platform::UserDefaults::standard().reload();
    platform::Animation::setInstant(true);

    sandbox::Server server;
    if (!server.listen(0)) {
        std::fprintf(stderr, "screen_open: the sandbox cannot listen on 127.0.0.1\n");
        return 1;
    }
    // The in-house server switch names the sandbox; the demo user is signed in.
    const QString userId = benchapp::signInDemoUser(server);
    if (userId.isEmpty()) {
        std::fprintf(stderr, "screen_open: no demo user in the sandbox seed\n");
        return 1;
    }
    seedProperties(server, userId);
    platform::Window* win = platform::Window::shared();
    g_nav = benchapp::showStack();

    // Every screen once with its replies and pictures let in: the caches of a returning user.
    const bool trace = qEnvironmentVariableIsSet("KESTOVA_BENCH_TRACE");
    for (const QString& s : screens) {
        if (trace) std::fprintf(stderr, "warming %s\n", qPrintable(s));
        openOnce(s, nullptr);
        runEvents(150);
        takeDown(20);
    }
    platform::dispatch::waitForBackground();
    runEvents(50);

    for (const QString& s : screens)
        benchmark::RegisterBenchmark(qPrintable(s), [s](benchmark::State& st) { BM_OpenScreen(st, s); })
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    win->reset();
    runEvents(20);
    return 0;
}
