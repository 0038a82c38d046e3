#pragma once
#include "core/model/AttentionDoctorModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The steps of the login hand-over and of the first-login follow-up that belong to features above
// the core, and the per-user caches that go with a logout. The core does not know those features:
// each installs its entry from its install<F>Hooks() function, and the session calls the entries in
// its own order. An entry that nobody installed does nothing (unsetEntries() names them).
struct KQSessionHooks {
    // Called back with the doctors the user already follows.
    using FollowedDoctorsBlock = std::function<void(const QList<AttentionDoctorModel>& list)>;

    // Pulls the message-centre events not received yet (chat).
    std::function<void()> pullUnreceivedEvents;
    // Asks the server for the followed doctors; calls the block on success only (doctor).
    std::function<void(FollowedDoctorsBlock)> queryFollowedDoctors;

    static constexpr std::array kEntryNames{"pullUnreceivedEvents", "queryFollowedDoctors"};
    QStringList unsetEntries() const;

    static KQSessionHooks& shared();

    // Per-user caches that go with a logout: each is called with the id of the user logging out,
    // before the session forgets it. Any number of features add one, each under its own name (a
    // second add under a name replaces the first).
    using LogoutCleanup = std::function<void(const QString& userId)>;
    static void addLogoutCleanup(const QString& name, LogoutCleanup cleanup);
    static QStringList logoutCleanupNames();
    static void runLogoutCleanups(const QString& userId);

    // Callers: each does nothing while its entry is empty.
    static void runPullUnreceivedEvents();
    static void runQueryFollowedDoctors(FollowedDoctorsBlock block);
};
