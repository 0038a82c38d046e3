// The medication records of the health file: records of kind "drugRecord" kept under the signed-in
// account, each with the member it was added for ("memberId", empty for the account itself), so a
// member's records are only ever seen through the account that added them. They are read back
// ("QueryUserHealth" code 14) and deleted ("/file/batch?delete") in healthrecords.cpp.
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QTimeZone>
#include <QJsonArray>
#include <QTimeZone>

namespace sandbox {
namespace medicine_records_sb {

// Milliseconds since 1970 of a "yyyy-MM-dd" day (local midnight in the server's zone), as text.
QString millisOfDay(const QString& day) {
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return QString();
    return QString::number(QDateTime(d, QTime(0, 0), QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch());
}

Registration createDrugRecord("CreateMedicineInfo", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const QString name = p.value(QStringLiteral("medName")).toString();
    const QString picture = p.value(QStringLiteral("medPicThumbnail")).toString();
    const QString created = p.value(QStringLiteral("createTime")).toString();
    if (!QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm")).isValid())
        return Reply::fail(codes::kBadRequest, QStringLiteral("请选择服药时间"));
    if (name.trimmed().isEmpty() && picture.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("请填写药物名称或上传照片"));
    // Only uploaded pictures can be shown to anybody: a device-local key is refused.
    for (const char* key : {"medPicThumbnail", "medPicUrl", "image"}) {
        const QString v = p.value(QString::fromLatin1(key)).toString();
        if (!v.isEmpty() && !v.startsWith(QStringLiteral("http://")) && !v.startsWith(QStringLiteral("https://")))
            return Reply::fail(codes::kBadRequest, QStringLiteral("图片地址有误"));
    }
    QString member = param::text(p.value(QStringLiteral("userId")));
    if (member == ctx.userId) member.clear();
    const QJsonObject rec{{QStringLiteral("medicineName"), name},
                          {QStringLiteral("frequency"), p.value(QStringLiteral("medFrequency")).toString()},
                          {QStringLiteral("dose"), p.value(QStringLiteral("medDose")).toString()},
                          {QStringLiteral("medPicOriginalAddress"), picture},
                          {QStringLiteral("medPicThumbnailAddress"), p.value(QStringLiteral("medPicUrl")).toString()},
                          {QStringLiteral("medStartTime"), millisOfDay(p.value(QStringLiteral("medStartTime")).toString())},
                          {QStringLiteral("medEndTime"), millisOfDay(p.value(QStringLiteral("medEndTime")).toString())},
                          {QStringLiteral("createTime"), created},
                          {QStringLiteral("memberId"), member}};
    ctx.db.saveRecord(ctx.userId, kind::drugRecord, rec, QStringLiteral("id"));
    return Reply::ok();
});

} // namespace medicine_records_sb
} // namespace sandbox
