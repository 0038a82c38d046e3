#pragma once
// The symptom and acute-attack tables of the local database, always scoped to one user: every
// read and delete selects by the user's id (a bound value); without a user nothing is read or
// written.
#include "core/model/SymptomModels.h"

#include <QList>
#include <QString>
#include <functional>

namespace symptomcache {

// Today's date on the app's clock, "yyyy-MM-dd".
QString today();

// "SymptomRecordModelTable": the user's records of the day they were cached.
QList<SymptomRecordModel> dayRecords(const QString& userId, const QString& saveDate);
// Deletes the user's rows of every day at once and inserts the records stamped with the user and
// the day on a background queue; `done` (may be empty) runs on the main queue afterwards.
void replaceDayRecords(const QString& userId, QList<SymptomRecordModel> records, const QString& saveDate,
                       std::function<void()> done = {});

// "SymptomHistoryModelTable": the first page of the user's last history reload.
QList<SymptomHistoryModel> history(const QString& userId);
void replaceHistory(const QString& userId, QList<SymptomHistoryModel> days, std::function<void()> done = {});

// "HealthAcuteAttackModelTable": the user's attacks of the day they were cached.
QList<HealthAcuteAttackModel> attacks(const QString& userId, const QString& saveDate);
void replaceAttacks(const QString& userId, QList<HealthAcuteAttackModel> records, const QString& saveDate,
                    std::function<void()> done = {});

} // namespace symptomcache
