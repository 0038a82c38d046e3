/*
 * Turns a voice address into WAV data in the object cache. The address's MD5 serves as both the
 * cache key and the value handed to the block; the AMR bytes go to a temporary file, are decoded
 * in the success callback and stored before the block is called. A refused address and a failed
 * download end in the same helper, which reports a null string and shows an error. Sound effects
 * are separate and use the shared instance's single player.
 */
#include "ui/voice/KQVoiceHelper.h"

#include "core/model/KQMessage.h"
#include "ui/voice/AmrConverter.h"
#include "core/request/QRNNetworkPrivate.h"
#include "core/request/QRNRequest.h"
#include "core/storage/KQCacheHelper.h"
#include "platform/foundation/Paths.h"
#include "platform/services/AudioEngine.h"
#include "platform/ui/screens/ProgressHUD.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

namespace {

// A GET of a voice file into a local path (resumed when the path already holds a part).
class VoiceDownloadRequest : public QRNRequest {
public:
    VoiceDownloadRequest(QString url, QString path) : m_url(std::move(url)), m_path(std::move(path)) {}
    QString requestUrl() const override { return m_url; }
    QString resumableDownloadPath() const override { return m_path; }

private:
    QString m_url;
    QString m_path;
};

bool isFetchableUrl(const QString& text) {
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void voiceDownloadFailed(const std::function<void(const QString&)>& block) {
    if (block) block(QString());
    platform::ProgressHUD::showError(QStringLiteral("语音下载失败"));
}

} // namespace

KQVoiceHelper& KQVoiceHelper::sharedInstance() {
    static KQVoiceHelper helper;
    return helper;
}

QString KQVoiceHelper::cacheKeyForUrl(const QString& voiceUrl) {
    return QRNNetworkPrivate::md5StringFromString(voiceUrl);
}

void KQVoiceHelper::downloadVoiceWithFile(const QString& voiceUrl, std::function<void(const QString& key)> block) {
    const QString key = cacheKeyForUrl(voiceUrl);
    if (key.isEmpty() || !isFetchableUrl(voiceUrl)) {
        voiceDownloadFailed(block);
        return;
    }
    // A fresh UUID for each call keeps two simultaneous downloads of one address from writing to
    // the same file.
    const QString unique = QRNNetworkPrivate::md5StringFromString(QUuid::createUuid().toString());
    const QString target = QDir(platform::paths::tmp()).filePath(unique + QStringLiteral(".amr"));
    auto request = std::make_shared<VoiceDownloadRequest>(voiceUrl, target);
    request->startWithCompletionBlockWithSuccess(
        [block, key, target](QRNBaseRequest&) {
            QFile file(target);
            QByteArray wav;
            if (file.open(QIODevice::ReadOnly)) wav = AmrConverter::decodeAmrToWav(file.readAll());
            file.close();
            // A file that can't be opened and one that can't be decoded both leave wav empty, so
            // one check covers both; unlike a failed download, this shows no error.
            if (wav.isEmpty()) {
                if (block) block(QString());
                return;
            }
            KQCacheHelper::sharedInstance().setObject(wav, key);
            QFile::remove(target);
            if (block) block(key);
        },
        [block](QRNBaseRequest&) { voiceDownloadFailed(block); });
}

void KQVoiceHelper::playSoundWithFilePath(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // The member keeps the player alive after this function returns; assigning it destroys the
    // previous player.
    m_ditaVoice = platform::AudioEngines::createPlayer();
    if (m_ditaVoice) m_ditaVoice->play(file.readAll(), 1.0);
}

void KQVoiceHelper::playGetCoinSound() {
    sharedInstance().playSoundWithFilePath(platform::paths::resource(QStringLiteral("ReceiveGold.wav")));
}
