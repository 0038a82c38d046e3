#pragma once
#include <QJsonObject>
#include <optional>

// The home page reply's own fields the page acts on once: whether the day's check-in was done
// ("currentDaySign"; a value that is no truth value counts as not done) and the session's state
// ("login", set only when the server gave a truth value).
struct HomeUserFlags {
    std::optional<bool> currentDaySign;
    std::optional<bool> login;

    static HomeUserFlags fromReply(const QJsonObject& data);
};
