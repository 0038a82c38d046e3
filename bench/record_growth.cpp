// Growth with the user's records: the screens that list them, opened with 10, 100 and 1,000 records
// of each kind and with five years of a patient's data (3,650 PEF readings, 2,000 symptom records,
// 10,000 medicine doses, 20,000 assistant messages, 2,000 conversations), and the sandbox's answers to
// their lists. Goal: a screen and a list answer cost about the same at five years as at 100 records.
//
// For each size the screens are opened as a user does (pushed on the stack in the 375 x 667 window)
// and timed to the first frame and to settled (its replies in and its background work done, painted
// again; both end at the event loop's paint, a whole-window grab after settled is timed apart);
// each time is split into the sandbox's handlers ("server", in process on loopback) and the
// rest ("app"); "after the answer" is the part of settled after the sandbox's last answer was
// written (its delivery, the screen's work on it and the paint), the wait a user has once the data
// is there. Medians of five openings after one untimed. Then each list operation is called on the
// sandbox directly, median of two hundred (a sub-millisecond answer needs that many for a steady median).
//
//   bench_record_growth                 every size, each in a fresh process
//   bench_record_growth --size=N        one size: 10, 100, 1000 or 0 (five years)
//   ... --screen=CLASS[,CLASS...]       only those screens (and no list answers), e.g. under perf
//   ... --openings=N                    N timed openings of each screen (5)
//   ... --grabs                         the first frame and settled each end with a whole-window
//                                       grab on the clock (the paint a user waits for is the event
//                                       loop's; the grab is drawn on top of it)
#include "bench_home.h"
#include "chat/ChatStore.h"
#include "bench_app.h"
#include "core/model/KQMessage.h"
#include "core/model/Store.h"
#include "core/request/QRNNetworkAgent.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/chat_messages_state.h"
#include "sandbox/handlers/chat_session.h"
#include "shell/AppFeatures.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using benchapp::runEvents;

// Time spent in the sandbox's handlers (they run on this thread, inside the app's event loop).
std::atomic<qint64> g_serverNs{0};
// When the latest handler returned, on the steady clock (ns).
std::atomic<qint64> g_answeredNs{0};

void timeHandlers() {
    for (sandbox::Operation& op : sandbox::builtInOperations()) {
        op.handler = [h = op.handler](const sandbox::Request& r, sandbox::Context& c) {
            QElapsedTimer t;
            t.start();
            sandbox::Reply reply = h(r, c);
            g_serverNs += t.nsecsElapsed();
            g_answeredNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
            return reply;
        };
    }
}

struct Counts {
    int pef, symptoms, doses, messages, sessions;
};
Counts countsFor(int size) {
    if (size <= 0) return {3650, 2000, 10000, 20000, 2000};
    return {size, size, size, size, size};
}

