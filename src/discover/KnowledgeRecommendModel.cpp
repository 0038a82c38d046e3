/*
 * Maps the five lists of the recommendation reply from JSON keys spelled like the members; the
 * table is built on the first call and then handed out by reference.
 */
#include "discover/KnowledgeRecommendModel.h"

using model::field;

const model::ModelTable<KnowledgeRecommendModel>& KnowledgeRecommendModel::table() {
    static const model::ModelTable<KnowledgeRecommendModel> t{"KnowledgeRecommendModelTable", "", {
        field("bannerList", &KnowledgeRecommendModel::bannerList),
        field("infoList", &KnowledgeRecommendModel::infoList),
        field("encyclopediaList", &KnowledgeRecommendModel::encyclopediaList),
        field("videoList", &KnowledgeRecommendModel::videoList),
        field("faqList", &KnowledgeRecommendModel::faqList),
    }};
    return t;
}
