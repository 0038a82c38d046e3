// Chat session state: follow-up visits, free clinic places and the rehabilitation assistant.
// Sessions are records of kind "chatSession" per user: {sessionId, sessionKind "followUp" |
// "freeClinic", status, and for a follow-up userName plus either surplusTime (minutes) or endsAt
// (milliseconds on the server's clock: the remaining whole minutes are counted from it, and a
// follow-up past its end has ended); for a free clinic doctorName and clinicLevel}. The
// session's messages are records of kind "chatMessage" with the session id in "recordId" (the
// assistant's: recordType 4). A query sends the whole history when "all" is 1, otherwise only the
// messages sent after "lastModifyTime" (assistant: "recordCreateTimeFrom").
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/chat_messages_state.h"
#include "sandbox/handlers/chat_session.h"

#include <QJsonDocument>

#include <QJsonArray>
#include <cmath>

namespace sandbox {
namespace {

std::optional<QJsonObject> sessionOf(Context& ctx, const QString& sessionId, const QString& kind) {
    if (sessionId.isEmpty()) return std::nullopt;
    for (const QJsonObject& s : ctx.db.listRecords(ctx.userId, kind::chatSession, 0, -1, false))
        if (s.value(QStringLiteral("sessionId")).toString() == sessionId && s.value(QStringLiteral("sessionKind")).toString() == kind)
            return s;
    // A conversation of the message centre: a follow-up runs for a day from its last change.
    chatstate::ensureSchema(ctx.db);
    const auto centre = chatstate::session(ctx.db, ctx.userId, sessionId);
    if (!centre) return std::nullopt;
    const qint64 type = centre->value(QStringLiteral("sessionType")).toInteger();
    const qint64 status = centre->value(QStringLiteral("sessionStatus")).toInteger();
    if (kind == QLatin1String("followUp") && type == 3)
        return QJsonObject{{QStringLiteral("sessionId"), sessionId}, {QStringLiteral("sessionKind"), kind},
                           {QStringLiteral("status"), status == 3 ? 3 : 2},
                           {QStringLiteral("userName"), centre->value(QStringLiteral("senderName"))},
                           {QStringLiteral("endsAt"), double(centre->value(QStringLiteral("lastModifyTime")).toInteger() + 24 * 3600 * 1000)}};
    if (kind == QLatin1String("freeClinic") && type == 10)
        return QJsonObject{{QStringLiteral("sessionId"), sessionId}, {QStringLiteral("sessionKind"), kind},
                           {QStringLiteral("status"), status == 3 ? 3 : 1},
                           {QStringLiteral("doctorName"), centre->value(QStringLiteral("senderName"))},
                           {QStringLiteral("clinicLevel"), QString()}};
    return std::nullopt;
}

// Which messages belong to a conversation: by its session id, or (the assistant's) by record type.
struct Conversation {
    const char* key;   // "recordId" or "recordType"
    QVariant value;
};

// The messages of a session sent after `after` (all when `after` is negative), oldest first:
// those added for it and those exchanged through the message operations. Only those are read
// (through indexes), so a sync costs what it sends, not the length of the history.
QJsonArray messagesOf(Context& ctx, const Conversation& c, qint64 after) {
    std::vector<QJsonObject> found;
    const QString sendDate = Db::jsonKey("sendDate");
    QString added = Db::jsonKey(c.key) + QStringLiteral(" = ?");
    QString exchanged = QLatin1String(c.key) == QLatin1String("recordId") ? QStringLiteral("session_id = ?") : added;
    QVariantList args{c.value};
    if (after >= 0) {
        added += QStringLiteral(" AND ") + sendDate + QStringLiteral(" > ?");
        exchanged += QStringLiteral(" AND send_date > ?");
        args << after;
    }
    for (const QJsonObject& m : ctx.db.findRecords(ctx.userId, kind::chatMessage, added, args, sendDate + QStringLiteral(", created, id")))
        found.push_back(m);
    chatstate::ensureSchema(ctx.db);
    for (const QVariantMap& row : ctx.db.queryMaps(QStringLiteral("SELECT json FROM chat_messages WHERE user_id = ? AND %1 "
                                                                  "ORDER BY send_date, rowid").arg(exchanged),
                                                   QVariantList{ctx.userId} + args)) {
        const QJsonObject m = QJsonDocument::fromJson(row.value(QStringLiteral("json")).toByteArray()).object();
        if (!m.isEmpty()) found.push_back(m);
    }
    std::stable_sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("sendDate")).toDouble() < b.value(QStringLiteral("sendDate")).toDouble();
    });
    QJsonArray out;
    for (const QJsonObject& m : found)
        if (after < 0 || qint64(m.value(QStringLiteral("sendDate")).toDouble()) > after) out.append(m);
    return out;
}

