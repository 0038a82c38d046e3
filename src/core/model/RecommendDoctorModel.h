#pragma once
// A doctor a disease page recommends.
#include <QString>

struct RecommendDoctorModel {
    QString doctorId;
    QString doctorName;
    QString clinicLevel;
    QString headUrl;
};
