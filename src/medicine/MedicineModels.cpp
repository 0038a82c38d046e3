/*
 * Holds the fixed choice lists of the plan editor, the conversions between a choice and its value,
 * and the tables that map the medicine models to named fields. A frequency type is a position in
 * its title list counted from 1, and doses and units are found again by position, so the order of
 * these lists matters. A plan to be sent is turned into JSON and then stripped of empty texts by
 * bodyOf. Fields entered with `local` are those the cache fills in itself, such as the user id.
 */
#include "medicine/MedicineModels.h"

#include "core/model/MedicineAmountField.h"

#include <algorithm>

using model::field;
using model::local;

namespace medicine {

// The position gives the type number, so a new title may only be added at the end; inserting one
// would change the meaning of stored types.
QStringList frequencyTitles() {
    return {QStringLiteral("每天"), QStringLiteral("隔X天"), QStringLiteral("吃X停X")};
}

qint64 frequencyTypeForTitle(const QString& title) {
    const qsizetype i = frequencyTitles().indexOf(title);
    // "隔X天" is at index 1 and gives type 2; an unknown title gives 0, which frequencyTitleForType
    // turns into an empty text.
    return i < 0 ? 0 : qint64(i + 1);
}

QString frequencyTitleForType(qint64 type) {
    const QStringList t = frequencyTitles();
    // The range check comes first because at() must not be called with an index outside the list,
    // as type 0 would do.
    return type >= 1 && type <= t.size() ? t.at(type - 1) : QString();
}

// Clears the counts that a type does not use, so leftovers of an earlier choice are not carried
// along. With 2 stop days and 5 token days, OnAndOff keeps both, EveryOtherDays gives 2 and 0, and
// any other type becomes EveryDay with 0 and 0. Note the argument order: stop days before token
// days.
FrequencyCounts frequencyCounts(qint64 type, qint64 rowStopDays, qint64 rowTokenDays) {
    if (type == OnAndOff) return {OnAndOff, rowStopDays, rowTokenDays};
    if (type == EveryOtherDays) return {EveryOtherDays, rowStopDays, 0};
    return {EveryDay, 0, 0};
}

QStringList doseTitles() {
    QStringList l{QStringLiteral("0.1"), QStringLiteral("0.25"), QStringLiteral("0.5"), QStringLiteral("0.75"),
                  QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2"), QStringLiteral("2.5"),
                  QStringLiteral("3"), QStringLiteral("3.5"), QStringLiteral("4"), QStringLiteral("4.5")};
    // The twelve texts above take indexes 0 to 11, so a whole number i from 5 up sits at index i +
    // 7: "5" at 12 and "100" at 107.
    for (int i = 5; i <= 100; ++i) l << QString::number(i);
    return l;
}

QStringList unitTitles() {
    return {QStringLiteral("粒"), QStringLiteral("喷"), QStringLiteral("包"), QStringLiteral("片"), QStringLiteral("袋"),
            QStringLiteral("瓶"), QStringLiteral("盒"), QStringLiteral("支"), QStringLiteral("ml"), QStringLiteral("桶"),
            QStringLiteral("杯"), QStringLiteral("板"), QStringLiteral("套"), QStringLiteral("g"), QStringLiteral("吸")};
}

// Finds the picker positions for a stored dose: 0.5 with "片" gives amount row 2 and unit row 3. An
// amount that is not in the list, such as 0.3, leaves rows.amount at its initial value.
DoseRows doseRows(double amount, const QString& unit) {
    DoseRows rows;
    const QStringList amounts = doseTitles();
    for (int i = 0; i < amounts.size(); ++i) {
        // The comparison allows for rounding in the stored double, where a plain == could miss a
        // match.
        if (qFuzzyCompare(amounts.at(i).toDouble(), amount)) {
            rows.amount = i;
            break;
        }
    }
    // indexOf returns -1 for an unknown unit; max turns that into row 0, which is "粒".
    rows.unit = std::max(0, int(unitTitles().indexOf(unit)));
    return rows;
}

// The steps widen after 10, so a row number cannot be converted to a count by adding 1: row 10 is
// "15". Read the count from the text.
QStringList dayCountTitles() {
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
            QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
            QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("50")};
}

