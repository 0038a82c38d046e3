#pragma once
// Answers of the cough page of the first-visit questionnaire.
#include "inquiry/FirstVisitAnswer.h"

struct CoughModel {
    FirstVisitAnswer reason;              // triggers, multiple choice
    FirstVisitAnswer coughTime;           // yyyy-MM-dd
    FirstVisitAnswer breakUpCharacter;    // multiple choice
    FirstVisitAnswer hypotensorHistory;   // "有" or "无"
    FirstVisitAnswer noseThroatSymptom;   // multiple choice
    FirstVisitAnswer tracheaLungSymptom;  // multiple choice
    FirstVisitAnswer esophagealSymptom;   // multiple choice
    FirstVisitAnswer remark;              // copy of the purpose text, written by the questionnaire

    // The form's "cough" object: the answered questions only.
    QJsonObject formObject() const;
};
