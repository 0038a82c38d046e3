#include "ui/voice/VoiceRecorder.h"

#include "ui/voice/RecordAudio.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Timer.h"
#include "platform/services/AudioEngine.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <cmath>

VoiceRecorder::VoiceRecorder(CompeletionBlock compeletionBlock, QObject* parent)
    : QObject(parent), m_compeletionBlock(std::move(compeletionBlock)) {}

VoiceRecorder::~VoiceRecorder() {
    if (m_timer) m_timer->invalidate();
    if (m_engine) m_engine->onFinished = nullptr;
    // A recording dropped before its end was delivered leaves nothing behind.
    m_engine.reset();
    removeClip();
}

void VoiceRecorder::removeClip() {
    if (!m_path.isEmpty()) QFile::remove(m_path);
}

bool VoiceRecorder::isRecording() const { return m_engine && m_engine->isRecording(); }

double VoiceRecorder::levelForPower(double decibels) {
    return (std::max(decibels, -45.0) + 45.0) / 45.0;
}

QString VoiceRecorder::noRecorderText() { return QStringLiteral("无法录音\n本机不支持录音"); }
QString VoiceRecorder::noSoundInputText() { return QStringLiteral("无法录音\n未找到可用的麦克风"); }

bool VoiceRecorder::startRecordVoice() {
    if (isRecording()) return true;
    m_path = QDir(platform::paths::caches())
                 .filePath(QStringLiteral("audioFile%1.caf").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    m_elapsed = 0;
    m_failureReason.clear();
    // No audio module, or no sound input: the recording does not start and no end follows.
    m_engine = platform::AudioEngines::createRecorder();
    if (!m_engine) {
        m_failureReason = noRecorderText();
        return false;
    }
    QFile::remove(m_path);
    QPointer<VoiceRecorder> self(this);
    m_engine->onFinished = [self](bool written) {
        if (self) self->recordingFinished(written);
    };
    if (!m_engine->record(m_path)) {
        m_engine.reset();
        removeClip();
        m_failureReason = noSoundInputText();
        return false;
    }
    m_timer = platform::Timer::scheduled(0.1, true, [this] { updateMeters(); }, this);
    return true;
}

void VoiceRecorder::updateMeters() {
    if (!m_engine) return;
    m_elapsed += 0.1;
    const double level = levelForPower(m_engine->averagePower());
    if (m_changedBlock) m_changedBlock(level, m_elapsed);
}

void VoiceRecorder::stopRecordVoice() {
    if (m_engine && m_engine->isRecording()) m_engine->stop();
}

void VoiceRecorder::recordingFinished(bool written) {
    if (m_timer) m_timer->invalidate();
    m_timer = nullptr;
    if (m_changedBlock) m_changedBlock(0, m_elapsed);
    if (!m_compeletionBlock) {
        removeClip();
        return;
    }
    double length = 0;
    if (written) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) length = std::floor(RecordAudio::getAudioTime(file.readAll()));
    }
    // The block takes what it keeps (the sent clip goes to the object cache); the recording file
    // itself is gone once it returns, whether the clip was kept, cancelled or too short.
    const QString path = m_path;
    m_compeletionBlock(path, this, length);
    QFile::remove(path);
}
