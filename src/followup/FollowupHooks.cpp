/*
 * Connects the follow-up feature to code that does not call it directly. Two cleanups are
 * registered to remove a user's stored data at logout, and the shared remark hooks get functions
 * that pass a form's deletions, voice uploads and opinions on to the follow-up service. The hooks
 * are plain assignments to one shared object, so a later assignment replaces them.
 */
#include "followup/FollowupHooks.h"

#include "core/session/KQSessionHooks.h"
#include "followup/FollowupRecordModels.h"
#include "core/model/KQInquiryDetailModel.h"
#include "followup/FollowupNotifications.h"
#include "followup/FollowupService.h"
#include "platform/foundation/Notify.h"
#include "ui/forms/KQRemarkHooks.h"

#include <utility>

void installFollowupHooks() {
    // A user's follow-up records and cached inquiries go with their logout.
    KQSessionHooks::addLogoutCleanup(QStringLiteral("followUpRecords"),
                                     [](const QString& userId) { VipFollowUpRecordModel::removeStored(userId); });
    KQSessionHooks::addLogoutCleanup(QStringLiteral("inquiryDetails"),
                                     [](const QString& userId) { KQInquiryDetailModel::removeStored(userId); });

    // The forms' remark entries, picture tiles and voice buttons send through the follow-up service.
    KQRemarkHooks& remarks = KQRemarkHooks::shared();
    remarks.removeFiles = [](const QJsonArray& ids, qint64 sence, qint64 type, KQRemarkHooks::Done done) {
        followup::service::remove(ids, sence, type, std::move(done));
    };
    remarks.uploadVoice = [](const QString& inquiryId, const QString& address, double voiceLength, qint64 scene,
                             KQRemarkHooks::VoiceStored success, KQRemarkHooks::Failed failure) {
        return followup::service::uploadVoice(inquiryId, address, voiceLength, scene, std::move(success), std::move(failure));
    };
    remarks.sendOpinion = [](bool inquiry, const QString& id, const QJsonObject& opinion, KQRemarkHooks::Done sent,
                             KQRemarkHooks::Failed failed) {
        // Wraps the form's callback so that ConsultRecordsChanged is posted first and reaches its
        // listeners even if the form passed no callback. It runs only as the success callback; a
        // failure goes straight to failed and posts nothing.
        auto took = [sent = std::move(sent)] {
            notify::post(ConsultRecordsChanged{});
            if (sent) sent();
        };
        // The flag picks the service call, and id is the inquiry's or the consultation's
        // accordingly.
        if (inquiry) followup::service::inquiryConclusion(id, opinion, took, std::move(failed));
        else followup::service::conclusion(id, opinion, took, std::move(failed));
    };
}
