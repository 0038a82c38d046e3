/*
 * Holds the session's hook entries in one shared object and the logout cleanups in a separate
 * named list. Features fill both beforehand; the run functions call what is there and pass over
 * the rest.
 */
#include "core/session/KQSessionHooks.h"

#include "core/util/KQHookEntries.h"

#include <utility>
#include <vector>

KQSessionHooks& KQSessionHooks::shared() {
    static KQSessionHooks hooks;
    return hooks;
}

QStringList KQSessionHooks::unsetEntries() const {
    // The flags stand in the order of kEntryNames.
    return unsetHookEntries(kEntryNames, {bool(pullUnreceivedEvents), bool(queryFollowedDoctors)});
}

namespace {
std::vector<std::pair<QString, KQSessionHooks::LogoutCleanup>>& logoutCleanups() {
    static std::vector<std::pair<QString, KQSessionHooks::LogoutCleanup>> list;
    return list;
}
} // namespace

void KQSessionHooks::addLogoutCleanup(const QString& name, LogoutCleanup cleanup) {
    if (!cleanup) return;
    for (auto& [n, f] : logoutCleanups()) {
        // A replacement keeps its old place in the run order.
        if (n == name) { f = std::move(cleanup); return; }
    }
    logoutCleanups().emplace_back(name, std::move(cleanup));
}

QStringList KQSessionHooks::logoutCleanupNames() {
    QStringList names;
    for (const auto& entry : logoutCleanups()) names << entry.first;
    return names;
}

void KQSessionHooks::runLogoutCleanups(const QString& userId) {
    if (userId.isEmpty()) return;
    // A cleanup must not add a new one here, as growing the list breaks this loop.
    for (const auto& entry : logoutCleanups()) entry.second(userId);
}

void KQSessionHooks::runPullUnreceivedEvents() {
    // A copy is called, so the entry may be replaced meanwhile.
    if (const auto f = shared().pullUnreceivedEvents) f();
}

void KQSessionHooks::runQueryFollowedDoctors(FollowedDoctorsBlock block) {
    if (const auto f = shared().queryFollowedDoctors) f(std::move(block));
}
