#pragma once
// The home record the server computes per user, its weekly control points and banners, the
// per-user cache of the record, and the pure rules the home rows show it by.
#include "core/model/Model.h"
#include "core/model/BannerModel.h"
#include "core/model/PlanRecords.h"
#include "core/model/WeatherModels.h"

#include <QColor>
#include <QJsonObject>
#include <QVariantMap>
#include <QList>
#include <QString>
#include <optional>

struct KQHomePlanControlInfo {
    QString controlInfo;        // "0" controlled, "1" partly, "2" uncontrolled
    QString firstDayOfWeek;
    QString recoveryPlanStreamFormId;
    static const model::ModelTable<KQHomePlanControlInfo>& table();
};

struct NimbHomeModel {
    QString currentUserId;
    QString actUrl;
    QString asthmaSickId;
    bool initBaseInfo = false;
    bool initPEF = false;
    bool currentDaySign = false;
    bool login = false;
    qint64 lastMeasurePEF = 0;
    QList<BannerModel> promotionPageTopList;
    QString symptom;
    qint64 tokenMedicineCountDown = 0;
    // The plan record as the server sends it (the plan module owns its model); read through plan().
    QJsonObject userRecoveryPlan;
    WeatherModel weatherDigestInfo;
    QList<KQHomePlanControlInfo> planControlGraphsInfos;
    bool actTest = false;
    QString pefAccidentLevel;
    bool asthmaService = false;
    QString lastAsthmaOrderId;
    QString lastAsthmaDoctorId;
    QString lastAsthmaDoctorName;
    static const model::ModelTable<NimbHomeModel>& table();

    // Plan values the home rows read (absent values read empty or 0).
    QString planString(const char* key) const;
    qint64 planInteger(const char* key) const;
    bool planBool(const char* key) const;
    QString intelligenceString(const char* key) const;   // of the plan's doctor card "intelligenceCenter"
};

namespace home {

// The cached record of the user (no user: the row without a user id).
std::optional<NimbHomeModel> cachedHomeModel(const QString& userId);
// Replaces the user's cached row by the reply's data and answers the new record. Data that is not
// an object maps to nothing and leaves the cached row alone.
std::optional<NimbHomeModel> replaceCachedHomeModel(const QString& userId, const QJsonValue& data);

// Header row: the plotted values (a fixed start of 1, then 3 - code for the last four weeks) and the
// control word of the newest week. A missing or non-numeric code plots at 0 and names no word.
struct ControlCurve {
    QList<double> values;
    QList<KQHomePlanControlInfo> entries;   // entry k-1 belongs to point k
    std::optional<QString> word;            // none: the word stays as it was
    bool lastCodeMissing = false;
};
ControlCurve controlCurve(const QList<KQHomePlanControlInfo>& infos);

// Medicine tile: the face of a countdown value.
struct MedicineFace {
    enum Kind { Countdown, Text, DoseDue } kind = Text;
    QString top;      // countdown or text
    QString bottom;   // "用药倒计时", "用药提醒", "该吃药了"
};
QString countdownText(qint64 milliseconds);
MedicineFace medicineFace(qint64 tokenMedicineCountDown, bool loggedIn);

// PEF tile colour type: 1 "未控制", 3 "部分控制", 2 anything else.
int pefColorType(const QString& level);
QColor pefLevelColor(const QString& level);

// Task row: share of tasks done, capped at 1 (0 when there are none), and its label.
double taskProgress(qint64 finished, qint64 planned);
QString progressText(double share);

// Check-in reward text: the coins and the experience, each with its extra.
QString checkInRewardText(const CheckInReward& reward);

// The address of the control test with the plan flag joined to its query.
QString actTestUrl(const QString& address, bool loggedIn, bool planUser);

// User-defaults keys built from server values, parts kept apart.
QString renewalKey(const QString& orderId);
QString stepCounterKey(const QString& userId, qint64 dayNo);

} // namespace home
