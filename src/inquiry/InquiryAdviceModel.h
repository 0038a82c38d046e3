#pragma once
// The state of a running inquiry as its detail screen loads it: purpose, time, remaining minutes,
// status and the conversation's messages (kept as the server's dictionaries). Stored in
// "InquiryAdviceModelTable", at most one row per user.
#include "core/model/Model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct InquiryAdviceModel {
    QString currentUserId;                  // local
    QString backup;                         // the purpose as the patient wrote it
    QString createTime;                     // shown as received
    QString inquiryStreamFormId;
    QList<QJsonObject> recordDetailDTOList; // messages in their server form
    qint64 surplusTime = -1;                // minutes left; -1: the doctor has not answered yet
    qint64 formStatus = 0;                  // 1: the end-inquiry button is hidden
    qint64 inquiryType = 0;                 // the inquiry's type; 0 when the reply does not say

    static const model::ModelTable<InquiryAdviceModel>& table();

    // A reply's "data": a record when it is an object, nothing otherwise.
    static std::optional<InquiryAdviceModel> fromReply(const QJsonValue& data);
    // Replaces the current user's stored row with this record; false without a signed-in user.
    bool saveAsOnlyRowOfCurrentUser();
    static std::optional<InquiryAdviceModel> storedForCurrentUser();
};
