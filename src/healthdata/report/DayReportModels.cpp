/*
 * Maps the day report's models to JSON and to the local store, and turns a server reply into
 * display rows and edited rows back into a request body. rowsFromReply walks the fixed key list,
 * setValuesForKeys reads each item, and manageKeys then adds name, unit and type numbers from one
 * table, kKeyInfo. The data key ties these steps together, so a new item needs an entry in both
 * lists. Cached days and rows are kept per user, form and date, and are replaced as a whole inside
 * a transaction.
 */
#include "healthdata/report/DayReportModels.h"

#include "core/model/Store.h"
#include "healthdata/HealthdataService.h"

#include <QPointer>
#include <QtDebug>

using model::field;
using model::local;

// Built once, on first use, and shared afterwards. The members entered with local are the ones
// this code fills itself: fromReply sets dailyDatas and hasControlLevel, and replaceCached sets
// currentUserId.
const model::ModelTable<RecoryDayDataModel>& RecoryDayDataModel::table() {
    static const model::ModelTable<RecoryDayDataModel> t{"RecoryDayDataModelTable", "", {
        local("dailyDatas", &RecoryDayDataModel::dailyDatas),
        field("date", &RecoryDayDataModel::date),
        field("day", &RecoryDayDataModel::day),
        field("totalDay", &RecoryDayDataModel::totalDay),
        field("controlLevel", &RecoryDayDataModel::controlLevel),
        local("hasControlLevel", &RecoryDayDataModel::hasControlLevel),
        field("planName", &RecoryDayDataModel::planName),
        field("recoveryPlanStreamFormId", &RecoryDayDataModel::recoveryPlanStreamFormId),
        field("asthmaPlanDailyDataId", &RecoryDayDataModel::asthmaPlanDailyDataId),
        field("productType", &RecoryDayDataModel::productType),
        field("remainingTimes", &RecoryDayDataModel::remainingTimes),
        field("nextRecoveryPlanStreamFirstDay", &RecoryDayDataModel::nextRecoveryPlanStreamFirstDay),
        field("nextRecoveryPlanStreamFormId", &RecoryDayDataModel::nextRecoveryPlanStreamFormId),
        field("preRecoveryPlanStreamFormId", &RecoryDayDataModel::preRecoveryPlanStreamFormId),
        field("preRecoveryPlanStreamLastDay", &RecoryDayDataModel::preRecoveryPlanStreamLastDay),
        local("currentUserId", &RecoryDayDataModel::currentUserId),
    }, {"currentUserId"}};
    return t;
}

RecoryDayDataModel RecoryDayDataModel::fromReply(const QJsonObject& data) {
    RecoryDayDataModel m = model::fromJson<RecoryDayDataModel>(data);
    const QJsonValue level = data.value(QStringLiteral("controlLevel"));
    // Tells a level of 0 from no level at all: the number 0 or the text "0" counts as present,
    // while null, a missing member or empty text does not.
    m.hasControlLevel = level.isDouble() || (level.isString() && !level.toString().isEmpty());
    const QJsonValue items = data.value(QStringLiteral("dailyDatas"));
    // The items are kept as compact JSON text; anything other than an object leaves the member as
    // it was.
    if (items.isObject()) m.dailyDatas = model::compactJson(items.toObject());
    return m;
}

