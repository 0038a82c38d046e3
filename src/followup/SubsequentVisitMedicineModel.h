#pragma once
// One medicine entry as the follow-up forms and the health file's medication records send it.
#include <QJsonObject>
#include <QString>

struct SubsequentVisitMedicineModel {
    QString inquiryId;
    QString medicineInfoId;
    QString medicineName;
    QString frequency;
    QString dose;
    QString medPicThumbnailAddress;
    QString medPicOriginalAddress;
    QString startTime;
    QString endTime;
    QString createTime;
    qint64 scence = 0;
    QString image;

    // Also sets the thumbnail address: the picture service's thumbnail of the new address.
    void setMedPicOriginalAddress(const QString& address);
    // The request form: "medName", "medFrequency", "medDose", "medPicUrl" (the thumbnail),
    // "medPicThumbnail" (the full-size address), "inquiryId", "medStartTime", "medEndTime", "image",
    // "scence", "medicineInfoId", "createTime"; texts without a value are left out.
    QJsonObject keyValues() const;
};
