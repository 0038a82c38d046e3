// Memory of a walk through the main screens when every string the server sends is 200,000
// characters long (a hostile or broken server): home, the ask-doctor list, a doctor's page, the
// assistant's chat, the message centre, the knowledge list and "me". The in-process sandbox answers
// with its own handlers, then every string value of the reply (but the result code) is blown up.
// Reported per screen: the resident set after the screen settled (on stderr also before the
// allocator gives back what it keeps) and the peak so far, in MB. HOSTILE_LENGTH sets the string
// length (0: the sandbox's plain replies, the baseline); HOSTILE_LOG=1 lists each reply's size.
#include "bench_home.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/chat_session.h"
#include "shell/AppFeatures.h"
#include "shell/app/AppDelegate.h"
#include "shell/launch/GuidanceView.h"
#include "shell/launch/LaunchAdView.h"
#include "shell/tabbar/MainTabBarViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// Length in QString units, not bytes: 200,000 of them take 400,000 bytes in memory, and a Chinese
// text of that length about 600,000 bytes in the UTF-8 reply. main() sets it before the server
// runs; at 0 the replies are not altered.
qsizetype g_length = 200000;

// Repeats the text until it reaches g_length, then cuts it to exactly that. "abc" at 200,000 is
// appended 66,667 times, giving 200,001, and loses one character.
QString inflate(const QString& s) {
    // An empty text would never grow and the loop below would not end, so it gets a filler
    // character.
    const QString unit = s.isEmpty() ? QStringLiteral("长") : s;
    QString out;
    out.reserve(g_length);
    while (out.size() < g_length) out += unit;
    out.truncate(g_length);
    return out;
}

// Works through arrays and objects recursively. Keys, numbers, booleans and nulls stay as they
// are, so the reply keeps its shape and the app still finds its fields.
QJsonValue inflateValue(const QJsonValue& v) {
    if (v.isString()) return inflate(v.toString());
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray()) a.append(inflateValue(e));
        return a;
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        // Only values are replaced, never keys added or removed, so the iterator stays valid.
        for (auto it = o.begin(); it != o.end(); ++it) it.value() = inflateValue(it.value());
        return o;
    }
    return v;
}

// The sandbox's own answer to the request (as Server::answerApi finds it, without the token check).
sandbox::Reply builtIn(const sandbox::Request& r, sandbox::Context& ctx) {
    const sandbox::Operation* found = nullptr;
    for (const sandbox::Operation& op : sandbox::builtInOperations()) {
        if (!op.action.isEmpty()) {
            // An operation with an action name is matched by that name alone and answers at once;
            // the path comparison below is only for those without one.
            if (!r.actionName.isEmpty() && op.action == r.actionName) return op.handler(r, ctx);
            continue;
        }
        const QString path = op.path.section(QLatin1Char('?'), 0, 0);
        if (r.operation == op.method + QLatin1Char(' ') + path) {
            // A path may carry a query key after '?'. The plain path is taken only while nothing
            // has been found, whereas a key present in the request overrides it. With "/a" and
            // "/a?type" both listed, a request with type gets the second, whichever comes first.
            const QString key = op.path.section(QLatin1Char('?'), 1);
            if (key.isEmpty() ? !found : r.query.hasQueryItem(key)) found = &op;
        }
    }
    if (!found) return sandbox::Reply::fail(sandbox::codes::kUnknownOperation, QStringLiteral("unknown"));
    return found->handler(r, ctx);
}

sandbox::Reply hostile(const sandbox::Request& r, sandbox::Context& ctx) {
    sandbox::Reply reply = builtIn(r, ctx);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    // A body that is not a JSON object passes through untouched.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return reply;
    QJsonObject body = doc.object();
    // "result" is spared at the top level only; a field of that name deeper down is inflated like
    // the rest.
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != QLatin1String("result")) it.value() = inflateValue(it.value());
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (qEnvironmentVariableIsSet("HOSTILE_LOG"))
        std::fprintf(stderr, "  %s: %lld bytes\n", qPrintable(r.operation), qlonglong(reply.body.size()));
    return reply;
}

// Reads one line of the process status, such as "VmRSS: 204800 kB", and turns kB into MB: 204800
// gives 200. The key must include its colon. An unreadable file or a missing key gives 0.
double statusMb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Runs the loop until the server has had no request for a while (replies, images, follow-ups).
void settle(sandbox::Server& server) {
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    std::size_t seen = server.received().size();
    // Waits at least one second, so that a screen slow to send its first request is not taken for
    // finished, then until 600 ms pass without a new request. The 20-second limit ends the wait
    // for a screen that keeps asking.
    while (total.elapsed() < 20000 && (quiet.elapsed() < 600 || total.elapsed() < 1000)) {
        platform::Animation::finishAll();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        platform::dispatch::waitForBackground();
        const std::size_t now = server.received().size();
        if (now != seen) {
            seen = now;
            quiet.restart();
        }
    }
    // Painting is part of the cost: whatever the screen allocates only when drawn must be there
    // before memory is read.
    platform::Window::shared()->widget()->grab();   // the frame a user sees
    QCoreApplication::processEvents();
}

// Asked anew at each use, because switching tabs changes which stack is displayed.
platform::NavigationController* currentStack() { return MainTabBarViewController::displayedNavigationController(); }

// Creates a screen by its registered name and sets its properties before the push, so that it
// already knows its doctorId or recordType when shown. If create() returns null, nothing is
// pushed.
void push(const QString& cls, const QVariantMap& props) {
    platform::ViewController* s = platform::ScreenRegistry::shared().create(cls);
    if (!s) return;
    for (auto it = props.begin(); it != props.end(); ++it) s->setProperty(it.key().toLatin1().constData(), it.value());
    currentStack()->pushViewController(s, false);
}

