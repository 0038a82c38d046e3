/*
 * Maps JSON replies onto the assessment structs through static field tables, and turns the codes
 * they carry into the wording and colours shown to the member. Codes stay strings in the structs,
 * so a missing value can be told from a real 0. Both codeIs and codeText parse through readCode,
 * and this keeps their idea of a readable code the same. The functions in the feedback namespace
 * keep no state, so their order of calls does not matter.
 */
#include "plan/FeedBackModels.h"

#include "platform/foundation/Clock.h"
#include "ui/theme/KQTheme.h"

#include <QDate>
#include <QDateTime>

const model::ModelTable<TaskAdjustmentOnotionModel>& TaskAdjustmentOnotionModel::table() {
    using M = TaskAdjustmentOnotionModel;
    // A function-local static is built on the first call, once even with several threads, and the
    // reference returned stays valid for the rest of the program.
    static const model::ModelTable<M> t{"TaskAdjustmentOnotionModelTable", "", {
        model::field("optionId", &M::optionId),
        model::field("optionName", &M::optionName),
        model::field("selected", &M::selected),
    }};
    return t;
}

const model::ModelTable<TaskAdjustmentModel>& TaskAdjustmentModel::table() {
    using M = TaskAdjustmentModel;
    static const model::ModelTable<M> t{"TaskAdjustmentModelTable", "", {
        model::field("optionDetails", &M::optionDetails),
        model::field("taskI", &M::taskI),
        model::field("taskName", &M::taskName),
    }};
    return t;
}

// The key strings are the reply's names, so renaming a member here is harmless while changing a
// key breaks the reading. The user and record ids go through local instead of field, as in
// DoctorFeedBackModel.
const model::ModelTable<FeedBackModel>& FeedBackModel::table() {
    using M = FeedBackModel;
    static const model::ModelTable<M> t{"FeedBackModel", "", {
        model::local("currentUserId", &M::currentUserId),
        model::local("recordId", &M::recordId),
        model::field("assessmentTime", &M::assessmentTime),
        model::field("date", &M::date),
        model::field("control", &M::control),
        model::field("clinicSeverity", &M::clinicSeverity),
        model::field("medicationAdvises", &M::medicationAdvises),
        model::field("pefSituation", &M::pefSituation),
        model::field("subsequent", &M::subsequent),
        model::field("taskAdjustmentOptions", &M::taskAdjustmentOptions),
        model::field("taskAdjustmentRemark", &M::taskAdjustmentRemark),
        model::field("planDefineType", &M::planDefineType),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("medicationCompliance", &M::medicationCompliance),
        model::field("otherTherapeuticSchedule", &M::otherTherapeuticSchedule),
        model::field("subsequentDesc", &M::subsequentDesc),
        model::field("receiverType", &M::receiverType),
        model::field("serviceDoctorId", &M::serviceDoctorId),
        model::field("serviceDoctorName", &M::serviceDoctorName),
    }};
    return t;
}

// Copies only the keys named below. The record and user ids, date, pefSituation, subsequent and
// medicationCompliance keep their null defaults, so a caller that needs the ids must fill them in,
// and codeText shows the others as missing.
FeedBackModel FeedBackModel::fromOutpatientDetail(const QJsonObject& d) {
    FeedBackModel m;
    auto str = [&d](const char* key, QString& out) { model::stringFromJson(d.value(QString::fromLatin1(key)), out); };
    // The control code comes under another key here than in the table above, which is one reason
    // this reply cannot go through table().
    str("assessmentControlInfo", m.control);
    str("assessmentTime", m.assessmentTime);
    // Set, not read from the reply: 2 is the value for which noticeText picks the doctor's
    // wording.
    m.planDefineType = 2;
    str("clinicSeverity", m.clinicSeverity);
    str("medicationAdvises", m.medicationAdvises);
    // Kept as received: the screen does not read the adjustments of a visit report.
    Q_UNUSED(d.value(QStringLiteral("taskAdjustmentOptions")));
    str("taskAdjustmentRemark", m.taskAdjustmentRemark);
    str("serviceDoctorId", m.serviceDoctorId);
    str("serviceDoctorName", m.serviceDoctorName);
    model::int64FromJson(d.value(QStringLiteral("receiverType")), m.receiverType);
    return m;
}

// Differs from FeedBackModel's table in a few members: content, receiverId and type exist only
// here, serviceDoctorName only there, and the task adjustments are kept as a raw JSON array
// instead of parsed structs.
const model::ModelTable<DoctorFeedBackModel>& DoctorFeedBackModel::table() {
    using M = DoctorFeedBackModel;
    static const model::ModelTable<M> t{"DoctorFeedBackModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::local("recordId", &M::recordId),
        model::field("assessmentTime", &M::assessmentTime),
        model::field("date", &M::date),
        model::field("control", &M::control),
        model::field("clinicSeverity", &M::clinicSeverity),
        model::field("medicationAdvises", &M::medicationAdvises),
        model::field("pefSituation", &M::pefSituation),
        model::field("subsequent", &M::subsequent),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("planDefineType", &M::planDefineType),
        model::field("taskAdjustmentRemark", &M::taskAdjustmentRemark),
        model::field("taskAdjustmentOptions", &M::taskAdjustmentOptions),
        model::field("medicationCompliance", &M::medicationCompliance),
        model::field("subsequentDesc", &M::subsequentDesc),
        model::field("otherTherapeuticSchedule", &M::otherTherapeuticSchedule),
        model::field("content", &M::content),
        model::field("receiverId", &M::receiverId),
        model::field("serviceDoctorId", &M::serviceDoctorId),
        model::field("receiverType", &M::receiverType),
        model::field("type", &M::type),
    }};
    return t;
}

