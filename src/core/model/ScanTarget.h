#pragma once
// What a scanned code names, as the platform's code look-up answers it.
#include "core/model/PayRecords.h"

#include <QString>

struct ScanTarget {
    enum Kind { Unknown, PrepaidCard, Doctor, WebPage } kind = Unknown;
    QString doctorId;
    QString url;
    PrepaidCardRecord card;   // the prepaid card ("asthmaPrepaidCardVO")
};
