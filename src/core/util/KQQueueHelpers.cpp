#include "core/util/KQQueueHelpers.h"

#include "platform/foundation/Dispatch.h"

#include <QSysInfo>
#include <QTimer>
#include <QHash>

#include <cmath>

namespace KQUtils {

namespace {
double truncatedDelay(double seconds) {
    // seconds x 1e9 nanoseconds, truncated to a signed 64-bit integer
    const double ns = seconds * 1e9;
    if (!(ns > 0)) return 0;
    const qint64 n = ns >= 9.2e18 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(ns);
    return static_cast<double>(n) / 1e9;
}
} // namespace

void executeMainQueue(std::function<void()> block) {
    if (!block) return;
    platform::dispatch::async_main(std::move(block));
}

void executeMainQueue(std::function<void()> block, double afterSeconds) {
    if (!block) return;
    const double delay = truncatedDelay(afterSeconds);
    if (delay <= 0) {
        platform::dispatch::async_main(std::move(block));
        return;
    }
    platform::dispatch::after(delay, std::move(block));
}

void executeGlobalQueue(std::function<void()> block) {
    if (!block) return;
    platform::dispatch::async_background(std::move(block));
}

void executeGlobalQueue(std::function<void()> block, double afterSeconds) {
    if (!block) return;
    const double delay = truncatedDelay(afterSeconds);
    if (delay <= 0) {
        platform::dispatch::async_background(std::move(block));
        return;
    }
    platform::dispatch::after(delay, [block = std::move(block)]() mutable {
        platform::dispatch::async_background(std::move(block));
    });
}

QString deviceVersionForIdentifier(const QString& id) {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        auto add = [&t](std::initializer_list<const char*> ids, const char* name) {
            for (const char* i : ids) t.insert(QLatin1String(i), QLatin1String(name));
        };
        add({"i386", "x86_64"}, "Simulator");
        add({"iPhone1,1"}, "iPhone 1");
        add({"iPhone1,2"}, "iPhone 3");
        add({"iPhone2,1"}, "iPhone 3S");
        add({"iPhone3,1", "iPhone3,2"}, "iPhone 4");
        add({"iPhone4,1"}, "iPhone 4S");
        add({"iPhone5,1", "iPhone5,2"}, "iPhone 5");
        add({"iPhone5,3", "iPhone5,4"}, "iPhone 5C");
        add({"iPhone6,1", "iPhone6,2"}, "iPhone 5S");
        add({"iPhone7,1"}, "iPhone 6 Plus");
        add({"iPhone7,2"}, "iPhone 6");
        add({"iPhone8,1"}, "iPhone 6s");
        add({"iPhone8,2"}, "iPhone 6");
        add({"iPod1,1"}, "iPod Touch 1");
        add({"iPod2,1"}, "iPod Touch 2");
        add({"iPod3,1"}, "iPod Touch 3");
        add({"iPod4,1"}, "iPod Touch 4");
        add({"iPod5,1"}, "iPod Touch 5");
        add({"iPad1,1"}, "iPad 1");
        add({"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}, "iPad 2");
        add({"iPad2,5", "iPad2,6", "iPad2,7"}, "iPad Mini");
        add({"iPad3,1", "iPad3,2", "iPad3,3", "iPad3,4", "iPad3,5", "iPad3,6"}, "iPad 3");
        add({"iPad4,4", "iPad4,5", "iPad4,6", "iPad4,7", "iPad4,8", "iPad4,9"}, "iPad Mini");
        return t;
    }();
    return table.value(id, id);
}

QString getDeviceVersionInfo() {
    return deviceVersionForIdentifier(QSysInfo::currentCpuArchitecture() == QLatin1String("x86_64")
                                          ? QStringLiteral("x86_64")
                                          : QSysInfo::currentCpuArchitecture());
}

} // namespace KQUtils

namespace NSTimer {

namespace {
constexpr const char* kPaused = "kq_paused";
constexpr const char* kInterval = "kq_interval";
} // namespace

bool isValid(const QTimer* timer) {
    return timer && (timer->isActive() || timer->property(kPaused).toBool());
}

void pauseTimer(QTimer* timer) {
    if (!isValid(timer)) return;
    if (!timer->property(kPaused).toBool()) timer->setProperty(kInterval, timer->interval());
    timer->setProperty(kPaused, true);
    timer->stop();   // "distant future"
}

void resumeTimerAfterTimeInterval(QTimer* timer, double seconds) {
    if (!isValid(timer)) return;
    const int interval = timer->property(kPaused).toBool() ? timer->property(kInterval).toInt() : timer->interval();
    timer->setProperty(kPaused, false);
    const int first = std::max(0, static_cast<int>(std::llround(seconds * 1000)));
    if (timer->isSingleShot() || first == interval) {
        timer->start(first);
        return;
    }
    // Next fire after `first`, then on at the timer's own interval.
    timer->setInterval(first);
    QObject::connect(
        timer, &QTimer::timeout, timer, [timer, interval] { timer->setInterval(interval); },
        Qt::SingleShotConnection);
    timer->start();
}

void resumeTimer(QTimer* timer) {
    resumeTimerAfterTimeInterval(timer, 0);
}

} // namespace NSTimer
