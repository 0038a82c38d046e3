// A member's further health records: blood pressure, heart rate, breathing, diet, sleep and sport
// (kind "healthRecord"), the photographs of health documents (kind "healthImage") and the
// medication records (kind "drugRecord", added by CreateMedicineInfo). Every record is kept under
// the signed-in account with the member it belongs to ("memberId", empty for the account itself).
// A member that is another registered account must be linked to the caller (a "familyMember"
// record holding its "userId"); any other member id names a family member kept by this account.
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/profile_scenes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUrl>
#include <algorithm>

namespace sandbox {
namespace healthrecords_sb {

bool readsAsTime(const QString& t) {
    const QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
    return d.isValid() && d.toString(QStringLiteral("yyyy-MM-dd HH:mm")) == t;
}

bool isWebAddress(const QString& a) {
    const QUrl u(a);
    const QString s = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() && (s == QLatin1String("http") || s == QLatin1String("https"));
}

// The member a request is about, as stored ("" for the account itself), or nothing when the caller
// may not read or change that member's records.
std::optional<QString> memberFor(const QJsonObject& p, Context& ctx) {
    const QString member = param::text(p.value(QStringLiteral("userId"))).trimmed();
    if (member.isEmpty() || member == ctx.userId) return QString();
    if (ctx.db.user(member)) {
        bool linked = false;
        for (const QJsonObject& f : ctx.db.listRecords(ctx.userId, kind::familyMember))
            linked = linked || param::text(f.value(QStringLiteral("userId"))) == member;
        if (!linked) return std::nullopt;
    }
    return member;
}

Reply refused() { return Reply::fail(codes::kBadRequest, QStringLiteral("无权查看或修改该成员的记录")); }

// The rows of one kind and member, newest reading first.
QJsonArray rowsOf(Context& ctx, const QString& kind, const QString& member,
                  const std::function<bool(const QJsonObject&)>& wanted) {
    std::vector<QJsonObject> rows;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind)) {
        if (r.value(QStringLiteral("memberId")).toString() != member || !wanted(r)) continue;
        rows.push_back(r);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("createTime")).toString() > b.value(QStringLiteral("createTime")).toString();
    });
    QJsonArray out;
    for (QJsonObject r : rows) {
        r.remove(QStringLiteral("memberId"));
        r.remove(QStringLiteral("scence"));
        r.remove(QStringLiteral("imageKind"));
        out.append(r);
    }
    return out;
}

// The stored keys of a kind (8..13) as the reply carries them.
QStringList keysOf(qint64 kind) {
    switch (kind) {
    case 8: return {QStringLiteral("sbp"), QStringLiteral("dbp")};
    case 9: return {QStringLiteral("heartRate")};
    case 10: return {QStringLiteral("breath")};
    case 11: return {QStringLiteral("diet")};
    case 12: return {QStringLiteral("sleep")};
    case 13: return {QStringLiteral("sport")};
    default: return {};
    }
}

Registration queryUserHealth("QueryUserHealth", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    bool ok = false;
    const qint64 scence = param::text(p.value(QStringLiteral("scence"))).toLongLong(&ok);
    if (!ok) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const auto member = memberFor(p, ctx);
    if (!member) return refused();
    // The health file's own scenes are kept by the profile handlers.
    if (const Handler* h = health_scenes::query(int(scence))) return (*h)(req, ctx);
    if (scence >= 8 && scence <= 13)
        return Reply::ok(rowsOf(ctx, kind::healthRecord, *member, [scence](const QJsonObject& r) {
            return r.value(QStringLiteral("scence")).toInteger() == scence;
        }));
    if (scence == 14) {
        // Medication records keep the order they were added in, newest first.
        QJsonArray out;
        for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::drugRecord)) {
            if (r.value(QStringLiteral("memberId")).toString() != *member) continue;
            QJsonObject row = r;
            row.remove(QStringLiteral("memberId"));
            out.append(row);
        }
        return Reply::ok(out);
    }
    if (scence >= 15 && scence <= 19)
        return Reply::ok(rowsOf(ctx, kind::healthImage, *member, [scence](const QJsonObject& r) {
            return r.value(QStringLiteral("imageKind")).toInteger() == scence - 15;
        }));
    return Reply::ok(QJsonArray{});   // the health profile's own items are not kept here
});

