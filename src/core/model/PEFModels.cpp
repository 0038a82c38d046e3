/*
 * Binds the members of the peak-flow structs to their names in the server's JSON. Each table()
 * builds its ModelTable in a function-local static on the first call and returns a reference to
 * that same object afterwards, so callers share one read-only table per type. Entries made with
 * local() hold the app's own data, such as the row's owner, while field() entries carry what the
 * server sends.
 */
#include "core/model/PEFModels.h"

using model::field;
using model::local;

const model::ModelTable<HealthPEFModel>& HealthPEFModel::table() {
    static const model::ModelTable<HealthPEFModel> t{"HealthPEFModelTable", "", {
        local("currentUserId", &HealthPEFModel::currentUserId),
        local("saveDate", &HealthPEFModel::saveDate),
        field("pefId", &HealthPEFModel::pefId),
        field("date", &HealthPEFModel::date),
        field("estimatePEF", &HealthPEFModel::estimatePEF),
        field("level", &HealthPEFModel::level),
        local("dateAndTime", &HealthPEFModel::dateAndTime),
    }, {"currentUserId"}};
    return t;
}

// The member `value` is a list of HealthPEFModel, so the JSON of a day summary relies on that
// type's table as well; renaming a key there also changes what is read here.
const model::ModelTable<DailyPEFList>& DailyPEFList::table() {
    static const model::ModelTable<DailyPEFList> t{"DailyPEFListTable", "", {
        local("currentUserId", &DailyPEFList::currentUserId),
        local("saveDate", &DailyPEFList::saveDate),
        field("bestPEF", &DailyPEFList::bestPEF),
        field("estimatePEF", &DailyPEFList::estimatePEF),
        field("lastData", &DailyPEFList::lastData),
        field("normalRange", &DailyPEFList::normalRange),
        field("pefDailyVariationRate", &DailyPEFList::pefDailyVariationRate),
        field("tip", &DailyPEFList::tip),
        field("value", &DailyPEFList::value),
        field("controlLevel", &DailyPEFList::controlLevel),
    }, {"currentUserId"}};
    return t;
}

// Unlike the other cached day records, this one has no `saveDate`: the day is the server's own
// `date`, and only the owner is local.
const model::ModelTable<PEFHistoryModel>& PEFHistoryModel::table() {
    static const model::ModelTable<PEFHistoryModel> t{"PEFHistoryModelTable", "", {
        field("pefMeasureDataVOList", &PEFHistoryModel::pefMeasureDataVOList),
        field("date", &PEFHistoryModel::date),
        local("currentUserId", &PEFHistoryModel::currentUserId),
        field("pefDailyVariationRate", &PEFHistoryModel::pefDailyVariationRate),
    }, {"currentUserId"}};
    return t;
}

const model::ModelTable<LastPefModel>& LastPefModel::table() {
    static const model::ModelTable<LastPefModel> t{"LastPefModelTable", "", {
        local("currentUserId", &LastPefModel::currentUserId),
        field("lastPef", &LastPefModel::lastPef),
    }, {"currentUserId"}};
    return t;
}
