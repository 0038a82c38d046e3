/*
 * Reads medication records from a reply and prepares their texts for display. recordsFromReply
 * maps each row through the table, passes both use dates through useDateText, and splits
 * createTime into year, day and time, dropping rows where that fails. toVariantMap and
 * fromVariantMap carry a finished record, including the split texts, through a variant map and
 * back.
 */
#include "core/model/DrugHistoryRecord.h"

#include "platform/foundation/Clock.h"

#include <QDateTime>

const model::ModelTable<DrugHistoryRecord>& DrugHistoryRecord::table() {
    // The thumbnail address and the year, date and time texts have no entry here, so mapping a
    // reply leaves them empty; recordsFromReply fills the last three.
    static const model::ModelTable<DrugHistoryRecord> t{"DrugHistoryRecordTable", "", {
        model::field("medicineName", &DrugHistoryRecord::medicineName),
        model::field("frequency", &DrugHistoryRecord::frequency),
        model::field("dose", &DrugHistoryRecord::dose),
        model::field("medPicOriginalAddress", &DrugHistoryRecord::medPicOriginalAddress),
        model::field("id", "modifyId", &DrugHistoryRecord::modifyId),
        model::field("medStartTime", &DrugHistoryRecord::medStartTime),
        model::field("medEndTime", &DrugHistoryRecord::medEndTime),
        model::field("createTime", &DrugHistoryRecord::createTime),
    }};
    return t;
}

// The keys must stay the same as those in fromVariantMap, where a key that is not found reads as
// an empty string without any error. A new member has to be added to both.
QVariantMap DrugHistoryRecord::toVariantMap() const {
    return {{QStringLiteral("medicineName"), medicineName}, {QStringLiteral("frequency"), frequency},
            {QStringLiteral("dose"), dose}, {QStringLiteral("medPicOriginalAddress"), medPicOriginalAddress},
            {QStringLiteral("medPicThumbnailAddress"), medPicThumbnailAddress}, {QStringLiteral("modifyId"), modifyId},
            {QStringLiteral("medStartTime"), medStartTime}, {QStringLiteral("medEndTime"), medEndTime},
            {QStringLiteral("createTime"), createTime}, {QStringLiteral("year"), year},
            {QStringLiteral("date"), date}, {QStringLiteral("time"), time}};
}

DrugHistoryRecord DrugHistoryRecord::fromVariantMap(const QVariantMap& m) {
    DrugHistoryRecord r;
    auto s = [&m](const char* k) { return m.value(QString::fromLatin1(k)).toString(); };
    r.medicineName = s("medicineName");
    r.frequency = s("frequency");
    r.dose = s("dose");
    r.medPicOriginalAddress = s("medPicOriginalAddress");
    r.medPicThumbnailAddress = s("medPicThumbnailAddress");
    r.modifyId = s("modifyId");
    r.medStartTime = s("medStartTime");
    r.medEndTime = s("medEndTime");
    r.createTime = s("createTime");
    r.year = s("year");
    r.date = s("date");
    r.time = s("time");
    return r;
}

namespace drughistory {

bool beginsWithPositiveNumber(const QString& text) {
    bool ok = false;
    const double v = model::leadingDouble(text, &ok);
    // Zero and negative numbers give false, as does text from which no number could be read.
    return ok && v > 0;
}

QString useDateText(const QString& sent) {
    bool ok = false;
    const qint64 ms = model::leadingInteger(sent, &ok);
    if (!ok || ms <= 0) return sent;
    // The integer division drops the milliseconds, and the clock's time zone decides the day:
    // 1700000000999 becomes 1700000000 seconds, which in UTC is "2023.11.14". Months and days
    // carry no leading zero.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(ms / 1000, platform::Clock::timeZone());
    return t.isValid() ? t.toString(QStringLiteral("yyyy.M.d")) : sent;
}

QList<DrugHistoryRecord> recordsFromReply(const QJsonValue& data) {
    QList<DrugHistoryRecord> out;
    for (DrugHistoryRecord r : model::fromJsonArray<DrugHistoryRecord>(data)) {
        r.medStartTime = useDateText(r.medStartTime);
        r.medEndTime = useDateText(r.medEndTime);
        // The whole text must fit the pattern: "2024-03-05 08:07" yields "2024", "3月5日" and
        // "08:07", while a value with seconds, such as "2024-03-05 08:07:30", is invalid and its
        // row is skipped.
        const QDateTime created = QDateTime::fromString(r.createTime, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (r.createTime.isEmpty() || !created.isValid()) continue;
        r.year = created.toString(QStringLiteral("yyyy"));
        r.date = created.toString(QStringLiteral("M月d日"));
        r.time = created.toString(QStringLiteral("HH:mm"));
        out << r;
    }
    return out;
}

} // namespace drughistory