QDate serverToday(sandbox::Server& server) { return server.now().toTimeZone(QTimeZone("Asia/Shanghai")).date(); }
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The records, as the sandbox's own operations store them, and the assistant's conversation in the
// app's store as earlier openings left it (every message read).
void fill(sandbox::Server& server, const QString& uid, const Counts& n) {
    sandbox::Db& db = server.db();
    const QDate today = serverToday(server);
    // A patient with a PEF history has set up their predicted PEF: without it every PEF list is
    // refused ("-5011") and the app shows the set-up screen over whatever is open.
    db.updateProfile(uid, QJsonObject{{"pefInit", true}, {"pefPredicted", 450}, {"height", 170}});
    db.transaction([&] {
        for (int i = 0; i < n.pef; ++i)
            db.saveRecord(uid, sandbox::kind::pef,
                          QJsonObject{{"estimatePEF", 320 + i % 120}, {"date", i % 2 ? "20:00" : "08:00"},
                                      {"day", day(today.addDays(-1 - i / 2))}, {"level", "控制"}},
                          QStringLiteral("pefId"));
        for (int i = 0; i < n.symptoms; ++i)
            db.saveRecord(uid, sandbox::kind::symptom,
                          QJsonObject{{"day", day(today.addDays(-1 - i))}, {"time", "09:00"}, {"remark", ""},
                                      {"recoveryPlanStreamFormId", ""}, {"asthmaPlanDailyDataId", ""},
                                      {"cold", i % 3 == 0}, {"muchExercise", false}, {"nightCodes", QJsonArray{}},
                                      {"disposeCodes", QJsonArray{}}, {"activityCode", ""}, {"emotionCode", ""},
                                      {"breathCode", ""}, {"contacts", QJsonArray{}}, {"reason", ""}, {"level", "轻度"}},
                          QStringLiteral("symptomId"));
        // One plan of the five-year patient's six doses a day at every size, so that a page of days
        // holds as many doses whatever the size and only the length of the history differs: since
        // as long ago as the doses need (five years at most), every dose taken.
        const int perDay = 6;
        const int planDays = std::clamp((n.doses + perDay - 1) / perDay, 1, 5 * 365);
        QJsonArray doseTimes;
        for (int k = 0; k < perDay; ++k)
            doseTimes.append(QJsonObject{{"medicineTokenTime", QStringLiteral("%1:00").arg(6 + k * 14 / std::max(1, perDay - 1), 2, 10, QLatin1Char('0'))},
                                         {"medicineNum", 1}, {"medicineUnit", "吸"}});
        const QString planId = db.saveRecord(
            uid, sandbox::kind::medicinePlan,
            QJsonObject{{"medicineName", "布地奈德福莫特罗粉吸入剂"}, {"frequencyType", 1}, {"stopDayNum", 0}, {"tokenDayNum", 0},
                        {"planStartTime", day(today.addDays(-planDays))}, {"medicineHistory", ""}, {"recoveryPlanStreamFormId", ""},
                        {"medicineList", doseTimes}},
            QStringLiteral("medicineInfoId"));
        for (int i = 0; i < n.doses; ++i) {
            const QDate d = today.addDays(-1 - i / perDay);
            db.saveRecord(uid, sandbox::kind::medicineDose,
                          QJsonObject{{"planId", QStringLiteral("%1-%2-%3").arg(planId, d.toString(QStringLiteral("yyyyMMdd"))).arg(i % perDay)},
                                      {"day", day(d)}, {"token", true}},
                          QStringLiteral("rowId"));
        }
        return true;
    });
    // The assistant's conversation: on the sandbox and in the app's store.
    const QString session = QStringLiteral("xms-") + uid;
    const qint64 now = server.now().toMSecsSinceEpoch();
    QList<KQMessage> stored;
    db.transaction([&] {
        for (int i = 0; i < n.messages; ++i) {
            const bool mine = i % 3 == 0;
            const qint64 sent = now - qint64(n.messages - i) * 60000;
            const QString id = QStringLiteral("bench-%1").arg(i);
            const QString text = QStringLiteral("第%1条消息，今天感觉怎么样？").arg(i);
            sandbox::addChatMessage(db, uid, QJsonObject{{"id", id}, {"recordId", session}, {"recordType", 4},
                                                         {"sendDate", double(sent)}, {"content", text}, {"contentType", 0},
                                                         {"senderId", mine ? uid : QStringLiteral("secretary-1")},
                                                         {"receiverId", mine ? QStringLiteral("secretary-1") : uid}, {"readFlag", 1}});
            KQMessage m;
            m.messageId = id;
            m.recordId = session;
            m.recordType = 4;
            m.currentUserId = uid;
            m.senderId = mine ? uid : QStringLiteral("secretary-1");
            m.recieverId = mine ? QStringLiteral("secretary-1") : uid;
            m.content = text;
            m.sendDate = sent;
            m.isRead = 1;
            m.sendStatus = KQMessage::StatusDone;
            stored << m;
        }
        return true;
    });
    for (qsizetype i = 0; i < stored.size(); i += 1000) chatstore::saveMessages(stored.mid(i, 1000));
    // Conversations of the message centre.
    sandbox::Context ctx{server, db, uid};
    sandbox::chatstate::seedUser(ctx);
    db.transaction([&] {
        for (int i = 0; i < n.sessions; ++i)
            sandbox::chatstate::saveSession(db, uid, QJsonObject{{"sessionId", QStringLiteral("bench-s%1").arg(i)}, {"sessionType", 1},
                                                                 {"sessionStatus", 3}, {"senderId", QStringLiteral("doctor-%1").arg(i % 7)},
                                                                 {"senderName", "王医生"}, {"title", "咨询"}, {"content", "好的，按时用药"},
                                                                 {"lastModifyTime", double(now - qint64(i + 1) * 3600 * 1000)}});
        return true;
    });
}

struct Timing {
    double firstMs, firstServerMs, settledMs, settledServerMs, grabMs, afterAnswerMs;
};

platform::NavigationController* g_nav = nullptr;
bool g_grabs = false;   // --grabs: a whole-window grab ends the first frame and settled, on the clock

bool busy() { return QRNNetworkAgent::sharedInstance().recordCount() > 0; }

