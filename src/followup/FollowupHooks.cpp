#include "followup/FollowupHooks.h"

#include "core/session/KQSessionHooks.h"
#include "followup/FollowupRecordModels.h"
#include "core/model/KQInquiryDetailModel.h"

void installFollowupHooks() {
    // A user's follow-up records and cached inquiries go with their logout.
    KQSessionHooks::addLogoutCleanup(QStringLiteral("followUpRecords"),
                                     [](const QString& userId) { VipFollowUpRecordModel::removeStored(userId); });
    KQSessionHooks::addLogoutCleanup(QStringLiteral("inquiryDetails"),
                                     [](const QString& userId) { KQInquiryDetailModel::removeStored(userId); });
}
