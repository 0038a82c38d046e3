/*
 * Maps an inquiry record between the server's JSON, the struct and a local table, and keeps one
 * stored record for the signed-in user. A reply goes through fromReply() and then
 * saveAsOnlyRowOfCurrentUser(); storedForCurrentUser() reads it back. Both storage methods use the
 * current user's id and do nothing without one.
 */
#include "inquiry/InquiryAdviceModel.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"

using model::field;
using model::local;

const model::ModelTable<InquiryAdviceModel>& InquiryAdviceModel::table() {
    using A = InquiryAdviceModel;
    static const model::ModelTable<InquiryAdviceModel> t{"InquiryAdviceModelTable", "inquiryStreamFormId", {
        local("currentUserId", &A::currentUserId),
        field("backup", &A::backup),
        field("createTime", &A::createTime),
        field("inquiryStreamFormId", &A::inquiryStreamFormId),
        field("recordDetailDTOList", &A::recordDetailDTOList),
        field("surplusTime", &A::surplusTime),
        field("formStatus", &A::formStatus),
        field("inquiryType", &A::inquiryType),
    }, {"currentUserId"}};
    return t;
}

std::optional<InquiryAdviceModel> InquiryAdviceModel::fromReply(const QJsonValue& data) {
    if (!data.isObject()) return std::nullopt;
    return model::fromJson<InquiryAdviceModel>(data.toObject());
}

bool InquiryAdviceModel::saveAsOnlyRowOfCurrentUser() {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty()) return false;
    // The id is not part of the reply, so it is set before saving; without it the row would not
    // match the queries by user. Removal and save share one transaction.
    currentUserId = uid;
    bool ok = false;
    model::Store::inTransaction([&] {
        model::Store::removeWhere<InquiryAdviceModel>(QStringLiteral("currentUserId = ?"), {uid});
        ok = model::Store::save(*this);
    });
    return ok;
}

std::optional<InquiryAdviceModel> InquiryAdviceModel::storedForCurrentUser() {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty()) return std::nullopt;
    auto row = model::Store::first<InquiryAdviceModel>(QStringLiteral("currentUserId = ?"), {uid});
    if (!row) return std::nullopt;
    return row->value;
}
