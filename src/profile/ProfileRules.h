#pragma once
// The small rules of the health file screens: asthma types, scenes, history lists, allergies and
// self-tests.
#include "core/model/ProfileModels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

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
