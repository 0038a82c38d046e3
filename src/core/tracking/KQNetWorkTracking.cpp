/*
 * Measures how long requests and screen loads take, records button taps, and turns each kind of
 * record into a text log at intervals of two days or more. Callers and hooks read the clock and
 * copy plain values; the database work follows as jobs on two serial queues, one for request rows,
 * the other for screens, taps and the flushes. Requests and screens are reduced to running means,
 * while taps keep a row each up to a limit. A start and its reply, or a load and its appearance,
 * are paired by name and hash value, so both calls must pass the same ones. Separately, a tap
 * record can go straight to the server.
 */
#include "core/tracking/KQNetWorkTracking.h"

#include "core/files/KQFileHelper.h"
#include "core/model/Store.h"
#include "core/tracking/KQTracking.h"
#include "core/tracking/KQTrackingModels.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/util/KQViewOwners.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ScreenHooks.h"
#include "platform/ui/screens/ViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPointer>
#include <atomic>
#include <deque>
#include <optional>
#include <mutex>

// The table is a function-local static: C++ builds it once, on first use, even when the two queues
// ask for it at the same moment.
const model::ModelTable<NetWorkTrackingModel>& NetWorkTrackingModel::table() {
    static const model::ModelTable<NetWorkTrackingModel> t{"NetWorkTrackingModelTable", "", {
        model::field("url", &NetWorkTrackingModel::url),
        model::field("actionName", &NetWorkTrackingModel::actionName),
        model::field("hashValue", &NetWorkTrackingModel::hashValue),
        model::field("requestTime", &NetWorkTrackingModel::requestTime),
        model::field("requestDuration", &NetWorkTrackingModel::requestDuration),
    }, {"url"}};
    return t;
}
const model::ModelTable<KQZVCTrackingModel>& KQZVCTrackingModel::table() {
    static const model::ModelTable<KQZVCTrackingModel> t{"KQTrackingModelTable", "", {
        model::field("className", &KQZVCTrackingModel::className),
        model::field("hashValue", &KQZVCTrackingModel::hashValue),
        model::field("eventType", &KQZVCTrackingModel::eventType),
        model::field("eventTime", &KQZVCTrackingModel::eventTime),
        model::field("eventDuration", &KQZVCTrackingModel::eventDuration),
    }, {"className"}};
    return t;
}
const model::ModelTable<KQZActionTrackingModel>& KQZActionTrackingModel::table() {
    // The trimming query in recordTap() spells this table name out in its SQL, so the two have to
    // change together.
    static const model::ModelTable<KQZActionTrackingModel> t{"KQZActionTrackingModelTable", "", {
        model::field("action", &KQZActionTrackingModel::action),
        model::field("vc", &KQZActionTrackingModel::vc),
        model::field("name", &KQZActionTrackingModel::name),
        model::field("date", &KQZActionTrackingModel::date),
        model::field("timestamp", &KQZActionTrackingModel::timestamp),
    }};
    return t;
}

namespace {

// In seconds, because flush() compares it with secondsSince1970(); the two stale limits below are
// in milliseconds. 2 * 24 * 3600 = 172800.
constexpr double kFlushInterval = 172800;   // two days
constexpr qint64 kStaleStartMs = 60 * 1000;   // a start without reply after 60 s (requests time out after 25 s)
constexpr qint64 kStaleLoadMs = 24 * 3600 * 1000LL;      // a view load without appearance after a day
constexpr int kMaxTapRows = 5000;

// Both delays are in seconds and are read when an upload function is called, so a change does not
// move a flush that is already waiting.
std::atomic<double> g_screenDelay{5};
std::atomic<double> g_requestDelay{8};
// Raised before a job or a delayed flush is handed over and lowered after it has run, so zero
// means that nothing is queued, running or waiting.
std::atomic<int> g_pendingTracking{0};

// Declared ahead because drainQueues() needs the queues, while the functions that create them need
// drainAtExit().
platform::SerialQueue& networkQueue();
platform::SerialQueue& trackingQueue();

// The queues live for the process, but the shared database does not outlive the application
// object's static clean-up: let queued records finish while it still exists.
void drainQueues() {
    // An empty job run with sync() returns once the jobs queued before it are done. A flush still
    // waiting for its delay is in neither queue and is not waited for.
    networkQueue().sync([] {});
    trackingQueue().sync([] {});
}
// Both queue accessors call this on every use; the flag keeps the routine from being registered
// twice.
void drainAtExit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (QCoreApplication::instance()) qAddPostRoutine(drainQueues);
    });
}