// Hands main()'s set-up to the benchmark function, which receives nothing but its State. The
// server is borrowed, not owned.
struct Walk {
    sandbox::Server* server = nullptr;
    QString doctorId;
};
Walk g_walk;

void BM_HostileStringsWalk(benchmark::State& state) {
    sandbox::Server& server = *g_walk.server;
    for (auto _ : state) {
        AppDelegate& app = AppDelegate::sharedInstance();
        app.applicationDidFinishLaunchingWithOptions({});
        app.applicationDidBecomeActive();
        QCoreApplication::processEvents();
        // The guidance and the launch advertisement would otherwise cover the screens being
        // measured.
        for (GuidanceView* g : platform::Window::shared()->widget()->findChildren<GuidanceView*>()) g->skipAction();
        for (LaunchAdView* a : platform::Window::shared()->widget()->findChildren<LaunchAdView*>()) a->hide();
        // Counters are reported sorted by name, so the leading digit keeps them in walking order.
        // A name starting with "10_" would sort before "1_".
        state.counters["0_start_MB"] = statusMb("VmRSS:");
        auto* tabs = MainTabBarViewController::sharedInstance();
        // The order matters: settle, read the resident set, trim, read again. The counter holds
        // the value after trimming; stderr shows both.
        auto measure = [&](const char* name) {
            settle(server);
            const double rss = statusMb("VmRSS:");
            // What is really held, not freed memory the allocator has kept.
            malloc_trim(0);
            state.counters[name] = statusMb("VmRSS:");
            std::fprintf(stderr, "%-22s VmRSS %7.1f MB (held %7.1f MB)  VmHWM %7.1f MB\n", name, rss, statusMb("VmRSS:"),
                         statusMb("VmHWM:"));
        };
        tabs->setSelectedIndex(0);
        measure("1_home_MB");
        tabs->setSelectedIndex(1);
        measure("2_askDoctor_MB");
        push(QStringLiteral("DoctorDetailedViewController"), {{QStringLiteral("doctorId"), g_walk.doctorId}});
        measure("3_doctorPage_MB");
        currentStack()->popViewControllerAnimated(false);
        // The record type must match that of the messages main() stores, or the chat would not
        // show them.
        push(QStringLiteral("ChatViewController"), {{QStringLiteral("recordType"), 4}});
        measure("4_chat_MB");
        currentStack()->popViewControllerAnimated(false);
        push(QStringLiteral("NoticeCenterViewController"), {});
        measure("5_messageCentre_MB");
        currentStack()->popViewControllerAnimated(false);
        tabs->setSelectedIndex(2);
        measure("6_knowledge_MB");
        push(QStringLiteral("InformationListViewController"), {});
        measure("7_knowledgeList_MB");
        currentStack()->popViewControllerAnimated(false);
        tabs->setSelectedIndex(3);
        measure("8_me_MB");
        // The high-water mark never falls during the process, so one reading at the end covers the
        // whole walk.
        state.counters["9_peak_MB"] = statusMb("VmHWM:");
    }
}
// One iteration only: a second pass would start with the memory and the peak left by the first.
BENCHMARK(BM_HostileStringsWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KESTOVA_SECRET_STORE", "memory");
    qputenv("KESTOVA_URL_OPENER", "record");
    // Text that is not a number converts to 0 and so gives the baseline.
    if (qEnvironmentVariableIsSet("HOSTILE_LENGTH")) g_length = qEnvironmentVariable("HOSTILE_LENGTH").toLongLong();
    benchhome::settle();
    QApplication qapp(argc, argv);
    registerAppFeatures();
    QTemporaryDir home;
    platform::paths::setHome(home.path());
    platform::UserDefaults::standard().reload();

    sandbox::Server server;
    // settle() notices requests by the growth of this list; a list held at its limit would look
    // like silence.
    server.setReceivedLimit(10000);
    // Port 0 lets the system pick a free port, so the base URL can be read only after this.
    if (!server.listen(0)) return 1;
    server.setCheckSignature(false);
    const QString userId = server.db().userIdForMobile(QStringLiteral("13800000000"));
    for (int i = 0; i < 15; ++i)
        sandbox::addChatMessage(server.db(), userId, QJsonObject{
            {"messageId", QStringLiteral("bench-%1").arg(i)}, {"recordType", 4}, {"recordId", "secretary-1"},
            {"senderId", i % 2 ? userId : QStringLiteral("secretary-1")}, {"content", QStringLiteral("您好，第%1条").arg(i)},
            {"messageType", 1}, {"sendDate", 1765000000000.0 + i * 60000.0}});
    for (const QJsonObject& d : server.db().listRecords(QString(), sandbox::kind::doctor, 0, 1, false))
        g_walk.doctorId = d.value(QStringLiteral("doctorId")).toString();
    if (g_length > 0) server.script(QStringLiteral("/ks-api/*"), hostile);
    g_walk.server = &server;

    // Server address, network state and session must all be in place before the benchmark launches
    // the app.
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient.inhouse"));
    platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttp"), server.baseUrl());
    platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttps"), server.baseUrl());
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
    const auto tokens = server.db().issueTokens(userId);
    NimbUser& session = NimbUser::sharedInstance();
    session.setUserId(userId);
    session.setAccessToken(tokens.accessToken);
    session.setRefreshToken(tokens.refreshToken);
    session.setMobilNumber(QStringLiteral("13800000000"));
    platform::Window* win = platform::Window::shared();
    win->setSize(QSize(375, 667));
    win->makeKeyAndVisible();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // _Exit does not flush stdio buffers, so the measurements are pushed out first.
    std::fflush(stderr);
    std::_Exit(0);   // the walk's screens stay up; no orderly tear-down needed for a measurement
}
