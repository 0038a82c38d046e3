/*
 * Reads doctors and their evaluations from JSON, keeps doctor lists in a per-user cache and
 * answers small questions about a doctor's services. Parsing runs the general table mapping first
 * and then corrects what that mapping cannot express: whether a value was present at all, and
 * alternative key names. List parsing builds on the single-doctor parsing and adds one more
 * fallback. The cache methods are thin wrappers that pass a list type on to the shared user-list
 * cache, so the same type must be used for saving, reading and deleting.
 */
#include "core/model/Doctor.h"

#include "core/model/UserListCache.h"

#include <cmath>

const model::ModelTable<DoctorEvalute>& DoctorEvalute::table() {
    static const model::ModelTable<DoctorEvalute> t{"DoctorEvaluteTable", "", {
        model::local("currentUserId", &DoctorEvalute::currentUserId),
        model::field("doctorId", &DoctorEvalute::doctorId),
        model::field("nameOrMobile", &DoctorEvalute::nameOrMobile),
        model::field("evaluationTime", &DoctorEvalute::evaluationTime),
        model::field("content", &DoctorEvalute::content),
        model::field("evaluationLevel", &DoctorEvalute::evaluationLevel),
        model::field("headUrl", &DoctorEvalute::headUrl),
    }, {"currentUserId"}};
    return t;
}

const model::ModelTable<Doctor>& Doctor::table() {
    // The two local fields are bookkeeping for the cache and are not expected in a reply; the
    // others are mapped under the names given here.
    static const model::ModelTable<Doctor> t{"DoctorTable", "", {
        model::local("currentUserId", &Doctor::currentUserId),
        model::local("doctorStoreType", &Doctor::doctorStoreType),
        model::field("attention", &Doctor::attention),
        model::field("clinicLevel", &Doctor::clinicLevel),
        model::field("code", &Doctor::code),
        model::field("doctorId", &Doctor::doctorId),
        model::field("doctorMainServicePrices", &Doctor::doctorMainServicePrices),
        model::field("doctorName", &Doctor::doctorName),
        model::field("doingAsthmaServiceType", &Doctor::doingAsthmaServiceType),
        model::field("doingOutpatient", &Doctor::doingOutpatient),
        model::field("doingSingleInquiry", &Doctor::doingSingleInquiry),
        model::field("doingRehabilitationServiceType", &Doctor::doingRehabilitationServiceType),
        model::field("drLabel", &Doctor::drLabel),
        model::field("drType", &Doctor::drType),
        model::field("evaluationNum", &Doctor::evaluationNum),
        model::field("evaluations", &Doctor::evaluations),
        model::field("expert", &Doctor::expert),
        model::field("headUrl", &Doctor::headUrl),
        model::field("hospitalName", &Doctor::hospitalName),
        model::field("identify", &Doctor::identify),
        model::field("introduce", &Doctor::introduce),
        model::field("keyWord", &Doctor::keyWord),
        model::field("notice", &Doctor::notice),
        model::field("praiseRate", &Doctor::praiseRate),
        model::field("vcrUrl", &Doctor::vcrUrl),
        model::field("asthmaServicePrice", &Doctor::asthmaServicePrice),
        model::field("isOpenAsthmaService", &Doctor::isOpenAsthmaService),
        model::field("otherLevel", &Doctor::otherLevel),
        model::field("deptname", &Doctor::deptname),
        model::field("relType", &Doctor::relType),
        model::field("sharePercent", &Doctor::sharePercent),
        model::field("doctorTeamId", &Doctor::doctorTeamId),
        model::field("role", &Doctor::role),
        model::field("show", &Doctor::show),
        model::field("payPlusService", &Doctor::payPlusService),
        model::field("payOfflineService", &Doctor::payOfflineService),
        model::field("payPackageService", &Doctor::payPackageService),
        model::field("payMemberService", &Doctor::payMemberService),
        model::field("payRecoveryStreamFormService", &Doctor::payRecoveryStreamFormService),
        model::field("openInquiry", &Doctor::openInquiry),
        model::field("remove", &Doctor::remove),
        model::field("drAsthmaPrice", &Doctor::drAsthmaPrice),
        model::field("serviceClass", &Doctor::serviceClass),
        model::field("discountPrice", &Doctor::discountPrice),
        model::field("healthPlanId", &Doctor::healthPlanId),
    }, {"currentUserId"}};
    return t;
}

// Only the id and the name are set; the other members keep their defaults, so this is a
// placeholder and not a loaded doctor.
Doctor Doctor::initWithDoctorId(const QString& doctorId, const QString& doctorName) {
    Doctor d;
    d.doctorId = doctorId;
    d.doctorName = doctorName;
    return d;
}

