// Chat messages on the doctor side: the patient's sends (a doctor answers a little later), delivery
// and read receipts, the push outlet the local push client polls, and a debug page that makes a
// doctor write.
#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>

namespace sandbox::chatstate {

namespace {
// The Id128 form is 32 hex digits without braces or dashes; the first 16 are kept, so newId("m")
// is 17 characters long.
QString newId(const char* prefix) {
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(16);
}
// Text that is not a JSON object yields an empty object, so callers see missing keys rather than
// an error.
QJsonObject parse(const QVariant& text) { return QJsonDocument::fromJson(text.toString().toUtf8()).object(); }
} // namespace

// Called at the start of nearly every function here that touches the tables, since any of them may
// be the first to run on a new database. Once the schema is noted, a call costs only the hasSchema
// look-up.
void ensureSchema(Db& db) {
    static const QString kSchema = QStringLiteral("chat");
    if (db.hasSchema(kSchema)) return;
    // The &= does not short-circuit: after one failure the remaining statements still run, and IF
    // NOT EXISTS lets the next call repeat them all.
    bool ok = true;
    // The JSON holds the whole conversation; last_modify repeats its "lastModifyTime" so that SQL
    // can filter and sort by it. Code that changes one must change the other, as saveSession does.
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_sessions (user_id TEXT NOT NULL, session_id TEXT NOT NULL, "
                           "json TEXT NOT NULL, last_modify INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, session_id))"));
    // The event pull reads only the conversations changed after the newest one the app has.
    ok &= db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS chat_sessions_modified ON chat_sessions (user_id, last_modify)"));
    // "delivered" and "read" hold for the user as a whole. What each copy of the app has received
    // is kept in chat_device_deliveries below.
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_messages (user_id TEXT NOT NULL, message_id TEXT NOT NULL, "
                           "session_id TEXT NOT NULL, json TEXT NOT NULL, send_date INTEGER NOT NULL, "
                           "delivered INTEGER NOT NULL DEFAULT 0, read INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (user_id, message_id))"));
    // A conversation's sync reads the messages after its newest one.
    ok &= db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS chat_messages_session ON chat_messages (user_id, session_id, send_date)"));
    // recordType exists only inside the JSON, hence an index on the expression. SQLite uses it
    // only for queries that spell the expression the same way.
    ok &= db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS chat_messages_record_type ON chat_messages "
                           "(user_id, json_extract(json, '$.recordType'), send_date)"));
    // Delivery per copy of the app; device "*" stands for every copy (the user's own sends).
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_device_deliveries (user_id TEXT NOT NULL, message_id TEXT NOT NULL, "
                           "device TEXT NOT NULL, PRIMARY KEY (user_id, message_id, device))"));
    // The push id is the key, so it belongs to one user at a time, while a user may have several,
    // one for each copy of the app.
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_push_ids (push_id TEXT PRIMARY KEY, user_id TEXT NOT NULL)"));
    // seq gives the order of delivery; takePushes reads by it and then empties the queue of that
    // push id.
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_push_queue (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "push_id TEXT NOT NULL, json TEXT NOT NULL)"));
    // Answers still to be written, with "due" in milliseconds of the server's clock. They are rows
    // and not timers, so they outlast a restart of the sandbox.
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_replies (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "user_id TEXT NOT NULL, session_id TEXT NOT NULL, due INTEGER NOT NULL)"));
    // A row here means that seedUser has already run for the user.
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_seeded (user_id TEXT PRIMARY KEY)"));
    // The device's own id of each message a user sent (the id its row bears until the server's copy
    // replaces it): one message per user and device id, however often the send is repeated.
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_message_temp_ids (user_id TEXT NOT NULL, temp_id TEXT NOT NULL, "
                           "message_id TEXT NOT NULL, PRIMARY KEY (user_id, temp_id))"));
    ok &= db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_sys_msgs (user_id TEXT NOT NULL, sys_msg_id TEXT NOT NULL, "
                           "json TEXT NOT NULL, last_modify INTEGER NOT NULL, PRIMARY KEY (user_id, sys_msg_id))"));
    // Checked again next time when a table could not be made.
    if (ok) db.noteSchema(kSchema);
}

// The server's clock in milliseconds. Times stored here come from it and not from the system
// directly, so all of them can be compared with each other.
qint64 nowMs(Context& ctx) { return ctx.server.now().toMSecsSinceEpoch(); }

