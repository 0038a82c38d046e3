#include "sandbox/Age.h"

#include <QTimeZone>
#include <algorithm>

namespace sandbox {

QDate dateInServerZone(const QDateTime& instant) {
    static const QTimeZone zone("Asia/Shanghai");
    return instant.toTimeZone(zone).date();
}

int ageOnDate(const QDate& birth, const QDate& today) {
    if (!birth.isValid() || !today.isValid() || birth > today)
        return 0;
    int years = today.year() - birth.year();
    // This year's birthday: day 29 of February rolls over to 1 March when the month is shorter.
    const QDate birthday = QDate(today.year(), birth.month(), 1).addDays(birth.day() - 1);
    if (today < birthday)
        --years;
    return std::max(0, years);
}

} // namespace sandbox
