#pragma once
// A doctor's short profile ("医生资料"), kept per doctor for the user who fetched it last.
#include "core/model/Model.h"

#include <QString>
#include <optional>

struct DoctorProfileModel {
    QString currentUserId;   // set locally before saving
    bool attention = false;
    QString headUrl;
    QString doctorId;        // the table's key
    QString name;
    QString clinicLevel;
    QString hospitalName;
    QString keyword;         // joined by "&&"
    QString drLabel;
    QString introduce;
    bool plusService = false;
    QString vcrUrl;
    qint64 drType = 0;

    static const model::ModelTable<DoctorProfileModel>& table();
    // The stored profile of the doctor for the current user.
    static std::optional<DoctorProfileModel> storedProfile(const QString& doctorId);
};