// The text is in China time whatever the zone of the host: 0 gives "1970-01-01 08:00:00".
QString sendTimeText(Context&, qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Gives a user the starting content of the message centre, once: three fixed conversations, those
// of the seed file, the ended inquiries, the greetings and two system messages. Handlers call it
// before they read or write conversations; later calls return after one look-up.
void seedUser(Context& ctx) {
    Db& db = ctx.db;
    ensureSchema(db);
    if (ctx.userId.isEmpty() || db.scalar(QStringLiteral("SELECT 1 FROM chat_seeded WHERE user_id = ?"), {ctx.userId}).isValid())
        return;
    // The mark is permanent, so conversations the user deletes or changes later are not put back
    // by the next request.
    db.exec(QStringLiteral("INSERT OR IGNORE INTO chat_seeded (user_id) VALUES (?)"), {ctx.userId});
    const qint64 now = nowMs(ctx);
    const QString u = ctx.userId;
    // The follow-up runs with a seeded doctor (李明 where the seed has him), under the doctor's own
    // id: a patient's id is never a doctor's, so his messages are never taken for the patient's.
    QString doctorId = QStringLiteral("doctor-li"), doctorName = QStringLiteral("李医生"), doctorHead;
    // "chosen" below points into this list, so the list must live and stay unchanged for as long
    // as the pointer is used.
    const auto doctors = db.listRecords(QString(), kind::doctor, 0, -1, false);
    // The first doctor is the choice unless the loop finds 李明. With no doctor, or one without an
    // id, the built-in names above remain.
    const QJsonObject* chosen = doctors.empty() ? nullptr : &doctors.front();
    for (const QJsonObject& d : doctors)
        if (d.value(QStringLiteral("name")).toString() == QLatin1String("李明")) {
            chosen = &d;
            break;
        }
    if (chosen && !param::text(chosen->value(QStringLiteral("doctorId"))).isEmpty()) {
        doctorId = param::text(chosen->value(QStringLiteral("doctorId")));
        doctorName = chosen->value(QStringLiteral("name")).toString();
        doctorHead = chosen->value(QStringLiteral("headUrl")).toString();
    }
    // The ids come from the user's id: user 7 gets "fu-7", "xms-7" and "sys-7". The empty content
    // and the time of one hour ago last only until the greeting near the end is stored:
    // storeMessage then sets the preview and moves the time to now.
    const QJsonObject followUp{{QStringLiteral("sessionId"), QStringLiteral("fu-") + u},
                               {QStringLiteral("sessionType"), 3}, {QStringLiteral("sessionStatus"), 2},
                               {QStringLiteral("senderId"), doctorId},
                               {QStringLiteral("senderName"), doctorName},
                               {QStringLiteral("senderHeadUrl"), doctorHead},
                               {QStringLiteral("title"), QStringLiteral("随访")},
                               {QStringLiteral("content"), QString()},
                               {QStringLiteral("lastModifyTime"), now - 3600 * 1000},
                               {QStringLiteral("serviceDoctorId"), doctorId},
                               {QStringLiteral("serviceDoctorName"), doctorName}};
    const QJsonObject assistant{{QStringLiteral("sessionId"), QStringLiteral("xms-") + u},
                                {QStringLiteral("sessionType"), 6}, {QStringLiteral("sessionStatus"), 1},
                                {QStringLiteral("senderId"), QStringLiteral("assistant")},
                                {QStringLiteral("senderName"), QStringLiteral("zezu")},
                                {QStringLiteral("title"), QStringLiteral("zezu")},
                                {QStringLiteral("content"), QStringLiteral("您好，有问题随时问我")},
                                {QStringLiteral("lastModifyTime"), now - 7200 * 1000}};
    // No "senderId": nobody writes in this conversation, and debugDoctorWrites passes over type 5
    // when it picks one. The content announces the invitation stored at the end of this function.
    const QJsonObject notices{{QStringLiteral("sessionId"), QStringLiteral("sys-") + u},
                              {QStringLiteral("sessionType"), 5}, {QStringLiteral("sessionStatus"), 1},
                              {QStringLiteral("senderName"), QStringLiteral("系统消息")},
                              {QStringLiteral("title"), QStringLiteral("系统消息")},
                              {QStringLiteral("content"), QStringLiteral("您有一条团队邀请")},
                              {QStringLiteral("lastModifyTime"), now - 600 * 1000}};
    // The conversations must exist before their messages: storeMessage updates the preview and the
    // unreceived count only of a conversation it finds.
    for (const QJsonObject& s : {followUp, assistant, notices})
        saveSession(db, u, s);
    // The assistant's greeting is a message of its conversation, as its row shows it: the chat it
    // opens holds it. It reaches the app with the pull, dated as the row is.
    const qint64 greeted = assistant.value(QStringLiteral("lastModifyTime")).toInteger();
    // "recordId" ties the message to its conversation; storeMessage takes the session id from it.
    storeMessage(ctx, u,
                 QJsonObject{{QStringLiteral("id"), newId("m")}, {QStringLiteral("recordId"), assistant.value(QStringLiteral("sessionId"))},
                             {QStringLiteral("senderId"), assistant.value(QStringLiteral("senderId"))},
                             {QStringLiteral("senderName"), assistant.value(QStringLiteral("senderName"))},
                             {QStringLiteral("senderPhotoUrl"), QString()}, {QStringLiteral("receiverId"), u},
                             {QStringLiteral("content"), assistant.value(QStringLiteral("content"))},
                             {QStringLiteral("contentType"), 0}, {QStringLiteral("recordType"), 4},
                             {QStringLiteral("messageType"), 0}, {QStringLiteral("sendDate"), greeted},
                             {QStringLiteral("sendTime"), sendTimeText(ctx, greeted)}, {QStringLiteral("readFlag"), 0}},
                 false);
    // Stored, the greeting leaves the row where it was among the others.
    if (auto s = session(db, u, assistant.value(QStringLiteral("sessionId")).toString())) {
        // storeMessage moved the conversation to the present. The row is read afresh, so the
        // preview and the count it set are kept and only the time goes back.
        s->insert(QStringLiteral("lastModifyTime"), greeted);
        saveSession(db, u, *s);
    }
    // Further conversations a seed file gives the user (records of kind "chatCentreSession"; their
    // "minutesAgo" dates the last change). An offline consultation's conversation brings the
    // consultation its row opens ("consultation": the user's own, under the conversation's id, its
    // expected day "expertDaysAhead" days from today).
    for (QJsonObject s : db.listRecords(u, kind::chatCentreSession, 0, -1, false)) {
        const QString sessionId = s.value(QStringLiteral("sessionId")).toString();
        // Without an id the row could not be addressed later, so the record is passed over.
        if (sessionId.isEmpty()) continue;
        const qint64 ago = s.value(QStringLiteral("minutesAgo")).toInteger();
        s.remove(QStringLiteral("minutesAgo"));
        // 90 minutes ago becomes now minus 5,400,000 ms; a record without "minutesAgo" is dated
        // now. The helper key is removed above so that it does not reach the app.
        s.insert(QStringLiteral("lastModifyTime"), double(now - ago * 60 * 1000));
        // take() removes the consultation from the conversation, so it is stored only as a record
        // of its own.
        QJsonObject consultation = s.take(QStringLiteral("consultation")).toObject();
        if (!consultation.isEmpty()) {
            const qint64 ahead = consultation.take(QStringLiteral("expertDaysAhead")).toInteger();
            consultation.insert(QStringLiteral("ownerUserId"), u);
            consultation.insert(QStringLiteral("consultationId"), sessionId);
            // The day is counted on China's calendar. Late in the evening in UTC it is already the
            // next day there, so the host's date could be one off.
            consultation.insert(QStringLiteral("expertTime"), QDateTime::fromMSecsSinceEpoch(now, QTimeZone("Asia/Shanghai"))
                                                                  .date().addDays(ahead).toString(QStringLiteral("yyyy-MM-dd")));
            db.saveRecord(QString(), kind::offlineConsultation, consultation);
        }
        saveSession(db, u, s);
    }
    // The user's inquiries that have ended (the seed's or any made before the first pull) are the
    // message centre's finished inquiry conversations, with the doctor the inquiry was with: the
    // consulted doctors (QueryUserDoctor) are the doctors of these same records.
    for (const QJsonObject& q : db.listRecords(u, kind::inquiry, 0, -1, false)) {
        const QString state = param::text(q, "state");
        const QString id = param::text(q, "inquiryId");
        // Only inquiries that are over become conversations here; one in any other state is left
        // out.
        if (id.isEmpty() || (state != QLatin1String("finished") && state != QLatin1String("closed"))) continue;
        // A conversation already stored under the inquiry's id, for example from the seed file, is
        // kept as it is.
        if (session(db, u, id)) continue;
        const auto doctor = db.record(QString(), kind::doctor, param::text(q, "doctorId"));
        // Name and photo come from the doctor's record; without it there would be no sender to
        // show, so the inquiry is skipped.
        if (!doctor) continue;
        // A finished inquiry without an evaluation gets status 2 and the request to rate; an
        // evaluated or closed one gets status 3 and the thanks. Status 3 also means that
        // takeMessage schedules no answer.
        const bool waitsForRating = state == QLatin1String("finished") && !q.value(QStringLiteral("evaluated")).toBool();
        const QDateTime created = QDateTime::fromString(param::text(q, "createTime"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The parsed text carries no zone, so its date and time are read as China time, matching
        // sendTimeText. An unreadable createTime counts as one day ago.
        const qint64 at = created.isValid() ? QDateTime(created.date(), created.time(), QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch()
                                            : now - 24 * 3600 * 1000;
        const QString name = doctor->value(QStringLiteral("name")).toString();
        // The time is capped at now, so a creation time in the future cannot date the row ahead of
        // the clock. Milliseconds as a double stay exact, being far below 2^53, and toInteger()
        // reads them back as a whole number.
        saveSession(db, u, QJsonObject{{QStringLiteral("sessionId"), id}, {QStringLiteral("sessionType"), 1},
                                       {QStringLiteral("sessionStatus"), waitsForRating ? 2 : 3},
                                       {QStringLiteral("senderId"), param::text(q, "doctorId")},
                                       {QStringLiteral("senderName"), name},
                                       {QStringLiteral("senderHeadUrl"), doctor->value(QStringLiteral("headUrl")).toString()},
                                       {QStringLiteral("title"), name},
                                       {QStringLiteral("content"), waitsForRating ? QStringLiteral("问诊已结束，请评价本次问诊")
                                                                                  : QStringLiteral("问诊已结束，感谢您的信任")},
                                       {QStringLiteral("lastModifyTime"), double(std::min(at, now))}});
        // The row's last words are the doctor's closing message of the conversation it opens, read
        // already (the inquiry ended before this device), dated as the row is: the words of an ended
        // inquiry whose conversation holds nothing else (a conversation with messages keeps them).
        const qint64 closed = std::min(at, now);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM chat_messages WHERE user_id = ? AND session_id = ?"), {u, id}).toInt() > 0)
            continue;
        // Read but not delivered: "readFlag" 1 fills the read column, while the false at the end
        // leaves the message pending, so the app still receives it with its first pull.
        storeMessage(ctx, u,
                     QJsonObject{{QStringLiteral("id"), newId("m")}, {QStringLiteral("recordId"), id},
                                 {QStringLiteral("senderId"), param::text(q, "doctorId")},
                                 {QStringLiteral("senderName"), name},
                                 {QStringLiteral("senderPhotoUrl"), doctor->value(QStringLiteral("headUrl")).toString()},
                                 {QStringLiteral("receiverId"), u},
                                 {QStringLiteral("content"), waitsForRating ? QStringLiteral("问诊已结束，请评价本次问诊")
                                                                            : QStringLiteral("问诊已结束，感谢您的信任")},
                                 {QStringLiteral("contentType"), 0}, {QStringLiteral("recordType"), 1},
                                 {QStringLiteral("messageType"), 0}, {QStringLiteral("sendDate"), closed},
                                 {QStringLiteral("sendTime"), sendTimeText(ctx, closed)}, {QStringLiteral("readFlag"), 1}},
                     false);
        // As with the assistant's greeting, storing the message dated the row now; this puts the
        // inquiry back at its own time.
        if (auto s = session(db, u, id)) {
            s->insert(QStringLiteral("lastModifyTime"), double(closed));
            saveSession(db, u, *s);
        }
    }
    // The doctor's greeting, waiting for the first pull.
    storeMessage(ctx, u,
                 QJsonObject{{QStringLiteral("id"), newId("m")}, {QStringLiteral("recordId"), followUp.value(QStringLiteral("sessionId"))},
                             {QStringLiteral("senderId"), doctorId},
                             {QStringLiteral("senderName"), doctorName},
                             {QStringLiteral("senderPhotoUrl"), doctorHead},
                             {QStringLiteral("receiverId"), u}, {QStringLiteral("content"), QStringLiteral("您好，最近症状如何？")},
                             {QStringLiteral("contentType"), 0}, {QStringLiteral("recordType"), 3},
                             {QStringLiteral("sendDate"), now - 3600 * 1000},
                             {QStringLiteral("sendTime"), sendTimeText(ctx, now - 3600 * 1000)},
                             {QStringLiteral("readFlag"), 0}},
                 false);
    // Type 2 with status "-1" is what systemMessageAnswer requires, so this message can be
    // accepted or declined once.
    const QJsonObject invitation{{QStringLiteral("sysMsgId"), QStringLiteral("sm-invite-") + u},
                                 {QStringLiteral("sysMsgTitle"), QStringLiteral("团队邀请")},
                                 {QStringLiteral("sysMsgContent"), QStringLiteral("李医生邀请您加入哮喘管理团队")},
                                 {QStringLiteral("sendTime"), sendTimeText(ctx, now - 600 * 1000)},
                                 {QStringLiteral("senderName"), QStringLiteral("李医生")},
                                 {QStringLiteral("msgType"), 2}, {QStringLiteral("status"), QStringLiteral("-1")},
                                 {QStringLiteral("lastModifyTime"), now - 600 * 1000},
                                 {QStringLiteral("msgTypeId"), QStringLiteral("team-1")}};
    // Type 1 takes no answer: systemMessageAnswer refuses it although its status is "-1" as well.
    const QJsonObject notice{{QStringLiteral("sysMsgId"), QStringLiteral("sm-welcome-") + u},
                             {QStringLiteral("sysMsgTitle"), QStringLiteral("欢迎")},
                             {QStringLiteral("sysMsgContent"), QStringLiteral("欢迎使用消息中心")},
                             {QStringLiteral("sendTime"), sendTimeText(ctx, now - 86400 * 1000)},
                             {QStringLiteral("msgType"), 1}, {QStringLiteral("status"), QStringLiteral("-1")},
                             {QStringLiteral("lastModifyTime"), now - 86400 * 1000}};
    // The last_modify column must equal the JSON's "lastModifyTime", because listSystemMessages
    // compares the column with the time the app sends.
    for (const QJsonObject& m : {invitation, notice})
        db.exec(QStringLiteral("INSERT OR REPLACE INTO chat_sys_msgs (user_id, sys_msg_id, json, last_modify) VALUES (?,?,?,?)"),
                {u, m.value(QStringLiteral("sysMsgId")).toString(), m, m.value(QStringLiteral("lastModifyTime")).toInteger()});
}

// The push token names the copy of the app. One longer than 128 characters counts as none, so a
// request cannot fill the tables with oversized keys.
QString deviceOf(const Request& r) {
    const QString id = r.header(QStringLiteral("pushToken")).trimmed();
    return id.size() > 128 ? QString() : id;
}

// Links the requesting copy of the app to the signed-in user, so that queuePush finds where to
// send. The handlers for signed-in users that change or list something call it first, which keeps
// the link current without a call of its own.
void notePushId(const Request& r, Context& ctx) {
    const QString id = deviceOf(r);
    if (id.isEmpty() || ctx.userId.isEmpty()) return;
    ensureSchema(ctx.db);
    // Written only when the id is new or has changed hands: nearly every request brings the one noted.
    const QVariant noted = ctx.db.scalar(QStringLiteral("SELECT user_id FROM chat_push_ids WHERE push_id = ?"), {id});
    if (noted.isValid() && noted.toString() == ctx.userId) return;
    // REPLACE matters when another user signs in on the same device: the push id moves to the new
    // user, and later pushes for the former one no longer go to it.
    ctx.db.exec(QStringLiteral("INSERT OR REPLACE INTO chat_push_ids (push_id, user_id) VALUES (?, ?)"), {id, ctx.userId});
}

// Empty when the user has no such conversation. The object is a copy: a change lasts only once it
// is written back, usually with saveSession.
std::optional<QJsonObject> session(Db& db, const QString& userId, const QString& sessionId) {
    ensureSchema(db);
    const auto row = db.queryOne(QStringLiteral("SELECT json FROM chat_sessions WHERE user_id = ? AND session_id = ?"),
                                 {userId, sessionId});
    if (!row) return std::nullopt;
    return QJsonDocument::fromJson(row->value(QStringLiteral("json")).toString().toUtf8()).object();
}

// Replaces the whole row, so pass a complete conversation and not just the changed keys. It does
// not advance the time: a caller that wants the app to notice the change must raise
// "lastModifyTime" first.
void saveSession(Db& db, const QString& userId, const QJsonObject& s) {
    ensureSchema(db);
    db.exec(QStringLiteral("INSERT OR REPLACE INTO chat_sessions (user_id, session_id, json, last_modify) VALUES (?,?,?,?)"),
            {userId, s.value(QStringLiteral("sessionId")).toString(), s, s.value(QStringLiteral("lastModifyTime")).toInteger()});
}

// Oldest change first. "after" is exclusive and ignored when "all" is set. Conversations marked as
// deleted are included; listEvents decides whether to show them.
std::vector<QJsonObject> sessions(Db& db, const QString& userId, qint64 after, bool all) {
    ensureSchema(db);
    std::vector<QJsonObject> out;
    const auto rows = all ? db.queryMaps(QStringLiteral("SELECT json FROM chat_sessions WHERE user_id = ? ORDER BY last_modify"), {userId})
                          : db.queryMaps(QStringLiteral("SELECT json FROM chat_sessions WHERE user_id = ? AND last_modify > ? "
                                                        "ORDER BY last_modify"), {userId, after});
    for (const QVariantMap& r : rows) out.push_back(parse(r.value(QStringLiteral("json"))));
    return out;
}

// With a device, the messages that copy has not confirmed; without one, those that no copy has. If
// A confirms a message, delivered becomes 1 and a row for A is added: it is gone for A and for a
// call without a device, but still pending for B.
QJsonArray undelivered(Db& db, const QString& userId, const QString& sessionId, const std::optional<QString>& device) {
    ensureSchema(db);
    QJsonArray out;
    const auto rows = device
        ? db.queryMaps(QStringLiteral("SELECT json FROM chat_messages m WHERE user_id = ? AND session_id = ? AND NOT EXISTS "
                                      "(SELECT 1 FROM chat_device_deliveries d WHERE d.user_id = m.user_id "
                                      "AND d.message_id = m.message_id AND d.device IN (?, '*')) "
                                      // delivered before deliveries were kept per device: delivered to all
                                      "AND NOT (delivered = 1 AND NOT EXISTS (SELECT 1 FROM chat_device_deliveries e "
                                      "WHERE e.user_id = m.user_id AND e.message_id = m.message_id)) ORDER BY send_date"),
                       {userId, sessionId, *device})
        : db.queryMaps(QStringLiteral("SELECT json FROM chat_messages WHERE user_id = ? AND session_id = ? "
                                      "AND delivered = 0 ORDER BY send_date"), {userId, sessionId});
    for (const QVariantMap& r : rows)
        out.append(parse(r.value(QStringLiteral("json"))));
    return out;
}

// Stores one message and brings its conversation up to date. It needs "id", "recordId" (the
// session id) and "sendDate". "delivered" is true for the user's own sends, which no copy has to
// fetch. The message is stored even when the conversation does not exist; then only the update is
// left out.
void storeMessage(Context& ctx, const QString& userId, const QJsonObject& m, bool delivered) {
    Db& db = ctx.db;
    ensureSchema(db);
    const QString sessionId = m.value(QStringLiteral("recordId")).toString();
    const qint64 sendDate = m.value(QStringLiteral("sendDate")).toInteger();
    // The same id replaces the earlier row, including its delivered and read marks.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO chat_messages (user_id, message_id, session_id, json, send_date, delivered, read) "
                           "VALUES (?,?,?,?,?,?,?)"),
            {userId, m.value(QStringLiteral("id")).toString(), sessionId, m, sendDate, delivered ? 1 : 0,
             m.value(QStringLiteral("readFlag")).toInteger()});
    // The "*" row makes undelivered() leave the message out for every device, including ones first
    // seen later.
    if (delivered)
        db.exec(QStringLiteral("INSERT OR IGNORE INTO chat_device_deliveries (user_id, message_id, device) VALUES (?, ?, '*')"),
                {userId, m.value(QStringLiteral("id")).toString()});
    if (auto s = session(db, userId, sessionId)) {
        const qint64 type = m.value(QStringLiteral("contentType")).toInteger();
        static const char* const previews[] = {nullptr, "[图片]", "[语音]", "[视频]", "[提示]"};
        // Text and types above 4 show the message's own content, the others a label: type 2 gives
        // "[语音]". Entry 0 of the table is never read. A type must not be negative, as it is used
        // as the index; takeMessage lets only 0 to 3 through.
        s->insert(QStringLiteral("content"), type == 0 || type > 4 ? m.value(QStringLiteral("content")).toString()
                                                                   : QString::fromUtf8(previews[type]));
        // Grows with each message even when two fall in the same millisecond, so a pull by the
        // previous time finds the conversation. It follows the clock and not "sendDate", which is
        // why seedUser sets the time back after storing older messages.
        s->insert(QStringLiteral("lastModifyTime"), std::max(nowMs(ctx), s->value(QStringLiteral("lastModifyTime")).toInteger() + 1));
        // A new message brings back a conversation the user had deleted: without the key,
        // listEvents shows it in full lists again.
        s->remove(QStringLiteral("operationType"));
        if (!delivered)
            s->insert(QStringLiteral("unReceiveNum"), s->value(QStringLiteral("unReceiveNum")).toInteger() + 1);
        saveSession(db, userId, *s);
    }
}

// Sets one flag on the user's messages; ids that are unknown or belong to another user match no
// row. The column name is put into the SQL text because names cannot be bound, so it must be a
// constant from the code, such as "delivered" or "read", and not a value from a request.
void markMessages(Db& db, const QString& userId, const QJsonArray& ids, const char* column) {
    ensureSchema(db);
    const QString sql = QStringLiteral("UPDATE chat_messages SET %1 = 1 WHERE user_id = ? AND message_id = ?").arg(QLatin1String(column));
    for (const QJsonValue& id : ids) {
        const QString text = param::text(id);
        if (!text.isEmpty()) db.exec(sql, {userId, text});
    }
}

// Records a delivery twice: for the user as a whole in the message's flag, and for this copy of
// the app in a row of its own.
void markDelivered(Db& db, const QString& userId, const QString& device, const QJsonArray& ids) {
    markMessages(db, userId, ids, "delivered");
    for (const QJsonValue& id : ids) {
        const QString text = param::text(id);
        if (!text.isEmpty())
            db.exec(QStringLiteral("INSERT OR IGNORE INTO chat_device_deliveries (user_id, message_id, device) "
                                   "SELECT user_id, message_id, ? FROM chat_messages WHERE user_id = ? AND message_id = ?"),
                    {device, userId, text});
    }
}

// Writes a message in the name of the conversation's other party, stores it as undelivered and
// queues a push. Returns the message, or an empty object when the user has no such conversation;
// callers test for that.
QJsonObject doctorWrites(Context& ctx, const QString& userId, const QString& sessionId, const QString& content,
                         qint64 messageType) {
    const auto s = session(ctx.db, userId, sessionId);
    if (!s) return {};
    const qint64 now = nowMs(ctx);
    // Sender, name and photo come from the conversation, so the assistant writes as itself. Its
    // conversation (type 6) gets recordType 4, every other one 3.
    const QJsonObject m{{QStringLiteral("id"), newId("m")},
                        {QStringLiteral("recordId"), sessionId},
                        {QStringLiteral("senderId"), s->value(QStringLiteral("senderId")).toString()},
                        {QStringLiteral("senderName"), s->value(QStringLiteral("senderName")).toString()},
                        {QStringLiteral("senderPhotoUrl"), s->value(QStringLiteral("senderHeadUrl")).toString()},
                        {QStringLiteral("receiverId"), userId},
                        {QStringLiteral("content"), content},
                        {QStringLiteral("contentType"), 0},
                        {QStringLiteral("recordType"), s->value(QStringLiteral("sessionType")).toInteger() == 6 ? 4 : 3},
                        {QStringLiteral("messageType"), messageType},
                        {QStringLiteral("sendDate"), now},
                        {QStringLiteral("sendTime"), sendTimeText(ctx, now)},
                        {QStringLiteral("readFlag"), 0}};
    // Stored before the push is queued, so an app that pulls on the push finds the message already
    // there.
    storeMessage(ctx, userId, m, false);
    const bool assistant = s->value(QStringLiteral("sessionType")).toInteger() == 6;
    // Both values are JSON packed into strings, so the receiver parses twice: first the push, then
    // "content_type", for example {"type":"IM"}, and "content", which is the whole message.
    queuePush(ctx, userId,
              QJsonObject{{QStringLiteral("content_type"),
                           QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("type"), assistant ? QStringLiteral("xms") : QStringLiteral("IM")}})
                                                 .toJson(QJsonDocument::Compact))},
                          {QStringLiteral("content"), QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact))}});
    return m;
}

