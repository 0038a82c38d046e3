#pragma once
#include "shell/launch/LaunchAdModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The launch advertisement reply: the list's "md5" (unset when missing or empty) and the
// advertisements of "splashScreenVOList" (unset when the server left the list out, as it does
// when the list has not changed).
struct LaunchAdList {
    std::optional<QString> md5;
    std::optional<QList<LaunchAdModel>> ads;

    // None when the data is not an object.
    static std::optional<LaunchAdList> fromReplyData(const QJsonValue& data);
};
