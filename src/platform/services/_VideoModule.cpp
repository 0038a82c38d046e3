// The video module: a full-screen player on Qt Multimedia, loaded on the first video.
#include "platform/services/VideoPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QWidget>

// Plays a video from a URL in a black widget laid over the parent's whole window, or in a window
// of its own when there is no parent. The player, audio output and video surface are children of
// that widget and go with it when it closes, so the returned pointer must not be used after that.
extern "C" Q_DECL_EXPORT QWidget* kestova_video_play(const QUrl& url, QWidget* parent) {
    QWidget* host = parent ? parent->window() : nullptr;
    auto* screen = new QWidget(host);
    screen->setObjectName(QStringLiteral("videoPlayer"));
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, Qt::black);
    screen->setPalette(pal);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* done = new QPushButton(QStringLiteral("完成"), screen);
    done->setObjectName(QStringLiteral("videoDone"));
    auto* video = new QVideoWidget(screen);
    layout->addWidget(done, 0, Qt::AlignLeft);
    layout->addWidget(video, 1);
    auto* player = new QMediaPlayer(screen);
    auto* audio = new QAudioOutput(screen);
    player->setAudioOutput(audio);
    player->setVideoOutput(video);
    QObject::connect(done, &QPushButton::clicked, screen, [screen, player] {
        player->stop();
        screen->close();
    });
    // As a child of host, the screen takes rect(), which starts at 0,0, and not the window's place
    // on the desktop.
    if (host) screen->setGeometry(host->rect());
    else screen->resize(375, 667);
    screen->show();
    screen->raise();
    player->setSource(url);
    player->play();
    return screen;
}
