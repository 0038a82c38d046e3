#pragma once
// Answers of the hemoptysis page of the first-visit questionnaire.
#include "inquiry/FirstVisitAnswer.h"

struct HemoptysisModel {
    FirstVisitAnswer bloodVolume;        // single choice
    FirstVisitAnswer hemoptysisTime;     // yyyy-MM-dd
    FirstVisitAnswer colorStatus;        // the chosen colour option's text
    FirstVisitAnswer incidentalSymptom;  // multiple choice
    FirstVisitAnswer personalHistory;    // multiple choice
    FirstVisitAnswer remark;

    // The form's "hemoptysis" object: the answered questions only.
    QJsonObject formObject() const;
};
