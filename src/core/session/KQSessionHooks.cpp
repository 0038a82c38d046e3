#include "core/session/KQSessionHooks.h"

#include <vector>

KQSessionHooks& KQSessionHooks::shared() {
    static KQSessionHooks hooks;   // reached from the static registrations too: made on first use
    return hooks;
}

namespace {
std::vector<KQSessionHooks::LogoutCleanup>& logoutCleanups() {
    static std::vector<KQSessionHooks::LogoutCleanup> list;   // filled by static registrations
    return list;
}
} // namespace

void KQSessionHooks::addLogoutCleanup(LogoutCleanup cleanup) {
    if (cleanup) logoutCleanups().push_back(std::move(cleanup));
}

void KQSessionHooks::runLogoutCleanups(const QString& userId) {
    if (userId.isEmpty()) return;
    for (const LogoutCleanup& f : logoutCleanups()) f(userId);
}

void KQSessionHooks::runSubmitCachedActions() {
    if (const auto f = shared().submitCachedActions) f();
}

void KQSessionHooks::runPullUnreceivedEvents() {
    if (const auto f = shared().pullUnreceivedEvents) f();
}

void KQSessionHooks::runQueryFollowedDoctors(FollowedDoctorsBlock block) {
    if (const auto f = shared().queryFollowedDoctors) f(std::move(block));
}

void KQSessionHooks::runShowRecommendDoctorCard() {
    if (const auto f = shared().showRecommendDoctorCard) f();
}
