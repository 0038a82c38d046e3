#pragma once
#include <QString>

// A screen that opens the doctor search to choose who serves, and takes the choice back (the
// search is a feature above the screen's, so the screen implements this and hands itself over).
class DoctorChoiceReceiver {
public:
    virtual ~DoctorChoiceReceiver() = default;
    virtual void setSelectedDoctor(const QString& doctorId, const QString& name) = 0;
    virtual void setSelectedDoctorTeam(const QString& teamId, const QString& name) = 0;
};