// Nothing runs when the time comes. The row waits until a pull (listEvents) or a poll of the
// outlet calls deliverDueReplies, so an answer can appear later than its due time but not earlier.
void scheduleReply(Context& ctx, const QString& userId, const QString& sessionId) {
    ensureSchema(ctx.db);
    ctx.db.exec(QStringLiteral("INSERT INTO chat_replies (user_id, session_id, due) VALUES (?,?,?)"),
                {userId, sessionId, nowMs(ctx) + kReplyDelayMs});
}

// Writes the answers whose time has come, in the order they were scheduled. Each is dated when it
// is written, not when it fell due.
void deliverDueReplies(Context& ctx, const QString& userId) {
    ensureSchema(ctx.db);
    const auto due = ctx.db.queryMaps(QStringLiteral("SELECT seq, session_id FROM chat_replies WHERE user_id = ? AND due <= ? ORDER BY seq"),
                                      {userId, nowMs(ctx)});
    for (const QVariantMap& r : due) {
        // Removed first, so an answer is not written again by a later call, even if its
        // conversation no longer exists and doctorWrites does nothing.
        ctx.db.exec(QStringLiteral("DELETE FROM chat_replies WHERE seq = ?"), {r.value(QStringLiteral("seq"))});
        doctorWrites(ctx, userId, r.value(QStringLiteral("session_id")).toString(), QStringLiteral("收到，我看一下您的情况。"));
    }
}

