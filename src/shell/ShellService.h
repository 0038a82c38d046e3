#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <functional>

// The shell's server operations, each through the one request object of the core services.
namespace shell::service {

using DataBlock = std::function<void(const QJsonValue& data)>;

// The user's details ("QueryUserInfo"), only when a user is logged in.
void queryUserDetail();
// GET latest version with {"platform"}; the block gets the reply's data on success only.
void queryLatestVersion(DataBlock success);
// GET the launch advertisements with {"md5Key"} (left out when empty); success only.
void queryLaunchAdList(const QString& md5Key, DataBlock success);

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
