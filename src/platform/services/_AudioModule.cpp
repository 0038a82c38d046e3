// The audio module (Qt Multimedia), loaded by platform::AudioEngines on the first recording or
// playback. Built on its own: it links Qt and the container code of AudioFile.cpp, never our
// libraries.
#include "platform/services/AudioEngine.h"
#include "platform/services/AudioFile.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QObject>
#include <QSaveFile>
#include <QTimer>
#include <cmath>
#include <memory>

namespace {

QAudioFormat voiceFormat() {
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Records by gathering samples in memory as the device delivers them; the file is written only in
// stop(). At 8000 mono 16-bit samples a second, ten seconds hold 160000 bytes.
class QtAudioRecorder final : public platform::AudioRecorderEngine {
public:
    ~QtAudioRecorder() override {
        if (m_source) m_source->stop();
    }

    bool record(const QString& cafPath) override {
        if (m_source) return false;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull() || !device.isFormatSupported(voiceFormat())) return false;
        // An earlier recording at this path is gone from here on, even if the device then fails to
        // start.
        QFile::remove(cafPath);
        m_path = cafPath;
        m_pcm.clear();
        m_sumSquares = 0;
        m_count = 0;
        m_source = std::make_unique<QAudioSource>(device, voiceFormat());
        QIODevice* io = m_source->start();
        if (!io || m_source->error() != QAudio::NoError) {
            m_source.reset();
            return false;
        }
        // m_context is the receiver, so the connection ends with this object.
        QObject::connect(io, &QIODevice::readyRead, &m_context, [this, io] { take(io->readAll()); });
        m_io = io;
        return true;
    }

    void stop() override {
        if (!m_source) return;
        // Fetches what arrived since the last readyRead, so the end of the recording is not cut
        // off.
        if (m_io) take(m_io->readAll());
        m_source->stop();
        m_source.reset();
        // The device belonged to the source just destroyed, so the pointer must not outlive it.
        m_io = nullptr;
        QSaveFile file(m_path);
        bool written = file.open(QIODevice::WriteOnly);
        if (written) {
            file.write(platform::audiofile::makeCaf(m_pcm));
            written = file.commit();
        }
        // Reported from the event loop, after stop() has returned; by then isRecording() is
        // already false. If the recorder is destroyed first, m_context goes with it and the call
        // is dropped.
        QTimer::singleShot(0, &m_context, [this, written] {
            if (onFinished) onFinished(written);
        });
    }

    bool isRecording() const override { return m_source != nullptr; }

    // Level in decibels relative to full scale, over the samples since the previous call, as each
    // reading resets the sums. A steady amplitude of 16384 gives 16384 / 32768 = 0.5, about -6 dB;
    // silence or no new samples give the floor of -160.
    double averagePower() override {
        if (m_count == 0) return -160;
        const double rms = std::sqrt(m_sumSquares / static_cast<double>(m_count)) / 32768.0;
        m_sumSquares = 0;
        m_count = 0;
        return rms > 0 ? std::max(-160.0, 20 * std::log10(rms)) : -160;
    }

private:
    void take(const QByteArray& chunk) {
        m_pcm.append(chunk);
        const auto* samples = reinterpret_cast<const qint16*>(chunk.constData());
        const qsizetype n = chunk.size() / 2;
        for (qsizetype i = 0; i < n; ++i) m_sumSquares += double(samples[i]) * samples[i];
        m_count += n;
    }

    QObject m_context;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_io = nullptr;
    QString m_path;
    QByteArray m_pcm;
    double m_sumSquares = 0;
    qint64 m_count = 0;
};

// Plays one decoded file at a time from a memory buffer. A playback that ends by itself is
// reported through onFinished.
class QtAudioPlayer final : public platform::AudioPlayerEngine {
public:
    ~QtAudioPlayer() override { halt(); }

    bool play(const QByteArray& fileData, double volume) override {
        // Marks any end-of-playback call still queued from the previous sound as outdated.
        ++m_generation;
        m_playing = false;
        halt();
        const auto pcm = platform::audiofile::readPcm(fileData);
        if (!pcm || pcm->samples.isEmpty()) return false;
        QAudioFormat format;
        format.setSampleRate(static_cast<int>(pcm->sampleRate));
        format.setChannelCount(pcm->channels);
        format.setSampleFormat(QAudioFormat::Int16);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(pcm->samples);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setVolume(volume);
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, &m_context, [this](QAudio::State state) {
            if (state != QAudio::IdleState && state != QAudio::StoppedState) return;
            if (!m_playing) return;
            // Idle means the sink has used up the buffer, so the sound played to its end; a stop
            // that arrives here was not asked for through stop() and counts as incomplete.
            const bool completed = state == QAudio::IdleState;
            m_playing = false;
            const quint64 generation = m_generation;
            // Deferred because halt() destroys the sink, which must not happen while it is still
            // emitting this signal.
            QTimer::singleShot(0, &m_context, [this, completed, generation] {
                if (generation != m_generation) return;   // a newer playback started meanwhile
                halt();
                if (onFinished) onFinished(completed);
            });
        });
        // Set before start(), since the state handler ignores changes while this is false.
        m_playing = true;
        m_sink->start(m_buffer.get());
        if (m_sink->error() != QAudio::NoError && m_sink->state() == QAudio::StoppedState) {
            m_playing = false;
            halt();
            return false;
        }
        return true;
    }

    void stop() override {
        m_playing = false;
        halt();
    }

    bool isPlaying() const override { return m_playing; }

private:
    void halt() {
        if (m_sink) {
            // Disconnected first, so that stopping the sink here is not taken for the end of the
            // sound.
            QObject::disconnect(m_sink.get(), nullptr, &m_context, nullptr);
            m_sink->stop();
            m_sink.reset();
        }
        // Released after the sink, which reads from it.
        m_buffer.reset();
    }

    QObject m_context;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_playing = false;
    quint64 m_generation = 0;
};

} // namespace

// C linkage keeps the exported names unmangled, so they can be looked up by name. Each call makes
// a new engine, and the module keeps no pointer to it.
extern "C" Q_DECL_EXPORT platform::AudioRecorderEngine* kestova_audio_recorder() { return new QtAudioRecorder; }
extern "C" Q_DECL_EXPORT platform::AudioPlayerEngine* kestova_audio_player() { return new QtAudioPlayer; }
