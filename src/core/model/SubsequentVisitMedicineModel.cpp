/*
 * Moves one medicine entry between its struct and the JSON the forms exchange, and shortens its
 * times for display. A null string stands for "no value" throughout: reading leaves a field null
 * when its key gives nothing usable, and writing then drops that key. The two picture addresses
 * are linked, since setting the original also derives the thumbnail.
 */
#include "core/model/SubsequentVisitMedicineModel.h"

#include "core/model/Model.h"
#include "core/upload/KQOssHelper.h"

#include <QDate>

void SubsequentVisitMedicineModel::setMedPicOriginalAddress(const QString& address) {
    medPicOriginalAddress = address;
    medPicThumbnailAddress = KQOssHelper::getThumbnilUrl(address);
}

QJsonObject SubsequentVisitMedicineModel::keyValues() const {
    QJsonObject o;
    auto put = [&o](const char* key, const QString& v) {
        // The test is for null, not empty: a field set to "" is still sent as an empty text, while
        // one never set is omitted.
        if (!v.isNull()) o.insert(QString::fromLatin1(key), v);
    };
    put("inquiryId", inquiryId);
    put("medicineInfoId", medicineInfoId);
    put("medName", medicineName);
    put("medFrequency", frequency);
    put("medDose", dose);
    put("medPicUrl", medPicThumbnailAddress);
    put("medPicThumbnail", medPicOriginalAddress);
    put("medStartTime", startTime);
    put("medEndTime", endTime);
    put("createTime", createTime);
    // A scence of 0 is sent too, because the optional is tested rather than the number.
    if (scence) o.insert(QStringLiteral("scence"), *scence);
    put("image", image);
    return o;
}

SubsequentVisitMedicineModel SubsequentVisitMedicineModel::fromJson(const QJsonObject& json) {
    SubsequentVisitMedicineModel m;
    auto text = [&json](const char* key, QString& out) {
        const QJsonValue v = json.value(QString::fromLatin1(key));
        if (v.isUndefined() || v.isNull()) return;
        QString s;
        if (model::stringFromJson(v, s)) out = s;
    };
    text("inquiryId", m.inquiryId);
    text("medicineInfoId", m.medicineInfoId);
    text("medName", m.medicineName);
    text("medFrequency", m.frequency);
    text("medDose", m.dose);
    text("medPicUrl", m.medPicThumbnailAddress);
    QString original;
    text("medPicThumbnail", original);
    // Must run after "medPicUrl" is read, as the setter overwrites that thumbnail.
    if (!original.isNull()) m.setMedPicOriginalAddress(original);
    text("medStartTime", m.startTime);
    text("medEndTime", m.endTime);
    text("createTime", m.createTime);
    qint64 scence = 0;
    const QJsonValue s = json.value(QStringLiteral("scence"));
    if (!s.isNull() && !s.isUndefined() && model::int64FromJson(s, scence)) m.scence = scence;
    text("image", m.image);
    return m;
}

QList<SubsequentVisitMedicineModel> SubsequentVisitMedicineModel::listFromJson(const QJsonArray& array) {
    QList<SubsequentVisitMedicineModel> list;
    for (const QJsonValue& v : array)
        if (v.isObject()) list << fromJson(v.toObject());
    return list;
}

QString SubsequentVisitMedicineModel::dayText(const QString& dateTime) {
    const QString text = dateTime.trimmed();
    if (text.size() < 10) return text;
    const QString day = text.left(10);
    // "2024-03-05 08:30" gives "2024-03-05"; "2024-13-05 08:30" has no valid day in front and
    // comes back whole, only trimmed.
    return QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid() ? day : text;
}
