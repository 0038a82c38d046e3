/*
 * Ties AttentionDoctorModel to its JSON keys through one table, built on first use and shared by
 * later callers. Keys and members share their names except for the doctor's id, which arrives as
 * "id" and is stored in doctorId.
 */
#include "core/model/AttentionDoctorModel.h"

const model::ModelTable<AttentionDoctorModel>& AttentionDoctorModel::table() {
    // A member added to the struct takes no part in the mapping until it has a row here.
    // currentUserId is registered as local, unlike the other rows.
    static const model::ModelTable<AttentionDoctorModel> t{"AttentionDoctorModelTable", "", {
        model::field("id", "doctorId", &AttentionDoctorModel::doctorId),
        model::field("name", &AttentionDoctorModel::name),
        model::field("clinicLevel", &AttentionDoctorModel::clinicLevel),
        model::field("headUrl", &AttentionDoctorModel::headUrl),
        model::field("hospitalName", &AttentionDoctorModel::hospitalName),
        model::field("drLabel", &AttentionDoctorModel::drLabel),
        model::field("keyWord", &AttentionDoctorModel::keyWord),
        model::field("drType", &AttentionDoctorModel::drType),
        model::field("attention", &AttentionDoctorModel::attention),
        model::field("openInquiry", &AttentionDoctorModel::openInquiry),
        model::field("openOffline", &AttentionDoctorModel::openOffline),
        model::field("openRecoveryPlan", &AttentionDoctorModel::openRecoveryPlan),
        model::field("openOutpatient", &AttentionDoctorModel::openOutpatient),
        model::field("openRehabilitation", &AttentionDoctorModel::openRehabilitation),
        model::field("inquiryDescUrl", &AttentionDoctorModel::inquiryDescUrl),
        model::field("inquiryPrice", &AttentionDoctorModel::inquiryPrice),
        model::field("priceDTOList", &AttentionDoctorModel::priceDTOList),
        model::local("currentUserId", &AttentionDoctorModel::currentUserId),
    }};
    return t;
}