qint64 syncStart(const QJsonObject& params) {
    const QString all = params.value(QStringLiteral("all")).toVariant().toString();
    if (all == QLatin1String("1") || all == QLatin1String("true")) return -1;
    return param::number(params, "lastModifyTime", -1);
}

Registration followUpDetail("GET", "/ks-api/follow_up/detail", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject params = req.json();
    const QString id = params.value(QStringLiteral("followUpId")).toString();
    auto session = sessionOf(ctx, id, QStringLiteral("followUp"));
    if (!session) return Reply::fail(codes::kBadRequest, QStringLiteral("随访不存在"));
    qint64 status = qint64(session->value(QStringLiteral("status")).toDouble());
    QJsonObject data{{QStringLiteral("userName"), session->value(QStringLiteral("userName"))}};
    if (status == 2) {
        qint64 minutes = qint64(session->value(QStringLiteral("surplusTime")).toDouble());
        if (session->contains(QStringLiteral("endsAt"))) {
            const double left = session->value(QStringLiteral("endsAt")).toDouble() - double(ctx.server.now().toMSecsSinceEpoch());
            minutes = left > 0 ? qint64(std::ceil(left / 60000.0)) : 0;
            if (minutes == 0) status = 3;
        }
        if (status == 2) data.insert(QStringLiteral("surplusTime"), minutes);
    }
    data.insert(QStringLiteral("status"), status);
    data.insert(QStringLiteral("recordDTOs"), messagesOf(ctx, {"recordId", id}, syncStart(params)));
    return Reply::ok(data);
});

Registration endFollowUp("PUT", "/ks-api/follow_up", Auth::User, [](const Request& req, Context& ctx) {
    const QString id = req.json().value(QStringLiteral("followUpId")).toVariant().toString();
    auto session = sessionOf(ctx, id, QStringLiteral("followUp"));
    if (!session) return Reply::fail(codes::kBadRequest, QStringLiteral("随访不存在"));
    if (qint64(session->value(QStringLiteral("status")).toDouble()) != 2)
        return Reply::fail(codes::kBadRequest, QStringLiteral("随访未在进行中"));
    if (session->contains(QStringLiteral("recordKey"))) {
        ctx.db.updateRecord(ctx.userId, kind::chatSession, session->value(QStringLiteral("recordKey")).toString(),
                            QJsonObject{{QStringLiteral("status"), 3}}, true);
    } else {
        QJsonObject ended = *session;
        ended.insert(QStringLiteral("status"), 3);
        ended.remove(QStringLiteral("endsAt"));
        addChatSession(ctx.db, ctx.userId, ended);
    }
    return Reply::ok();
});

Registration freeClinicDetail("GET", "/ks-api/free_clinic/detail", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject params = req.json();
    const QString id = params.value(QStringLiteral("freeClinicStreamFormId")).toString();
    auto session = sessionOf(ctx, id, QStringLiteral("freeClinic"));
    if (!session) return Reply::fail(codes::kBadRequest, QStringLiteral("义诊不存在"));
    QJsonObject data{{QStringLiteral("status"), session->value(QStringLiteral("status"))},
                     {QStringLiteral("doctorName"), session->value(QStringLiteral("doctorName"))},
                     {QStringLiteral("clinicLevel"), session->value(QStringLiteral("clinicLevel"))}};
    data.insert(QStringLiteral("recordDetailDTOList"), messagesOf(ctx, {"recordId", id}, syncStart(params)));
    return Reply::ok(data);
});

Registration secretaryMessages("GET", "/ks-api/secretary/msg", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject params = req.json();
    const qint64 from = param::number(params, "recordCreateTimeFrom", -1);
    const QJsonObject profile = ctx.db.user(ctx.userId).value_or(QJsonObject());
    QString secretary = profile.value(QStringLiteral("secretaryId")).toString();
    if (secretary.isEmpty()) secretary = QStringLiteral("secretary-1");
    QJsonObject data{{QStringLiteral("id"), secretary}};
    data.insert(QStringLiteral("recordDetails"), messagesOf(ctx, {"recordType", qint64(4)}, from));
    return Reply::ok(data);
});

} // namespace

// For tests and the seed: a chat session and a message of the user's (see the header comment).
void addChatSession(Db& db, const QString& userId, const QJsonObject& session) {
    db.saveRecord(userId, kind::chatSession, session, QStringLiteral("recordKey"));
}
void addChatMessage(Db& db, const QString& userId, const QJsonObject& message) {
    db.saveRecord(userId, kind::chatMessage, message);
}

} // namespace sandbox
