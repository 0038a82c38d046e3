#pragma once
// The peak-flow tables of the local database, always scoped to one user: every read and delete
// selects by the user's id (a bound value), and nothing is read or written without a user.
#include "core/model/PEFModels.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace pefcache {

// Today's date on the app's clock, "yyyy-MM-dd".
QString today();

// "LastPefModelTable": the last value the user saved.
std::optional<qint64> lastPef(const QString& userId);
bool saveLastPef(const QString& userId, qint64 value);

// "DailyPEFListTable": the user's summary of today (at most one row per user).
std::optional<DailyPEFList> dailyList(const QString& userId);
// Replaces the user's row; the summary gets the user's id and `saveDate`.
bool replaceDailyList(const QString& userId, DailyPEFList summary, const QString& saveDate);

// "PEFHistoryModelTable": the first page of the user's last history reload, in the server's order.
QList<PEFHistoryModel> history(const QString& userId);
// Deletes the user's rows at once and inserts the days (stamped with the user's id) on a background
// queue; `done` (may be empty) runs on the main queue when the rows are in.
void replaceHistory(const QString& userId, QList<PEFHistoryModel> days, std::function<void()> done = {});
// Synchronous form (tests, benchmarks).
bool replaceHistoryNow(const QString& userId, QList<PEFHistoryModel> days);

// "HealthPEFModelTable": the user's readings cached on a day.
QList<HealthPEFModel> readings(const QString& userId, const QString& saveDate);
// Deletes the user's rows of every day and inserts the readings stamped with the user and the day.
bool replaceReadingsNow(const QString& userId, QList<HealthPEFModel> list, const QString& saveDate);
// On a background queue: deletes the user's rows of every day and inserts the readings stamped with
// the user and the day; then `done` gets the readings on the main queue. Without a user nothing is
// stored, but `done` still gets the readings.
void replaceReadings(const QString& userId, QList<HealthPEFModel> list, const QString& saveDate,
                     std::function<void(QList<HealthPEFModel>)> done);

} // namespace pefcache
