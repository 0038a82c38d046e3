#pragma once
#include "discover/BannerModel.h"
#include "discover/KnowledgeModels.h"
#include "profile/ProfileModels.h"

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

