/*
 * Holds the terms of an asthma trial service for one user, with defaults that read as not
 * available and free until a reply fills them.
 */
#pragma once
#include "core/model/Model.h"
#include <QString>

struct AsthmaGuarderIntroModel {
    QString currentUserId;
    bool canAffordAsthmaTrialService = false;
    qint64 canUseAsthmaTrialService = 0;
    bool doctorHasTrialService = false;
    QString lastDoctor;
    QString pageUrl;
    qint64 ksCoinNeed = 0;
    bool showCustomHealthPlaningPrice = false;
    QString doctorServicePriceId;
    qint64 serviceClass = 0;
    float discountPrice = 0;
    static const model::ModelTable<AsthmaGuarderIntroModel>& table();
};
