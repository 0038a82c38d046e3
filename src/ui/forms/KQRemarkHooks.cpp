/*
 * Keeps one process-wide set of replaceable server operations and forwards the static run calls to
 * them. Each call copies the entry before using it, so the function stays alive even if the entry
 * is replaced while it runs. While an entry is empty, none of the callbacks given to the call
 * runs.
 */
#include "ui/forms/KQRemarkHooks.h"

#include "core/util/KQHookEntries.h"

#include <utility>

KQRemarkHooks& KQRemarkHooks::shared() {
    static KQRemarkHooks hooks;
    return hooks;
}

QStringList KQRemarkHooks::unsetEntries() const {
    // The flags must stand in the order of kEntryNames, since they carry no names themselves; a
    // new entry has to be added to both.
    return unsetHookEntries(kEntryNames, {bool(removeFiles), bool(uploadVoice), bool(sendOpinion)});
}

void KQRemarkHooks::runRemoveFiles(const QJsonArray& ids, qint64 sence, qint64 type, Done done) {
    if (const auto f = shared().removeFiles) f(ids, sence, type, std::move(done));
}

std::shared_ptr<KQNetWorkApi> KQRemarkHooks::runUploadVoice(const QString& inquiryId, const QString& address,
                                                            double voiceLength, qint64 scene, VoiceStored success,
                                                            Failed failure) {
    if (const auto f = shared().uploadVoice) return f(inquiryId, address, voiceLength, scene, std::move(success), std::move(failure));
    // Callers must be ready for a null request here, for instance before they stop it.
    return nullptr;
}

void KQRemarkHooks::runSendOpinion(bool inquiry, const QString& id, const QJsonObject& opinion, Done sent, Failed failed) {
    if (const auto f = shared().sendOpinion) f(inquiry, id, opinion, std::move(sent), std::move(failed));
}
