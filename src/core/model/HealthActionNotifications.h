#pragma once
#include "core/model/HealthActionModel.h"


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
