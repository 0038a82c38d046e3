#pragma once
// Follow-up records as the server lists them for a patient: a doctor's follow-up conversation
// with its latest message (kept per user in "VipFollowUpRecordTable"), and the short entry of one
// follow-up ("fellowUpId", doctor, date).
#include "core/model/Model.h"

#include <QList>
#include <QString>

struct VipFollowUpRecordModel {
    QString currentUserId;   // local: owner of the stored row
    QString recordId;        // JSON "id"; primary key
    QString userName;
    QString userHeadUrl;
    qint64 count = 0;
    QString messageTime;
    QString messageContent;
    QString type;
    qint64 status = 0;

    static const model::ModelTable<VipFollowUpRecordModel>& table();

    // Saves the records under the signed-in user (a record of the same id is replaced); false
    // without a signed-in user.
    static bool saveForCurrentUser(QList<VipFollowUpRecordModel> records);
    // The signed-in user's stored records, in the order they were stored.
    static QList<VipFollowUpRecordModel> storedForCurrentUser();
    // Removes every stored record of the user (also done at the user's logout).
    static void removeStored(const QString& userId);
};

struct FollowupModel {
    QString followUpId;      // JSON "fellowUpId"
    QString doctorName;
    QString date;

    static const model::ModelTable<FollowupModel>& table();
};
