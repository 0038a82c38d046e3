#pragma once
// A doctor team: the record of every team list, card, page and share, and its per-user cache (one
// table, told apart by a store type).
#include "core/model/Doctor.h"

#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

struct DoctorTeamModel {
    QString teamId;                         // JSON key "id"
    QString name;
    QString headUrl;
    QJsonValue fansCount;                   // a number as received
    QJsonValue servicePatientCount;
    QString introduce;
    QList<Doctor> members;
    bool editable = false;
    QList<QJsonObject> mainServicePrices;   // each with at least "serviceClass"
    bool attention = false;
    QStringList provideServices;
    QString provideServiceString;           // the services joined without separator, "无" when none
    QString currentUserId;
    qint64 doctorType = 0;                  // 0 adults (15 and older), 1 children (under 15)
    qint64 doctorStoreType = 0;
    qint64 doingRehabilitationServiceType = 0;   // 2: the user's plan with this team runs

    static const model::ModelTable<DoctorTeamModel>& table();
    static DoctorTeamModel ParseWithDict(const QJsonObject& dict);

    static std::optional<DoctorTeamModel> cachedDoctorTeamWithId(const QString& teamId, qint64 doctorType);
    static QList<DoctorTeamModel> cachedDoctorTeamListWithDoctorType(qint64 doctorType);
    static void saveDoctorTeamList(const QList<DoctorTeamModel>& teams, qint64 doctorType);
    static void deleteCachedDataWithDoctorTeamType(qint64 doctorType);
    static void deleteCachedDataWithDoctorTeamId(const QString& teamId, qint64 doctorType);
};
Q_DECLARE_METATYPE(DoctorTeamModel)
