#pragma once
// The summary of the plan the user follows, as the home data carries it: today's progress, the
// plan's day, its doctor's message card and the latest assessment.
#include "core/model/Model.h"

#include <QStringList>

struct NimbHomeIntelligenceModel {
    QString doctorId;
    QString doctorName;
    QString doctorHeadUrl;
    QString eventId;
    QString content;
    qint64 type = 0;   // 1: answered by contacting the doctor
    static const model::ModelTable<NimbHomeIntelligenceModel>& table();
};

struct HealthPlanModel {
    QString currentUserId;
    QString asthmaPlanDailyDataId;
    QString recoveryPlanStreamFormId;
    QString planId;
    QString planName;
    qint64 planNum = 0;
    qint64 finishPlanNum = 0;
    qint64 dayNo = 0;
    qint64 ksCorn = 0;
    qint64 planDefineType = 0;
    qint64 planType = 0;
    qint64 status = 0;
    NimbHomeIntelligenceModel intelligenceCenter;
    QString recoveryPlanHelp;
    bool taskExist = false;
    QStringList taskListIcon;
    QString planControlInfoId;
    qint64 planControlInfoType = 0;
    QString planControlInfoDoctorName;
    static const model::ModelTable<HealthPlanModel>& table();

    // Today's progress, 0 to 1 (0 when nothing is planned).
    double progress() const;
    // Plans run with a doctor show that doctor.
    bool hasPlanDoctor() const { return planDefineType == 2 || planDefineType == 4; }
    // The assessment announcement: the system's (type 0) or the assessing doctor's.
    QString assessmentText() const;
};
