#pragma once
// One selectable option of a choice item, as the server lists them and the option sheets show them.
#include "core/model/Model.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

// One selectable option of a choice item.
struct OptionModel {
    QString category;
    QString code;
    QString name;
    bool select = false;
    static const model::ModelTable<OptionModel>& table();

    static QList<OptionModel> fromArray(const QJsonValue& array);
    static QJsonArray toArray(const QList<OptionModel>& options);
    bool operator==(const OptionModel&) const = default;
};
