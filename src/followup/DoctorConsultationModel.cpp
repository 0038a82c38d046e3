/*
 * Maps the record's fields to their JSON keys in one table, built on the first call and shared
 * afterwards; only consultationId has a key of another name, "id".
 */
#include "followup/DoctorConsultationModel.h"

const model::ModelTable<DoctorConsultationModel>& DoctorConsultationModel::table() {
    using M = DoctorConsultationModel;
    static const model::ModelTable<DoctorConsultationModel> t{"DoctorConsultationModelTable", "", {
        model::field("id", "consultationId", &M::consultationId),
        model::field("consultaionedDoctorId", &M::consultaionedDoctorId),
        model::field("userRemarks", &M::userRemarks),
        model::field("status", &M::status),
        model::field("doctorRemarks", &M::doctorRemarks),
    }};
    return t;
}