// push_id is the table's key, so the list has one user at most, and none for a push id that was
// not noted.
QStringList usersOfPushId(Db& db, const QString& pushId) {
    ensureSchema(db);
    QStringList out;
    for (const QVariantMap& r : db.queryMaps(QStringLiteral("SELECT user_id FROM chat_push_ids WHERE push_id = ?"), {pushId}))
        out << r.value(QStringLiteral("user_id")).toString();
    return out;
}

// Queues one copy for each push id of the user, because each outlet empties only its own queue:
// with two devices, one message makes two rows.
void queuePush(Context& ctx, const QString& userId, const QJsonObject& customMessage) {
    ensureSchema(ctx.db);
    // A user signed out everywhere has no device to push to: the messages wait for the next pull.
    if (!ctx.db.scalar(QStringLiteral("SELECT 1 FROM tokens WHERE user_id = ? LIMIT 1"), {userId.toLongLong()}).isValid())
        return;
    QStringList ids;
    for (const QVariantMap& r : ctx.db.queryMaps(QStringLiteral("SELECT push_id FROM chat_push_ids WHERE user_id = ?"), {userId}))
        ids << r.value(QStringLiteral("push_id")).toString();
    // The profile may name a push id that no request has brought yet. It is added only if not
    // listed already, otherwise that device would get the message twice.
    if (const auto user = ctx.db.user(userId)) {
        const QString profileId = user->value(QStringLiteral("pushToken")).toString();
        if (!profileId.isEmpty() && !ids.contains(profileId)) ids << profileId;
    }
    for (const QString& id : ids)
        ctx.db.exec(QStringLiteral("INSERT INTO chat_push_queue (push_id, json) VALUES (?, ?)"), {id, customMessage});
}

