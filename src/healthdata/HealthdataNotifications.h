#pragma once
#include "platform/foundation/Notify.h"

#include <QObject>
#include <functional>

// What the health record entry screens post once a save or delete went through: the history of
// that kind shows the list again.
struct BloodPressureHistoryChanged {
    static constexpr const char* kName = "RefreshBloodPressureHistory";
};
struct HeartRateHistoryChanged {
    static constexpr const char* kName = "RefreshHeartRateHistory";
};
struct BreathingHistoryChanged {
    static constexpr const char* kName = "RefreshBreathingHistory";
};
struct FoodHistoryChanged {
    static constexpr const char* kName = "RefreshFoodHistory";
};
struct HealthImageHistoryChanged {
    static constexpr const char* kName = "RefreshHealthImageHistory";
};

// One of the above, for the entry and history screens that the record kinds share.
struct HistoryChangedNotification {
    void (*post)() = nullptr;
    void (*observe)(const QObject* owner, std::function<void()> handler) = nullptr;

    template <typename N>
    static HistoryChangedNotification of() {
        return {[] { notify::post(N{}); },
                [](const QObject* owner, std::function<void()> handler) { notify::observe<N>(owner, std::move(handler)); }};
    }
};
