/*
 * Checks the address first, then resolves the player's entry function by name in the video module
 * and calls it, so a refused address never causes the module lookup.
 */
#include "platform/services/VideoPlayer.h"

#include "platform/services/LazyModule.h"

namespace platform {

bool VideoPlayer::isPlayableUrl(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || url.isLocalFile();
}

QWidget* VideoPlayer::play(const QUrl& url, QWidget* parent) {
    if (!isPlayableUrl(url)) return nullptr;
    auto playFn = reinterpret_cast<VideoPlayFn>(LazyModule::resolve(kVideoModule, "kestova_video_play"));
    if (!playFn) return nullptr;
    return playFn(url, parent);
}

} // namespace platform