platform::SerialQueue& networkQueue() {
    // Allocated and not deleted, so no static destructor can take the queue away while a job is
    // still running on it.
    static auto* q = new platform::SerialQueue(QStringLiteral("com.kestova.networktracking"));
    drainAtExit();
    return *q;
}
platform::SerialQueue& trackingQueue() {
    static auto* q = new platform::SerialQueue(QStringLiteral("com.kestova.trackingQueue"));
    drainAtExit();
    return *q;
}
// Counts first and posts second: the other way round, a quick job could lower the counter before
// it was raised.
void enqueue(platform::SerialQueue& q, std::function<void()> work) {
    ++g_pendingTracking;
    q.async([work = std::move(work)] { work(); --g_pendingTracking; });
}
qint64 nowMs() { return platform::Clock::millisecondsSince1970(); }

QString summaryHeader() {
    return platform::cformat("系统版本：%@ 设备型号%@ 软件版本%@\n\n", platform::bundle::systemVersion(),
                             KQUtils::getDeviceVersionInfo(), platform::bundle::shortVersion());
}

// The throttle and the delayed, queued flush shared by the three trackers.
void flush(const char* key, bool wholeNumber, double delay, std::function<void()> work) {
    // The throttle is checked at once on the caller's thread; the work then waits out the delay
    // and runs on the tracking queue, whichever tracker it belongs to. `key` names the setting
    // that holds the time of that tracker's last flush.
    const double now = platform::Clock::secondsSince1970();
    const double last = platform::UserDefaults::standard().doubleForKey(QString::fromLatin1(key));
    // With a last flush at second 1000000, a call at 1172799 is 172799 s later and stops here; one
    // at 1172800 goes on.
    if (now - last < kFlushInterval) return;
    const QString k = QString::fromLatin1(key);
    ++g_pendingTracking;
    platform::dispatch::after(delay, [k, now, wholeNumber, work = std::move(work)] {
        enqueue(trackingQueue(), [k, now, wholeNumber, work] {
            // Stores the time of the call, not the end of the delay, and does so before the work.
            // A flush that finds too little to log therefore still starts a new two-day interval.
            platform::UserDefaults::standard().setValue(k, wholeNumber ? QVariant(qint64(now)) : QVariant(now));
            work();
        });
        // Lowered after enqueue() has added its own count, so the total does not touch zero
        // between the delay and the queued job.
        --g_pendingTracking;
    });
}

// Widget -> screen, filled as screens load their views.

bool eventFilterInstalled = false;

// Installed on the application object, so it sees the events of the widgets before they do. It
// watches and records, and consumes nothing.
class TapFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* button = qobject_cast<QAbstractButton*>(watched);
            auto* me = static_cast<QMouseEvent*>(event);
            // A release counts when it would complete a click: left button, enabled, pointer still
            // inside. Dragging off before letting go is not recorded. Events for other objects,
            // such as the window that gets the mouse event first, fail the cast and are skipped.
            if (button && button->isEnabled() && me->button() == Qt::LeftButton && button->rect().contains(me->position().toPoint()))
                record(button);
        }
        return false;   // the click goes on as usual
    }
    static void record(QAbstractButton* button) {
        // The "action" property wins, then the object name. A button called "backButton" without
        // the property is recorded as "navigationBackButtonAction:", the value tested again below.
        QString action = button->property("action").toString();
        if (action.isEmpty()) action = button->objectName() == QLatin1String("backButton")
                                           ? QStringLiteral("navigationBackButtonAction:") : button->objectName();
        QString name = button->text();
        platform::ViewController* vc = KQTracking::viewControllerForView(button);
        QString screen = vc ? vc->className() : QString();
        // A button in the navigation bar belongs to the navigation controller, which says little
        // about where the tap happened, so the screen on top of its stack is recorded. With an
        // empty stack the controller's own class name stays.
        if (auto* nav = qobject_cast<platform::NavigationController*>(vc)) {
            if (platform::ViewController* top = nav->viewControllers().isEmpty() ? nullptr : nav->viewControllers().last())
                screen = top->className();
            if (name.isEmpty() && action == QLatin1String("navigationBackButtonAction:")) name = QStringLiteral("返回");
        }
        // Just strings are passed on; the button and the controller are not touched again once the
        // job is queued.
        ApplicationSendActionTracking::recordTap(action, screen, name);
    }
};

