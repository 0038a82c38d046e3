#pragma once
#include "core/model/Model.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// A doctor the user follows, mapped from the elements of the "QueryAttention" reply.
struct AttentionDoctorModel {
    QString doctorId;          // JSON key "id"
    QString name;
    QString clinicLevel;
    QString headUrl;
    QString hospitalName;
    QString drLabel;
    QString keyWord;           // several joined by "&&"
    qint64 drType = 0;         // 1 children's doctor, 0 adults' doctor
    bool attention = false;
    bool openInquiry = false;
    bool openOffline = false;
    bool openRecoveryPlan = false;
    bool openOutpatient = false;
    bool openRehabilitation = false;
    QString inquiryDescUrl;
    double inquiryPrice = 0;
    QList<QJsonObject> priceDTOList;   // the service prices, carried as the server sends them
    QString currentUserId;     // set by the caller

    static const model::ModelTable<AttentionDoctorModel>& table();
};

// Screens receive the list as the "attentionList" property.
Q_DECLARE_METATYPE(QList<AttentionDoctorModel>)
