#pragma once
// A full-screen movie player for an address (introduction videos). Qt Multimedia stays out of
// the program until the first video plays: the player lives in a module loaded on first use.
#include <QUrl>

class QWidget;

namespace platform {

inline constexpr const char* kVideoModule = "kestova_video";
using VideoPlayFn = QWidget* (*)(const QUrl& url, QWidget* parent);   // "kestova_video_play"

class VideoPlayer {
public:
    // Shows the player over `parent`'s window and starts the video; nullptr (nothing shown) when
    // the address is not a playable one or the module is missing. The player closes itself with
    // its "完成" button and deletes itself when closed.
    static QWidget* play(const QUrl& url, QWidget* parent);
    // Only http, https and local files are played.
    static bool isPlayableUrl(const QUrl& url);
};

} // namespace platform