// Returns the waiting pushes, oldest first, and removes them: a second call gets only what was
// queued since.
QJsonArray takePushes(Context& ctx, const QString& pushId) {
    ensureSchema(ctx.db);
    QJsonArray out;
    // Read and delete share a transaction because the delete goes by push id and not by row: a
    // push queued between the two would be lost unseen.
    ctx.db.transaction([&] {
        for (const QVariantMap& r : ctx.db.queryMaps(QStringLiteral("SELECT seq, json FROM chat_push_queue WHERE push_id = ? ORDER BY seq"),
                                                     {pushId}))
            out.append(parse(r.value(QStringLiteral("json"))));
        ctx.db.exec(QStringLiteral("DELETE FROM chat_push_queue WHERE push_id = ?"), {pushId});
        return true;
    });
    return out;
}

namespace {

constexpr double kOutletHoldSeconds = 2.0;

// The device's id of a message in a send or a look-up: empty when absent or unusable.
QString tempIdOf(const QJsonObject& body) {
    const QString id = param::text(body.value(QStringLiteral("tempMessageId"))).trimmed();
    // An id over 128 characters counts as absent: takeMessage still stores the message but cannot
    // recognise a repeat, and findMessage refuses the request.
    return id.size() > 128 ? QString() : id;
}

// The message the user sent under the device's id, if one was stored.
std::optional<QJsonObject> messageOfTempId(Db& db, const QString& userId, const QString& tempId) {
    if (tempId.isEmpty()) return std::nullopt;
    ensureSchema(db);
    // Matched by user as well as device id, so two users whose apps chose the same id do not see
    // each other's messages. The join returns nothing unless the message itself still exists.
    const auto row = db.queryOne(QStringLiteral("SELECT m.json FROM chat_message_temp_ids t JOIN chat_messages m "
                                                "ON m.user_id = t.user_id AND m.message_id = t.message_id "
                                                "WHERE t.user_id = ? AND t.temp_id = ?"),
                                 {userId, tempId});
    if (!row) return std::nullopt;
    return parse(row->value(QStringLiteral("json")));
}

// Takes a message from the user: answers a repeat, checks conversation and content, stores the
// message with its device id, then schedules the doctor's answer. The reply carries the stored
// message with the server's id and time.
Reply takeMessage(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    seedUser(ctx);
    const QJsonObject body = r.json();
    // A repeat of a send that was stored (its answer lost, or the app stopped before it kept the
    // copy) is answered with the stored message: nothing is stored or answered twice.
    const QString tempId = tempIdOf(body);
    // Comes before all checks, so a repeat gets its answer even if the conversation has changed
    // since, and no second answer from the doctor is scheduled.
    if (const auto stored = messageOfTempId(ctx.db, ctx.userId, tempId)) return Reply::ok(*stored);
    // "id" in the body is the conversation's id; the message gets its own below.
    const QString sessionId = param::text(body.value(QStringLiteral("id")));
    const auto s = session(ctx.db, ctx.userId, sessionId);
    if (!s) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("会话不存在"));
    const QJsonValue content = body.value(QStringLiteral("content"));
    // Every type needs content, not only text. The limit counts UTF-16 units, so a character
    // outside the basic plane counts as two.
    if (!content.isString() || content.toString().isEmpty() || content.toString().size() > 5000)
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("消息内容无效"));
    const qint64 contentType = body.value(QStringLiteral("contentType")).toInteger();
    // Type 4, which the preview table also knows, is not one a user can send.
    if (contentType < 0 || contentType > 3)
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("消息类型无效"));
    const auto user = ctx.db.user(ctx.userId);
    const qint64 now = nowMs(ctx);
    // The user's own message starts as read, and its sender is taken from the session and not from
    // the body, so nobody can write under another id.
    QJsonObject m{{QStringLiteral("id"), newId("m")},
                  {QStringLiteral("recordId"), sessionId},
                  {QStringLiteral("senderId"), ctx.userId},
                  {QStringLiteral("senderName"), user ? user->value(QStringLiteral("realName")).toString() : QString()},
                  {QStringLiteral("receiverId"), s->value(QStringLiteral("senderId")).toString()},
                  {QStringLiteral("recieverName"), s->value(QStringLiteral("senderName")).toString()},
                  {QStringLiteral("content"), content.toString()},
                  {QStringLiteral("contentType"), contentType},
                  {QStringLiteral("recordType"), body.value(QStringLiteral("recordType")).toInteger()},
                  {QStringLiteral("sendDate"), now},
                  {QStringLiteral("sendTime"), sendTimeText(ctx, now)},
                  {QStringLiteral("readFlag"), 1}};
    if (contentType == 2) m.insert(QStringLiteral("voiceLength"), body.value(QStringLiteral("voiceLength")).toInteger());
    // Message and device id are written together: if the message were stored without its id, a
    // repeated send would store it a second time.
    ctx.db.transaction([&] {
        storeMessage(ctx, ctx.userId, m, true);
        if (!tempId.isEmpty())
            ctx.db.exec(QStringLiteral("INSERT OR IGNORE INTO chat_message_temp_ids (user_id, temp_id, message_id) VALUES (?,?,?)"),
                        {ctx.userId, tempId, m.value(QStringLiteral("id")).toString()});
        return true;
    });
    // An open conversation gets the doctor's answer a little later.
    if (s->value(QStringLiteral("sessionStatus")).toInteger() != 3) scheduleReply(ctx, ctx.userId, sessionId);
    return Reply::ok(m);
}

