// Message-centre events on the doctor side: the list by "lastModifyTime" with each conversation's
// undelivered messages, one conversation, event receipts, deletion, and the system messages with
// their receipts and answers.
#include "chat_messages_state.h"

#include "sandbox/Db.h"

#include <QJsonDocument>
#include <algorithm>

namespace sandbox::chatevents {
namespace {

using namespace sandbox::chatstate;

// The session as the requesting copy of the app sees it: with the messages it has not confirmed,
// counted as unreceived even when another copy confirmed them already.
QJsonObject withMessages(Db& db, const QString& userId, const QString& device, QJsonObject s) {
    // Depends on the device: a message one copy of the app confirmed is still pending for another.
    const QJsonArray pending = undelivered(db, userId, s.value(QStringLiteral("sessionId")).toString(), device);
    if (!pending.isEmpty()) {
        s.insert(QStringLiteral("detailDTOList"), pending);
        // The larger count wins. Stored 0 with 3 pending gives 3, for a copy that lags behind the
        // one that confirmed; stored 5 with 2 pending stays 5. With nothing pending the stored
        // count stands.
        s.insert(QStringLiteral("unReceiveNum"), std::max<qint64>(s.value(QStringLiteral("unReceiveNum")).toInteger(), pending.size()));
    }
    // Changes only the copy that goes into the reply; the stored row is untouched.
    s.remove(QStringLiteral("deleted"));
    return s;
}

bool truthy(const QString& v) { return v == QLatin1String("true") || v == QLatin1String("1"); }

// The order matters: seeding and due replies come before the read, so a new user's first pull
// already has conversations and a doctor's answer that has just fallen due is in this same reply.
Reply listEvents(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    seedUser(ctx);
    deliverDueReplies(ctx, ctx.userId);
    const bool all = truthy(r.query.queryItemValue(QStringLiteral("all")));
    bool ok = false;
    const qint64 after = r.query.queryItemValue(QStringLiteral("lastModifyTime")).toLongLong(&ok);
    // Only a full list can do without the time; missing and non-numeric values both fail the
    // conversion.
    if (!all && !ok) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("lastModifyTime 无效"));
    QJsonArray out;
    for (const QJsonObject& s : sessions(ctx.db, ctx.userId, after, all)) {
        // A full list leaves out what the user deleted; a later list tells the deletion.
        if (all && s.value(QStringLiteral("operationType")).toInteger() == 3) continue;
        out.append(withMessages(ctx.db, ctx.userId, deviceOf(r), s));
    }
    return Reply::ok(out);
}

Reply findEvent(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    seedUser(ctx);
    const auto s = session(ctx.db, ctx.userId, r.query.queryItemValue(QStringLiteral("sessionId")));
    // An unknown conversation is a success without data, not an error, unlike in removeEvent.
    if (!s) return Reply::ok();
    return Reply::ok(withMessages(ctx.db, ctx.userId, deviceOf(r), *s));
}

// The body is an array of objects with "sessionId" and "ids": the messages this copy of the app
// now holds, by conversation.
Reply eventReceipt(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isArray()) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("回执格式无效"));
    // One transaction for the whole receipt: the first pull of a long history confirms every
    // conversation at once, and each write on its own would be a commit (and a sync) of its own.
    ctx.db.transaction([&] {
        for (const QJsonValue& v : doc.array()) {
            const QJsonObject o = v.toObject();
            markDelivered(ctx.db, ctx.userId, deviceOf(r), o.value(QStringLiteral("ids")).toArray());
            if (auto s = session(ctx.db, ctx.userId, o.value(QStringLiteral("sessionId")).toString())) {
                // lastModifyTime is left alone, so a receipt does not bring the conversation back
                // as changed in the next pull. Another copy that still lacks messages gets its own
                // count from withMessages.
                s->insert(QStringLiteral("unReceiveNum"), 0);
                ctx.db.exec(QStringLiteral("UPDATE chat_sessions SET json = ? WHERE user_id = ? AND session_id = ?"),
                            {*s, ctx.userId, s->value(QStringLiteral("sessionId")).toString()});
            }
        }
        return true;
    });
    return Reply::ok();
}

