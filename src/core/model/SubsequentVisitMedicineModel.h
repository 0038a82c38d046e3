#pragma once
// One medicine entry as the follow-up forms and the health file's medication records send it.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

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
    std::optional<qint64> scence;
    QString image;

    // Also sets the thumbnail address: the picture service's thumbnail of the new address.
    void setMedPicOriginalAddress(const QString& address);
    // The request form: "medName", "medFrequency", "medDose", "medPicUrl" (the thumbnail),
    // "medPicThumbnail" (the full-size address), "inquiryId", "medStartTime", "medEndTime", "image",
    // "scence", "medicineInfoId", "createTime"; fields without a value are left out.
    QJsonObject keyValues() const;
    // Reads the same keys; absent, null or unreadable values leave their fields unset. A
    // "medPicThumbnail" (the full-size address) also sets the thumbnail, whatever "medPicUrl" said.
    static SubsequentVisitMedicineModel fromJson(const QJsonObject& json);
    // The objects of the array; other elements are skipped.
    static QList<SubsequentVisitMedicineModel> listFromJson(const QJsonArray& array);
    // A start or end of taking a medicine as the patient reads it: the day alone ("yyyy-MM-dd") of a
    // text that begins with one (the form sends the picker's time of day with it); any other text
    // as it is.
    static QString dayText(const QString& dateTime);
};
