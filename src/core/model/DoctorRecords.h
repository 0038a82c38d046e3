#pragma once
// Small records of the doctor operations: the doctor's own notice, one page of the doctor search
// and one page of a team list.
#include "core/model/Doctor.h"
#include "core/model/DoctorTeamModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

// The filter a doctor search opens with: the doctor type ("drType", the type as a decimal text) and
// the disease label ("doctorLabel"); each goes in the search only when given.
struct DoctorSearchParams {
    std::optional<QString> drType{};
    std::optional<QString> doctorLabel{};

    bool isEmpty() const { return !drType && !doctorLabel; }
    QJsonObject toJson() const {
        QJsonObject o;
        if (drType) o.insert(QStringLiteral("drType"), *drType);
        if (doctorLabel) o.insert(QStringLiteral("doctorLabel"), *doctorLabel);
        return o;
    }
};

// The notice a doctor shows on his page: its text and when it was given. `fields` keeps what the
// server sent (without empty values), as the screen stores it between starts.
struct DoctorNotice {
    QString notice;
    QString noticeTime;
    QJsonObject fields;

    static DoctorNotice fromJson(const QJsonObject& o);
};

// One page of the search: the doctors found, the user's own doctors (first page), and the results of
// every kind (doctors, PEF, questions, encyclopedia, news) for the all-kinds search, objects only.
struct DoctorSearchPage {
    static constexpr int kKindCount = 5;
    QList<Doctor> doctors;
    QList<Doctor> userDoctors;
    std::array<QJsonArray, kKindCount> kinds;
};

// One page of a team list and, on the team search, the user's own teams.
struct DoctorTeamPage {
    QList<DoctorTeamModel> teams;
    QList<DoctorTeamModel> userTeams;
};

// A doctor's page: the doctor and the plan service it offers ("selectServiceClass",
// "selectServiceDiscountPrices", "selectServiceName", "selectServiceOpenSituation", those set).
struct DoctorPage {
    Doctor doctor;
    QVariantMap selectService;
};

// A team's page: the team and the plan service it offers (the same keys, those present).
struct DoctorTeamPageDetail {
    DoctorTeamModel team;
    QJsonObject selectService;
};
