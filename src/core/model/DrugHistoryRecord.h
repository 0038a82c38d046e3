#pragma once
// The medication records of a member's health file: one record as the lists hold it, and how a
// reply becomes the records.
#include "core/model/Model.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One medication record as the list holds it.
struct DrugHistoryRecord {
    QString medicineName;
    QString frequency;               // the "用药次数" text
    QString dose;                    // the "用药量" text
    QString medPicOriginalAddress;   // photo address; empty when none
    QString medPicThumbnailAddress;
    QString modifyId;                // the record's id on the server ("id")
    QString medStartTime;            // "yyyy.M.d" when the reply held a positive millisecond count, else as sent
    QString medEndTime;
    QString createTime;              // "yyyy-MM-dd HH:mm"
    QString year;                    // "yyyy"
    QString date;                    // "M月d日"
    QString time;                    // "HH:mm"
    static const model::ModelTable<DrugHistoryRecord>& table();

    QVariantMap toVariantMap() const;
    static DrugHistoryRecord fromVariantMap(const QVariantMap& m);
};
Q_DECLARE_METATYPE(DrugHistoryRecord)

namespace drughistory {

// A start or end text of the reply: a positive millisecond count becomes "yyyy.M.d" (local time,
// whole seconds); anything else stays as sent.
QString useDateText(const QString& sent);
bool beginsWithPositiveNumber(const QString& text);
// The records of a reply in reply order; rows without a readable "createTime" are dropped.
QList<DrugHistoryRecord> recordsFromReply(const QJsonValue& data);

} // namespace drughistory
