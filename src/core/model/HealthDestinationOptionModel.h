/*
 * Declares one target option, which starts out unselected.
 */
#pragma once
#include "core/model/Model.h"
#include <QString>

struct HealthDestinationOptionModel {
    QString code;
    QString name;
    bool select = false;
    static const model::ModelTable<HealthDestinationOptionModel>& table();
};
