#pragma once
#include <QObject>

namespace platform {

// Network reachability as the app sees it. Every change is posted through the NotificationCenter
// as kReachabilityDidChangeNotification with {"status": int}.
class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    static Reachability& shared();
    void startMonitoring();
    // Start-up: while held, startMonitoring() only notes that monitoring was asked for (the status
    // stays Unknown, which counts as reachable); release() starts it then. Loading the system's
    // network backends is kept out of the first screen this way.
    void hold();
    void release();
    bool isMonitoring() const { return m_started; }
    Status status() const;
    bool isReachable() const;        // unknown counts as reachable
    void setStatusForTesting(Status s);
signals:
    void statusChanged(int status);
private:
    Reachability();
    void apply(Status s);
    Status m_status = Unknown;
    bool m_started = false;
    bool m_held = false;
    bool m_wanted = false;     // startMonitoring() was called while held
    bool m_forced = false;
};

} // namespace platform
