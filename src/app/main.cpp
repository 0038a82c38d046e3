// The program: a phone-sized window with the app's tab bar.
//
//   kestova [--home DIR] [--server URL] [--secure-server URL] [--size WxH] [--screenshot FILE]
//           [--open URL] [--shortcut TYPE] [--push FILE] [--activity ID]
//
// One program runs on a home: it holds the home's lock. A second start with the same home hands its
// --open / --shortcut / --push / --activity (a plain one: a request to bring the window forward)
// to the running program over a local socket only this user can reach, and exits without opening
// anything of the home; one that can neither take the lock nor hand over says so and exits 1.
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/outside/PaymentStandIn.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/TextFont.h"
#include "shell/AppFeatures.h"
#include "shell/SwitchServerIpViewController.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/KQHomeLock.h"
#include "shell/app/KQInstanceChannel.h"
#include "ui/app/KQStartupIdle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// A build with AddressSanitizer (scripts/test-sanitize) started by hand: Qt WebEngine frees some of
// its own objects with a size that is not the allocated one when a page closes, which would stop
// the program, so that one check is off and every other stays on (see
// scripts/sanitize-suppressions/asan.options).
// ASAN_OPTIONS, when set, is read after these.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0:detect_leaks=0"; }
#endif

namespace {
// The longest --screenshot waits for start-up to settle.
constexpr double kScreenshotMaxSeconds = 30.0;

void addOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Kestova, the patient app, in a phone-sized window."));
    parser.addHelpOption();
    parser.addOptions({
        {"home", "The app's home (caches, documents, user defaults).", "DIR"},
        {"server", "Main base address (selects the in-house server switch).", "URL"},
        {"secure-server", "Secure base address (selects the in-house server switch).", "URL"},
        {"server-switch", "Show the in-house build's 切换服务器 button on the Discover tab (testers only)."},
        {"size", "Window size in points (default 375x667).", "WxH"},
        {"screenshot", "Write the window to a PNG once start-up has settled, then exit.", "FILE"},
        {"open", "Open a link of the app's scheme.", "URL"},
        {"shortcut", "Run a home-screen shortcut (e.g. shortcuts.scan).", "TYPE"},
        {"push", "Deliver a push payload read from a JSON file.", "FILE"},
        {"activity", "Open a system-search item (a doctor id).", "ID"},
    });
}
} // namespace

