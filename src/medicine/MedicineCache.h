#pragma once
// The medicine tables of the local database. The plan list, today's doses and the history are
// scoped to one user (the id is a bound value; nothing is read or written without a user); the
// catalogue is one row shared by every user of the device.
#include "medicine/MedicineModels.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace medicinecache {

QString today();   // the app's date, "yyyy-MM-dd"

QList<TakeMedicinePlanModel> plans(const QString& userId);
// Deletes the user's rows at once; inserts the new ones on a background queue (`done` on the main queue).
void replacePlans(const QString& userId, QList<TakeMedicinePlanModel> list, std::function<void()> done = {});

QList<DailyTokenMedicineModel> daily(const QString& userId, const QString& saveDate);
void replaceDaily(const QString& userId, QList<DailyTokenMedicineModel> groups, const QString& saveDate,
                  std::function<void()> done = {});

QList<MedicineHistoryModel> history(const QString& userId);
void replaceHistory(const QString& userId, QList<MedicineHistoryModel> days, std::function<void()> done = {});

std::optional<MedicineBaseInfoWarehouseModel> catalogue();
bool replaceCatalogue(const MedicineBaseInfoWarehouseModel& catalogue);

} // namespace medicinecache
