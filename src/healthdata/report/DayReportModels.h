#pragma once
// The plan's day report: the facts of one plan day, its data items as rows, the options of the
// choice items, and the day's readings and records. The day and its rows are cached per user, plan
// period and date ("RecoryDayDataModelTable", "RecoryDataDisplayModelTable").
#include "core/model/Model.h"
#include "ui/pickers/OptionModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The facts of one plan day.
struct RecoryDayDataModel {
    QString dailyDatas;
    QString date;
    qint64 day = 0;
    qint64 totalDay = 0;
    double controlLevel = 0;
    bool hasControlLevel = false;   // local: the reply carried a control level
    QString planName;
    QString recoveryPlanStreamFormId;
    QString asthmaPlanDailyDataId;
    qint64 productType = 0;
    QString remainingTimes;
    QString nextRecoveryPlanStreamFirstDay;
    QString nextRecoveryPlanStreamFormId;
    QString preRecoveryPlanStreamFormId;
    QString preRecoveryPlanStreamLastDay;
    QString currentUserId;          // local: owner of the cached row
    static const model::ModelTable<RecoryDayDataModel>& table();

    static RecoryDayDataModel fromReply(const QJsonObject& data);
    bool hasPreviousPeriod() const { return !preRecoveryPlanStreamFormId.isEmpty() && !preRecoveryPlanStreamLastDay.isEmpty(); }
    bool hasNextPeriod() const { return !nextRecoveryPlanStreamFormId.isEmpty(); }

    // The cache, scoped to the user of the session (nothing without one).
    static std::optional<RecoryDayDataModel> latestCached(const QString& userId, const QString& formId);
    static void replaceCached(const QString& userId, RecoryDayDataModel day);
};

// One peak-flow reading of the day.
struct HealthDataPEFModel {
    QString date;            // "HH:mm"
    qint64 estimatePEF = 0;
    QString pefId;
    static const model::ModelTable<HealthDataPEFModel>& table();
};

// One name and value line of a list row.
struct SubNameAndValueModel {
    QString key;
    QString value;
    static const model::ModelTable<SubNameAndValueModel>& table();
};

// One symptom or attack record of the day.
struct AsthmaSymptomDisplayModel {
    QString date, reason, symptomId, time, symptom, level, activityLimitSym, emotionSym, breathRateSym, dispose;
    static const model::ModelTable<AsthmaSymptomDisplayModel>& table();
};

struct MedTakestateModel {
    QString date, name, dose, unit;
    static const model::ModelTable<MedTakestateModel>& table();
};

struct AccidentSummaryModel {
    QString time;
    qint64 pef = 0;
    QString symptoms, disposition, level;
    static const model::ModelTable<AccidentSummaryModel>& table();
};

struct RecoryDataModel {
    QString recoryDataId, recoryDataName, recoryDataTime, recoryDataLevel;
};

// One data item of a plan day as a row.
struct RecoryDataDisplayModel {
    QList<OptionModel> innerOptionList;   // not stored
    QString date;
    QString recoveryPlanStreamFormId;
    QString key;
    QString value;
    QString selectCode;                   // null: no code (the save leaves the row out)
    QJsonArray optionList;
    QString categoryName;
    QString iconUrl;
    QString name;
    QString unit;
    QList<HealthDataPEFModel> PEFs;
    QList<SubNameAndValueModel> subNameAndValues;
    QList<MedTakestateModel> medTakestates;
    QList<AccidentSummaryModel> accidentSummarys;
    QList<AsthmaSymptomDisplayModel> dailyAsthmaSymptomList;
    qint64 popUpViewType = 0;
    qint64 cellType = 0;
    qint64 viewType = 0;
    qint64 editType = 0;
    QString currentUserId;                // local: owner of the cached row
    static const model::ModelTable<RecoryDataDisplayModel>& table();

    // A row for data key `key` from the reply's item (absent: an empty item).
    static RecoryDataDisplayModel setValuesForKeys(const QJsonObject& item, const QString& key);
    void manageKeys();
    void manageSelectCode();
    void loadSelectCode();
    void loadSelectCodes();
    QString getUnit() const { return unit; }

    // The row's options; fetched by category when the row has none. `failed` gets a message when
    // they cannot be had (no category, a failed request).
    using OptionsBlock = std::function<void(const QList<OptionModel>&)>;
    void getAllOptions(OptionsBlock completion, std::function<void(const QString&)> failed = {});

    // The cache, scoped to the user of the session.
    static QList<RecoryDataDisplayModel> cachedRows(const QString& userId, const QString& formId, const QString& date);
    static void replaceCachedRows(const QString& userId, const QString& formId, const QString& date,
                                  const QList<RecoryDataDisplayModel>& rows);
};

namespace dayreport {

// The thirteen data keys of the day page, in order.
const QStringList& dayKeys();
// Keys whose rows are changed on another subsystem's record screen.
bool isRecordScreenKey(const QString& key);
// The day's rows from a reply's data object, in key order (date and form id set).
QList<RecoryDataDisplayModel> rowsFromReply(const QJsonObject& data, const QString& date, const QString& formId);
// The body of the day's save from the editor's rows.
QJsonObject saveBody(const QString& asthmaPlanDailyDataId, const QList<RecoryDataDisplayModel>& rows);
// Whether the editor shows a row for this model.
bool isEditable(const RecoryDataDisplayModel& m);

} // namespace dayreport
