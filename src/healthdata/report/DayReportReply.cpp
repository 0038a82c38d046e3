/*
 * Keeps the raw answer beside the fields read from it. rows(), hasItem() and item() read that kept
 * object on each call, so they find nothing until fromJson() has run.
 */
#include "healthdata/report/DayReportReply.h"

#include "core/model/Model.h"

DayReportReply DayReportReply::fromJson(const QJsonValue& data) {
    DayReportReply r;
    r.m_data = data.toObject();
    model::boolFromJson(r.m_data.value(QStringLiteral("isEdit")), r.isEdit);
    r.date = r.m_data.value(QStringLiteral("date")).toString();
    r.recoveryPlanStreamFormId = r.m_data.value(QStringLiteral("recoveryPlanStreamFormId")).toString();
    r.day = RecoryDayDataModel::fromReply(r.m_data);
    return r;
}

QList<RecoryDataDisplayModel> DayReportReply::rows(const QString& date, const QString& formId) const {
    return dayreport::rowsFromReply(m_data, date, formId);
}

bool DayReportReply::hasItem(const QString& key) const {
    return m_data.value(QStringLiteral("dailyDatas")).toObject().contains(key);
}

// An absent key and an empty object give the same row; callers that must tell them apart ask
// hasItem() first.
RecoryDataDisplayModel DayReportReply::item(const QString& key) const {
    return RecoryDataDisplayModel::setValuesForKeys(
        m_data.value(QStringLiteral("dailyDatas")).toObject().value(key).toObject(), key);
}
