#pragma once
// The entries of a hook interface (a struct of std::function that a feature above installs) by
// name, so that a check can name the ones nobody installed.
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>

template <std::size_t N>
QStringList unsetHookEntries(const std::array<const char*, N>& names, const std::array<bool, N>& set) {
    QStringList unset;
    for (std::size_t i = 0; i < N; ++i)
        if (!set[i]) unset << QString::fromLatin1(names[i]);
    return unset;
}