// Marks messages as received or read. The conversation's "unReceiveNum" is not touched here;
// eventReceipt resets it.
Reply markMessageReceipt(const Request& r, Context& ctx) {
    notePushId(r, ctx);
    const QJsonObject body = r.json();
    const QString kind = body.value(QStringLiteral("modifyType")).toString();
    const QJsonArray ids = body.value(QStringLiteral("ids")).toArray();
    // A receipt speaks for the copy of the app that sent it: the user's other copies still get
    // the messages; being read holds for the user.
    if (kind == QLatin1String("receive")) markDelivered(ctx.db, ctx.userId, deviceOf(r), ids);
    else if (kind == QLatin1String("read")) {
        // Reading implies having received: without this line a message read before its "receive"
        // receipt would be sent to the same copy again.
        markDelivered(ctx.db, ctx.userId, deviceOf(r), ids);
        markMessages(ctx.db, ctx.userId, ids, "read");
    } else return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("modifyType 无效"));
    return Reply::ok();
}

// The local push client's outlet: the deliveries queued for a push id, oldest first, taken once.
// With none waiting the answer comes after "wait" seconds, at most kOutletHoldSeconds: the answer
// cannot be woken early, so a short hold keeps a doctor's message live within a couple of seconds.
// Taking deliveries changes state: the outlet answers only a request that names the push id in the
// kPushIdHeader header, which a page of another origin cannot send without the browser asking first
// (and the sandbox never says yes); a push id in the query string alone is not heard.
Reply pushOutlet(const Request& r, Context& ctx) {
    const QString pushId = r.header(QString::fromLatin1(kPushIdHeader)).trimmed();
    if (pushId.isEmpty()) {
        Reply refused = Reply::fail(QStringLiteral("-403"), QStringLiteral("推送出口须带 %1 调用").arg(QString::fromLatin1(kPushIdHeader)));
        // fail() fills in the code of the reply; the HTTP status is set separately, so that a
        // client sees the refusal without reading the body.
        refused.status = 403;
        return refused;
    }
    if (pushId.size() > 128)
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("registrationId 无效"));
    // Due answers are written before the queue is read, so they are part of this very reply. The
    // outlet has no signed-in user, hence a context made for the owner of the push id.
    for (const QString& user : usersOfPushId(ctx.db, pushId)) {
        Context userCtx{ctx.server, ctx.db, user};
        deliverDueReplies(userCtx, user);
    }
    const QJsonArray pushes = takePushes(ctx, pushId);
    // Missing or unreadable values give 0, an answer at once; 10 is cut to 2.0 and -1 raised to 0.
    const double wait = std::clamp(r.query.queryItemValue(QStringLiteral("wait")).toDouble(), 0.0, kOutletHoldSeconds);
    Reply reply = Reply::ok(pushes);
    // Only an empty answer is held back. The queue is not read again after the hold: a push that
    // arrives meanwhile stays queued for the next poll.
    return pushes.isEmpty() && wait > 0 ? reply.after(wait) : reply;
}