Doctor Doctor::ParseWithDict(const QJsonObject& dict) {
    Doctor d = model::fromJson<Doctor>(dict);
    // The table maps "evaluations" too, so the list is emptied before the loop below appends to
    // it; otherwise entries could appear twice.
    d.evaluations.clear();
    d.hasEvaluations = false;
    const QJsonValue praise = dict.value(QStringLiteral("praiseRate"));
    // Tells a real rate of 0 from a missing one: the number 0 or the text "98" sets the flag,
    // while an absent key, null or blank text does not.
    d.hasPraiseRate = praise.isDouble() || (praise.isString() && !praise.toString().trimmed().isEmpty());
    const QJsonValue evaluations = dict.value(QStringLiteral("evaluations"));
    if (evaluations.isArray()) {
        // Set for an empty array as well, so "no evaluations yet" differs from a reply that left
        // the key out.
        d.hasEvaluations = true;
        for (const QJsonValue& e : evaluations.toArray())
            if (e.isObject()) d.evaluations.append(model::fromJson<DoctorEvalute>(e.toObject()));
    }
    // "doctorLabel" is only a fallback: a non-empty "drLabel" wins.
    if (d.drLabel.isEmpty()) {
        QString label;
        if (model::stringFromJson(dict.value(QStringLiteral("doctorLabel")), label)) d.drLabel = label;
    }
    return d;
}

// Elements that are not objects are skipped, so the result can be shorter than the array and
// positions need not match. Order is kept and duplicates are not removed.
QList<Doctor> Doctor::ParseDoctorsWithArray(const QJsonArray& array) {
    QList<Doctor> list;
    for (const QJsonValue& v : array) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        Doctor d = ParseWithDict(o);
        // List entries may carry the name under "name"; it is used only when "doctorName" gave
        // nothing.
        if (d.doctorName.isEmpty()) {
            QString name;
            if (model::stringFromJson(o.value(QStringLiteral("name")), name)) d.doctorName = name;
        }
        list.append(d);
    }
    return list;
}

// "a&&b" gives "a", and text without the separator comes back whole. Text that starts with "&&"
// gives an empty string, as its first part is empty.
QString Doctor::firstKeyWord() const {
    if (keyWord.isEmpty()) return QString();
    return keyWord.split(QStringLiteral("&&")).value(0);
}

// The id is looked up together with the list type, so the type the list was saved under has to be
// passed.
std::optional<Doctor> Doctor::cachedDoctorWithId(const QString& doctorId, qint64 doctorType) {
    return model::userlist::find<Doctor>("doctorId", doctorId, doctorType);
}

QList<Doctor> Doctor::cachedDoctorListWithDoctorType(qint64 doctorType) {
    return model::userlist::list<Doctor>(doctorType);
}

void Doctor::saveDoctorList(const QList<Doctor>& doctors, qint64 doctorType) {
    model::userlist::save(doctors, doctorType);
}

void Doctor::deleteCachedDataWithDoctorType(qint64 doctorType) {
    model::userlist::removeList<Doctor>(doctorType);
}

// Takes an id as well as the type, to remove one doctor; deleteCachedDataWithDoctorType takes the
// type alone and gives up the whole list.
void Doctor::deleteCachedDataWithDoctorId(const QString& doctorId, qint64 doctorType) {
    model::userlist::remove<Doctor>("doctorId", doctorId, doctorType);
}

namespace doctorservice {

// A missing or unreadable class yields 0, so 0 alone does not prove that the entry has one. The
// value is read as 64 bits and clamped, because a plain cast could turn a large number into an
// unrelated class.
int serviceClassOf(const QJsonObject& entry) {
    qint64 c = 0;
    if (!model::int64FromJson(entry.value(QStringLiteral("serviceClass")), c)) return 0;
    return int(model::clampToInteger<int>(c));
}

// Returns the first match in list order, or nullopt when there is none.
std::optional<QJsonObject> serviceWithClass(int serviceClass, const QList<QJsonObject>& services) {
    for (const QJsonObject& entry : services) {
        // Entries without the key are passed over, since serviceClassOf would report them as 0 and
        // a search for class 0 would match them.
        if (!entry.contains(QStringLiteral("serviceClass"))) continue;
        if (serviceClassOf(entry) == serviceClass) return entry;
    }
    return std::nullopt;
}

bool ageAllowsDoctorPlan(qint64 age, qint64 drType) {
    // The boundary is 15: age 14 needs drType 1, age 15 needs drType 0, and any other drType is
    // refused at every age.
    return age < 15 ? drType == 1 : drType == 0;
}

} // namespace doctorservice
