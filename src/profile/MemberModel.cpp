/*
 * Maps the fields of MemberModel to their stored names through one table, which is built on the
 * first call and shared by later ones.
 */
#include "profile/MemberModel.h"

const model::ModelTable<MemberModel>& MemberModel::table() {
    // "userId" is named as the key. Most entries use the member's own name; purchaseTimes is the
    // exception and also carries "serviceTime".
    static const model::ModelTable<MemberModel> t{"MemberModelTable", "userId", {
        model::field("currentUserId", &MemberModel::currentUserId),
        model::field("userId", &MemberModel::userId),
        model::field("mobile", &MemberModel::mobile),
        model::field("name", &MemberModel::name),
        model::field("sex", &MemberModel::sex),
        model::field("height", &MemberModel::height),
        model::field("inquiryUsedNum", &MemberModel::inquiryUsedNum),
        model::field("inquirySurplusNum", &MemberModel::inquirySurplusNum),
        model::field("weight", &MemberModel::weight),
        model::field("headUrl", &MemberModel::headUrl),
        model::field("age", &MemberModel::age),
        model::field("serviceTime", "purchaseTimes", &MemberModel::purchaseTimes),
        model::field("homePurchaseTimes", &MemberModel::homePurchaseTimes),
        model::field("relType", &MemberModel::relType),
    }};
    return t;
}
