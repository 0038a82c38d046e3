/*
 * Turns a team dictionary into a record and hands the per-user caching of teams to the
 * model::userlist helpers. ParseWithDict starts from the table's mapping and then fills what the
 * mapping alone does not give: the members parsed as full doctor records, and the display text of
 * the services. The cache methods add only the column name "teamId" and the list's type.
 */
#include "core/model/DoctorTeamModel.h"

#include "core/model/UserListCache.h"

const model::ModelTable<DoctorTeamModel>& DoctorTeamModel::table() {
    static const model::ModelTable<DoctorTeamModel> t{"DoctorTeamModel", "", {
        model::field("id", "teamId", &DoctorTeamModel::teamId),
        model::field("name", &DoctorTeamModel::name),
        model::field("headUrl", &DoctorTeamModel::headUrl),
        model::field("fansCount", &DoctorTeamModel::fansCount),
        model::field("servicePatientCount", &DoctorTeamModel::servicePatientCount),
        model::field("introduce", &DoctorTeamModel::introduce),
        model::field("members", &DoctorTeamModel::members),
        model::field("editable", &DoctorTeamModel::editable),
        model::field("mainServicePrices", &DoctorTeamModel::mainServicePrices),
        model::field("attention", &DoctorTeamModel::attention),
        model::field("provideServices", &DoctorTeamModel::provideServices),
        model::local("provideServiceString", &DoctorTeamModel::provideServiceString),
        model::local("currentUserId", &DoctorTeamModel::currentUserId),
        model::field("doctorType", &DoctorTeamModel::doctorType),
        model::local("doctorStoreType", &DoctorTeamModel::doctorStoreType),
        model::field("doingRehabilitationServiceType", &DoctorTeamModel::doingRehabilitationServiceType),
    }};
    return t;
}

// The order matters: fromJson fills the whole record first, and the later lines overwrite members
// and read the provideServices it filled.
DoctorTeamModel DoctorTeamModel::ParseWithDict(const QJsonObject& dict) {
    DoctorTeamModel team = model::fromJson<DoctorTeamModel>(dict);
    model::stringFromJson(dict.value(QStringLiteral("id")), team.teamId);
    // Goes through the doctor parser so that members get its extra handling, such as "name"
    // filling an empty doctorName. A missing or non-array "members" gives an empty list.
    team.members = Doctor::ParseDoctorsWithArray(dict.value(QStringLiteral("members")).toArray());
    // The services "A" and "B" become "AB"; an empty list becomes "无".
    team.provideServiceString = team.provideServices.isEmpty() ? QStringLiteral("无") : team.provideServices.join(QString());
    return team;
}

// The id is looked up under "teamId", the record's own name for it, not under the JSON key "id".
// doctorType here picks the cached list, as in the methods below; it is not the team's doctorType
// member (adults or children).
std::optional<DoctorTeamModel> DoctorTeamModel::cachedDoctorTeamWithId(const QString& teamId, qint64 doctorType) {
    return model::userlist::find<DoctorTeamModel>("teamId", teamId, doctorType);
}

QList<DoctorTeamModel> DoctorTeamModel::cachedDoctorTeamListWithDoctorType(qint64 doctorType) {
    return model::userlist::list<DoctorTeamModel>(doctorType);
}

void DoctorTeamModel::saveDoctorTeamList(const QList<DoctorTeamModel>& teams, qint64 doctorType) {
    model::userlist::save(teams, doctorType);
}

void DoctorTeamModel::deleteCachedDataWithDoctorTeamType(qint64 doctorType) {
    model::userlist::removeList<DoctorTeamModel>(doctorType);
}

void DoctorTeamModel::deleteCachedDataWithDoctorTeamId(const QString& teamId, qint64 doctorType) {
    model::userlist::remove<DoctorTeamModel>("teamId", teamId, doctorType);
}