Timing openOnce(const QString& className, const QVariantMap& properties) {
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(className);
    if (!screen) return {-1, 0, -1, 0, 0, 0};
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) screen->setProperty(it.key().toLatin1().constData(), it.value());
    const qint64 server0 = g_serverNs;
    g_answeredNs = 0;
    QElapsedTimer t;
    t.start();
    g_nav->pushViewController(screen, false);
    // A screen presented over the stack (a late reply's prompt) would hide the one pushed: such an
    // opening times nothing a user sees, so it is reported and left out.
    if (!screen->view()->isVisible()) {
        std::fprintf(stderr, "record_growth: %s opened under a presented screen; not timed\n", qPrintable(className));
        g_nav->popToRootViewControllerAnimated(false);
        platform::Window::shared()->reset();
        platform::Window::shared()->setRootViewController(g_nav);
        runEvents(30);
        return {-1, 0, -1, 0, 0, 0};
    }
    // The first frame is the event loop's paint of the pushed screen: its paint request is a
    // posted event, delivered here. (--grabs adds a whole-window grab, as the benchmark once did.)
    QCoreApplication::sendPostedEvents();
    QImage frame;
    if (g_grabs) frame = platform::Window::shared()->grabImage();
    Timing out{t.nsecsElapsed() / 1e6, (g_serverNs - server0) / 1e6, 0, 0, 0, 0};
    // Settled: no reply outstanding and the background work it started done and delivered.
    for (;;) {
        runEvents(1);
        if (busy() && t.elapsed() < 20000) continue;
        platform::dispatch::waitForBackground();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (!busy() || t.elapsed() >= 20000) break;
    }
    // The settled frame is the event loop's paint of what the replies changed (the window's paint
    // request is a posted event, delivered above): the clock stops once it is painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    out.settledMs = t.nsecsElapsed() / 1e6;
    out.settledServerMs = (g_serverNs - server0) / 1e6;
    if (const qint64 answered = g_answeredNs) {
        const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        out.afterAnswerMs = (now - answered) / 1e6;
    }
    // A grab of the whole window on top of that paint, which no user waits for: timed apart
    // (with --grabs on the clock).
    frame = platform::Window::shared()->grabImage();
    out.grabMs = t.nsecsElapsed() / 1e6 - out.settledMs;
    if (g_grabs) {
        out.settledMs += out.grabMs;
        out.settledServerMs = (g_serverNs - server0) / 1e6;
    }
    // Taken down outside the timing.
    g_nav->popToRootViewControllerAnimated(false);
    platform::Window::shared()->reset();
    platform::MessageBar::resetForTests();
    platform::ProgressHUD::resetForTests();
    platform::Window::shared()->setRootViewController(g_nav);
    platform::dispatch::waitForBackground();
    runEvents(30);
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A list operation called on the sandbox directly, as the signed-in user.
double answerMs(sandbox::Server& server, const QString& uid, const QString& method, const QString& path, const QJsonObject& params) {
    const sandbox::Operation* found = nullptr;
    for (const sandbox::Operation& op : sandbox::builtInOperations())
        if (op.method == method && op.path == path) found = &op;
    if (!found) return -1;
    sandbox::Request r;
    r.method = method;
    r.path = path;
    QUrlQuery q;
    for (auto it = params.begin(); it != params.end(); ++it) q.addQueryItem(it.key(), it.value().toVariant().toString());
    if (method == QLatin1String("GET")) r.query = q;
    else r.body = QJsonDocument(params).toJson(QJsonDocument::Compact);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        sandbox::Context ctx{server, server.db(), uid};
        QElapsedTimer t;
        t.start();
        const sandbox::Reply reply = found->handler(r, ctx);
        times.push_back(t.nsecsElapsed() / 1e6);
        if (reply.status != 200) return -2;
    }
    return median(times);
}

QString g_onlyScreen;
int g_openings = 5;

