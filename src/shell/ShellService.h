#pragma once
#include "shell/launch/LaunchAdList.h"
#include "shell/tabbar/KQVersionCheck.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// The shell's server operations, each through the one request object of the core services.
namespace shell::service {

using DataBlock = std::function<void(const QJsonValue& data)>;

// The user's details ("QueryUserInfo"), only when a user is logged in.
void queryUserDetail();
// GET latest version with {"platform"}; on success only, the block gets the latest version the
// reply names (none when it names none).
void queryLatestVersion(std::function<void(const std::optional<KQVersionCheck::Update>& latest)> success);
// GET the launch advertisements with {"md5Key"} (left out when empty); on success only, the block
// gets the reply read into its record (none when the data is not an object).
void queryLaunchAdList(const QString& md5Key, std::function<void(const std::optional<LaunchAdList>& list)> success);

// The raw patch exchange: the response headers (names as sent) and the body, and whether the
// reply came over a verified TLS connection.
struct RawReply {
    QMap<QString, QString> headers;
    QByteArray body;
    bool overTls = false;
    QString header(const QString& name) const;   // case-insensitive
};
void queryPatch(const QJsonObject& query, std::function<void(const RawReply&)> success);

} // namespace shell::service