int main(int argc, char** argv) {
    umask(077);   // the home and everything in it are for the user alone
#ifdef __GLIBC__
    // The program's threads (the network, the queues, the pool) allocate little and seldom at the
    // same moment: two heaps serve them all, instead of a heap of its own for each of a dozen
    // threads that keeps its pages.
    mallopt(M_ARENA_MAX, 2);
#endif
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web page engine, loaded with its module on first use, renders with OpenGL contexts shared
    // with the application's; that has to be said before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's page processes refuse to start sandboxed under root (there is no sandbox for
    // root); run as root, the pages go without it, and the program says so.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr, "kestova: running as root; web pages run without the page sandbox\n");
    }
    // The home is settled before the application object exists: nothing (a hook, a tracking
    // queue) may find no home and fall back to the default one while --home is still unread.
    QCommandLineParser parser;
    addOptions(parser);
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    parser.parse(rawArguments);
    const QString home = parser.isSet("home") && !parser.value("home").isEmpty() ? parser.value("home")
                                                                                 : platform::paths::defaultHome();
    platform::paths::setHome(home);

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestova"));
    if (noDisplay)
        std::fprintf(stderr, "kestova: no display found; running on the offscreen platform\n");

    parser.process(qapp);

    QString requestError;
    const QJsonObject request = KQInstanceChannel::makeRequest(parser.value("open"), parser.value("shortcut"),
                                                               parser.value("activity"), parser.value("push"),
                                                               &requestError);
    if (!requestError.isEmpty()) {
        std::fprintf(stderr, "kestova: %s\n", qPrintable(requestError));
        if (request.isEmpty())
            return 2;
    }
    // The home's lock, or the hand-over to its holder, before anything of the home is opened. The
    // lock is held until the program has ended (the system lets it go then), past the static
    // destructors that close the database. A screenshot is taken of a program of its own.
    static KQHomeLock* const homeLock = new KQHomeLock(home);
    const QString socket = KQInstanceChannel::socketPath(home);
    QString startError;
    switch (KQInstanceChannel::settleStart(*homeLock, socket, request, !parser.isSet("screenshot"),
                                           KQInstanceChannel::kStartWaitMs, &startError)) {
    case KQInstanceChannel::Start::HandedOver:
        return 0;
    case KQInstanceChannel::Start::Refused:
        std::fprintf(stderr, "kestova: %s\n", qPrintable(startError));
        return 1;
    case KQInstanceChannel::Start::Run:
        break;
    }
    // Later starts are answered from now on; what they hand over waits until the app has launched.
    KQInstanceChannel::holdRequests(true);
    QString listenError;
    if (!KQInstanceChannel::listen(socket, &qapp, &listenError))
        std::fprintf(stderr, "kestova: later starts cannot hand over to this one: %s\n", qPrintable(listenError));

    // Every feature's screens, links and services, before anything opens a screen.
    registerAppFeatures();
    platform::UserDefaults::standard().reload();
    if (parser.isSet("server") || parser.isSet("secure-server"))
        SwitchServerIpViewController::presetServer(parser.value("server"), parser.value("secure-server"));
    SwitchServerIpViewController::setSwitchButtonShown(parser.isSet("server-switch"));

    QSize size(platform::Window::kDefaultWidth, platform::Window::kDefaultHeight);
    if (parser.isSet("size")) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d{2,4})x(\\d{2,4})$")).match(parser.value("size"));
        if (!m.hasMatch()) {
            std::fprintf(stderr, "kestova: --size wants WxH, e.g. 375x667\n");
            return 2;
        }
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    // The small text face before the first font is asked for: the first screen draws from it
    // alone and the full CJK font is mapped only when a text needs a glyph it lacks.
    platform::textfont::install();
    platform::Window::shared()->setSize(size);
    // Payments are confirmed or cancelled by the user in the stand-in of the payment app.
    platform::PaymentStandIn::install();

    AppDelegate& app = AppDelegate::sharedInstance();
    // Started with a push: the user launched the program by tapping that notification.
    QJsonObject handedOn = request;
    const QVariantMap launchOptions = KQInstanceChannel::takeLaunchOptions(handedOn);
    app.applicationDidFinishLaunchingWithOptions(launchOptions);
    app.applicationDidBecomeActive();
    // The start's own request first (less what its launch options took), then those later starts
    // handed over meanwhile.
    platform::dispatch::async_main([handedOn] {
        if (!handedOn.isEmpty())
            KQInstanceChannel::handleRequest(handedOn);
        KQInstanceChannel::holdRequests(false);
    });

    if (parser.isSet("screenshot")) {
        // The picture is taken once the first screen is painted and its requests and animations
        // are over, or after kScreenshotMaxSeconds whatever is still running. The work held for
        // after start-up (KQStartupIdle::afterStartup) waits for this watch, so a screenshot run
        // ends before it starts.
        const QString file = parser.value("screenshot");
        KQStartupIdle::whenIdle(kScreenshotMaxSeconds, [file](bool idle) {
            if (!idle)
                std::fprintf(stderr, "kestova: start-up still busy after %g s; writing the window as it is\n",
                             kScreenshotMaxSeconds);
            platform::Animation::finishAll();
            const QImage image = platform::Window::shared()->grabImage();
            if (image.isNull() || !image.save(file, "PNG")) {
                std::fprintf(stderr, "kestova: cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::exit(0);
        });
    }
    return qapp.exec();
}
