#pragma once
#include "core/model/HealthActionModel.h"

#include <QJsonValue>

// The server answered the user's asthma index again.
struct AsthmaIndexQueried {
    static constexpr const char* kName = "kNotificationQueryAsthmaIndexSuccess";
    QJsonValue asthmaIndex;
};
// A screen reported a task action itself.
struct HealthActionExecuted {
    static constexpr const char* kName = "kNotificationHealthCenterActionDidExecute";
    HealthActionModel action;
};
// The server confirmed an action (by any report or flush).
struct HealthActionAccepted {
    static constexpr const char* kName = "kNotificationHealthCenterActionAccepted";
    QString actionId;
};