int runSize(int size) {
    QTemporaryDir home;
    platform::paths::setHome(home.path());
    platform::UserDefaults::standard().reload();
    platform::Animation::setInstant(true);
    timeHandlers();
    sandbox::Server server;
    if (!server.listen(0)) {
        std::fprintf(stderr, "record_growth: the sandbox cannot listen on 127.0.0.1\n");
        return 1;
    }
    const QString uid = benchapp::signInDemoUser(server);
    if (uid.isEmpty()) {
        std::fprintf(stderr, "record_growth: no demo user in the sandbox seed\n");
        return 1;
    }
    const Counts n = countsFor(size);
    fill(server, uid, n);
    g_nav = benchapp::showStack();
    const QString label = size <= 0 ? QStringLiteral("5 years") : QString::number(size);

    struct Screen { const char* className; QVariantMap properties; };
    const Screen screens[] = {
        {"PEFHistoryViewController", {}},
        {"TodayPEFViewController", {}},
        {"SymptomHistoryViewController", {}},
        {"TakeMedicineHistoryViewController", {}},
        {"WeekHealthDataViewController", {}},
        {"ChatViewController", {{"recordType", qint64(4)}, {"recordId", QStringLiteral("xms-") + uid}}},
        {"NoticeCenterViewController", {}},
    };
    for (const Screen& s : screens) {
        const QString cls = QString::fromLatin1(s.className);
        if (!g_onlyScreen.isEmpty() && !g_onlyScreen.split(QLatin1Char(',')).contains(cls)) continue;
        openOnce(cls, s.properties);   // the caches of a returning user
        std::vector<double> first, firstServer, settled, settledServer, grab, afterAnswer;
        for (int i = 0; i < g_openings; ++i) {
            const Timing t = openOnce(cls, s.properties);
            if (t.settledMs < 0) continue;
            first.push_back(t.firstMs);
            firstServer.push_back(t.firstServerMs);
            settled.push_back(t.settledMs);
            settledServer.push_back(t.settledServerMs);
            grab.push_back(t.grabMs);
            afterAnswer.push_back(t.afterAnswerMs);
        }
        const double f = median(first), fs = median(firstServer), st = median(settled), ss = median(settledServer);
        std::printf("%-8s %-36s first frame %8.2f ms (app %8.2f, server %7.2f)   settled %8.2f ms (app %8.2f, server %7.2f)"
                    "   a grab after it %6.2f ms   after the answer %6.2f ms\n",
                    qPrintable(label), s.className, f, f - fs, fs, st, st - ss, ss, median(grab), median(afterAnswer));
        std::fflush(stdout);
    }

    const QString today = day(serverToday(server));
    struct Answer { const char* name; const char* method; const char* path; QJsonObject params; };
    const Answer answers[] = {
        {"PEF history", "GET", "/ks-api/pef/records/list", {{"date", today}}},
        {"PEF today", "GET", "/ks-api/pef/list/v2", {}},
        {"symptom history", "GET", "/ks-api/asthma/symptom/records/list", {{"date", today}}},
        {"symptom list", "GET", "/ks-api/asthma/symptom/list", {}},
        {"medicine history", "GET", "/ks-api/token_medicine/records/list", {{"date", today}}},
        {"week report", "GET", "/ks-api/user/recovery/report/week", {}},
        {"assistant sync", "GET", "/ks-api/secretary/msg",
         {{"recordCreateTimeFrom", QString::number(server.now().toMSecsSinceEpoch() - 120000)}}},
        {"follow-up sync", "GET", "/ks-api/follow_up/detail",
         {{"followUpId", QStringLiteral("fu-") + uid}, {"lastModifyTime", QString::number(server.now().toMSecsSinceEpoch() - 120000)}}},
    };
    for (const Answer& a : answers) {
        if (!g_onlyScreen.isEmpty()) break;
        const double ms = answerMs(server, uid, QString::fromLatin1(a.method), QString::fromLatin1(a.path), a.params);
        std::printf("%-8s sandbox %-20s %8.3f ms\n", qPrintable(label), a.name, ms);
    }
    std::fflush(stdout);
    platform::Window::shared()->reset();
    runEvents(20);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int size = -1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--size=", 7) == 0) size = std::atoi(argv[i] + 7);
        else if (std::strncmp(argv[i], "--screen=", 9) == 0) g_onlyScreen = QString::fromLatin1(argv[i] + 9);
        else if (std::strncmp(argv[i], "--openings=", 11) == 0) g_openings = std::max(1, std::atoi(argv[i] + 11));
        else if (std::strcmp(argv[i], "--grabs") == 0) g_grabs = true;
    if (size < 0) {
        // Every size in a process of its own: nothing of one size's stores or caches is left to the
        // next (and this one starts no application, so it touches no home folder).
        int rc = 0;
        for (const char* s : {"10", "100", "1000", "0"}) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                const std::string arg = std::string("--size=") + s;
                execl("/proc/self/exe", argv[0], arg.c_str(), g_grabs ? "--grabs" : static_cast<char*>(nullptr),
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) rc = 1;
        }
        return rc;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchhome::settle();
    QApplication app(argc, argv);
    registerAppFeatures();
    return runSize(size);
}
