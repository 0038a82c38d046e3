#pragma once
// What the follow-up operations read a reply into when no stored model holds it.
#include <QString>
#include <optional>

// The fees of an offline consultation the invited expert agreed to, as the confirmation shows
// them. A time or address the server left out stays unset (the row keeps its placeholder).
struct OfflinePriceForm {
    std::optional<QString> consultationTime;
    std::optional<QString> consultationAddress;
    double consultationFee = 0;   // "finalConsultationPrice"
    double logisticsFee = 0;      // "finalLogisticsPrice"
    QString invitedExpertId;
    QString invitedExpertName;
    QString consultationStreamFormId;

    double total() const { return consultationFee + logisticsFee; }
};

// The answer to creating an inquiry: its state (1 or 4 new, 2 waiting for the doctor, 3 waiting
// for its evaluation; -1 when the reply names none) and its stream-form id ("" when none).
struct CreatedInquiry {
    qint64 status = -1;
    QString inquiryId;
};
