#pragma once
// What a scanned code names, as the platform's code look-up answers it.
#include <QString>
#include <QVariantMap>

struct ScanTarget {
    enum Kind { Unknown, PrepaidCard, Doctor, WebPage } kind = Unknown;
    QString doctorId;
    QString url;
    QVariantMap card;   // the prepaid card ("asthmaPrepaidCardVO")
};
