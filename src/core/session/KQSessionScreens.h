#pragma once
// The screens the session presents over the application's root that belong to features above the
// core: the login and registration (account), the completion of a new user's details (account),
// the first basic-information step (profile), the PEF set-up (pef) and the followed doctors
// (doctor). Each feature installs its entries from its entry point; an entry nobody installed
// presents nothing (unsetEntries() names them).
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>

namespace platform { class ViewController; }

struct KQSessionScreens {
    using Make = std::function<platform::ViewController*()>;

    Make login;
    Make registration;
    // The details form after a registration: with the mobile row when the user has no mobile yet;
    // `done` is called when the user has completed it.
    std::function<platform::ViewController*(bool showMobileCell, std::function<void()> done)> completeInfo;
    Make basicInfo;
    // Null while a set-up screen is already on show or the user has just set PEF up.
    Make pefSetUp;
    // The doctors the user follows, as the followed-doctor query answers them.
    std::function<platform::ViewController*(const QVariant& list)> followedDoctors;

    static constexpr std::array kEntryNames{"login", "registration", "completeInfo", "basicInfo", "pefSetUp",
                                            "followedDoctors"};
    QStringList unsetEntries() const;

    static KQSessionScreens& shared();
};
