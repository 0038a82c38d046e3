/*
 * Converts an inquiry screen's doctor from and to a QVariant; reading accepts two shapes while
 * writing produces only the map.
 */
#include "inquiry/KQInquiryDetailDoctor.h"

#include "core/model/Doctor.h"

#include <QVariantMap>

KQInquiryScreenDoctor KQInquiryScreenDoctor::fromVariant(const QVariant& v) {
    KQInquiryScreenDoctor d;
    // The exact type test sends a value that is merely convertible to Doctor on to the map
    // reading.
    if (v.canConvert<Doctor>() && v.metaType() == QMetaType::fromType<Doctor>()) {
        const Doctor doc = v.value<Doctor>();
        d.doctorId = doc.doctorId;
        d.doctorName = doc.doctorName;
        d.headUrl = doc.headUrl;
        return d;
    }
    // A variant that holds no map yields an empty one here, so all three fields stay empty.
    const QVariantMap m = v.toMap();
    d.doctorId = m.value(QStringLiteral("doctorId")).toString();
    d.doctorName = m.value(QStringLiteral("doctorName")).toString();
    d.headUrl = m.value(QStringLiteral("headUrl")).toString();
    return d;
}

QVariant KQInquiryScreenDoctor::toVariant() const {
    return QVariantMap{{QStringLiteral("doctorId"), doctorId}, {QStringLiteral("doctorName"), doctorName},
                       {QStringLiteral("headUrl"), headUrl}};
}
