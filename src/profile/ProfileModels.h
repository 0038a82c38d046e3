#pragma once
// The health file and asthma file records, and the rules the profile screens share: the asthma-type
// rule, the history list encoding, the allergy save body, the self-test result and its reward text.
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

namespace profile {

// ---- asthma type ----
// Answers are true for "是". Q1 and Q2 count only when Q0 is "是".
QString asthmaTypeCode(bool q0, bool q1, bool q2, bool q3);
QString asthmaTypeName(const QString& code);   // "病毒诱发哮喘" ... "未确定类型"
// The basic health data screen's wording of a stored type (read as an integer); empty when unknown.
QString triggerTypeText(const QJsonValue& asthmaType);

// ---- health file scenes ----
QString sceneTitle(int scene);           // the list screens: 5 "过敏史", 6 "疾病史", 7 "手术史"
QString sceneFieldKey(int scene);        // "maritalStatus" ... "pastSurgical"; empty for others
QString singleChoiceTitle(int scene);    // scenes 1..5 of the single-choice screen
QStringList singleChoiceOptions(int scene);
// Common items of the picker: 0 allergens, 1 diseases, 2 surgeries.
QStringList commonItems(int type);
QString commonItemsTitle(int type);

// ---- history list encoding ----
QString joinHistory(const QStringList& entries);
QStringList splitHistory(const QString& text);
// Adds a typed entry at the top unless an entry already contains it; true when added.
bool addHistoryEntry(QStringList& entries, const QString& text);
// Adds picked names (in the picker's order), each at the top unless an entry holds it.
void addPickedEntries(QStringList& entries, const QStringList& picked);

// ---- allergies and triggers ----
// The save body {"incentiveInfoList": [...]}; the add chip (createType 2) gives no entry.
QJsonObject allergySaveBody(const QList<AsthmaTriggerModel>& list);

// ---- self-tests ----
// "恭喜您获得" + "%ld个金币 " + "%ld经验值"; empty when neither is positive.
QString selfTestRewardMessage(qint64 coin, qint64 exp);
// Appends one query item to an address, with "?" or "&" as the address needs, before any fragment.
QString appendQueryItem(const QString& url, const QString& key, const QString& value);
// The test page's address: with "healthplan" when a user is logged in.
QString selfTestPageUrl(const QString& selfExamUrl, bool loggedIn, qint64 healthPlanStatus);

} // namespace profile

// A patient-education video (cached; the discover tab reads and replaces the same table).
struct VideoTutorialModel {
    QString detailUrl, mediaUrl, title, shareDescription, bareTitle, infoListId;
    static const model::ModelTable<VideoTutorialModel>& table();
};
