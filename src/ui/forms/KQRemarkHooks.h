#pragma once
// What the forms' remark entry, picture tiles and voice buttons ask of the server: withdrawing the
// files they stored, storing a recorded voice remark and handing in a doctor's final opinion. The
// widgets serve the forms of several features; the operations belong to the follow-up feature,
// which installs them from installFollowupHooks(). An entry nobody installed does nothing
// (unsetEntries() names them).
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class KQNetWorkApi;

struct KQRemarkHooks {
    using Done = std::function<void()>;
    using Failed = std::function<void(bool unreadable)>;
    using VoiceStored = std::function<void(const QString& recordId)>;

    // POST "/file/batch?delete": the stored files `ids` of scene `sence` are withdrawn; `done`
    // (may be empty) runs when the server agreed.
    std::function<void(const QJsonArray& ids, qint64 sence, qint64 type, Done done)> removeFiles;
    // "UploadVoice": a recorded remark at `address`; hands the id the server stored it under ("" when
    // the reply names none). Gives the request (to stop it).
    std::function<std::shared_ptr<KQNetWorkApi>(const QString& inquiryId, const QString& address, double voiceLength,
                                                qint64 scene, VoiceStored success, Failed failure)>
        uploadVoice;
    // A doctor's final opinion on an inquiry (`inquiry` true) or on a consultation; once the server
    // took it, the consultation records hear of the change, then `sent` runs.
    std::function<void(bool inquiry, const QString& id, const QJsonObject& opinion, Done sent, Failed failed)> sendOpinion;

    static constexpr std::array kEntryNames{"removeFiles", "uploadVoice", "sendOpinion"};
    QStringList unsetEntries() const;

    static KQRemarkHooks& shared();

    // Callers: each does nothing (and gives no request) while its entry is empty.
    static void runRemoveFiles(const QJsonArray& ids, qint64 sence, qint64 type, Done done = {});
    static std::shared_ptr<KQNetWorkApi> runUploadVoice(const QString& inquiryId, const QString& address,
                                                        double voiceLength, qint64 scene, VoiceStored success,
                                                        Failed failure);
    static void runSendOpinion(bool inquiry, const QString& id, const QJsonObject& opinion, Done sent, Failed failed);
};
