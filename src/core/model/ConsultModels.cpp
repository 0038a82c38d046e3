/*
 * Maps the consultation records to their tables and derives the values that the replies do not
 * carry in ready form. A list row is first filled from JSON, then assignOwner stamps it with its
 * user and filter and builds its key, and state() reduces its textual status to three outcomes.
 * History rows get their headings from their date in a similar second step. The remaining
 * functions translate numeric codes, with a fallback for codes they do not know.
 */
#include "core/model/ConsultModels.h"

#include <QChar>
#include <QDateTime>

namespace consult {
// Team codes 15, 16 and 18 become 13, 14 and 17. Any other code, even one missing from the enum,
// comes back as it is.
qint64 filterCodeOfType(qint64 type) {
    switch (type) {
    case RecordTeamAsthmaEvaluation: return RecordAsthmaEvaluation;
    case RecordTeamAsthmaConsultation: return RecordAsthmaConsultation;
    case RecordTeamQualityCare: return RecordQualityCare;
    default: return type;
    }
}
} // namespace consult

// The status arrives as text, so " 5 " is trimmed and read as 5, which is Cancelled. Empty or
// non-numeric text counts as Running, as does any number other than 2, 5 and 8.
CaseModel::State CaseModel::state() const {
    bool ok = false;
    const qint64 s = status.trimmed().toLongLong(&ok);
    if (!ok) return State::Running;
    if (s == 2) return State::Done;
    if (s == 5 || s == 8) return State::Cancelled;
    return State::Running;
}

// Call this once formId and type are filled in, because both are read here. The key is not rebuilt
// when formId changes later, so a changed row needs another call.
void CaseModel::assignOwner(const QString& uid, qint64 filter) {
    currentUserId = uid;
    loadedFilter = filter;
    // A row of type 15 loaded under "all" keeps 15 here; the same row loaded under filter 13 gets
    // 13.
    consultRecordType = filter == consult::RecordAll ? type : filter;
    // Unit separators keep ("1", "23") apart from ("12", "3").
    cacheKey = uid + QChar(0x1f) + QString::number(filter) + QChar(0x1f) + formId;
}

const model::ModelTable<CaseModel>& CaseModel::table() {
    // The four local fields at the end are the ones assignOwner sets. cacheKey identifies the row,
    // so a row has to pass through assignOwner before it is stored.
    static const model::ModelTable<CaseModel> t{"CaseModelTable", "cacheKey", {
        model::field("id", "formId", &CaseModel::formId),
        model::field("count", &CaseModel::count),
        model::field("date", &CaseModel::date),
        model::field("doctorHeadUrl", &CaseModel::doctorHeadUrl),
        model::field("doctorId", &CaseModel::doctorId),
        model::field("doctorName", &CaseModel::doctorName),
        model::field("doctorTeamId", &CaseModel::doctorTeamId),
        model::field("messageContent", &CaseModel::messageContent),
        model::field("status", &CaseModel::status),
        model::field("userHeadUrl", &CaseModel::userHeadUrl),
        model::field("userId", &CaseModel::userId),
        model::field("userName", &CaseModel::userName),
        model::field("type", &CaseModel::type),
        model::local("consultRecordType", &CaseModel::consultRecordType),
        model::local("currentUserId", &CaseModel::currentUserId),
        model::local("loadedFilter", &CaseModel::loadedFilter),
        model::local("cacheKey", &CaseModel::cacheKey),
    }, {"currentUserId"}};
    return t;
}

// "2024-03-05 09:07:00" gives "2024年3月" and "3月5日", the single M and d leaving out leading zeros.
// A date without a time, such as "2024-03-05", fails the parse, and the check comes before either
// field is written.
bool ConsultModel::fillDateHeadings() {
    const QDateTime d = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid()) return false;
    year = d.toString(QStringLiteral("yyyy年M月"));
    dateStr = d.toString(QStringLiteral("M月d日"));
    return true;
}

const model::ModelTable<ConsultModel>& ConsultModel::table() {
    // year and dateStr are local because fillDateHeadings computes them; it has to be called after
    // the row is filled from JSON.
    static const model::ModelTable<ConsultModel> t{"ConsultModelTable", "", {
        model::field("doctorId", &ConsultModel::doctorId),
        model::field("doctorName", &ConsultModel::doctorName),
        model::field("doctorHeadUrl", &ConsultModel::doctorHeadUrl),
        model::field("id", "recordId", &ConsultModel::recordId),
        model::field("count", &ConsultModel::count),
        model::field("date", &ConsultModel::date),
        model::field("type", &ConsultModel::type),
        model::field("status", &ConsultModel::status),
        model::local("year", &ConsultModel::year),
        model::local("dateStr", &ConsultModel::dateStr),
    }};
    return t;
}

