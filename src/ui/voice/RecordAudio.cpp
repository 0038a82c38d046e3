/*
 * Records into a CAF file in the temporary folder, and plays AMR clips by decoding them to WAV
 * first. The recorder is held only after a successful start and until the stop, which is how
 * stopRecord knows whether there is a file to return. A clip's natural end and stopPlay both
 * arrive at sendStatus, which gives up the player.
 */
#include "ui/voice/RecordAudio.h"

#include "ui/voice/AmrConverter.h"
#include "platform/foundation/Paths.h"
#include "platform/services/AudioEngine.h"
#include "platform/services/AudioFile.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>
#include <QTimer>

RecordAudio::RecordAudio() = default;

RecordAudio::~RecordAudio() {
    // The callback's QPointer is still set while this destructor runs, so the callback is cleared
    // before the player is destroyed.
    if (m_player) m_player->onFinished = nullptr;
}

double RecordAudio::getAudioTime(const QByteArray& data) { return platform::audiofile::duration(data); }

QByteArray RecordAudio::decodeAmr(const QByteArray& amr) {
    if (amr.isEmpty()) return {};
    return AmrConverter::decodeAmrToWav(amr);
}

void RecordAudio::startRecord() {
    static const QDateTime kReference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // A start at 2001-01-01 00:01:00 UTC would give "60000.caf".
    const qint64 ms = kReference.msecsTo(QDateTime::currentDateTimeUtc());
    m_recordPath = QDir(platform::paths::tmp()).filePath(QStringLiteral("%1.caf").arg(ms));
    m_recorder = platform::AudioEngines::createRecorder();
    if (m_recorder && !m_recorder->record(m_recordPath)) m_recorder.reset();
}

QUrl RecordAudio::stopRecord() {
    if (!m_recorder) return {};
    m_recorder->onFinished = nullptr;
    m_recorder->stop();
    m_recorder.reset();
    return QUrl::fromLocalFile(m_recordPath);
}

bool RecordAudio::isPlaying() const { return m_player && m_player->isPlaying(); }

void RecordAudio::play(const QByteArray& amr, QObject* target) {
    // The clip passed in is not played in this case, even if it differs from the current one.
    if (isPlaying()) {
        stopPlay();
        return;
    }
    const QByteArray wav = decodeAmr(amr);
    if (wav.isEmpty()) {
        sendStatus(2);
        return;
    }
    m_player = platform::AudioEngines::createPlayer();
    if (!m_player) return;
    m_target = target;
    QPointer<RecordAudio> self(this);
    m_player->onFinished = [self](bool) {
        if (self) self->sendStatus(1);
    };
    if (!m_player->play(wav, 1.0)) {
        m_player->stop();
        m_player.reset();
    }
}

void RecordAudio::stopPlay() {
    if (m_player) m_player->stop();
    sendStatus(1);
}

void RecordAudio::sendStatus(int status) {
    if (status == 0) return;
    if (m_player) {
        // Cleared before stop(), so an end reported by stopping can't re-enter this method.
        m_player->onFinished = nullptr;
        m_player->stop();
        // Released on the next turn: the end callback may be running inside the engine.
        platform::AudioPlayerEngine* old = m_player.release();
        QTimer::singleShot(0, [old] { delete old; });
    }
}
