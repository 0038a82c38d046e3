#pragma once
// One past asthma control test of the member, kept per user.
#include "core/model/Model.h"
#include <QString>

struct ACTHistoryModel {
    QString currentUserId;
    double examTime = 0;
    QString ctrlType;
    qint64 examMark = 0;
    bool finished = false;
    static const model::ModelTable<ACTHistoryModel>& table();
};
