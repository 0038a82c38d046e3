/*
 * Turns the server's JSON into add-on slots and files them under this week or next week for
 * booking. Field values pass through small helpers that write only after a successful conversion,
 * so a struct's defaults stand in for whatever is absent, null or unreadable. Grouping then parses
 * each slot's time text as wall-clock time in the app's zone, drops slots it cannot place, and
 * stamps the rest with their half-day.
 */
#include "followup/AppointPlusModels.h"

#include "core/model/Model.h"
#include "platform/foundation/Clock.h"

namespace {
// The value is read as 64 bits and brought into I's range by clampToInteger, since the target
// fields are narrower.
template <typename I>
void readInteger(const QJsonObject& o, const char* key, I& out) {
    qint64 v = 0;
    const QJsonValue value = o.value(QString::fromLatin1(key));
    if (!value.isNull() && !value.isUndefined() && model::int64FromJson(value, v)) out = model::clampToInteger<I>(v);
}
void readText(const QJsonObject& o, const char* key, QString& out) {
    const QJsonValue value = o.value(QString::fromLatin1(key));
    QString s;
    if (!value.isNull() && !value.isUndefined() && model::stringFromJson(value, s)) out = s;
}
void readFlag(const QJsonObject& o, const char* key, bool& out) {
    const QJsonValue value = o.value(QString::fromLatin1(key));
    bool b = false;
    if (!value.isNull() && !value.isUndefined() && model::boolFromJson(value, b)) out = b;
}
} // namespace

AppointmentOutpatientModel AppointmentOutpatientModel::fromJson(const QJsonObject& json) {
    AppointmentOutpatientModel m;
    readText(json, "appointmentOutpatientId", m.appointmentOutpatientId);
    readText(json, "doctorId", m.doctorId);
    readInteger(json, "weekNo", m.weekNo);
    readInteger(json, "num", m.num);
    readInteger(json, "purchasedQuantity", m.purchasedQuantity);
    double price = 0;
    if (model::doubleFromJson(json.value(QStringLiteral("price")), price)) m.price = price;
    // toArray() gives an empty array when the key is absent or holds something else, so the loop
    // then simply does not run.
    for (const QJsonValue& v : json.value(QStringLiteral("orderSummaryInfos")).toArray()) {
        if (!v.isObject()) continue;
        OrderSummaryInfoModel info;
        readText(v.toObject(), "userMobile", info.userMobile);
        readText(v.toObject(), "plusPassword", info.plusPassword);
        m.orderSummaryInfos << info;
    }
    readText(json, "schedulingDateString", m.schedulingDateString);
    readText(json, "appointTime", m.appointTime);
    readFlag(json, "showDetail", m.showDetail);
    readFlag(json, "stopDiagnosis", m.stopDiagnosis);
    return m;
}

QList<AppointmentOutpatientModel> AppointmentOutpatientModel::listFromJson(const QJsonValue& array) {
    QList<AppointmentOutpatientModel> list;
    for (const QJsonValue& v : array.toArray())
        if (v.isObject()) list << fromJson(v.toObject());
    return list;
}

std::optional<QDateTime> AppointmentOutpatientModel::schedulingDate() const {
    if (schedulingDateString.size() < 10) return std::nullopt;
    QDateTime t = QDateTime::fromString(schedulingDateString, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) return std::nullopt;
    // Keeps the date and clock digits and only changes the zone they belong to; converting with
    // toTimeZone would shift the hour on a device set to another zone.
    t = QDateTime(t.date(), t.time(), platform::Clock::timeZone());
    if (!t.isValid()) return std::nullopt;
    return t;
}

namespace appointplus {

QString halfDayOf(const QDateTime& time) {
    // Converted first, so the hour tested is the app zone's: 11:59 gives "上午", 12:00 gives "下午".
    return time.toTimeZone(platform::Clock::timeZone()).time().hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
}

AppointPlusWeeks resortArray(const QList<AppointmentOutpatientModel>& slotList, const QDateTime& now) {
    AppointPlusWeeks weeks;
    // Iterates by value because appointTime is written below; the caller's list stays as it was.
    for (AppointmentOutpatientModel slot : slotList) {
        const std::optional<QDateTime> time = slot.schedulingDate();
        if (!time || *time <= now) continue;
        AppointPlusWeek* week = slot.weekNo == 1 ? &weeks.first : slot.weekNo == 2 ? &weeks.second : nullptr;
        if (!week) continue;
        slot.appointTime = halfDayOf(*time);
        // "2024-05-06 09:00:00" and "2024-05-06 14:00:00" both give "2024-05-06", so they share
        // one section.
        const QString key = slot.schedulingDateString.left(10);
        // The map sorts by key, so the order of first appearance is kept in this separate list,
        // each date once.
        if (!week->dates.contains(key)) week->dates << key;
        week->slotsByDate[key] << slot;
    }
    return weeks;
}

} // namespace appointplus