// Views that started loading and have not appeared yet, by screen class and instance. They are
// only a start time until the view appears (then the screen's mean takes the duration), so they
// stay in memory: a view that loads and never appears costs nothing later. Only the tracking queue
// touches them. Bounded by age (a day) and by count, oldest first.
class PendingLoads {
public:
    // Loading the same view again overwrites its time in the hash, but the earlier record stays in
    // the queue until it reaches the front.
    void add(const QString& className, quint64 hashValue, qint64 t) {
        const Key key{className, hashValue};
        m_times.insert(key, t);
        m_order.push_back({key, t});
        // Age is measured against the load being added, so old entries go when a new one arrives,
        // not by a timer. The count limit applies to the queue, which also holds records already
        // taken or replaced; the hash can therefore not outgrow it.
        while (!m_order.empty() && (m_order.front().second < t - kStaleLoadMs || m_order.size() > kMaxPendingLoads)) {
            const auto& [oldKey, oldTime] = m_order.front();
            const auto it = m_times.constFind(oldKey);
            // Example: a view loads at 1000 and again at 5000. When the record for 1000 reaches
            // the front, the hash holds 5000, so the times differ and the newer load survives.
            if (it != m_times.cend() && it.value() == oldTime) m_times.erase(it);   // not reloaded since
            m_order.pop_front();
        }
    }
    // The load time of that view, once: a later appearance of the same view is not counted.
    std::optional<qint64> take(const QString& className, quint64 hashValue) {
        const auto it = m_times.constFind(Key{className, hashValue});
        // Empty for a repeated appearance, and for a load that was dropped for its age or by the
        // count limit.
        if (it == m_times.cend()) return std::nullopt;
        const qint64 t = it.value();
        // The matching record in m_order stays behind; add() discards it later, when it finds no
        // entry with that time.
        m_times.erase(it);
        return t;
    }
    qsizetype size() const { return m_times.size(); }

private:
    static constexpr size_t kMaxPendingLoads = 256;
    using Key = std::pair<QString, quint64>;
    QHash<Key, qint64> m_times;
    // Every load in the order it was added, with its time, so that a replaced load can be told
    // from the current one.
    std::deque<std::pair<Key, qint64>> m_order;
};

// Has no lock of its own: reading or changing it outside a tracking queue job would be a data
// race.
PendingLoads& pendingLoads() {
    static PendingLoads loads;
    return loads;
}

} // namespace

// Installed with the core layer, once the program has settled its home: the first thing a hook
// does is touch the store.
void KQNetWorkTracking::installScreenAndTapTracking() {
    ViewControllerTracking::load();
    ApplicationSendActionTracking::load();
}

// ---- Request timing ----------------------------------------------------------------------------
void KQNetWorkTracking::requestDidStartWithUrl(const QString& url, const QString& actionName, qint64 hashValue) {
    // Read before queueing, so time spent waiting behind other jobs does not count towards the
    // request.
    const qint64 t = nowMs();
    enqueue(networkQueue(), [url, actionName, hashValue, t] {
        // Starts that never got a reply are dropped after a while, so the table stays small.
        model::Store::removeWhere<NetWorkTrackingModel>(QStringLiteral("requestDuration = 0 AND requestTime < ?"), {t - kStaleStartMs});
        NetWorkTrackingModel m{url, actionName, hashValue, t, 0};
        model::Store::save(m);
    });
}

void KQNetWorkTracking::requestDidReciveResponseWithUrl(const QString& url, const QString& actionName, qint64 hashValue) {
    const qint64 t = nowMs();
    enqueue(networkQueue(), [url, actionName, hashValue, t] {
        // The oldest unanswered start with the same three values is taken, so two equal requests
        // under way are answered in the order they started.
        const auto start = model::Store::first<NetWorkTrackingModel>(
            QStringLiteral("url = ? AND actionName = ? AND hashValue = ? AND requestDuration = 0"), {url, actionName, hashValue},
            QStringLiteral("rowid ASC"));
        // A reply without a start, for instance one dropped as stale, is ignored.
        if (!start) return;
        const qint64 d = t - start->value.requestTime;
        // Starts that can no longer get a reply would otherwise stay the earliest row of their
        // operation for ever and keep every later reply from merging.
        model::Store::removeWhere<NetWorkTrackingModel>(QStringLiteral("requestDuration = 0 AND requestTime < ? AND rowid <> ?"),
                                                        {t - kStaleStartMs, start->rowId});
        // The earliest row of an operation, whatever its hash value, is the one that carries the
        // mean.
        const auto mean = model::Store::first<NetWorkTrackingModel>(QStringLiteral("url = ? AND actionName = ?"),
                                                                    {url, actionName}, QStringLiteral("rowid ASC"));
        // Merges when that earliest row is another one and already measured. If it is this very
        // start, or a different request still running, the reply keeps a row of its own in the
        // branch below.
        if (mean && mean->rowId != start->rowId && mean->value.requestDuration > 0) {
            NetWorkTrackingModel m = mean->value;
            // The newest duration weighs half, so older ones fade: a mean of 200 ms and a reply
            // after 100 ms give 150, and a further one after 50 ms gives 100.
            m.requestDuration = (d + m.requestDuration) / 2;
            model::Store::updateRow(mean->rowId, m);
            model::Store::removeRow<NetWorkTrackingModel>(start->rowId);
        } else {
            NetWorkTrackingModel m = start->value;
            m.requestDuration = d > 0 ? d : 1;   // a measured row is never taken for a running one
            model::Store::updateRow(start->rowId, m);
        }
    });
}