// Copies a JSON object without its empty texts: a planId of "" is left out, while a type of 0
// stays. Nulls, false and empty arrays are kept too.
QJsonObject bodyOf(const QJsonObject& json) {
    QJsonObject out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isString() && v.toString().isEmpty()) continue;
        if (v.isArray()) {
            QJsonArray a;
            // Only objects inside an array are cleaned in turn. Other elements, empty texts
            // included, stay in place, and an object that is itself a field's value is copied as
            // it is.
            for (const QJsonValue& e : v.toArray()) a.append(e.isObject() ? QJsonValue(bodyOf(e.toObject())) : e);
            out.insert(it.key(), a);
        } else {
            out.insert(it.key(), v);
        }
    }
    return out;
}

} // namespace medicine

// The table is a local static: it is built on the first call, which C++ makes thread-safe, and
// later calls return the same one.
const model::ModelTable<HealthMedicinePlanModel>& HealthMedicinePlanModel::table() {
    static const model::ModelTable<HealthMedicinePlanModel> t{"HealthMedicinePlanModelTable", "", {
        field("planId", &HealthMedicinePlanModel::planId),
        field("medicineName", &HealthMedicinePlanModel::medicineName),
        // The text comes first: the amount's rule then sets it from the value.
        field("medicineNumString", &HealthMedicinePlanModel::medicineNumString),
        medicine::amountField<HealthMedicinePlanModel>(),
        field("medicineUnit", &HealthMedicinePlanModel::medicineUnit),
        field("medicineTokenTime", &HealthMedicinePlanModel::medicineTokenTime),
    }};
    return t;
}

const model::ModelTable<HealthMedicineModel>& HealthMedicineModel::table() {
    static const model::ModelTable<HealthMedicineModel> t{"HealthMedicineModelTable", "", {
        field("recoveryPlanStreamFormId", &HealthMedicineModel::recoveryPlanStreamFormId),
        field("planId", &HealthMedicineModel::planId),
        field("medicineInfoId", &HealthMedicineModel::medicineInfoId),
        field("medicineName", &HealthMedicineModel::medicineName),
        // The text comes first: the amount's rule then sets it from the value.
        field("medicineNumString", &HealthMedicineModel::medicineNumString),
        medicine::amountField<HealthMedicineModel>(),
        field("medicineTokenTime", &HealthMedicineModel::medicineTokenTime),
        field("medicineUnit", &HealthMedicineModel::medicineUnit),
        field("planStartTime", &HealthMedicineModel::planStartTime),
        field("medicineHistory", &HealthMedicineModel::medicineHistory),
        field("stopDayNum", &HealthMedicineModel::stopDayNum),
        field("tokenDayNum", &HealthMedicineModel::tokenDayNum),
        field("medicineList", &HealthMedicineModel::medicineList),
        field("frequencyType", &HealthMedicineModel::frequencyType),
        field("type", &HealthMedicineModel::type),
    }};
    return t;
}

// Because bodyOf runs on the result, a text field left empty is missing from the body rather than
// sent as "". This also holds for the objects inside an array.
QJsonObject HealthMedicineModel::saveBody() const {
    return medicine::bodyOf(model::toJson(*this));
}

// The cache's queries spell out currentUserId as a column name, so a rename here has to be made
// there as well.
const model::ModelTable<TakeMedicinePlanModel>& TakeMedicinePlanModel::table() {
    static const model::ModelTable<TakeMedicinePlanModel> t{"TakeMedicinePlanModelTable", "", {
        local("currentUserId", &TakeMedicinePlanModel::currentUserId),
        field("medicineFrequency", &TakeMedicinePlanModel::medicineFrequency),
        field("medicineName", &TakeMedicinePlanModel::medicineName),
        field("medicineInfoId", &TakeMedicinePlanModel::medicineInfoId),
        field("noticeFlag", &TakeMedicinePlanModel::noticeFlag),
        field("medicineList", &TakeMedicinePlanModel::medicineList),
    }, {"currentUserId"}};
    return t;
}

