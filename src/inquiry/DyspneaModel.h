#pragma once
// Answers of the dyspnea page of the first-visit questionnaire.
#include "inquiry/FirstVisitAnswer.h"

struct DyspneaModel {
    FirstVisitAnswer reason;                 // multiple choice
    FirstVisitAnswer duringTime;             // a number followed by its time unit
    FirstVisitAnswer painCharacter;          // single choice
    FirstVisitAnswer incidentalSymptom;      // single choice
    FirstVisitAnswer breathSymptom;          // multiple choice
    FirstVisitAnswer nerviouseSymptom;       // multiple choice
    FirstVisitAnswer cardiovascularSymptom;  // multiple choice
    FirstVisitAnswer remark;

    // The form's "dyspnea" object: the answered questions only.
    QJsonObject formObject() const;
};