void KQNetWorkTracking::uploadRequestTrackingData() {
    flush("kPreviousRequestTrackingDateKey", true, g_requestDelay, [] {
        // Running starts hold 0 and are left out; the slowest operations come first. The rows stay
        // in the table, so the means carry over into the next log.
        const auto rows = model::Store::search<NetWorkTrackingModel>(QStringLiteral("requestDuration > 0"), {},
                                                                     QStringLiteral("requestDuration DESC"));
        if (rows.isEmpty()) return;
        QString text = summaryHeader();
        for (const auto& r : rows) text += platform::cformat("%@,%@,%ld\n", r.url, r.actionName, r.requestDuration);
        KQFileHelper::saveLogWithName(QStringLiteral("RequestLog"), text);
    });
}

// ---- Screens -----------------------------------------------------------------------------------
void ViewControllerTracking::load() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Earlier versions kept every load as a row until it appeared or a day passed; a
        // measured mean (type 2) is all the table holds now.
        enqueue(trackingQueue(), [] { model::Store::removeWhere<KQZVCTrackingModel>(QStringLiteral("eventType = 0")); });
        // The controller's address tells instances of one class apart. It travels as a number and
        // is not dereferenced in the queued job, so the screen may be gone by then.
        platform::ScreenHooks::add(platform::ScreenHooks::BeforeViewDidLoad, [](platform::ViewController& vc, bool) {
            viewWillLoad(vc.className(), quint64(quintptr(&vc)));
        });
        platform::ScreenHooks::add(platform::ScreenHooks::AfterViewDidAppear, [](platform::ViewController& vc, bool) {
            viewDidAppear(vc.className(), quint64(quintptr(&vc)));
        });
    });
}

void ViewControllerTracking::viewWillLoad(const QString& className, quint64 hashValue) {
    const qint64 t = nowMs();
    enqueue(trackingQueue(), [className, hashValue, t] { pendingLoads().add(className, hashValue, t); });
}

void ViewControllerTracking::viewDidAppear(const QString& className, quint64 hashValue) {
    const qint64 t = nowMs();
    enqueue(trackingQueue(), [className, hashValue, t] {
        // Taking the load removes it, so going back to a screen that is still alive adds no
        // measurement.
        const std::optional<qint64> loaded = pendingLoads().take(className, hashValue);
        if (!loaded) return;
        const qint64 d = t - *loaded;
        const auto mean = model::Store::first<KQZVCTrackingModel>(QStringLiteral("className = ? AND eventType = 2"), {className},
                                                                  QStringLiteral("rowid ASC"));
        if (mean) {
            // Same weighting as for requests: a first load of 300 ms followed by one of 500 ms
            // gives 400. Only the duration changes; hash value and time stay those of the first
            // measured instance.
            KQZVCTrackingModel m = mean->value;
            m.eventDuration = (d + m.eventDuration) / 2;
            model::Store::updateRow(mean->rowId, m);
        } else {
            model::Store::save(KQZVCTrackingModel{className, hashValue, 2, quint64(*loaded), d});
        }
    });
}

int ViewControllerTracking::pendingLoadCount() {
    int n = 0;
    // Goes through the queue because the loads have no lock; this also lets loads queued earlier
    // be counted.
    trackingQueue().sync([&n] { n = int(pendingLoads().size()); });
    return n;
}

