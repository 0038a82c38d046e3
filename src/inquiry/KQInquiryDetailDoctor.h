#pragma once
// The doctor an inquiry screen is given through its "doctor" property: a Doctor value, or a map
// with "doctorId", "doctorName" and "headUrl" (as the message centre hands it over).
#include <QString>
#include <QVariant>

struct KQInquiryScreenDoctor {
    QString doctorId;
    QString doctorName;
    QString headUrl;

    static KQInquiryScreenDoctor fromVariant(const QVariant& v);
    QVariant toVariant() const;
};
