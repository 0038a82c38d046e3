#pragma once
// What the message centre asks of the home tab, a feature above chat: the home feature installs it
// from installHomeHooks(); while unset, the call does nothing (unsetEntries() names it).
#include <QStringList>
#include <array>
#include <functional>

struct KQMessageCenterHooks {
    static KQMessageCenterHooks& shared();

    // A "nightTask" notification: the home tab shows the updated tasks; navigate: go there at once.
    std::function<void(bool navigate)> showTaskUpdateNavigateToHome;

    static constexpr std::array kEntryNames{"showTaskUpdateNavigateToHome"};
    QStringList unsetEntries() const;
};