namespace feedback {
namespace {

// Reads a whole decimal number, with blanks around it allowed: " 2 " gives 2, while null, empty,
// "1.0" or an overflowing number give false. After a failed parse `out` is 0, so callers must test
// the result before using it.
bool readCode(const QString& code, qint64& out) {
    if (code.isNull()) return false;
    bool ok = false;
    out = code.trimmed().toLongLong(&ok);
    return ok;
}

const QColor kOrange(238, 136, 22);
const QColor kRed(230, 25, 24);
const QColor kYellow(243, 196, 28);

} // namespace

QString noDataText() { return QStringLiteral("暂无数据"); }

bool codeIs(const QString& code, qint64 value) {
    qint64 v = 0;
    // The readable test has to come first: an unreadable code leaves v at 0 and would otherwise
    // match a value of 0.
    return readCode(code, v) && v == value;
}

CodeText codeText(CodeList list, const QString& code) {
    const QColor green = kqtheme::appGreen();
    qint64 v = 0;
    const bool readable = readCode(code, v);
    // Settled before the lists are searched, because 0 is a real code in Control and Subsequent; a
    // missing control code would otherwise read as fully controlled.
    if (!readable) {
        if (list == CodeList::PefSituation) return {QStringLiteral("未填写,无法评估"), green, false};
        return {noDataText(), green, false};
    }
    auto known = [](const QString& t, const QColor& c) { return CodeText{t, c, true}; };
    // A code found in its list returns at once; one that is not breaks out to the last return.
    // Control "2" gives the red "未控制", while Control "5" ends with an empty text and known false.
    switch (list) {
    case CodeList::Control:
        if (v == 0) return known(QStringLiteral("完全控制"), green);
        if (v == 1) return known(QStringLiteral("部分控制"), kOrange);
        if (v == 2) return known(QStringLiteral("未控制"), kRed);
        break;
    case CodeList::ClinicSeverity:
        if (v == 1) return known(QStringLiteral("间歇发作"), green);
        if (v == 2) return known(QStringLiteral("轻度持续"), kYellow);
        if (v == 3) return known(QStringLiteral("中度持续"), kOrange);
        if (v == 4) return known(QStringLiteral("重度持续"), kRed);
        break;
    case CodeList::PefSituation:
        if (v == 1) return known(QStringLiteral("稳定"), green);
        if (v == 2) return known(QStringLiteral("较不稳定"), kOrange);
        if (v == 3) return known(QStringLiteral("不稳定"), kRed);
        // Unlike the other lists, an unlisted peak-flow code gets the same words as a missing one,
        // so the row is not left blank.
        return {QStringLiteral("未填写,无法评估"), green, false};
    case CodeList::Subsequent:
        if (v == 0) return known(QStringLiteral("不需要"), green);
        if (v == 1) return known(QStringLiteral("需要"), kRed);
        break;
    case CodeList::MedicationCompliance:
        if (v == 1) return known(QStringLiteral("不规律用药"), green);
        if (v == 2) return known(QStringLiteral("仅加重时用药"), green);
        if (v == 3) return known(QStringLiteral("规律用药（80%）"), green);
        if (v == 4) return known(QStringLiteral("未用控制药物治疗"), green);
        break;
    }
    return {QString(), green, false};
}

// Every entry closes with a line break, the last one too: two chosen options x and y of task A
// give "A:x\nA:y\n". With nothing chosen the result is empty.
QString taskAdjustmentSummary(const QList<TaskAdjustmentModel>& adjustments) {
    QString out;
    for (const TaskAdjustmentModel& a : adjustments)
        for (const TaskAdjustmentOnotionModel& o : a.optionDetails)
            if (o.selected) out += a.taskName + QLatin1Char(':') + o.optionName + QLatin1Char('\n');
    return out;
}

QString noticeText(qint64 planDefineType, const QString& date, const QString& assessmentTime, bool useTime) {
    if (planDefineType != 2)
        return QStringLiteral("该评估为系统根据你的数据记录得出的，若记录数据被调整或真实数据不符，该评估的结果则不可被参考。");
    QDate day;
    // A date that is present wins even when it cannot be parsed; assessmentTime is then not tried
    // and the undated wording follows. "2024-03-05" becomes 2024年03月05日.
    if (!date.isNull()) {
        day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    } else if (useTime && !assessmentTime.isNull()) {
        bool ok = false;
        const qint64 ms = assessmentTime.trimmed().toLongLong(&ok);
        // The day depends on the zone: 1700000000000 ms is 14 November 2023 in UTC but already 15
        // November at UTC+8.
        if (ok) day = QDateTime::fromMSecsSinceEpoch(ms, platform::Clock::timeZone()).date();
    }
    // Catches a missing date, a failed parse and useTime being off, so the dated sentence is not
    // built with a gap where the day belongs.
    if (!day.isValid())
        return QStringLiteral("该评估为医生根据你的数据记录得出的，若记录数据被调整或真实数据不符，该评估的结果则不可被参考。");
    return QStringLiteral("该评估为医生于%1根据你的数据记录得出的，若记录数据被调整或真实数据不符，该评估的结果则不可被参考。")
        .arg(day.toString(QStringLiteral("yyyy年MM月dd日")));
}

} // namespace feedback
