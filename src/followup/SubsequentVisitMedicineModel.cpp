/*
 * Keeps an entry's two picture addresses in step and turns the entry into the JSON object of a
 * request.
 */
#include "followup/SubsequentVisitMedicineModel.h"

#include "core/upload/KQOssHelper.h"

void SubsequentVisitMedicineModel::setMedPicOriginalAddress(const QString& address) {
    medPicOriginalAddress = address;
    medPicThumbnailAddress = KQOssHelper::getThumbnilUrl(address);
}

QJsonObject SubsequentVisitMedicineModel::keyValues() const {
    QJsonObject o;
    auto put = [&o](const char* key, const QString& v) {
        // Null and empty differ: a text never set is left out, while an empty one is sent as
        // empty. The number scence goes in even when 0.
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
    o.insert(QStringLiteral("scence"), scence);
    put("image", image);
    return o;
}
