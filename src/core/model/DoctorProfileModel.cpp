/*
 * Describes how a doctor's profile maps to JSON and to its table, and reads one profile back for
 * the signed-in user.
 */
#include "core/model/DoctorProfileModel.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"

const model::ModelTable<DoctorProfileModel>& DoctorProfileModel::table() {
    // The key is doctorId alone, so the user is not part of a row's identity. currentUserId is a
    // local entry because it is set in the app and not taken from the reply.
    static const model::ModelTable<DoctorProfileModel> t{"DoctorProfileModelTable", "doctorId", {
        model::local("currentUserId", &DoctorProfileModel::currentUserId),
        model::field("attention", &DoctorProfileModel::attention),
        model::field("headUrl", &DoctorProfileModel::headUrl),
        model::field("doctorId", &DoctorProfileModel::doctorId),
        model::field("name", &DoctorProfileModel::name),
        model::field("clinicLevel", &DoctorProfileModel::clinicLevel),
        model::field("hospitalName", &DoctorProfileModel::hospitalName),
        model::field("keyword", &DoctorProfileModel::keyword),
        model::field("drLabel", &DoctorProfileModel::drLabel),
        model::field("introduce", &DoctorProfileModel::introduce),
        model::field("plusService", &DoctorProfileModel::plusService),
        model::field("vcrUrl", &DoctorProfileModel::vcrUrl),
        model::field("drType", &DoctorProfileModel::drType),
    }};
    return t;
}

std::optional<DoctorProfileModel> DoctorProfileModel::storedProfile(const QString& doctorId) {
    // Both conditions matter: the row found under a doctor's id may have been saved for another
    // user, whose attention flag must not show here. Such a row counts as no profile.
    const auto row = model::Store::first<DoctorProfileModel>(QStringLiteral("currentUserId = ? AND doctorId = ?"),
                                                             {KQUtils::currentUserId(), doctorId});
    if (!row) return std::nullopt;
    return row->value;
}
