#pragma once
// The doctor side of the message centre, shared by the message, event and push handlers: per-user
// conversations ("sessions"), their messages with delivery and read marks, the push deliveries
// queued per push id, and the doctors' replies that fall due a little after the patient wrote.
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace sandbox::chatstate {

inline constexpr qint64 kReplyDelayMs = 2000;   // a doctor answers this long after the patient

void ensureSchema(Db& db);
// Seeds the demo conversations of a user the first time the user's message centre is used.
void seedUser(Context& ctx);
// Remembers the request's push id ("pushToken" header) for the signed-in user.
void notePushId(const Request& r, Context& ctx);
// The copy of the app a request comes from: its push id, or empty for one that sends none. Each
// copy gets every message once, however many copies a user runs.
QString deviceOf(const Request& r);

qint64 nowMs(Context& ctx);
QString sendTimeText(Context& ctx, qint64 ms);

std::optional<QJsonObject> session(Db& db, const QString& userId, const QString& sessionId);
void saveSession(Db& db, const QString& userId, const QJsonObject& session);
std::vector<QJsonObject> sessions(Db& db, const QString& userId, qint64 after, bool all);
// Undelivered messages of one session for the user, in time order: those the device has not
// confirmed, or without a device those no copy of the app has confirmed yet.
QJsonArray undelivered(Db& db, const QString& userId, const QString& sessionId,
                       const std::optional<QString>& device = std::nullopt);
// Stores one message for the user (delivered: the user already has it) and moves its session on.
void storeMessage(Context& ctx, const QString& userId, const QJsonObject& message, bool delivered);
void markMessages(Db& db, const QString& userId, const QJsonArray& ids, const char* column);
// Marks the messages delivered to the one device (and "delivered" somewhere).
void markDelivered(Db& db, const QString& userId, const QString& device, const QJsonArray& ids);

// The doctor of the session writes to the user: stored undelivered and queued for push.
QJsonObject doctorWrites(Context& ctx, const QString& userId, const QString& sessionId, const QString& content,
                         qint64 messageType = 0);
void scheduleReply(Context& ctx, const QString& userId, const QString& sessionId);
// Replies that fell due become messages (and push deliveries).
void deliverDueReplies(Context& ctx, const QString& userId);

// Push: a custom message queued for every push id of the user.
void queuePush(Context& ctx, const QString& userId, const QJsonObject& customMessage);
QJsonArray takePushes(Context& ctx, const QString& pushId);
QStringList usersOfPushId(Db& db, const QString& pushId);

} // namespace sandbox::chatstate
