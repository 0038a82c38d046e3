/*
 * Pairs the field names of an option with its members and converts option lists from and to JSON
 * arrays.
 */
#include "ui/pickers/OptionModel.h"

using model::field;

const model::ModelTable<OptionModel>& OptionModel::table() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const model::ModelTable<OptionModel> t{"OptionModelTable", "", {
        field("category", &OptionModel::category),
        field("code", &OptionModel::code),
        field("name", &OptionModel::name),
        field("select", &OptionModel::select),
    }};
    return t;
}

QList<OptionModel> OptionModel::fromArray(const QJsonValue& array) { return model::fromJsonArray<OptionModel>(array); }

QJsonArray OptionModel::toArray(const QList<OptionModel>& options) {
    QJsonArray out;
    for (const OptionModel& o : options) out.append(model::toJson(o));
    return out;
}
