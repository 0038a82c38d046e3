#pragma once
// Records of the knowledge pages: a disease encyclopedia entry, an article, an encyclopedia
// disease, a common question and a disease of the disease grid. All map from the server's JSON by
// their field tables.
#include "core/model/Model.h"

#include <QList>
#include <QString>

// A disease encyclopedia entry.
struct DiseaseDetailModel {
    QString sick;       // the disease's name
    QString sickId;     // encyclopedia id; may be absent
    QString summary;    // a short description
    QString content;    // the entry's text
    static const model::ModelTable<DiseaseDetailModel>& table();
};

// An article (news item).
struct InformationModel {
    QString informationId;
    QString title;
    QString mediaUrl;    // picture on the image service
    QString detailUrl;   // the page; may be absent
    QString shareDescription;
    QString publishDate;
    static const model::ModelTable<InformationModel>& table();
};

// A disease of the encyclopedia list.
struct DiseaseEncyclopediaModel {
    QString sickId;
    QString sick;
    QString mediaUrl;
    bool hasDiseaseIntroduction = false;
    static const model::ModelTable<DiseaseEncyclopediaModel>& table();
};

// A common question and the page that answers it.
struct CommonQuestionsModel {
    QString questionId;
    QString title;
    QString summary;
    QString detailUrl;
    static const model::ModelTable<CommonQuestionsModel>& table();
};

// A disease of the disease grid.
struct SelectDiseaseModel {
    QString sick;
    QString sickId;
    static const model::ModelTable<SelectDiseaseModel>& table();
};

// The kinds of the shared search ("searchType" is a sum of them; 31 asks for all).
namespace knowledge {
inline constexpr int kSearchInformation = 1;
inline constexpr int kSearchEncyclopedia = 2;
inline constexpr int kSearchDoctors = 4;
inline constexpr int kSearchQuestions = 8;
inline constexpr int kSearchVideos = 16;
// The list kinds of "/advertorial/list" ("advertorialType").
inline constexpr int kListInformation = 1;
inline constexpr int kListQuestions = 2;
inline constexpr int kListEncyclopedia = 3;
} // namespace knowledge
