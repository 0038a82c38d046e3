/*
 * Replaces the app's recorder factory so that recordings produce a generated clip. The engines
 * reach the test's settings through a shared pointer cell, which the recorder nulls when it goes,
 * so a surviving engine can tell. Starting a recording only notes the path; stopping it writes the
 * file and queues the finish callback.
 */
#include "support/FakeRecorder.h"

#include "platform/services/AudioFile.h"

#include <QFile>
#include <QTimer>
#include <QtEndian>
#include <cmath>

namespace testsupport {

class FakeRecorder::Engine : public platform::AudioRecorderEngine {
public:
    explicit Engine(std::shared_ptr<FakeRecorder*> recorder) : m_recorder(std::move(recorder)) {
        (*m_recorder)->last_ = this;
    }
    ~Engine() override {
        // A newer engine may have taken over last_ already, and its entry must stay.
        if (FakeRecorder* r = *m_recorder; r && r->last_ == this) r->last_ = nullptr;
    }
    bool record(const QString& path) override {
        FakeRecorder* r = *m_recorder;
        if (!r || r->input != Input::Microphone) return false;
        ++r->started;
        m_path = path;
        m_recording = true;
        return true;
    }
    void stop() override {
        if (!m_recording) return;
        m_recording = false;
        const FakeRecorder* r = *m_recorder;
        // Half a second gives 4000 samples, or 8000 bytes at two bytes each. Without a recorder
        // the clip has no samples.
        const int samples = r ? int(r->seconds * 8000) : 0;
        const QByteArray pcm = !r || r->silence ? QByteArray(samples * 2, '\0') : tonePcm(samples);
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly)) f.write(platform::audiofile::makeCaf(pcm));
        f.close();
        // The callback is copied into the timer, so it still runs if the engine is destroyed
        // before the next turn.
        QTimer::singleShot(0, [cb = onFinished] { if (cb) cb(true); });
    }
    bool isRecording() const override { return m_recording; }
    double averagePower() override {
        const FakeRecorder* r = *m_recorder;
        return r ? r->power : -160;
    }

private:
    std::shared_ptr<FakeRecorder*> m_recorder;
    QString m_path;
    bool m_recording = false;
};

FakeRecorder::FakeRecorder() : self_(std::make_shared<FakeRecorder*>(this)) {
    platform::AudioEngines::setRecorderFactory([self = self_]() -> std::unique_ptr<platform::AudioRecorderEngine> {
        if (!*self || (*self)->input == Input::NoAudioSupport) return nullptr;
        return std::make_unique<Engine>(self);
    });
}

FakeRecorder::~FakeRecorder() {
    *self_ = nullptr;
    platform::AudioEngines::setRecorderFactory({});
}

platform::AudioRecorderEngine* FakeRecorder::last() const { return last_; }

QByteArray FakeRecorder::tonePcm(int samples) {
    QByteArray pcm(samples * 2, '\0');
    // The peak of 8000 stays well inside the 16-bit range.
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / 8000.0)), pcm.data() + 2 * i);
    return pcm;
}

} // namespace testsupport
