#pragma once
// Consultation records: the user's record list rows, the per-doctor history rows and the offline
// consultation. Record type codes are shared by the list filter, the rows and the message centre.
#include "core/model/Model.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

namespace consult {
// Record type codes.
enum RecordType : qint64 {
    RecordAll = 0,
    RecordInquiry = 1,
    RecordFollowup = 3,
    RecordOfflineConsultation = 4,
    RecordConsultation = 8,
    RecordFreeClinic = 10,
    RecordAsthmaEvaluation = 13,
    RecordAsthmaConsultation = 14,
    RecordTeamAsthmaEvaluation = 15,
    RecordTeamAsthmaConsultation = 16,
    RecordQualityCare = 17,
    RecordTeamQualityCare = 18,
};
// The filter code a record type belongs to (a team variant to its doctor code; others unchanged).
qint64 filterCodeOfType(qint64 type);
} // namespace consult

// One row of the user's consultation record list, cached per user and filter.
struct CaseModel {
    QString formId;            // JSON "id"; also the record's message-centre session id
    QString count;
    QString date;              // "yyyy-MM-dd HH:mm:ss"
    QString doctorHeadUrl;
    QString doctorId;
    QString doctorName;        // doctor, team or evaluating party; absent for the platform
    QString doctorTeamId;
    QString messageContent;
    QString status;            // 2 done, 5 and 8 cancelled, else running
    QString userHeadUrl;
    QString userId;
    QString userName;
    qint64 type = 0;
    qint64 consultRecordType = 0;   // the filter it was loaded under (its own type under "all")
    QString currentUserId;
    qint64 loadedFilter = 0;   // the filter code the row was loaded under (0 for "all")
    QString cacheKey;          // user, filter and record: one record under two filters keeps both rows

    enum class State { Running, Done, Cancelled };
    State state() const;
    // Fills the locally kept fields (and the row key) for a row loaded by `userId` under `filter`.
    void assignOwner(const QString& userId, qint64 filter);

    static const model::ModelTable<CaseModel>& table();
};

// One row of a doctor's inquiry or follow-up history (kept in memory).
struct ConsultModel {
    QString doctorId;
    QString doctorName;
    QString doctorHeadUrl;
    QString recordId;          // JSON "id"
    qint64 count = 0;
    QString date;              // "yyyy-MM-dd HH:mm:ss"
    qint64 type = 0;
    qint64 status = 0;
    QString year;              // month heading "yyyy年M月" (set locally)
    QString dateStr;           // day "M月d日" (set locally)

    // Fills year and dateStr from date; false (fields untouched) when date is not a full time.
    bool fillDateHeadings();

    static const model::ModelTable<ConsultModel>& table();
};

// One consultation record with a doctor.
struct DoctorConsultRecordModel {
    QString currentUserId;
    QString doctorId;
    QString doctorName;
    QString doctorHeadUrl;
    QString recordId;          // JSON "id"
    qint64 count = 0;
    QString messageTime;
    qint64 type = 0;
    qint64 status = 0;
    qint64 messageType = 0;
    QString messageContent;

    static const model::ModelTable<DoctorConsultRecordModel>& table();
};

// The same record named from the user's side.
struct ConsultRecordModel {
    QString currentUserId;
    QString userId;
    QString userName;
    QString userHeadUrl;
    QString recordId;          // JSON "id"
    qint64 count = 0;
    qint64 type = 0;
    qint64 status = 0;
    QString messageTime;
    qint64 messageType = 0;
    QString messageContent;

    static const model::ModelTable<ConsultRecordModel>& table();
};

// One offline consultation.
struct ConsultationModel {
    QString consultationId;
    QString invitedExpertName;
    QString invitedExpertId;
    QString pubUserName;
    QString expertTime;            // "yyyy-MM-dd"
    QString consultationAddress;
    QString recommendDoctorId;
    QString recommendDoctorName;
    QString otherRequirement;
    qint64 consultationType = 0;   // JSON "type"; an application by the user is 2
    qint64 status = 0;             // 1 running, 2 ended, 3 timed out, 4 paid, 5 refused
    QJsonObject userRemarks;
    QString consultaionPurpose;

    // "正在进行", "已结束", "已超时", "已支付", "已拒绝"; empty for other codes.
    static QString statusText(qint64 status);

    static const model::ModelTable<ConsultationModel>& table();
};

Q_DECLARE_METATYPE(CaseModel)
Q_DECLARE_METATYPE(ConsultModel)
Q_DECLARE_METATYPE(DoctorConsultRecordModel)
Q_DECLARE_METATYPE(ConsultationModel)
