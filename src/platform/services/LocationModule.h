#pragma once
// The functions of the location module (see LazyModule.h): Qt Positioning is mapped only once a
// position is first asked for from the machine's own source.
#include <QString>
#include <functional>

namespace platform {

using LocationFix = std::function<void(double latitude, double longitude, double accuracy)>;
using LocationFailure = std::function<void(const QString& description)>;

inline constexpr const char* kLocationModule = "kestova_location";
// True when the machine offers a position source.
using LocationAvailableFn = bool (*)();                                                   // "kestova_location_available"
// Starts a source (coarse: network and cell methods rather than satellites); answers a handle,
// or nullptr when there is no source. Fixes and failures arrive on the calling (main) thread.
using LocationStartFn = void* (*)(bool coarse, const LocationFix& fix, const LocationFailure& failure);   // "kestova_location_start"
using LocationStopFn = void (*)(void* handle);                                            // "kestova_location_stop"

} // namespace platform
