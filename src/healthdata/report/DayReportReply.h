#pragma once
// The day report as the server answers it (read and save alike): whether the day may be edited,
// its form and date, the day itself and the rows of its answers.
#include "healthdata/report/DayReportModels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

struct DayReportReply {
    bool isEdit = false;                  // a missing or mistyped flag: not editable
    QString date;                         // the day as sent, empty when none
    QString recoveryPlanStreamFormId;     // the form as sent, empty when none
    RecoryDayDataModel day;

    // The rows of the day report for a day and form.
    QList<RecoryDataDisplayModel> rows(const QString& date, const QString& formId) const;
    // Whether the day's answers hold an item, and the item's row (an empty row when they do not).
    bool hasItem(const QString& key) const;
    RecoryDataDisplayModel item(const QString& key) const;

    static DayReportReply fromJson(const QJsonValue& data);

private:
    QJsonObject m_data;
};
