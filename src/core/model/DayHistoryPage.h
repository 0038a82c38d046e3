#pragma once
// One page of a day-paged history (PEF, symptoms, medication): the days the reply holds under its
// list key, whether older days remain, and whether the reply held a list at all (only such a first
// page replaces the stored copy).
#include "core/model/Model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

template <class Day>
struct DayHistoryPage {
    QList<Day> days;
    bool hasMore = false;
    bool listed = false;

    static DayHistoryPage fromJson(const QJsonValue& data, const QString& listKey) {
        const QJsonObject d = data.toObject();
        const QJsonValue records = d.value(listKey);
        DayHistoryPage page;
        page.days = model::fromJsonArray<Day>(records);
        page.hasMore = d.value(QStringLiteral("hasMore")).toBool();
        page.listed = records.isArray();
        return page;
    }
};