Registration modifyUserHealth("ModifyUserHealth", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    bool ok = false;
    const qint64 scence = param::text(p.value(QStringLiteral("scence"))).toLongLong(&ok);
    if (!ok) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const auto member = memberFor(p, ctx);
    if (!member) return refused();
    if (const Handler* h = health_scenes::modify(int(scence))) return (*h)(req, ctx);
    if (scence < 8 || scence > 19) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const bool remove = scence >= 14;
    const qint64 kind = remove ? scence - 6 : scence;
    const QString id = param::text(p.value(QStringLiteral("id")));
    std::optional<QJsonObject> held;
    if (!id.isEmpty()) {
        held = ctx.db.record(ctx.userId, kind::healthRecord, id);
        // Only a record of this kind and of this member may be changed through this request.
        if (!held || held->value(QStringLiteral("scence")).toInteger() != kind
            || held->value(QStringLiteral("memberId")).toString() != *member)
            return Reply::fail(codes::kBadRequest, QStringLiteral("记录不存在"));
    }
    if (remove) {
        if (!held) return Reply::fail(codes::kBadRequest, QStringLiteral("记录不存在"));
        ctx.db.deleteRecord(ctx.userId, kind::healthRecord, id);
        return Reply::ok();
    }
    const QString created = p.value(QStringLiteral("createTime")).toString();
    if (!readsAsTime(created)) return Reply::fail(codes::kBadRequest, QStringLiteral("请选择时间"));
    QJsonObject rec{{QStringLiteral("createTime"), created}, {QStringLiteral("scence"), kind},
                    {QStringLiteral("memberId"), *member}};
    for (const QString& key : keysOf(kind)) {
        const QString v = param::text(p.value(key));
        if (v.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("请填写完整"));
        rec.insert(key, v);
    }
    if (kind >= 11) {
        const QString remarkKey = keysOf(kind).constFirst() + QStringLiteral("Remark");
        rec.insert(QStringLiteral("remark"), param::text(p.value(remarkKey)));
    }
    if (held) {
        rec.insert(QStringLiteral("id"), held->value(QStringLiteral("id")));
        ctx.db.updateRecord(ctx.userId, kind::healthRecord, id, rec, false);
    } else {
        ctx.db.saveRecord(ctx.userId, kind::healthRecord, rec, QStringLiteral("id"));
    }
    return Reply::ok();
});

// Uploaded photographs become one image record: one row per photograph, all with the record's time.
Registration createHealthImages("CreateUserHealthImage", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const auto member = memberFor(p, ctx);
    if (!member) return refused();
    const qint64 type = p.value(QStringLiteral("type")).toInteger();
    if (type < 1 || type > 5) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const QString created = p.value(QStringLiteral("createTime")).toString();
    if (!readsAsTime(created)) return Reply::fail(codes::kBadRequest, QStringLiteral("请选择时间"));
    const QJsonArray list = p.value(QStringLiteral("images")).toArray();
    if (list.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("请添加图片"));
    for (const QJsonValue& a : list)
        if (!isWebAddress(a.toString())) return Reply::fail(codes::kBadRequest, QStringLiteral("图片地址有误"));
    const qint64 imageKind = type == 5 ? 0 : type;
    QJsonArray ids;
    ctx.db.transaction([&] {
        for (const QJsonValue& a : list)
            ids.append(ctx.db.saveRecord(ctx.userId, kind::healthImage,
                QJsonObject{{QStringLiteral("originalAddress"), a.toString()}, {QStringLiteral("createTime"), created},
                            {QStringLiteral("imageKind"), imageKind}, {QStringLiteral("memberId"), *member}},
                QStringLiteral("id")));
        return true;
    });
    return Reply::ok(ids);
});

// File deletion: "sence" 10 removes medication records, 9 photographs of health documents. All ids
// must be the caller's, or nothing is removed.
Registration deleteHealthFiles("POST", "/ks-api/file/batch?delete", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const QJsonArray ids = p.value(QStringLiteral("ids")).toArray();
    if (ids.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const qint64 sence = p.value(QStringLiteral("sence")).toInteger(10);
    const QString kind = sence == 9 ? kind::healthImage : sence == 10 ? kind::drugRecord : QString();
    if (kind.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    for (const QJsonValue& id : ids)
        if (!ctx.db.record(ctx.userId, kind, param::text(id))) return Reply::fail(codes::kBadRequest, QStringLiteral("记录不存在"));
    ctx.db.transaction([&] {
        for (const QJsonValue& id : ids) ctx.db.deleteRecord(ctx.userId, kind, param::text(id));
        return true;
    });
    return Reply::ok();
});

} // namespace healthrecords_sb
} // namespace sandbox
