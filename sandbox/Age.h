#pragma once
// The one age rule of the server, as the app counts it.
#include <QDate>
#include <QDateTime>

namespace sandbox {

// The calendar date of an instant in the server's time zone (Asia/Shanghai).
QDate dateInServerZone(const QDateTime& instant);

// Full years reached on `today` by someone born on `birth`; 0 when either date is invalid or the
// birth lies ahead. A 29 February birthday is reached on 1 March in other years.
int ageOnDate(const QDate& birth, const QDate& today);

} // namespace sandbox
