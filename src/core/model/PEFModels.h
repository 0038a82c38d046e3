#pragma once
// The peak-flow records: one reading, the day summary, one history day and the last saved value.
// Each maps from the server's JSON by its field table and is stored in "<Class>Table".
#include "core/model/Model.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One reading.
struct HealthPEFModel {
    QString currentUserId;   // local: owner of a cached row
    QString saveDate;        // local: "yyyy-MM-dd" the row was cached
    QString pefId;
    QString date;            // "HH:mm" of the reading
    qint64 estimatePEF = 0;  // the measured value, L/min
    QString level;           // "控制", "部分控制", "未控制" or empty
    QString dateAndTime;     // local: "yyyy-MM-dd HH:mm"
    static const model::ModelTable<HealthPEFModel>& table();
};
Q_DECLARE_METATYPE(HealthPEFModel)

// The summary of today or of one plan day.
struct DailyPEFList {
    QString currentUserId;
    QString saveDate;
    qint64 bestPEF = 0;
    qint64 estimatePEF = 0;
    qint64 lastData = 0;
    qint64 normalRange = 0;
    double pefDailyVariationRate = 0;
    QString tip;
    QList<HealthPEFModel> value;
    QString controlLevel;
    static const model::ModelTable<DailyPEFList>& table();
};

// One day of the history.
struct PEFHistoryModel {
    QList<HealthPEFModel> pefMeasureDataVOList;
    QString date;            // "yyyy-MM-dd"
    QString currentUserId;
    double pefDailyVariationRate = 0;
    static const model::ModelTable<PEFHistoryModel>& table();
};

// The last value the user saved (at most one row per user).
struct LastPefModel {
    QString currentUserId;
    qint64 lastPef = 0;
    static const model::ModelTable<LastPefModel>& table();
};