const model::ModelTable<DoctorConsultRecordModel>& DoctorConsultRecordModel::table() {
    // The reply's "id" is held as recordId, which is also the table's key. currentUserId is local,
    // so the code that loads the row has to set it.
    static const model::ModelTable<DoctorConsultRecordModel> t{"DoctorConsultRecordModelTable", "recordId", {
        model::local("currentUserId", &DoctorConsultRecordModel::currentUserId),
        model::field("doctorId", &DoctorConsultRecordModel::doctorId),
        model::field("doctorName", &DoctorConsultRecordModel::doctorName),
        model::field("doctorHeadUrl", &DoctorConsultRecordModel::doctorHeadUrl),
        model::field("id", "recordId", &DoctorConsultRecordModel::recordId),
        model::field("count", &DoctorConsultRecordModel::count),
        model::field("messageTime", &DoctorConsultRecordModel::messageTime),
        model::field("type", &DoctorConsultRecordModel::type),
        model::field("status", &DoctorConsultRecordModel::status),
        model::field("messageType", &DoctorConsultRecordModel::messageType),
        model::field("messageContent", &DoctorConsultRecordModel::messageContent),
    }};
    return t;
}

const model::ModelTable<ConsultRecordModel>& ConsultRecordModel::table() {
    // Same key and "id" mapping as the doctor-side table, but with the user's id, name and picture
    // in place of the doctor's.
    static const model::ModelTable<ConsultRecordModel> t{"ConsultRecordModelTable", "recordId", {
        model::local("currentUserId", &ConsultRecordModel::currentUserId),
        model::field("userId", &ConsultRecordModel::userId),
        model::field("userName", &ConsultRecordModel::userName),
        model::field("userHeadUrl", &ConsultRecordModel::userHeadUrl),
        model::field("id", "recordId", &ConsultRecordModel::recordId),
        model::field("count", &ConsultRecordModel::count),
        model::field("type", &ConsultRecordModel::type),
        model::field("status", &ConsultRecordModel::status),
        model::field("messageTime", &ConsultRecordModel::messageTime),
        model::field("messageType", &ConsultRecordModel::messageType),
        model::field("messageContent", &ConsultRecordModel::messageContent),
    }};
    return t;
}

// An unknown code gives an empty string, so callers can test for that instead of checking the
// range first.
QString ConsultationModel::statusText(qint64 status) {
    switch (status) {
    case 1: return QStringLiteral("正在进行");
    case 2: return QStringLiteral("已结束");
    case 3: return QStringLiteral("已超时");
    case 4: return QStringLiteral("已支付");
    case 5: return QStringLiteral("已拒绝");
    default: return {};
    }
}

const model::ModelTable<ConsultationModel>& ConsultationModel::table() {
    // The strings are the names the mapping works with, so the spelling "consultaionPurpose" must
    // stay as it is unless the data changes too. The reply's "type" is held as consultationType.
    static const model::ModelTable<ConsultationModel> t{"ConsultationModelTable", "", {
        model::field("consultationId", &ConsultationModel::consultationId),
        model::field("invitedExpertName", &ConsultationModel::invitedExpertName),
        model::field("invitedExpertId", &ConsultationModel::invitedExpertId),
        model::field("pubUserName", &ConsultationModel::pubUserName),
        model::field("expertTime", &ConsultationModel::expertTime),
        model::field("consultationAddress", &ConsultationModel::consultationAddress),
        model::field("recommendDoctorId", &ConsultationModel::recommendDoctorId),
        model::field("recommendDoctorName", &ConsultationModel::recommendDoctorName),
        model::field("otherRequirement", &ConsultationModel::otherRequirement),
        model::field("type", "consultationType", &ConsultationModel::consultationType),
        model::field("status", &ConsultationModel::status),
        model::field("userRemarks", &ConsultationModel::userRemarks),
        model::field("consultaionPurpose", &ConsultationModel::consultaionPurpose),
    }};
    return t;
}
