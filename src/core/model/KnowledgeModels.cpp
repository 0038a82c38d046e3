/*
 * Binds the members of the knowledge records to names that serve both as JSON key and as SQLite
 * column, so the generic mapping code handles replies and stored rows without code per record. The
 * mapping functions reach an entry list through T::table(), which builds it on the first call and
 * hands out the same object afterwards. The order of the entries is also the order of the columns.
 */
#include "core/model/KnowledgeModels.h"

using model::field;

const model::ModelTable<DiseaseDetailModel>& DiseaseDetailModel::table() {
    // The static local is initialized once even when threads race on the first call, and
    // ModelTable cannot be copied, so callers share it by reference. The empty second argument
    // means the table has no primary key.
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
        field("shareDescription", &InformationModel::shareDescription),
        field("publishDate", &InformationModel::publishDate),
    }};
    return t;
}

const model::ModelTable<DiseaseEncyclopediaModel>& DiseaseEncyclopediaModel::table() {
    // The bool member accepts true, a non-zero number or text such as "true", stays false when the
    // key is missing, and is stored as 0 or 1.
    static const model::ModelTable<DiseaseEncyclopediaModel> t{"DiseaseEncyclopediaModelTable", "", {
        field("sickId", &DiseaseEncyclopediaModel::sickId),
        field("sick", &DiseaseEncyclopediaModel::sick),
        field("mediaUrl", &DiseaseEncyclopediaModel::mediaUrl),
        field("hasDiseaseIntroduction", &DiseaseEncyclopediaModel::hasDiseaseIntroduction),
    }};
    return t;
}

const model::ModelTable<CommonQuestionsModel>& CommonQuestionsModel::table() {
    static const model::ModelTable<CommonQuestionsModel> t{"CommonQuestionsModelTable", "", {
        field("questionId", &CommonQuestionsModel::questionId),
        field("title", &CommonQuestionsModel::title),
        field("summary", &CommonQuestionsModel::summary),
        field("detailUrl", &CommonQuestionsModel::detailUrl),
    }};
    return t;
}

const model::ModelTable<SelectDiseaseModel>& SelectDiseaseModel::table() {
    static const model::ModelTable<SelectDiseaseModel> t{"SelectDiseaseModelTable", "", {
        field("sick", &SelectDiseaseModel::sick),
        field("sickId", &SelectDiseaseModel::sickId),
    }};
    return t;
}
