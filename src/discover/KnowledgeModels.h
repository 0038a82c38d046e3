#pragma once
// Records of the knowledge pages as other screens use them: a disease encyclopedia entry and an
// article. Both map from the server's JSON by their field tables.
#include "core/model/Model.h"

#include <QString>

// A disease encyclopedia entry.
struct DiseaseDetailModel {
    QString sick;       // the disease's name
    QString sickId;     // encyclopedia id; may be absent
    QString summary;    // a short description
    QString content;    // the entry's text
    static const model::ModelTable<DiseaseDetailModel>& table();
};

// An article.
struct InformationModel {
    QString informationId;
    QString title;
    QString mediaUrl;    // picture on the image service
    QString detailUrl;   // the page; may be absent
    static const model::ModelTable<InformationModel>& table();
};
