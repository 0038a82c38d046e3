/*
 * Maps the five text fields of PatchModel to columns of the same names. The table description is
 * built on the first call and shared afterwards.
 */
#include "shell/patch/PatchModel.h"

const model::ModelTable<PatchModel>& PatchModel::table() {
    static const model::ModelTable<PatchModel> t{"PatchModelTable", "", {
        model::field("patchVersion", &PatchModel::patchVersion),
        model::field("attachAppVersion", &PatchModel::attachAppVersion),
        model::field("attachSysVersion", &PatchModel::attachSysVersion),
        model::field("patchData", &PatchModel::patchData),
        model::field("aesKeyData", &PatchModel::aesKeyData),
    }};
    return t;
}
