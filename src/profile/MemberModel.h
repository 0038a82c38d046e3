#pragma once
// A person whose health file is shown: the account holder or a family member of the inquiry
// list. Kept in "MemberModelTable" by user id; height, weight and age are texts as the server
// sends them ("65.5").
#include "core/model/Model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct MemberModel {
    QString currentUserId;   // the logged-in user that owns the row
    QString userId;
    QString mobile;
    QString name;
    QString sex;
    QString height;
    qint64 inquiryUsedNum = 0;
    qint64 inquirySurplusNum = 0;
    QString weight;
    QString headUrl;
    QString age;
    QJsonObject purchaseTimes;       // "serviceTime"
    QJsonArray homePurchaseTimes;
    qint64 relType = 0;

    static const model::ModelTable<MemberModel>& table();
};
