/*
 * Maps the followed plan and its doctor's message card, and derives two display values from the
 * plan. The card is a member of the plan and has a table of its own. The derived values are
 * computed from the current members at each call, so they need no refresh after a change.
 */
#include "core/model/HealthPlanModel.h"

#include <algorithm>

const model::ModelTable<NimbHomeIntelligenceModel>& NimbHomeIntelligenceModel::table() {
    using M = NimbHomeIntelligenceModel;
    static const model::ModelTable<M> t{"NimbHomeIntelligenceModelTable", "", {
        model::field("doctorId", &M::doctorId),
        model::field("doctorName", &M::doctorName),
        model::field("doctorHeadUrl", &M::doctorHeadUrl),
        model::field("eventId", &M::eventId),
        model::field("content", &M::content),
        model::field("type", &M::type),
    }};
    return t;
}

const model::ModelTable<HealthPlanModel>& HealthPlanModel::table() {
    using M = HealthPlanModel;
    static const model::ModelTable<M> t{"HealthPlanModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("asthmaPlanDailyDataId", &M::asthmaPlanDailyDataId),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("planId", &M::planId),
        model::field("planName", &M::planName),
        model::field("planNum", &M::planNum),
        model::field("finishPlanNum", &M::finishPlanNum),
        model::field("dayNo", &M::dayNo),
        model::field("ksCorn", &M::ksCorn),
        model::field("planDefineType", &M::planDefineType),
        model::field("planType", &M::planType),
        model::field("status", &M::status),
        model::field("intelligenceCenter", &M::intelligenceCenter),
        model::field("recoveryPlanHelp", &M::recoveryPlanHelp),
        model::field("taskExist", &M::taskExist),
        model::field("taskListIcon", &M::taskListIcon),
        model::field("planControlInfoId", &M::planControlInfoId),
        model::field("planControlInfoType", &M::planControlInfoType),
        model::field("planControlInfoDoctorName", &M::planControlInfoDoctorName),
    }};
    return t;
}

// Returns 0 before dividing when nothing is planned. The casts keep the fraction: 3 of 4 gives
// 0.75, where integer division would give 0. The clamp holds odd counts in range, so 5 of 4 gives
// 1.
double HealthPlanModel::progress() const {
    if (planNum <= 0) return 0;
    return std::clamp(double(finishPlanNum) / double(planNum), 0.0, 1.0);
}

// Type 0 is also the member's default, so a plan without assessment data yields the system's
// sentence too; the text alone does not prove that an assessment exists.
QString HealthPlanModel::assessmentText() const {
    if (planControlInfoType == 0) return QStringLiteral("你已经收到科思呼吸的哮喘评估！");
    return QStringLiteral("%1医生已经对你的哮喘进行了评估").arg(planControlInfoDoctorName);
}
