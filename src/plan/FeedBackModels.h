#pragma once
// A doctor's (or the system's) assessment of a plan member's asthma, or a doctor's report after an
// outpatient visit, with the code lists under which its values are shown.
#include "core/model/Model.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct TaskAdjustmentOnotionModel {
    QString optionId;
    QString optionName;
    bool selected = false;
    static const model::ModelTable<TaskAdjustmentOnotionModel>& table();
};

struct TaskAdjustmentModel {
    QList<TaskAdjustmentOnotionModel> optionDetails;
    QString taskI;
    QString taskName;
    static const model::ModelTable<TaskAdjustmentModel>& table();
};

struct FeedBackModel {
    QString currentUserId;
    QString recordId;
    QString assessmentTime;
    QString date;
    QString control;
    QString clinicSeverity;
    QString medicationAdvises;
    QString pefSituation;
    QString subsequent;
    QList<TaskAdjustmentModel> taskAdjustmentOptions;
    QString taskAdjustmentRemark;
    qint64 planDefineType = 0;
    QString recoveryPlanStreamFormId;
    QString medicationCompliance;
    QString otherTherapeuticSchedule;
    QString subsequentDesc;
    qint64 receiverType = 0;
    QString serviceDoctorId;
    QString serviceDoctorName;
    static const model::ModelTable<FeedBackModel>& table();

    // The outpatient-visit reply, read key by key (always a doctor's report).
    static FeedBackModel fromOutpatientDetail(const QJsonObject& data);
};

// The wider record read by the report cell.
struct DoctorFeedBackModel {
    QString currentUserId, recordId, assessmentTime, date, control, clinicSeverity, medicationAdvises, pefSituation,
        subsequent, recoveryPlanStreamFormId;
    qint64 planDefineType = 0;
    QString taskAdjustmentRemark;
    QJsonArray taskAdjustmentOptions;
    QString medicationCompliance, subsequentDesc, otherTherapeuticSchedule, content, receiverId, serviceDoctorId;
    qint64 receiverType = 0;
    qint64 type = 0;
    static const model::ModelTable<DoctorFeedBackModel>& table();
};

namespace feedback {

// How one code is shown. `known` is false for a value that is absent or not a code of the list:
// such a value is shown as no data, never as the list's first entry.
struct CodeText {
    QString text;
    QColor color;
    bool known = false;
};

enum class CodeList { Control, ClinicSeverity, PefSituation, Subsequent, MedicationCompliance };

// The text and colour of `code` in `list`; the default colour is the app green. An absent or
// unreadable peak-flow code reads "未填写,无法评估"; other lists give "暂无数据" for such a value and
// an empty text for a readable code they do not hold.
CodeText codeText(CodeList list, const QString& code);
QString noDataText();

// Whether the code reads as exactly `value` (absent and unreadable codes match nothing).
bool codeIs(const QString& code, qint64 value);

// "taskName:optionName\n" for every chosen option of every adjustment, in order.
QString taskAdjustmentSummary(const QList<TaskAdjustmentModel>& adjustments);

// The notice above a feedback: the doctor wording (with the day of `date`, else of the
// millisecond `assessmentTime`, when `useTime`) or the system wording.
QString noticeText(qint64 planDefineType, const QString& date, const QString& assessmentTime, bool useTime);

} // namespace feedback