// Besides currentUserId, the cache selects these rows by saveDate; neither comes with the data,
// and replaceDaily sets both before saving.
const model::ModelTable<DailyTokenMedicineModel>& DailyTokenMedicineModel::table() {
    static const model::ModelTable<DailyTokenMedicineModel> t{"DailyTokenMedicineModelTable", "", {
        local("currentUserId", &DailyTokenMedicineModel::currentUserId),
        local("saveDate", &DailyTokenMedicineModel::saveDate),
        field("medicineTokenTime", &DailyTokenMedicineModel::medicineTokenTime),
        field("medicineList", &DailyTokenMedicineModel::medicineList),
        field("type", &DailyTokenMedicineModel::type),
    }, {"currentUserId"}};
    return t;
}

// One row is one entry of the history list, with its medicines nested in medicineList;
// replaceHistory fills in the user id.
const model::ModelTable<MedicineHistoryModel>& MedicineHistoryModel::table() {
    static const model::ModelTable<MedicineHistoryModel> t{"MedicineHistoryModelTable", "", {
        field("medicineList", &MedicineHistoryModel::medicineList),
        field("medicineTokenTime", &MedicineHistoryModel::medicineTokenTime),
        local("currentUserId", &MedicineHistoryModel::currentUserId),
    }, {"currentUserId"}};
    return t;
}

const model::ModelTable<MedicineBaseInfoModel>& MedicineBaseInfoModel::table() {
    static const model::ModelTable<MedicineBaseInfoModel> t{"MedicineBaseInfoModelTable", "", {
        field("medicineName", &MedicineBaseInfoModel::medicineName),
        field("medicineNameContent", &MedicineBaseInfoModel::medicineNameContent),
        field("medicineUrl", &MedicineBaseInfoModel::medicineUrl),
    }};
    return t;
}

const model::ModelTable<MedicineBaseInfoListModel>& MedicineBaseInfoListModel::table() {
    static const model::ModelTable<MedicineBaseInfoListModel> t{"MedicineBaseInfoListModelTable", "", {
        field("medicineBaseInfoList", &MedicineBaseInfoListModel::medicineBaseInfoList),
        field("type", &MedicineBaseInfoListModel::type),
    }};
    return t;
}

// The whole catalogue nests in this one model, groups inside it and medicines inside the groups,
// so list and version are saved and replaced together.
const model::ModelTable<MedicineBaseInfoWarehouseModel>& MedicineBaseInfoWarehouseModel::table() {
    static const model::ModelTable<MedicineBaseInfoWarehouseModel> t{"MedicineBaseInfoWarehouseModelTable", "", {
        field("medicineBaseInfoList", &MedicineBaseInfoWarehouseModel::medicineBaseInfoList),
        field("version", &MedicineBaseInfoWarehouseModel::version),
    }};
    return t;
}

// Puts a group "全部" with the medicines of every group in front: groups of 3 and 2 become three
// groups, the first with 5. A medicine listed in two groups appears twice in it, and an empty
// catalogue gets one empty group.
void MedicineBaseInfoWarehouseModel::addTotalMedicineList() {
    const QString all = QStringLiteral("全部");
    // Makes a repeated call harmless; without it a second pass would count the total group as well
    // and collect 10 instead of 5. Only the first group is looked at, so the total has to stay in
    // front.
    if (!medicineBaseInfoList.isEmpty() && medicineBaseInfoList.first().type == all) return;
    MedicineBaseInfoListModel total;
    total.type = all;
    for (const auto& g : medicineBaseInfoList) total.medicineBaseInfoList += g.medicineBaseInfoList;
    medicineBaseInfoList.prepend(total);
}
