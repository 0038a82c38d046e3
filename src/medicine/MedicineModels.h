#pragma once
// The medicine records: the medication plan and its dose entries, the plan list's summaries, the
// day's dose groups, the history days and the common-medicine catalogue. Each maps from the
// server's JSON by its field table; the cached ones are stored in "<Class>Table".
#include "core/model/Model.h"
#include "core/model/MedicineAmountField.h"
#include "core/model/MedicineDetailModel.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace medicine {

// Frequency types of a plan.
enum FrequencyType : qint64 { EveryDay = 1, EveryOtherDays = 2, OnAndOff = 3 };
// The editor's frequency words, in type order ("每天", "隔X天", "吃X停X").
QStringList frequencyTitles();
// The type of a frequency word (0 for any other text) and the word of a type (empty for any other).
qint64 frequencyTypeForTitle(const QString& title);
QString frequencyTitleForType(qint64 type);
// What a plan sends for its frequency: the day counts the row holds, cleared where the type has none.
struct FrequencyCounts { qint64 frequencyType = 1, stopDayNum = 0, tokenDayNum = 0; };
FrequencyCounts frequencyCounts(qint64 type, qint64 rowStopDays, qint64 rowTokenDays);

// The pickers' lists.
QStringList doseTitles();       // "0.1" ... "4.5", then 5 ... 100
QStringList unitTitles();       // "粒", "喷", ... "吸"
QStringList dayCountTitles();   // "1" ... "10", "15", "20", "30", "50"
// The rows of the amount picker's two columns that show a dose: the amount whose value equals
// `amount` and the unit `unit`; a column without a match gives its first row.
struct DoseRows { int amount = 0, unit = 0; };
DoseRows doseRows(double amount, const QString& unit);

// A request body: the record's JSON with every empty text left out (numbers always written).
QJsonObject bodyOf(const QJsonObject& json);

} // namespace medicine

// One dose entry of a plan.
struct HealthMedicinePlanModel {
    QString planId;
    QString medicineName;
    double medicineNum = 0;
    QString medicineNumString;   // amount rule
    QString medicineUnit;
    QString medicineTokenTime;   // "HH:mm"
    void setMedicineNum(double v) { medicineNum = v; medicineNumString = medicine::amountText(v); }
    static const model::ModelTable<HealthMedicinePlanModel>& table();
};

// A plan as the editor builds and reads it; also one dose in the day's groups and the plan summaries.
struct HealthMedicineModel {
    QString recoveryPlanStreamFormId;
    QString planId;              // the day's dose record (or extra-medicine record) in the day's groups
    QString medicineInfoId;      // the plan's id; empty for a new plan
    QString medicineName;
    double medicineNum = 0;
    QString medicineNumString;
    QString medicineTokenTime;
    QString medicineUnit;
    QString planStartTime;       // "yyyy-MM-dd"
    QString medicineHistory;     // "yyyy-MM-dd"
    qint64 stopDayNum = 0;
    qint64 tokenDayNum = 0;
    QList<HealthMedicinePlanModel> medicineList;
    qint64 frequencyType = 0;
    qint64 type = 0;             // 3 emergency, 4 other extra medicine in the day's groups
    void setMedicineNum(double v) { medicineNum = v; medicineNumString = medicine::amountText(v); }
    // The body of the plan save: no empty texts, so a new plan carries no "medicineInfoId".
    QJsonObject saveBody() const;
    static const model::ModelTable<HealthMedicineModel>& table();
};

// One medicine of the plan list.
struct TakeMedicinePlanModel {
    QString currentUserId;
    QString medicineFrequency;
    QString medicineName;
    QString medicineInfoId;
    bool noticeFlag = false;
    QList<HealthMedicineModel> medicineList;
    static const model::ModelTable<TakeMedicinePlanModel>& table();
};

// One group of the day's doses: type 0 not taken, 1 still to be taken, 2 taken.
struct DailyTokenMedicineModel {
    QString currentUserId;
    QString saveDate;
    QString medicineTokenTime;
    QList<HealthMedicineModel> medicineList;
    qint64 type = 0;
    static const model::ModelTable<DailyTokenMedicineModel>& table();
};

// One day of the medication history.
struct MedicineHistoryModel {
    QList<MedicineDetailModel> medicineList;
    QString medicineTokenTime;   // "yyyy-MM-dd"
    QString currentUserId;
    static const model::ModelTable<MedicineHistoryModel>& table();
};

// The common-medicine catalogue: medicines in groups, and the whole catalogue with its version.
struct MedicineBaseInfoModel {
    QString medicineName;
    QString medicineNameContent;
    QString medicineUrl;
    static const model::ModelTable<MedicineBaseInfoModel>& table();
};
Q_DECLARE_METATYPE(MedicineBaseInfoModel)

struct MedicineBaseInfoListModel {
    QList<MedicineBaseInfoModel> medicineBaseInfoList;
    QString type;
    static const model::ModelTable<MedicineBaseInfoListModel>& table();
};

struct MedicineBaseInfoWarehouseModel {
    QList<MedicineBaseInfoListModel> medicineBaseInfoList;
    QString version;
    // Puts the group of all medicines ("全部", every group's medicines in order) first unless the
    // first group already is that group.
    void addTotalMedicineList();
    static const model::ModelTable<MedicineBaseInfoWarehouseModel>& table();
};