// The row is kept and marked with operationType 3, so that other copies learn of the deletion from
// their next pull. A new message in the conversation removes the mark again (storeMessage).
Reply removeEvent(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    auto s = session(ctx.db, ctx.userId, r.query.queryItemValue(QStringLiteral("sessionId")));
    if (!s) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("会话不存在"));
    s->insert(QStringLiteral("operationType"), 3);
    // Always later than the stored time, even if the clock is behind: stored 1000 with a clock at
    // 900 gives 1001. Otherwise a copy that already has 1000 would not see the deletion.
    s->insert(QStringLiteral("lastModifyTime"), std::max(nowMs(ctx), s->value(QStringLiteral("lastModifyTime")).toInteger() + 1));
    saveSession(ctx.db, ctx.userId, *s);
    return Reply::ok();
}

// ---- system messages ----

Reply listSystemMessages(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    seedUser(ctx);
    bool ok = false;
    const qint64 after = r.query.queryItemValue(QStringLiteral("lastSyncTime")).toLongLong(&ok);
    QJsonArray out;
    // Without a usable "lastSyncTime" the user gets all system messages, where listEvents would
    // refuse the request. The comparison is strict, so a message dated exactly at the sync time is
    // not sent again.
    const auto rows = ok ? ctx.db.queryMaps(QStringLiteral("SELECT json FROM chat_sys_msgs WHERE user_id = ? AND last_modify > ? "
                                                           "ORDER BY last_modify"), {ctx.userId, after})
                         : ctx.db.queryMaps(QStringLiteral("SELECT json FROM chat_sys_msgs WHERE user_id = ? ORDER BY last_modify"),
                                            {ctx.userId});
    for (const QVariantMap& row : rows)
        out.append(QJsonDocument::fromJson(row.value(QStringLiteral("json")).toString().toUtf8()).object());
    return Reply::ok(out);
}

// chat_sys_msgs has no column for delivery, so the receipt is checked for its form and
// acknowledged without a write.
Reply markSystemMessage(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    if (!r.json().value(QStringLiteral("msgIds")).isArray())
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("msgIds 无效"));
    return Reply::ok();
}

Reply systemMessageAnswer(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    seedUser(ctx);
    const QJsonObject body = r.json();
    const QString id = body.value(QStringLiteral("sysMsgId")).toString();
    const QString status = body.value(QStringLiteral("status")).toString();
    if (status != QLatin1String("0") && status != QLatin1String("1"))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("status 无效"));
    const auto row = ctx.db.queryOne(QStringLiteral("SELECT json FROM chat_sys_msgs WHERE user_id = ? AND sys_msg_id = ?"),
                                     {ctx.userId, id});
    if (!row) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("消息不存在"));
    QJsonObject m = QJsonDocument::fromJson(row->value(QStringLiteral("json")).toString().toUtf8()).object();
    const qint64 type = m.value(QStringLiteral("msgType")).toInteger();
    // Only a message of type 2 or 3 whose status is still "-1" takes an answer. The seeded
    // invitation (type 2) does so once; a second answer, or one to the welcome notice (type 1),
    // ends here.
    if ((type != 2 && type != 3) || m.value(QStringLiteral("status")).toString() != QLatin1String("-1"))
        return Reply::fail(QStringLiteral("-2"), QStringLiteral("该消息无需处理"));
    // Moved past the stored time so that the next sync by "lastSyncTime" brings the answered
    // message to every copy.
    const qint64 now = std::max(nowMs(ctx), m.value(QStringLiteral("lastModifyTime")).toInteger() + 1);
    m.insert(QStringLiteral("status"), status);
    m.insert(QStringLiteral("lastModifyTime"), now);
    // The time goes into the column as well as the JSON: listSystemMessages filters by the column
    // but returns the JSON.
    ctx.db.exec(QStringLiteral("UPDATE chat_sys_msgs SET json = ?, last_modify = ? WHERE user_id = ? AND sys_msg_id = ?"),
                {m, now, ctx.userId, id});
    return Reply::ok();
}

Registration eventList("GET", "/ks-api/message_center/list", Auth::User, listEvents);
// Reading one conversation, the receipt and the deletion share this path; the HTTP method alone
// tells them apart.
Registration oneEvent("GET", "/ks-api/message_center", Auth::User, findEvent);
Registration receipt("PUT", "/ks-api/message_center", Auth::User, eventReceipt);
Registration deleteEvent("DELETE", "/ks-api/message_center", Auth::User, removeEvent);
Registration systemMessages("GET", "/ks-api/sys_msg/list", Auth::User, listSystemMessages);
Registration systemMessageReceipt("PUT", "/ks-api/sys_msg/info", Auth::User, markSystemMessage);
Registration sysAnswer("POST", "/ks-api/sys_msg/business_operation", Auth::User, systemMessageAnswer);

} // namespace
} // namespace sandbox::chatevents
