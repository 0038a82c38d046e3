/*
 * Maps a server entry's name and its two base addresses.
 */
#include "core/model/IpModel.h"

const model::ModelTable<IpModel>& IpModel::table() {
    // Renaming the table would leave rows already added by hand behind.
    static const model::ModelTable<IpModel> t{"IpModel", "", {
        model::field("name", &IpModel::name),
        model::field("http", &IpModel::http),
        model::field("https", &IpModel::https),
    }};
    return t;
}
