/*
 * Declares how the symptom, attack, trigger and questionnaire records map between JSON keys, table
 * columns and struct members. Every table is a function-local static, built on the first call and
 * returned by reference from then on, so tables can refer to each other's record types without
 * depending on initialization order. Entries made with field() carry the server's keys, while
 * local() marks values the app fills in itself. Option types are nested as lists inside the larger
 * records.
 */
#include "core/model/SymptomModels.h"

using model::field;
using model::local;

const model::ModelTable<TargetOptionModel>& TargetOptionModel::table() {
    // The quoted key and the member pointer are independent: renaming the member leaves the JSON
    // key alone, but changing the text changes what is read from replies.
    static const model::ModelTable<TargetOptionModel> t{"TargetOptionModelTable", "", {
        field("code", &TargetOptionModel::code),
        field("name", &TargetOptionModel::name),
        field("select", &TargetOptionModel::select),
        field("createType", &TargetOptionModel::createType),
    }};
    return t;
}

const model::ModelTable<SymptomRecordModel>& SymptomRecordModel::table() {
    using S = SymptomRecordModel;
    // The owner and the caching day are local, so they don't come from a reply and have to be set
    // before a row is cached. The option lists hold TargetOptionModel, whose createType tells the
    // server's items from those the user typed.
    static const model::ModelTable<S> t{"SymptomRecordModelTable", "", {
        local("currentUserId", &S::currentUserId),
        local("saveDate", &S::saveDate),
        field("recoveryPlanStreamFormId", &S::recoveryPlanStreamFormId),
        field("asthmaPlanDailyDataId", &S::asthmaPlanDailyDataId),
        field("symptomId", &S::symptomId),
        field("date", &S::date),
        field("time", &S::time),
        field("level", &S::level),
        field("symptom", &S::symptom),
        field("dayTimeOptionList", &S::dayTimeOptionList),
        field("nightOptionList", &S::nightOptionList),
        field("dispose", &S::dispose),
        field("activityLimitSym", &S::activityLimitSym),
        field("emotionSym", &S::emotionSym),
        field("breathRateSym", &S::breathRateSym),
        field("disposeOptionList", &S::disposeOptionList),
        field("activityLimitSymOptionList", &S::activityLimitSymOptionList),
        field("emotionSymOptionList", &S::emotionSymOptionList),
        field("breathRateSymOptionList", &S::breathRateSymOptionList),
        field("incentiveInfoOptionList", &S::incentiveInfoOptionList),
        field("reason", &S::reason),
        field("cold", &S::cold),
        field("muchExercise", &S::muchExercise),
        field("remark", &S::remark),
    }, {"currentUserId"}};
    return t;
}

const model::ModelTable<SymptomHistoryModel>& SymptomHistoryModel::table() {
    // Nests two levels deep: a day holds symptom records, and each of those holds its own option
    // lists. A key changed in SymptomRecordModel's table therefore affects the history as well.
    static const model::ModelTable<SymptomHistoryModel> t{"SymptomHistoryModelTable", "", {
        local("currentUserId", &SymptomHistoryModel::currentUserId),
        field("date", &SymptomHistoryModel::date),
        field("dailyAsthmaSymptomList", &SymptomHistoryModel::dailyAsthmaSymptomList),
    }, {"currentUserId"}};
    return t;
}

const model::ModelTable<DisposeOptionModel>& DisposeOptionModel::table() {
    // Has no createType, unlike TargetOptionModel, so attack options carry no mark for entries
    // typed in by the user.
    static const model::ModelTable<DisposeOptionModel> t{"DisposeOptionModelTable", "", {
        field("code", &DisposeOptionModel::code),
        field("name", &DisposeOptionModel::name),
        field("select", &DisposeOptionModel::select),
    }};
    return t;
}

const model::ModelTable<HealthAcuteAttackModel>& HealthAcuteAttackModel::table() {
    using A = HealthAcuteAttackModel;
    // "date" holds just the time of day here, so history_date keeps the day. It is local because
    // the server gives the day once for the whole group, and acuteAttackHistoryFromJson copies it
    // into each record: a record with "08:30" under "2024-03-05" gets history_date "2024-03-05".
    static const model::ModelTable<A> t{"HealthAcuteAttackModelTable", "", {
        local("currentUserId", &A::currentUserId),
        local("saveDate", &A::saveDate),
        field("recoveryPlanStreamFormId", &A::recoveryPlanStreamFormId),
        field("asthmaPlanDailyDataId", &A::asthmaPlanDailyDataId),
        local("history_date", &A::history_date),
        field("date", &A::date),
        field("level", &A::level),
        field("seizureId", &A::seizureId),
        field("pef", &A::pef),
        field("symptomOptionSize", &A::symptomOptionSize),
        field("disposeOption", &A::disposeOption),
        field("disposeOptionList", &A::disposeOptionList),
        field("activityLimitSymOptionList", &A::activityLimitSymOptionList),
        field("emotionSymOptionList", &A::emotionSymOptionList),
        field("breathRateSymOptionList", &A::breathRateSymOptionList),
        field("activityLimitSymOption", &A::activityLimitSymOption),
        field("emotionSymOption", &A::emotionSymOption),
        field("breathRateSymOption", &A::breathRateSymOption),
        field("activityLimitSym", &A::activityLimitSym),
        field("emotionSym", &A::emotionSym),
        field("breathRateSym", &A::breathRateSym),
    }, {"currentUserId"}};
    return t;
}

const model::ModelTable<AsthmaTriggerModel>& AsthmaTriggerModel::table() {
    // Uses the same four keys as TargetOptionModel but is a type of its own, with its own table
    // name.
    static const model::ModelTable<AsthmaTriggerModel> t{"AsthmaTriggerModelTable", "", {
        field("code", &AsthmaTriggerModel::code),
        field("name", &AsthmaTriggerModel::name),
        field("select", &AsthmaTriggerModel::select),
        field("createType", &AsthmaTriggerModel::createType),
    }};
    return t;
}

const model::ModelTable<IncentiveInfoModel>& IncentiveInfoModel::table() {
    // Both lists, triggers and smoking, share the AsthmaTriggerModel element type. There is no
    // owner column, so a record by itself doesn't tell whose exposure it is.
    static const model::ModelTable<IncentiveInfoModel> t{"IncentiveInfoModelTable", "", {
        field("incentiveInfoOptionList", &IncentiveInfoModel::incentiveInfoOptionList),
        field("smoke", &IncentiveInfoModel::smoke),
        field("smokeOptionList", &IncentiveInfoModel::smokeOptionList),
    }};
    return t;
}

const model::ModelTable<HealthAsthmaSymptomModel>& HealthAsthmaSymptomModel::table() {
    // The element type of all four lists in AsthmaSymptomOptions, so a change here reaches every
    // part of the questionnaire.
    static const model::ModelTable<HealthAsthmaSymptomModel> t{"HealthAsthmaSymptomModelTable", "", {
        field("code", &HealthAsthmaSymptomModel::code),
        field("name", &HealthAsthmaSymptomModel::name),
        field("select", &HealthAsthmaSymptomModel::select),
    }};
    return t;
}
