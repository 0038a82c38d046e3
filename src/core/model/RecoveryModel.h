#pragma once
// A recovery plan record. The plan rows hand a plan's id and name to the health-data screens in
// it; the plan list cell reads the rest.
#include "core/model/Model.h"

#include <QString>

struct RecoveryModel {
    QString planId;
    QString planName;
    QString planNameContent;
    QString bgPicture;
    QString bgDetailPicture;
    qint64 doing = 0;
    qint64 doingPlan = 0;
    qint64 planType = 0;
    qint64 planDefineType = 0;
    qint64 status = 0;
    bool pay = false;
    QString planBriefDescription;
    QString planDescription;
    QString planDetailUrl;
    QString shareTitle, shareDescription, shareDetailUrl, shareMediaUrl;
    QString doctorServicePriceId;
    qint64 serviceClass = 0;
    float discountPrice = 0;
    static const model::ModelTable<RecoveryModel>& table();
};
