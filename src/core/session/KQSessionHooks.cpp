#include "core/session/KQSessionHooks.h"

KQSessionHooks& KQSessionHooks::shared() {
    static KQSessionHooks hooks;   // reached from the static registrations too: made on first use
    return hooks;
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
