/*
 * Ties the JSON keys of the two knowledge records to their members, one field table per type, with
 * each key spelled like its member.
 */
#include "discover/KnowledgeModels.h"

using model::field;

const model::ModelTable<DiseaseDetailModel>& DiseaseDetailModel::table() {
    // A function-local static is built on the first call and then reused, so the returned
    // reference stays valid for later callers.
    static const model::ModelTable<DiseaseDetailModel> t{"DiseaseDetailModelTable", "", {
        field("sick", &DiseaseDetailModel::sick),
        field("sickId", &DiseaseDetailModel::sickId),
        field("summary", &DiseaseDetailModel::summary),
        field("content", &DiseaseDetailModel::content),
    }};
    return t;
}

const model::ModelTable<InformationModel>& InformationModel::table() {
    static const model::ModelTable<InformationModel> t{"InformationModelTable", "", {
        field("informationId", &InformationModel::informationId),
        field("title", &InformationModel::title),
        field("mediaUrl", &InformationModel::mediaUrl),
        field("detailUrl", &InformationModel::detailUrl),
    }};
    return t;
}