// Debug: the doctor of a conversation writes ("final" makes it the final opinion). The user by
// "mobile" (the demo user when absent), the conversation by "sessionId" (the first open one).
Reply debugDoctorWrites(const Request& r, Context& ctx) {
    QString mobile = r.query.queryItemValue(QStringLiteral("mobile"));
    if (mobile.isEmpty()) mobile = QStringLiteral("13800000000");
    const QString userId = ctx.db.userIdForMobile(mobile);
    if (userId.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("用户不存在"));
    // The debug request itself has no user, and seedUser works on the context's user, so one is
    // built for the account found.
    Context userCtx{ctx.server, ctx.db, userId};
    seedUser(userCtx);
    QString sessionId = r.query.queryItemValue(QStringLiteral("sessionId"));
    if (sessionId.isEmpty()) {
        // Passed over are the system notices (type 5), where no doctor writes, and ended
        // conversations (status 3).
        for (const QJsonObject& s : sessions(ctx.db, userId, 0, true))
            if (s.value(QStringLiteral("sessionType")).toInteger() != 5 && s.value(QStringLiteral("sessionStatus")).toInteger() != 3) {
                sessionId = s.value(QStringLiteral("sessionId")).toString();
            }
    }
    QString content = r.query.queryItemValue(QStringLiteral("content"), QUrl::FullyDecoded);
    if (content.isEmpty()) content = QStringLiteral("请按时用药，有不适随时告诉我。");
    // The presence of "final" decides, whatever its value: "final=0" counts too. The content is
    // cut to 2000 characters rather than refused.
    const QJsonObject m = doctorWrites(userCtx, userId, sessionId, content.left(2000),
                                       r.query.hasQueryItem(QStringLiteral("final")) ? 3 : 0);
    // Empty means that doctorWrites found no conversation, either for the id given or because none
    // was left to choose.
    if (m.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("会话不存在"));
    return Reply::ok(m);
}

// Whether the user's send under a device id was stored: the stored message, or null.
Reply findMessage(const Request& r, Context& ctx) {
    const QString tempId = tempIdOf(r.json());
    // Without a usable id the question has no answer; a null here would wrongly tell the app that
    // its message was not stored.
    if (tempId.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("tempMessageId 无效"));
    const auto stored = messageOfTempId(ctx.db, ctx.userId, tempId);
    // Null is a successful answer meaning "not stored". The app can then send the message again
    // under the same id, and takeMessage still stores it only once.
    return Reply::ok(stored ? QJsonValue(*stored) : QJsonValue(QJsonValue::Null));
}

Registration sendMessage("POST", "/ks-api/message", Auth::User, takeMessage);
// Shares the path with the send and the receipt; the HTTP method picks the handler.
Registration lookUpMessage("GET", "/ks-api/message", Auth::User, findMessage);
Registration messageReceipt("PUT", "/ks-api/message", Auth::User, markMessageReceipt);
DebugPage outlet("/ks-api/push/outlet", pushOutlet);
DebugAction doctorWrite("/ks-api/debug/doctor_write", debugDoctorWrites);

} // namespace
} // namespace sandbox::chatstate
