/*
 * Gives each profile record a table that pairs text keys with struct members. Each table() builds
 * its table on the first call and hands out the same object by reference afterwards; the storage
 * layer in Store.h takes its column names, types and order from such tables. The self-test result
 * adds a conversion of its own: fromDictionary reads what the page sent and notes whether a
 * question list was present, and keyValues later uses that note to write the request body.
 */
#include "core/model/ProfileModels.h"


const model::ModelTable<KQCodeEntryModel>& KQCodeEntryModel::table() {
    // A function-local static is built once, even when threads race to the first call, and lasts
    // until the program ends. Store.h passes the address of this object to cachedStatement, so the
    // table has to be one lasting object and not a fresh copy per call.
    static const model::ModelTable<KQCodeEntryModel> t{"KQCodeEntryModelTable", "", {
        model::field("category", &KQCodeEntryModel::category),
        model::field("code", &KQCodeEntryModel::code),
        model::field("name", &KQCodeEntryModel::name),
        model::field("value", &KQCodeEntryModel::value),
    }};
    return t;
}

const model::ModelTable<AsthmaInitInfoModel>& AsthmaInitInfoModel::table() {
    using M = AsthmaInitInfoModel;
    static const model::ModelTable<M> t{"AsthmaInitInfoModelTable", "", {
        model::field("allergyHitory", &M::allergyHitory),
        model::field("asthmaType", &M::asthmaType),
        model::field("createTime", &M::createTime),
        model::field("firstDiagnoseTime", &M::firstDiagnoseTime),
        model::field("firstInsultusTime", &M::firstInsultusTime),
        model::field("lastInsultusTime", &M::lastInsultusTime),
        model::field("moreSymptomSeasons", &M::moreSymptomSeasons),
        model::field("cigarettesCountPerDay", &M::cigarettesCountPerDay),
        model::field("hospitalizationCount", &M::hospitalizationCount),
        model::field("lastYearInsultusCount", &M::lastYearInsultusCount),
        model::field("quitSmokingYears", &M::quitSmokingYears),
        model::local("saveType", &M::saveType),
        model::field("smokingYears", &M::smokingYears),
        model::field("hasQuitSmokingHistory", &M::hasQuitSmokingHistory),
        model::field("hasSmokingHistory", &M::hasSmokingHistory),
        model::field("moreSymptomSeasonList", &M::moreSymptomSeasonList),
    }};
    return t;
}

const model::ModelTable<AsthmaTypeResultModel>& AsthmaTypeResultModel::table() {
    using M = AsthmaTypeResultModel;
    static const model::ModelTable<M> t{"AsthmaTypeResultModelTable", "", {
        model::field("asthmaAge", &M::asthmaAge), model::field("asthmaType", &M::asthmaType),
        model::field("icon", &M::icon), model::field("tips", &M::tips)}};
    return t;
}

const model::ModelTable<DiseaseSelfTestModel>& DiseaseSelfTestModel::table() {
    using M = DiseaseSelfTestModel;
    // The strings name the stored columns. Renaming one makes prepareTable add a new column under
    // the new name, while values already saved under the old name are no longer selected.
    static const model::ModelTable<M> t{"DiseaseSelfTestModelTable", "", {
        model::field("selfExamInfoId", &M::selfExamInfoId),
        model::field("examName", &M::examName),
        model::field("examIntroduce", &M::examIntroduce),
        model::field("examPicUrl", &M::examPicUrl),
        model::field("selfExamUrl", &M::selfExamUrl),
        model::field("examType", &M::examType),
        model::field("shareTitle", &M::shareTitle),
        model::field("shareDescription", &M::shareDescription),
        model::field("shareDetailUrl", &M::shareDetailUrl),
        model::field("shareMediaUrl", &M::shareMediaUrl),
        model::local("currentUserId", &M::currentUserId),
    }};
    return t;
}

const model::ModelTable<DiseaseTestAnswerModel>& DiseaseTestAnswerModel::table() {
    using M = DiseaseTestAnswerModel;
    // keyValues of DiseaseTestResultModel lists these four keys again by hand, so a field added
    // here reaches the request body only when it is added there too.
    static const model::ModelTable<M> t{"DiseaseTestAnswerModelTable", "", {
        model::field("answerContent", &M::answerContent), model::field("answerId", &M::answerId),
        model::field("mark", &M::mark), model::field("questionId", &M::questionId)}};
    return t;
}

const model::ModelTable<DiseaseTestResultModel>& DiseaseTestResultModel::table() {
    using M = DiseaseTestResultModel;
    // hasQuestionList has no entry here, so code that walks the table doesn't see it;
    // fromDictionary sets it separately.
    static const model::ModelTable<M> t{"DiseaseTestResultModelTable", "", {
        model::field("examMark", &M::examMark), model::field("selfExamInfoId", &M::selfExamInfoId),
        model::field("questionList", &M::questionList)}};
    return t;
}

DiseaseTestResultModel DiseaseTestResultModel::fromDictionary(const QJsonObject& o) {
    DiseaseTestResultModel m = model::fromJson<DiseaseTestResultModel>(o);
    // An empty questionList alone can't tell a missing key from an empty array. With
    // "questionList": [] the flag becomes true and keyValues sends the empty list back; with the
    // key missing or null it stays false and the key is left out.
    m.hasQuestionList = o.value(QStringLiteral("questionList")).isArray();
    return m;
}

QJsonObject DiseaseTestResultModel::keyValues() const {
    QJsonObject o;
    // The test is isNull, not isEmpty: a QString that was never set is skipped, while one set to
    // "" is still sent as an empty text.
    if (!examMark.isNull()) o.insert(QStringLiteral("examMark"), examMark);
    if (!selfExamInfoId.isNull()) o.insert(QStringLiteral("selfExamInfoId"), selfExamInfoId);
    // The second condition covers a record filled in code, where answers were added but the flag
    // was never set.
    if (hasQuestionList || !questionList.isEmpty()) {
        QJsonArray list;
        for (const DiseaseTestAnswerModel& a : questionList) {
            QJsonObject e;
            // Holds pointers to the strings of the current answer, so nothing is copied; they are
            // used only within this pass of the loop.
            const std::pair<const char*, const QString*> parts[] = {{"answerContent", &a.answerContent}, {"answerId", &a.answerId},
                                                                    {"mark", &a.mark}, {"questionId", &a.questionId}};
            for (const auto& [k, v] : parts)
                if (!v->isNull()) e.insert(QString::fromLatin1(k), *v);
            // An answer with all four fields null is still added, as {}, so the list sent keeps
            // the length and order of questionList.
            list.append(e);
        }
        o.insert(QStringLiteral("questionList"), list);
    }
    return o;
}

const model::ModelTable<VideoTutorialModel>& VideoTutorialModel::table() {
    using M = VideoTutorialModel;
    static const model::ModelTable<M> t{"VideoTutorialModelTable", "", {
        model::field("detailUrl", &M::detailUrl), model::field("mediaUrl", &M::mediaUrl), model::field("title", &M::title),
        model::field("shareDescription", &M::shareDescription), model::field("bareTitle", &M::bareTitle),
        model::field("infoListId", &M::infoListId)}};
    return t;
}