void ViewControllerTracking::uploadTrackingData() {
    flush("kPreviousTrackingDateKey", false, g_screenDelay, [] {
        // Only measured loads count: rows of views that loaded but never appeared are no summary.
        const auto rows = model::Store::search<KQZVCTrackingModel>(QStringLiteral("eventType = 2"), {}, QStringLiteral("eventDuration DESC"));
        // There is one row per screen class, so a log needs at least three measured screens. Fewer
        // stay in the table for a later flush.
        if (rows.size() <= 2) return;
        QString text = summaryHeader();
        for (const auto& r : rows) text += platform::cformat("%@,%ld\n", r.className, r.eventDuration);
        KQFileHelper::saveLogWithName(QStringLiteral("ViewLoadLog"), text);
    });
}

// ---- Taps --------------------------------------------------------------------------------------
void ApplicationSendActionTracking::load() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Creates the queue ahead of the first tap, and with it the draining at exit.
        trackingQueue();
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // The application object is the filter's parent and deletes it.
            app->installEventFilter(new TapFilter(app));
            eventFilterInstalled = true;
        }
    });
}

void ApplicationSendActionTracking::recordTap(const QString& action, const QString& screenClass, const QString& name) {
    // One clock reading gives both the text for the log and the number used for sorting, so they
    // cannot disagree.
    const QDateTime now = platform::Clock::now();
    // Calendar year: the week-based year ("YYYY") shows the wrong year around New Year.
    const QString date = KQDateHelper::stringWithDate(now, QStringLiteral("yyyy年MM月dd日 HH:mm ss"));
    const double ts = double(now.toMSecsSinceEpoch());
    enqueue(trackingQueue(), [action, screenClass, name, date, ts] {
        model::Store::save(KQZActionTrackingModel{action, screenClass, name, date, ts});
        const qint64 n = model::Store::rowCount<KQZActionTrackingModel>();
        // The new row is already counted: at 5001 rows the limit is 5001 - 5000 = 1 and the oldest
        // tap goes. Equal timestamps are decided by the row id.
        if (n > kMaxTapRows)
            model::Store::removeWhere<KQZActionTrackingModel>(
                QStringLiteral("rowid IN (SELECT rowid FROM KQZActionTrackingModelTable ORDER BY timestamp ASC, rowid ASC LIMIT ?)"),
                {n - kMaxTapRows});
    });
}

void ApplicationSendActionTracking::uploadActionTrackingData() {
    flush("kPreviousActionTrackingDateKey", false, g_screenDelay, [] {
        const auto rows = model::Store::search<KQZActionTrackingModel>({}, {}, QStringLiteral("timestamp DESC, rowid DESC"));
        if (rows.size() <= 2) return;
        QString text = summaryHeader();
        for (const auto& r : rows)
            text += platform::cformat("类名:%@,按钮名:%@,动作:%@,时间:%@\n", r.vc, r.name, r.action, r.date);
        // Unlike the means, taps are written out once. They are saved on this same queue, so none
        // can slip in between the search and this removal.
        model::Store::removeWhere<KQZActionTrackingModel>();
        KQFileHelper::saveLogWithName(QStringLiteral("ActionLoadLog"), text);
    });
}

// ---- Helpers -----------------------------------------------------------------------------------
platform::ViewController* KQTracking::viewControllerForView(QWidget* view) {
    return KQUtils::viewControllerForView(view);
}

void KQTracking::setFlushDelaysForTesting(double screensAndTaps, double requests) {
    g_screenDelay = screensAndTaps;
    g_requestDelay = requests;
}

void KQTracking::waitForTrackingQueues() {
    // Covers jobs already queued. A flush still in its delay shows up in pendingTrackingWork()
    // instead.
    networkQueue().sync([] {});
    trackingQueue().sync([] {});
}

int KQTracking::pendingTrackingWork() { return g_pendingTracking.load(); }

void KQUIActionRecordHelper::tapActionWithTargetName(const QString& targetName, const QString& pageName) {
    // Tests for null, not for empty: an empty but non-null name is still sent.
    if (targetName.isNull()) return;
    const QJsonObject action{{QStringLiteral("c"), targetName}, {QStringLiteral("p"), pageName},
                             {QStringLiteral("st"), nowMs()}, {QStringLiteral("t"), 1}};
    auto request = KQNetWorkApi::create(QJsonObject{{QStringLiteral("actions"), QJsonArray{action}}},
                                        KQWebHost::uiActionRecordsUrl(), QStringLiteral("添加界面操作记录"));
    request->setRequestMethod(3);
    // With no blocks given, the outcome is not reported to the caller.
    request->requestWithSuccessBlock(nullptr, nullptr);
}
