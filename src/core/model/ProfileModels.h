#pragma once
// The health file and asthma file records, the self-tests and their results, and the
// patient-education videos.
#include "core/model/Model.h"
#include "core/model/SymptomModels.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A coded entry as the server sends it in lists.
struct KQCodeEntryModel {
    QString category, code, name, value;
    static const model::ModelTable<KQCodeEntryModel>& table();
};

// The asthma file, read and saved part by part.
struct AsthmaInitInfoModel {
    QString allergyHitory, asthmaType, createTime, firstDiagnoseTime, firstInsultusTime, lastInsultusTime,
        moreSymptomSeasons;
    qint64 cigarettesCountPerDay = 0, hospitalizationCount = 0, lastYearInsultusCount = 0, quitSmokingYears = 0,
           saveType = 0, smokingYears = 0;
    bool hasQuitSmokingHistory = false, hasSmokingHistory = false;
    QList<KQCodeEntryModel> moreSymptomSeasonList;
    static const model::ModelTable<AsthmaInitInfoModel>& table();
};

// The server's verdict after the asthma type was saved.
struct AsthmaTypeResultModel {
    QString asthmaAge, asthmaType, icon, tips;
    static const model::ModelTable<AsthmaTypeResultModel>& table();
};

// One self-test of the list (cached, shared with the discover tab).
struct DiseaseSelfTestModel {
    QString selfExamInfoId, examName, examIntroduce, examPicUrl, selfExamUrl;
    qint64 examType = 0;
    QString shareTitle, shareDescription, shareDetailUrl, shareMediaUrl, currentUserId;
    static const model::ModelTable<DiseaseSelfTestModel>& table();
};

struct DiseaseTestAnswerModel {
    QString answerContent, answerId, mark, questionId;
    static const model::ModelTable<DiseaseTestAnswerModel>& table();
};

// A finished self-test as the page hands it over; "-1" as the id marks a declined assessment.
struct DiseaseTestResultModel {
    QString examMark, selfExamInfoId;
    QList<DiseaseTestAnswerModel> questionList;
    bool hasQuestionList = false;   // the page sent a list (an empty one included)
    static const model::ModelTable<DiseaseTestResultModel>& table();
    static DiseaseTestResultModel fromDictionary(const QJsonObject& o);
    // The request body: unset fields are left out.
    QJsonObject keyValues() const;
};

// A patient-education video (cached; the discover tab reads and replaces the same table).
struct VideoTutorialModel {
    QString detailUrl, mediaUrl, title, shareDescription, bareTitle, infoListId;
    static const model::ModelTable<VideoTutorialModel>& table();
};
