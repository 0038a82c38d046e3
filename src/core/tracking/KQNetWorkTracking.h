#pragma once
#include <QString>

// Request timing: fed by the request object, flushed to the request log at most every two days.
class KQNetWorkTracking {
public:
    // Just before a request starts.
    static void requestDidStartWithUrl(const QString& url, const QString& actionName, qint64 hashValue);
    // When the request got a reply at transport level, before it is interpreted.
    static void requestDidReciveResponseWithUrl(const QString& url, const QString& actionName, qint64 hashValue);
    // The flush, called once per launch by the application's configuration.
    static void uploadRequestTrackingData();
    // The screen-load and tap trackers' hooks (once; registerCoreLayer() installs them).
    static void installScreenAndTapTracking();
};