// Sorts by date, newest first, and takes a single row. The dates are text, so this order is right
// only while they are written year first with fixed widths, as in yyyy-MM-dd. Without a user there
// is no cache to read.
std::optional<RecoryDayDataModel> RecoryDayDataModel::latestCached(const QString& userId, const QString& formId) {
    if (userId.isEmpty()) return std::nullopt;
    const auto rows = model::Store::search<RecoryDayDataModel>(
        QStringLiteral("currentUserId = ? AND recoveryPlanStreamFormId = ?"), {userId, formId}, QStringLiteral("date DESC"), 0, 1);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

// Takes the day by value, so the user id is stamped on a copy and the caller's object stays
// unchanged.
void RecoryDayDataModel::replaceCached(const QString& userId, RecoryDayDataModel day) {
    if (userId.isEmpty()) return;
    day.currentUserId = userId;
    // Removing and saving belong together: the old row for this user, date and form goes and the
    // new one takes its place, which avoids duplicates for a day.
    model::Store::inTransaction([&] {
        model::Store::removeWhere<RecoryDayDataModel>(
            QStringLiteral("currentUserId = ? AND date = ? AND recoveryPlanStreamFormId = ?"),
            {userId, day.date, day.recoveryPlanStreamFormId});
        model::Store::save(day);
    });
}

// pefId is read along with the reading so that saveBody can send it back for a reading that has
// one.
const model::ModelTable<HealthDataPEFModel>& HealthDataPEFModel::table() {
    static const model::ModelTable<HealthDataPEFModel> t{"HealthDataPEFModelTable", "", {
        field("date", &HealthDataPEFModel::date),
        field("estimatePEF", &HealthDataPEFModel::estimatePEF),
        field("pefId", &HealthDataPEFModel::pefId),
    }};
    return t;
}

// One line of a row made up of several named values; setValuesForKeys fills these by hand from an
// object's members.
const model::ModelTable<SubNameAndValueModel>& SubNameAndValueModel::table() {
    static const model::ModelTable<SubNameAndValueModel> t{"SubNameAndValueModelTable", "", {
        field("key", &SubNameAndValueModel::key),
        field("value", &SubNameAndValueModel::value),
    }};
    return t;
}

// Entries of the symptom row, which setValuesForKeys reads from the reply as an array.
const model::ModelTable<AsthmaSymptomDisplayModel>& AsthmaSymptomDisplayModel::table() {
    using M = AsthmaSymptomDisplayModel;
    static const model::ModelTable<M> t{"AsthmaSymptomDisplayModelTable", "", {
        field("date", &M::date), field("reason", &M::reason), field("symptomId", &M::symptomId),
        field("time", &M::time), field("symptom", &M::symptom), field("level", &M::level),
        field("activityLimitSym", &M::activityLimitSym), field("emotionSym", &M::emotionSym),
        field("breathRateSym", &M::breathRateSym), field("dispose", &M::dispose),
    }};
    return t;
}

const model::ModelTable<MedTakestateModel>& MedTakestateModel::table() {
    using M = MedTakestateModel;
    static const model::ModelTable<M> t{"MedTakestateModelTable", "", {
        field("date", &M::date), field("name", &M::name), field("dose", &M::dose), field("unit", &M::unit),
    }};
    return t;
}

const model::ModelTable<AccidentSummaryModel>& AccidentSummaryModel::table() {
    using M = AccidentSummaryModel;
    static const model::ModelTable<M> t{"AccidentSummaryModelTable", "", {
        field("time", &M::time), field("pef", &M::pef), field("symptoms", &M::symptoms),
        field("disposition", &M::disposition), field("level", &M::level),
    }};
    return t;
}

// A row is stored with its display settings and selectCode, so cached rows can be shown without
// running manageKeys again. innerOptionList is not in the table; getAllOptions rebuilds it from
// optionList. currentUserId is stamped by replaceCachedRows.
const model::ModelTable<RecoryDataDisplayModel>& RecoryDataDisplayModel::table() {
    using M = RecoryDataDisplayModel;
    static const model::ModelTable<M> t{"RecoryDataDisplayModelTable", "", {
        field("date", &M::date),
        field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        field("key", &M::key),
        field("value", &M::value),
        field("selectCode", &M::selectCode),
        field("optionList", &M::optionList),
        field("categoryName", &M::categoryName),
        field("iconUrl", &M::iconUrl),
        field("name", &M::name),
        field("unit", &M::unit),
        field("PEFs", &M::PEFs),
        field("subNameAndValues", &M::subNameAndValues),
        field("medTakestates", &M::medTakestates),
        field("accidentSummarys", &M::accidentSummarys),
        field("dailyAsthmaSymptomList", &M::dailyAsthmaSymptomList),
        field("popUpViewType", &M::popUpViewType),
        field("cellType", &M::cellType),
        field("viewType", &M::viewType),
        field("editType", &M::editType),
        local("currentUserId", &M::currentUserId),
    }, {"currentUserId"}};
    return t;
}

namespace {

// How selectCode is found: None leaves it alone, One looks for the option whose name equals the
// value, and Several joins the codes of all options marked as selected.
enum class CodeRule { None, One, Several };

// Fixed display and edit settings of one data key. The type numbers are copied into the row
// unchanged; within this code an editType other than 0 makes a row editable.
struct KeyInfo {
    const char* key;
    const char* name;
    const char* unit;
    qint64 viewType, editType, popUpViewType;
    CodeRule rule;
};

// The last three keys are known here but absent from dayKeys, so rowsFromReply makes no rows for
// them. As an example, "pef" gives the unit L/min, viewType 2 and editType 2, and no option code.
const KeyInfo kKeyInfo[] = {
    {"feeling", "自我感觉", "", 0, 1, 0, CodeRule::One},
    {"dailyAsthmaSymptomList", "症状和发作", "", 0, 2, 0, CodeRule::None},
    {"pef", "峰值仪", "L/min", 2, 2, 0, CodeRule::None},
    {"medTakestate", "用药", "", 3, 2, 0, CodeRule::None},
    {"incentives", "刺激性因素接触", "", 0, 1, 3, CodeRule::Several},
    {"smoke", "吸烟或者二手烟", "", 0, 1, 0, CodeRule::One},
    {"step", "走路", "步", 0, 0, 0, CodeRule::None},
    {"sport", "运动", "分钟", 0, 0, 0, CodeRule::None},
    {"washNose", "洗鼻子", "", 0, 0, 0, CodeRule::None},
    {"breathExercise", "呼吸锻炼", "次", 3, 0, 0, CodeRule::None},
    {"sleep", "入睡时间", "", 0, 1, 0, CodeRule::One},
    {"excretion", "大便", "", 0, 1, 0, CodeRule::One},
    {"digestion", "消化问题", "", 0, 1, 0, CodeRule::One},
    {"symptomsDay", "日间哮喘症状", "", 0, 1, 3, CodeRule::Several},
    {"symptomsNight", "夜间哮喘症状", "", 0, 1, 3, CodeRule::Several},
    {"accidentSummary", "急性发作", "次", 0, 2, 0, CodeRule::None},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a key it does
// not hold.
const KeyInfo* infoFor(const QString& key) {
    for (const KeyInfo& k : kKeyInfo)
        if (key == QLatin1String(k.key)) return &k;
    return nullptr;
}

// A member as text; null, absent and non-text values count as absent.
QString itemText(const QJsonObject& o, const char* key) {
    QString out;
    model::stringFromJson(o.value(QLatin1String(key)), out);
    return out;
}

} // namespace

// Builds one row from a reply item. The shape of the value depends on the key: an array of
// readings, an object of named values, a symptom list or plain text. An empty item is accepted and
// gives a row with no data, which rowsFromReply relies on.
RecoryDataDisplayModel RecoryDataDisplayModel::setValuesForKeys(const QJsonObject& item, const QString& key) {
    RecoryDataDisplayModel m;
    m.key = key;
    m.iconUrl = itemText(item, "iconUrl");
    // Falls back to an icon name made from the key, so "step" without an icon gets
    // "healthData_step".
    if (m.iconUrl.isEmpty()) m.iconUrl = QStringLiteral("healthData_") + key;
    // Survives only for keys missing from kKeyInfo; for known keys manageKeys replaces it.
    m.name = itemText(item, "name");
    const QJsonValue value = item.value(QStringLiteral("value"));
    if (key == QLatin1String("pef")) {
        m.PEFs = model::fromJsonArray<HealthDataPEFModel>(value);
    } else if (key == QLatin1String("medTakestate") || key == QLatin1String("breathExercise")) {
        if (value.isObject()) {
            const QJsonObject o = value.toObject();
            // QJsonObject iterates in key order, so the lines come out sorted by key and not in
            // the order the server wrote them.
            for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
                SubNameAndValueModel line;
                line.key = it.key();
                model::stringFromJson(it.value(), line.value);
                m.subNameAndValues.append(line);
            }
        }
    } else if (key == QLatin1String("dailyAsthmaSymptomList")) {
        // This item keeps its entries under a member of its own instead of "value", and its icon
        // is fixed, replacing any icon from the reply.
        m.dailyAsthmaSymptomList = model::fromJsonArray<AsthmaSymptomDisplayModel>(item.value(QStringLiteral("dailyAsthmaSymptom")));
        m.iconUrl = QStringLiteral("healthData_symptomsDay");
    } else {
        model::stringFromJson(value, m.value);
    }
    const QJsonValue options = item.value(QStringLiteral("optionList"));
    if (options.isArray()) m.optionList = options.toArray();
    // The options are asked for by their category: the item's own, else that of its options,
    // else the data key, which names the item's option category.
    m.categoryName = itemText(item, "category");
    if (m.categoryName.isEmpty() && !m.optionList.isEmpty())
        m.categoryName = m.optionList.first().toObject().value(QStringLiteral("category")).toString();
    if (m.categoryName.isEmpty()) m.categoryName = key;
    m.unit = QStringLiteral("");
    // Must follow the reading of value and optionList, because selectCode is worked out from them.
    m.manageKeys();
    return m;
}

// Applies the table's settings for the key. An unknown key keeps the name from the reply but gets
// zero for all type numbers, so it is shown without being editable.
void RecoryDataDisplayModel::manageKeys() {
    cellType = 0;
    const KeyInfo* info = infoFor(key);
    if (!info) {
        unit = QStringLiteral("");
        viewType = editType = popUpViewType = 0;
        return;
    }
    name = QString::fromUtf8(info->name);
    unit = QString::fromUtf8(info->unit);
    viewType = info->viewType;
    editType = info->editType;
    popUpViewType = info->popUpViewType;
    if (info->rule == CodeRule::One) loadSelectCode();
    else if (info->rule == CodeRule::Several) loadSelectCodes();
}

// Works out selectCode again from the current value and options, leaving name, unit and type
// numbers untouched.
void RecoryDataDisplayModel::manageSelectCode() {
    const KeyInfo* info = infoFor(key);
    if (!info) return;
    if (info->rule == CodeRule::One) loadSelectCode();
    else if (info->rule == CodeRule::Several) loadSelectCodes();
}

// Takes the first option whose name equals the value: with value "B" and options A/1 and B/2 the
// code is "2". If none matches, selectCode keeps what it had, which in a new row is null.
void RecoryDataDisplayModel::loadSelectCode() {
    for (const QJsonValue& v : optionList) {
        const QJsonObject o = v.toObject();
        // An option without a name yields a null string, which would equal a null value; the null
        // test stops a row without a value from matching it.
        if (!value.isNull() && o.value(QStringLiteral("name")).toString() == value) {
            selectCode = o.value(QStringLiteral("code")).toString();
            // A matched option without a text code gives empty text, not null, because saveBody
            // leaves out rows whose code is null.
            if (selectCode.isNull()) selectCode = QStringLiteral("");
            return;
        }
    }
}

// Goes by the options' selected marks and ignores value. If the options with codes 2 and 5 are
// selected, the result is "2;5".
void RecoryDataDisplayModel::loadSelectCodes() {
    QStringList codes;
    for (const OptionModel& o : OptionModel::fromArray(optionList))
        if (o.select) codes << o.code;
    selectCode = codes.join(QLatin1Char(';'));
    // With nothing selected the code is empty but not null, so saveBody still sends the row, with
    // an empty value.
    if (selectCode.isNull()) selectCode = QStringLiteral("");
}

// Options that came with the item are delivered at once, before this method returns; otherwise
// they are requested by category and arrive later. Callers must cope with both timings. The
// callbacks capture no pointer to the row, so it may be gone by the time the reply comes, and a
// fetched list goes only to completion.
void RecoryDataDisplayModel::getAllOptions(OptionsBlock completion, std::function<void(const QString&)> failed) {
    innerOptionList = OptionModel::fromArray(optionList);
    if (!innerOptionList.isEmpty()) {
        if (completion) completion(innerOptionList);
        return;
    }
    auto api = healthdata::service::queryOptions(categoryName,
        [completion](const QList<OptionModel>& list) { if (completion) completion(list); },
        [failed](const QJsonValue&) {
            if (failed) failed(QStringLiteral("选项加载失败"));
        });
    // A null handle means that no request was started, so the failure is reported from here.
    if (!api) {
        qWarning().noquote() << "day report row" << key << "has no option category; no options asked for";
        if (failed) failed(QStringLiteral("该项暂无可选项"));
    }
}

// Rows come back in rowid order, the order in which replaceCachedRows saved them, so a cached day
// lists its items as the reply did.
QList<RecoryDataDisplayModel> RecoryDataDisplayModel::cachedRows(const QString& userId, const QString& formId,
                                                                 const QString& date) {
    if (userId.isEmpty()) return {};
    const auto rows = model::Store::searchRows<RecoryDataDisplayModel>(
        QStringLiteral("currentUserId = ? AND recoveryPlanStreamFormId = ? AND date = ?"), {userId, formId, date},
        QStringLiteral("rowid ASC"));
    QList<RecoryDataDisplayModel> out;
    for (const auto& r : rows) out.append(r.value);
    return out;
}

void RecoryDataDisplayModel::replaceCachedRows(const QString& userId, const QString& formId, const QString& date,
                                               const QList<RecoryDataDisplayModel>& rows) {
    if (userId.isEmpty()) return;
    // Works on a copy, so the user id is not written into the caller's rows.
    QList<RecoryDataDisplayModel> owned = rows;
    for (auto& r : owned) r.currentUserId = userId;
    // The day's rows are replaced as a set: an item missing from the new list disappears from the
    // cache, and an empty list leaves no rows for that day.
    model::Store::inTransaction([&] {
        model::Store::removeWhere<RecoryDataDisplayModel>(
            QStringLiteral("currentUserId = ? AND recoveryPlanStreamFormId = ? AND date = ?"), {userId, formId, date});
        for (const auto& r : owned) model::Store::save(r);
    });
}

namespace dayreport {

// The order here is the order of the rows on the page; keys in a reply that are not listed are
// ignored.
const QStringList& dayKeys() {
    static const QStringList keys = {
        QStringLiteral("feeling"), QStringLiteral("dailyAsthmaSymptomList"), QStringLiteral("pef"),
        QStringLiteral("medTakestate"), QStringLiteral("incentives"), QStringLiteral("smoke"),
        QStringLiteral("step"), QStringLiteral("sport"), QStringLiteral("washNose"),
        QStringLiteral("breathExercise"), QStringLiteral("sleep"), QStringLiteral("excretion"),
        QStringLiteral("digestion")};
    return keys;
}

// The same four keys have editType 2 in kKeyInfo, so a change to one place has to be made in the
// other.
bool isRecordScreenKey(const QString& key) {
    return key == QLatin1String("pef") || key == QLatin1String("dailyAsthmaSymptomList") ||
           key == QLatin1String("medTakestate") || key == QLatin1String("accidentSummary");
}

QList<RecoryDataDisplayModel> rowsFromReply(const QJsonObject& data, const QString& date, const QString& formId) {
    QList<RecoryDataDisplayModel> rows;
    const QJsonObject items = data.value(QStringLiteral("dailyDatas")).toObject();
    for (const QString& key : dayKeys()) {
        const QJsonValue item = items.value(key);
        // These two rows appear even when the reply has no item for them. A reply holding only
        // "step" and "sport" therefore gives four rows: symptoms, pef, step and sport.
        const bool always = key == QLatin1String("dailyAsthmaSymptomList") || key == QLatin1String("pef");
        if (!item.isObject() && !always) continue;
        RecoryDataDisplayModel row = RecoryDataDisplayModel::setValuesForKeys(item.toObject(), key);
        // Date and form id are what cachedRows searches by, so a row without them would not be
        // found again.
        row.date = date;
        row.recoveryPlanStreamFormId = formId;
        rows.append(row);
    }
    return rows;
}

// The two named keys count as editable whatever their editType is, so a row with its type number
// still at 0 is covered too.
bool isEditable(const RecoryDataDisplayModel& m) {
    return m.editType != 0 || m.key == QLatin1String("pef") || m.key == QLatin1String("dailyAsthmaSymptomList");
}

// Collects the editable rows under "dailyData", each as an object with a "value". A smoke row with
// code "1" becomes a "smoke" member whose value is "1", while a step row is skipped because its
// editType is 0.
QJsonObject saveBody(const QString& asthmaPlanDailyDataId, const QList<RecoryDataDisplayModel>& rows) {
    QJsonObject dailyData;
    for (const RecoryDataDisplayModel& m : rows) {
        if (!isEditable(m)) continue;
        if (m.key == QLatin1String("pef")) {
            // Readings are sent as a full list, and an empty list is sent as well, so the pef
            // member is present whenever its row is.
            QJsonArray list;
            for (const HealthDataPEFModel& r : m.PEFs) {
                QJsonObject o{{QStringLiteral("date"), r.date}, {QStringLiteral("estimatePEF"), r.estimatePEF}};
                // The id is added only for readings that have one; a reading without it is sent
                // with just its date and estimatePEF.
                if (!r.pefId.isEmpty()) o.insert(QStringLiteral("pefId"), r.pefId);
                list.append(o);
            }
            dailyData.insert(QStringLiteral("pef"), QJsonObject{{QStringLiteral("value"), list}});
        } else if (!m.selectCode.isNull()) {
            // Null and empty differ here: a null code means that nothing was worked out and the
            // row is left out, while an empty code is sent as it is.
            dailyData.insert(m.key, QJsonObject{{QStringLiteral("value"), m.selectCode}});
        }
    }
    QJsonObject body{{QStringLiteral("dailyData"), dailyData}};
    // The id of the day's record is left out altogether when empty, not sent as empty text.
    if (!asthmaPlanDailyDataId.isEmpty()) body.insert(QStringLiteral("asthmaPlanDailyDataId"), asthmaPlanDailyDataId);
    return body;
}

} // namespace dayreport
