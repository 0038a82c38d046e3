#pragma once
// The length of a clip, and a small stand-alone recorder and AMR player.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace platform {
class AudioPlayerEngine;
class AudioRecorderEngine;
}

class RecordAudio : public QObject {
public:
    RecordAudio();
    ~RecordAudio() override;

    // Seconds of sound in CAF or WAV data; 0 when it cannot be read.
    static double getAudioTime(const QByteArray& data);
    // AMR (or 3GP) data to WAV data; empty for empty or undecodable data.
    static QByteArray decodeAmr(const QByteArray& amr);

    // Records into "<tmp>/<ms since 2001-01-01>.caf".
    void startRecord();
    // Stops and releases the recorder; the recorded file's address (empty when nothing recorded).
    QUrl stopRecord();
    // A clip playing: stops it. Otherwise decodes the AMR data and plays it.
    void play(const QByteArray& amr, QObject* target);
    void stopPlay();
    bool isPlaying() const;
    // Non-zero: stops and releases the player (1 after an end or stopPlay, 2 after a decoding error).
    void sendStatus(int status);

private:
    std::unique_ptr<platform::AudioRecorderEngine> m_recorder;
    std::unique_ptr<platform::AudioPlayerEngine> m_player;
    QPointer<QObject> m_target;
    QString m_recordPath;
};
