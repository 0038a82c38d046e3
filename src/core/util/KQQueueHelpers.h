#pragma once
#include <QString>
#include <functional>

class QTimer;

namespace KQUtils {

// Always deferred to a later turn of the main loop, even when called on the main thread.
void executeMainQueue(std::function<void()> block);
// On the main loop after the delay (seconds x 1e9 ns, truncated to an integer count of ns).
void executeMainQueue(std::function<void()> block, double afterSeconds);
// On the global background pool.
void executeGlobalQueue(std::function<void()> block);
void executeGlobalQueue(std::function<void()> block, double afterSeconds);

// The device's model name for the tracking logs.
QString getDeviceVersionInfo();
// The mapping behind it: a hardware identifier ("iPhone7,2", "x86_64") to its model name.
QString deviceVersionForIdentifier(const QString& hardwareIdentifier);

} // namespace KQUtils

// Pausing and resuming a repeating timer. Each acts only while the timer is valid (scheduled or
// paused by pauseTimer, not stopped otherwise).
namespace NSTimer {
void pauseTimer(QTimer* timer);
void resumeTimer(QTimer* timer);
void resumeTimerAfterTimeInterval(QTimer* timer, double seconds);
bool isValid(const QTimer* timer);
} // namespace NSTimer
