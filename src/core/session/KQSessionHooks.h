#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <type_traits>
#include <utility>

// The steps of the login hand-over and of the first-login follow-up that belong to the feature
// folders. The core does not know those folders: each feature fills its entry when its library
// loads (a static KQSessionHookRegistration, as screens register themselves), and the session calls
// the entries in its own order. An entry that nobody filled does nothing.
struct KQSessionHooks {
    // Called back with the doctors the user already follows, as the followed-doctor screen takes
    // them (its "attentionList" property), and how many there are.
    using FollowedDoctorsBlock = std::function<void(const QVariant& list, qsizetype count)>;

    // Submits the offline queue of plan-task actions.
    std::function<void()> submitCachedActions;
    // Pulls the message-centre events not received yet.
    std::function<void()> pullUnreceivedEvents;
    // Asks the server for the followed doctors; calls the block on success only.
    std::function<void(FollowedDoctorsBlock)> queryFollowedDoctors;
    // Shows the card that recommends finding a doctor (the home tab is already selected).
    std::function<void()> showRecommendDoctorCard;

    static KQSessionHooks& shared();

    // Per-user caches that go with a logout: each is called with the id of the user logging out,
    // before the session forgets it. Any number of features add one (addLogoutCleanup).
    using LogoutCleanup = std::function<void(const QString& userId)>;
    static void addLogoutCleanup(LogoutCleanup cleanup);
    static void runLogoutCleanups(const QString& userId);

    // Callers: each does nothing while its entry is empty.
    static void runSubmitCachedActions();
    static void runPullUnreceivedEvents();
    static void runQueryFollowedDoctors(FollowedDoctorsBlock block);
    static void runShowRecommendDoctorCard();
};

// Fills one entry at load time:
//   static const KQSessionHookRegistration reg(&KQSessionHooks::submitCachedActions, [] { ... });
struct KQSessionHookRegistration {
    template <class F>
    KQSessionHookRegistration(F KQSessionHooks::*entry, std::type_identity_t<F> fn) {
        KQSessionHooks::shared().*entry = std::move(fn);
    }
};
