#pragma once
// Answers of the fever page of the first-visit questionnaire.
#include "inquiry/FirstVisitAnswer.h"

struct FeverModel {
    FirstVisitAnswer reason;               // multiple choice
    FirstVisitAnswer feverTime;            // yyyy-MM-dd
    FirstVisitAnswer temperature;          // such as 38.5
    FirstVisitAnswer feverCharacter;       // single choice
    FirstVisitAnswer timeOfDuration;       // single choice, sent as "duringTime"
    FirstVisitAnswer incidentalSymptom;    // multiple choice
    FirstVisitAnswer breathSymptom;        // multiple choice
    FirstVisitAnswer digestiveSymptom;     // multiple choice
    FirstVisitAnswer urinarySymptom;       // multiple choice
    FirstVisitAnswer nerviouseSymptom;     // multiple choice
    FirstVisitAnswer rheumatologySymptom;  // multiple choice
    FirstVisitAnswer remark;

    // The form's "fever" object: the answered questions only.
    QJsonObject formObject() const;
};
