#pragma once
// The doctor record that the whole app passes around, one user's evaluation of a doctor, and the
// per-user cache of doctor lists (one table, told apart by a store type).
#include "core/model/Model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// One user's evaluation of a doctor. Level 0 good, 1 medium, 2 bad.
struct DoctorEvalute {
    QString currentUserId;     // set when cached
    QString doctorId;
    QString nameOrMobile;
    QString evaluationTime;    // already formatted for display
    QString content;
    qint32 evaluationLevel = 0;
    QString headUrl;

    static const model::ModelTable<DoctorEvalute>& table();
};

// Service classes of a doctor's price entries.
namespace DoctorServiceClass {
inline constexpr int kInquiry = 0;
inline constexpr int kInquiryPackage = 1;
inline constexpr int kMember = 2;
inline constexpr int kOffline = 4;
inline constexpr int kPlus = 5;
inline constexpr int kOutpatient = 11;
inline constexpr int kPlanA = 12;   // doctor plans
inline constexpr int kPlanB = 13;
inline constexpr int kTeamPlanA = 14;   // team plans
inline constexpr int kTeamPlanB = 15;
}

// Cached lists of doctors.
namespace DoctorStoreType {
inline constexpr qint64 kConsulted = 0;
inline constexpr qint64 kChoicePage = 2;
inline constexpr qint64 kRecommended = 4;
}

struct Doctor {
    QString currentUserId;               // set when cached
    qint64 doctorStoreType = 0;          // set when cached
    bool attention = false;
    QString clinicLevel;
    QString code;
    QString doctorId;
    QList<QJsonObject> doctorMainServicePrices;
    QString doctorName;
    qint64 doingAsthmaServiceType = 0;
    bool doingOutpatient = false;
    bool doingSingleInquiry = false;
    qint64 doingRehabilitationServiceType = 0;   // 0 none, 1 with another doctor, 2 with this one
    QString drLabel;
    qint64 drType = 0;                   // 1 children's doctor, 0 adults' doctor
    qint64 evaluationNum = 0;
    QList<DoctorEvalute> evaluations;
    bool hasEvaluations = false;         // the reply carried an "evaluations" list (not stored)
    QString expert;
    QString headUrl;
    QString hospitalName;
    qint64 identify = 0;
    QString introduce;
    QString keyWord;                     // badges joined by "&&"
    QString notice;
    double praiseRate = 0;
    bool hasPraiseRate = false;          // the reply carried a numeric "praiseRate" (not stored)
    QString vcrUrl;
    double asthmaServicePrice = 0;
    bool isOpenAsthmaService = false;
    QString otherLevel;
    QString deptname;
    qint64 relType = 0;
    double sharePercent = 0;
    QString doctorTeamId;
    double role = 0;
    bool show = false;
    bool payPlusService = false;
    bool payOfflineService = false;
    bool payPackageService = false;
    bool payMemberService = false;
    bool payRecoveryStreamFormService = false;
    bool openInquiry = false;
    bool remove = false;
    double drAsthmaPrice = 0;
    qint64 serviceClass = 0;
    float discountPrice = 0;
    QString healthPlanId;

    static const model::ModelTable<Doctor>& table();

    // A record that only names a doctor.
    static Doctor initWithDoctorId(const QString& doctorId, const QString& doctorName);
    // One doctor dictionary of a reply ("evaluations" as evaluation records, "doctorLabel" when
    // there is no "drLabel").
    static Doctor ParseWithDict(const QJsonObject& dict);
    // Each element through ParseWithDict; "name" fills an empty doctorName. Non-objects are skipped.
    static QList<Doctor> ParseDoctorsWithArray(const QJsonArray& array);

    // The first badge of keyWord ("" when none).
    QString firstKeyWord() const;

    // ---- cache of the current user (every value bound, never pasted into SQL) ----
    static std::optional<Doctor> cachedDoctorWithId(const QString& doctorId, qint64 doctorType);
    static QList<Doctor> cachedDoctorListWithDoctorType(qint64 doctorType);
    // Stamps the records with the user and type and inserts them on a background queue; nothing is
    // replaced (delete first for a fresh list). An empty list stores nothing.
    static void saveDoctorList(const QList<Doctor>& doctors, qint64 doctorType);
    static void deleteCachedDataWithDoctorType(qint64 doctorType);
    static void deleteCachedDataWithDoctorId(const QString& doctorId, qint64 doctorType);
};

namespace doctorservice {
// The first entry whose "serviceClass" (a number or numeric text) equals the class.
std::optional<QJsonObject> serviceWithClass(int serviceClass, const QList<QJsonObject>& services);
int serviceClassOf(const QJsonObject& entry);
// Whether a user of this age may take a doctor's rehabilitation plan: under 15 only from a
// children's doctor (drType 1), 15 or more only from an adults' doctor (drType 0).
bool ageAllowsDoctorPlan(qint64 age, qint64 drType);
}

Q_DECLARE_METATYPE(Doctor)
