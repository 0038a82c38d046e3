#pragma once
#include "core/model/Model.h"
#include <QString>

// One server entry: a display name, the main and the secure base address (scheme, host, port).
// Rows added by hand live in the table "IpModel" (no key, shared by every user of the device).
struct IpModel {
    QString name;
    QString http;
    QString https;
    static const model::ModelTable<IpModel>& table();
};
