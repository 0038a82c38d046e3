#pragma once
// Screen-load and tap tracking, and the tap records the home screen sends to the server.
// The hooks install themselves when the application object is created.
#include <QString>

class QWidget;
namespace platform { class ViewController; }

// The screen tracker (hooks around every screen's view loading and first appearance).
namespace ViewControllerTracking {
void load();                  // installs the hooks (once)
void uploadTrackingData();    // the flush: at most every two days, 5 s after the call
// Steps of the tracker (the hooks call these; they queue the work).
void viewWillLoad(const QString& className, quint64 hashValue);
void viewDidAppear(const QString& className, quint64 hashValue);
int pendingLoadCount();       // views loaded and not yet appeared that are still remembered (bounded)
}

// The tap tracker (an application-wide filter on button clicks).
namespace ApplicationSendActionTracking {
void load();
void uploadActionTrackingData();   // 5 s after the call
void recordTap(const QString& action, const QString& screenClass, const QString& name);
}

namespace KQTracking {
// The screen that holds a widget (nullptr when it belongs to none).
platform::ViewController* viewControllerForView(QWidget* view);
// Tests: delays of the flushes in seconds (defaults 5 and 8); blocks until queued tracking work is done.
void setFlushDelaysForTesting(double screensAndTaps, double requests);
void waitForTrackingQueues();
int pendingTrackingWork();   // queued steps and flushes waiting for their delay
}

class KQUIActionRecordHelper {
public:
    static void tapActionWithTargetName(const QString& targetName, const QString& pageName);
};
