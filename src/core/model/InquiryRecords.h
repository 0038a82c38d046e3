#pragma once
// Small records of the inquiry operations.
#include <QJsonArray>
#include <QString>
#include <optional>

// Where contacting the plan's doctor stands: "status" (-1 when it is no number), the inquiry it
// names and the text of a form to write.
struct ContactDoctorStatus {
    qint64 status = -1;
    QString inquiryId;
    QString content;
};

// The state of a help request to the plan's doctor as the asthma inquiry reads it: its messages in
// their server form, the state ("surplusTimes": 10000 waiting, -1 ended, else the time runs; none
// when the reply carries no number) and the minutes left.
struct HelpRequestState {
    QJsonArray messages;
    std::optional<qint64> state;
    qint64 minutesLeft = 0;
};
