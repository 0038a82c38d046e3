#pragma once
#include "core/model/Model.h"

// One row of request timing: a start row (duration 0) or the running mean of an operation.
struct NetWorkTrackingModel {
    QString url;
    QString actionName;
    qint64 hashValue = 0;
    qint64 requestTime = 0;       // ms since 1970
    qint64 requestDuration = 0;   // ms; 0 while running
    static const model::ModelTable<NetWorkTrackingModel>& table();
};

// One row of screen load timing: event type 0 (view started loading) or 2 (measured mean).
struct KQZVCTrackingModel {
    QString className;
    quint64 hashValue = 0;
    qint64 eventType = 0;
    quint64 eventTime = 0;        // ms since 1970
    qint64 eventDuration = 0;     // ms
    static const model::ModelTable<KQZVCTrackingModel>& table();
};

// One button tap.
struct KQZActionTrackingModel {
    QString action;
    QString vc;
    QString name;
    QString date;                 // "yyyy年MM月dd日 HH:mm ss"
    double timestamp = 0;         // ms since 1970
    static const model::ModelTable<KQZActionTrackingModel>& table();
};
