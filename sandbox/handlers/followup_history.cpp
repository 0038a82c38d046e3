// The user's consultation history, 20 a page at most: inquiries are the user's "inquiry" records
// (running while open), follow-ups the user's follow-up conversations of the message centre
// (session type 3, running until finished). "QueryRecords" lists all of a kind ("type" 0
// inquiries, 1 follow-ups) newest first, dated "yyyy-MM-dd HH:mm:ss"; "QueryHistoryInquiry" and
// the follow-up record list list one doctor's ("dutyDoctorId"), dated "yyyy-MM-dd".
#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>

namespace sandbox {
namespace followup_history {
namespace {

// Serves the history lists from two sources through one path. inquiries and followUps each turn
// their source into HistoryRow values with the same keys and the same status, 1 for running and 2
// for over. page then filters by doctor, sorts, cuts and dates them without knowing where they
// came from. The operations differ only in source, doctor filter, date key and date pattern.
constexpr qint64 kMaxPageSize = 50;

// The time stays beside the row as a QDateTime because the reply may show only the day, which
// couldn't order two consultations of one day.
struct HistoryRow {
    QJsonObject row;
    QDateTime when;
};

// For a doctor without a record, the id is kept and the name and picture are empty strings.
QJsonObject doctorFields(Context& ctx, const QString& doctorId) {
    const auto d = ctx.db.record(QString(), kind::doctor, doctorId);
    return QJsonObject{{QStringLiteral("doctorId"), doctorId},
                       {QStringLiteral("doctorName"), d ? d->value(QStringLiteral("name")) : QJsonValue(QString())},
                       {QStringLiteral("doctorHeadUrl"), d ? d->value(QStringLiteral("headUrl")) : QJsonValue(QString())}};
}

std::vector<HistoryRow> inquiries(Context& ctx) {
    std::vector<HistoryRow> rows;
    for (const QJsonObject& q : ctx.db.listRecords(ctx.userId, kind::inquiry, 0, -1, false)) {
        QJsonObject row = doctorFields(ctx, param::trimmedText(q, "doctorId"));
        row.insert(QStringLiteral("id"), param::trimmedText(q, "inquiryId"));
        // Anything but "open" counts as over, so "finished" and "closed" both give 2.
        row.insert(QStringLiteral("status"), param::trimmedText(q, "state") == QStringLiteral("open") ? 1 : 2);
        QDateTime when = QDateTime::fromString(param::trimmedText(q, "createTime"), QStringLiteral("yyyy-MM-dd HH:mm"));
        // The stored text has no zone; setTimeZone keeps the clock reading and only states where
        // it applies.
        when.setTimeZone(QTimeZone("Asia/Shanghai"));
        rows.push_back({row, when});
    }
    return rows;
}

std::vector<HistoryRow> followUps(Context& ctx) {
    chatstate::ensureSchema(ctx.db);
    std::vector<HistoryRow> rows;
    for (const QJsonObject& s : chatstate::sessions(ctx.db, ctx.userId, 0, true)) {
        if (s.value(QStringLiteral("sessionType")).toInteger() != 3) continue;
        QJsonObject row = doctorFields(ctx, param::trimmedText(s, "senderId"));
        // The sender name kept in the session stands in when the doctor's record gives no name.
        if (param::trimmedText(row, "doctorName").isEmpty()) row.insert(QStringLiteral("doctorName"), param::trimmedText(s, "senderName"));
        row.insert(QStringLiteral("id"), param::trimmedText(s, "sessionId"));
        row.insert(QStringLiteral("status"), s.value(QStringLiteral("sessionStatus")).toInteger() == 3 ? 2 : 1);
        // Milliseconds since the epoch fix the moment; the zone only decides which clock time is
        // printed.
        rows.push_back({row, QDateTime::fromMSecsSinceEpoch(s.value(QStringLiteral("lastModifyTime")).toInteger(),
                                                          QTimeZone("Asia/Shanghai"))});
    }
    return rows;
}

// One page of rows, newest first, each dated under `dateKey` in `pattern`.
Reply page(std::vector<HistoryRow> rows, const QJsonObject& p, const QString& dutyDoctorId, const char* dateKey,
           const QString& pattern) {
    const qint64 pageNo = param::number(p, "pageNo", 1);
    const qint64 pageSize = param::number(p, "pageSize", 20);
    // Bad values are refused, not pulled into range: a size of 51 fails, while an omitted one
    // means 20.
    if (pageNo < 1 || pageSize < 1 || pageSize > kMaxPageSize)
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("分页参数有误"));
    // Done before the cut, so pages count this doctor's rows only.
    if (!dutyDoctorId.isEmpty())
        std::erase_if(rows, [&](const HistoryRow& r) { return param::trimmedText(r.row, "doctorId") != dutyDoctorId; });
    std::stable_sort(rows.begin(), rows.end(), [](const HistoryRow& a, const HistoryRow& b) { return a.when > b.when; });
    QJsonArray list;
    const qint64 from = (pageNo - 1) * pageSize;
    // With 25 rows and a size of 20, page 2 runs from index 20 to 24; a page past the end is an
    // empty list.
    for (qint64 i = from; i < qint64(rows.size()) && i < from + pageSize; ++i) {
        QJsonObject row = rows[size_t(i)].row;
        row.insert(QLatin1String(dateKey), rows[size_t(i)].when.toString(pattern));
        list.append(row);
    }
    return Reply::ok(list);
}

Registration records("QueryRecords", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    // The default of -1 makes a request without a type fail instead of passing as inquiries.
    const qint64 type = param::number(p, "type", -1);
    if (type != 0 && type != 1) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("记录类型有误"));
    return page(type == 0 ? inquiries(ctx) : followUps(ctx), p, QString(), "date", QStringLiteral("yyyy-MM-dd HH:mm:ss"));
});

Registration historyInquiry("QueryHistoryInquiry", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    return page(inquiries(ctx), p, param::trimmedText(p, "dutyDoctorId"), "messageTime", QStringLiteral("yyyy-MM-dd"));
});

Registration followUpList("GET", "/ks-api/follow_up/records/list", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    return page(followUps(ctx), p, param::trimmedText(p, "dutyDoctorId"), "messageTime", QStringLiteral("yyyy-MM-dd"));
});

} // namespace
} // namespace followup_history
} // namespace sandbox
