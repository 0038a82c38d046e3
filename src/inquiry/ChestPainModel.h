#pragma once
// Answers of the chest-pain page of the first-visit questionnaire.
#include "inquiry/FirstVisitAnswer.h"

struct ChestPainModel {
    FirstVisitAnswer reason;              // single choice
    FirstVisitAnswer firstPainTime;       // yyyy-MM-dd
    std::optional<QStringList> painSite;  // names of the sites picked on the picture
    FirstVisitAnswer property;            // single choice
    FirstVisitAnswer duringTime;          // single choice
    FirstVisitAnswer otherSite;           // multiple choice
    FirstVisitAnswer incidentalSymptom;   // multiple choice
    FirstVisitAnswer remark;

    // The form's "chestPain" object: the answered questions only; the sites joined by ",", left
    // out when none was picked.
    QJsonObject formObject() const;
};
