#pragma once
#include "core/model/BannerModel.h"
#include "core/model/KnowledgeModels.h"
#include "core/model/ProfileModels.h"

// The Discover tab's recommendation reply: banners, articles, encyclopedia diseases, videos and
// common questions.
struct KnowledgeRecommendModel {
    QList<BannerModel> bannerList;
    QList<InformationModel> infoList;
    QList<DiseaseEncyclopediaModel> encyclopediaList;
    QList<VideoTutorialModel> videoList;
    QList<CommonQuestionsModel> faqList;
    static const model::ModelTable<KnowledgeRecommendModel>& table();
};

