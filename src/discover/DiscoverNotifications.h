#pragma once
#include <QtGlobal>

// A share was reported to the server; it answered how often the user has shared.
struct ContentShared {
    static constexpr const char* kName = "kNotificationHealthCenterShare";
    qint64 shareTimes = 0;
};
