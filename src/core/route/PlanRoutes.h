#pragma once
// The plan screens other features open: each a plain struct of the values it opens with.
#include "core/model/PayRecords.h"
#include "core/model/PlanRecords.h"
#include "core/route/Routes.h"

#include <QString>
#include <functional>

// The answers of one asthma control test.
struct ACTEvaluationRoute {
    ACTAnswersRecord answers{};
};

// A health plan's page: planType 1 the trial plan, 2 the full one; a prepaid card scanned opens
// it with the card and its doctor.
struct HealthPlanDetailRoute {
    qint64 planType = 0;
    QString doctorId{};
    QString doctorName{};
    PrepaidCardRecord prepaidCard{};
};

// The day's tasks of the running plan; progressChanged hears the share of them done (0 to 1)
// whenever it changes.
struct HealthTaskRoute {
    std::function<void(double progress)> progressChanged{};
};

// Today's tasks, from the user's page.
struct TodayTaskRoute {};

// A doctor's assessment or visit report; fromRecordList false for a report.
struct DoctorFeedBackRoute {
    QString recordId{};
    QString doctorName{};
    qint64 eventType = 0;
    qint64 eventStatus = 0;
    qint64 lastModifyTime = 0;
    bool fromRecordList = true;
};

// The alert that a new assessment of the user's asthma came (the system's, or doctorName's):
// offered once per user and assessment, its "查看" opens the assessment.
struct WeekEvaluationRoute {
    QString recordId{};
    QString doctorName{};
    bool systemEva = false;
};
