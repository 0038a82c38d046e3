/*
 * Binds the keys of a consultation record's detail reply to the struct's members; the JSON key
 * "id" lands in consultationStreamId, and each of the other keys has the name of its member.
 */
#include "core/model/DoctorConsultationRecordDetailModel.h"

const model::ModelTable<DoctorConsultationRecordDetailModel>& DoctorConsultationRecordDetailModel::table() {
    using M = DoctorConsultationRecordDetailModel;
    static const model::ModelTable<M> t{"DoctorConsultationRecordDetailModel", "", {
        model::field("consultationId", &M::consultationId),
        model::field("id", "consultationStreamId", &M::consultationStreamId),
        model::field("consultaionedDoctorId", &M::consultaionedDoctorId),
        model::field("status", &M::status),
        model::field("userRemarks", &M::userRemarks),
        model::field("doctorRemarks", &M::doctorRemarks),
        model::field("recordDetailDTOList", &M::recordDetailDTOList),
    }};
    return t;
}
