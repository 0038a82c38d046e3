/*
 * Ties each member of a free-clinic doctor entry to the name it is mapped under, in one table
 * shared by all callers.
 */
#include "core/model/FreeInquiryDoctor.h"

const model::ModelTable<FreeInquiryDoctor>& FreeInquiryDoctor::table() {
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // C++ guards this first construction against concurrent calls.
    static const model::ModelTable<FreeInquiryDoctor> t{"FreeInquiryDoctorTable", "", {
        model::field("doctorId", &FreeInquiryDoctor::doctorId),
        model::field("doctorName", &FreeInquiryDoctor::doctorName),
        model::field("doctorHeadUrl", &FreeInquiryDoctor::doctorHeadUrl),
        model::field("clinicLevel", &FreeInquiryDoctor::clinicLevel),
        model::field("keyword", &FreeInquiryDoctor::keyword),
        model::field("hospitalName", &FreeInquiryDoctor::hospitalName),
        model::field("drLabel", &FreeInquiryDoctor::drLabel),
        model::field("price", &FreeInquiryDoctor::price),
        model::field("remainderNum", &FreeInquiryDoctor::remainderNum),
        model::field("drType", &FreeInquiryDoctor::drType),
    }};
    return t;
}
