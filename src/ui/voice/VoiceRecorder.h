#pragma once
// Records one voice clip (8 kHz 16-bit mono PCM in a CAF file in the caches folder), reports the
// input level every 0.1 s while recording and, once the recording has ended, the file and its
// length in whole seconds. The file exists only until the completion block returns (the block
// copies what it keeps); a recording that does not start or is dropped unfinished is removed too.
// Everything runs on the main thread.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace platform {
class AudioRecorderEngine;
class Timer;
}

class VoiceRecorder : public QObject {
public:
    // (file path, the recorder, length in whole seconds as a double)
    using CompeletionBlock = std::function<void(const QString& path, VoiceRecorder* recorder, double length)>;
    // (level 0 to 1, elapsed seconds)
    using ChangedBlock = std::function<void(double level, double elapsed)>;

    explicit VoiceRecorder(CompeletionBlock compeletionBlock, QObject* parent = nullptr);
    ~VoiceRecorder() override;

    void setChangedBlock(ChangedBlock block) { m_changedBlock = std::move(block); }
    // False when nothing records (no audio support, no sound input): failureReason() says why,
    // and no end follows.
    bool startRecordVoice();
    // Why the last start recorded nothing, as the user is told; empty after a start that recorded.
    QString failureReason() const { return m_failureReason; }
    static QString noRecorderText();
    static QString noSoundInputText();
    void stopRecordVoice();
    bool isRecording() const;
    double elapsedTime() const { return m_elapsed; }
    // The file of the current (or last) recording: "<caches>/audioFile<unique>.caf".
    QString fullPathAtCache() const { return m_path; }

    // Level of an average power in decibels: -45 dB and below give 0, 0 dB gives 1.
    static double levelForPower(double decibels);

    // One meter tick (the 0.1 s timer calls it).
    void updateMeters();

private:
    void recordingFinished(bool written);
    void removeClip();

    CompeletionBlock m_compeletionBlock;
    ChangedBlock m_changedBlock;
    std::unique_ptr<platform::AudioRecorderEngine> m_engine;
    QPointer<platform::Timer> m_timer;
    QString m_path;
    QString m_failureReason;
    double m_elapsed = 0;
};
