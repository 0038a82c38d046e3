/*
 * Maps one selectable target option: its code, its name and whether it is selected.
 */
#include "core/model/HealthDestinationOptionModel.h"

const model::ModelTable<HealthDestinationOptionModel>& HealthDestinationOptionModel::table() {
    using M = HealthDestinationOptionModel;
    // Shared by every caller after the first call.
    static const model::ModelTable<M> t{"HealthDestinationOptionModelTable", "", {
        model::field("code", &M::code),
        model::field("name", &M::name),
        model::field("select", &M::select),
    }};
    return t;
}
