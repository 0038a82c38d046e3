#pragma once
// Received voice clips: downloads an AMR file, converts it to WAV and keeps that in the object
// cache under the MD5 of the voice address; also plays short sound effects.
#include <QString>
#include <functional>
#include <memory>

namespace platform {
class AudioPlayerEngine;
}

class KQVoiceHelper {
public:
    static KQVoiceHelper& sharedInstance();

    // The block gets the cache key of the WAV data, or a null string when the download, the
    // reading or the conversion failed (a failed download also shows "语音下载失败"). Only
    // http and https addresses are fetched. Called on the main thread.
    static void downloadVoiceWithFile(const QString& voiceUrl, std::function<void(const QString& key)> block);
    // The cache key of a voice address: the lower-case hex MD5 of its text.
    static QString cacheKeyForUrl(const QString& voiceUrl);

    // Plays a sound file (WAV or CAF) once.
    void playSoundWithFilePath(const QString& path);
    static void playGetCoinSound();

private:
    KQVoiceHelper() = default;
    std::unique_ptr<platform::AudioPlayerEngine> m_ditaVoice;
};
