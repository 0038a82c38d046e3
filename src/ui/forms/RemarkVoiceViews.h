#pragma once
// Voice remarks: the record of one voice, the recording overlay (a bottom panel with a round record
// button over a dimmed screen), the compact play button of a remark, and the player with a progress
// bar that also registers its voice with the server.
#include "ui/voice/VoiceRecorder.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include "core/model/RemarkVoiceModel.h"

class BlockButton;
class KQNetWorkApi;
namespace platform { class AudioPlayerEngine; class ImageView; class Label; }

// What a voice button tells its owner.
class VoiceButtonDelegte {
public:
    virtual ~VoiceButtonDelegte() = default;
    virtual void deleteVoice() {}
};

namespace RemarkVoiceUpload {
// Reads the recording from the object cache, encodes it to AMR-NB and uploads it as a voice; the
// block gets the stored file's address on the main thread (never called on a failure).
// `failed` (optional) is told on the main thread when nothing could be stored.
void upload(const QString& cacheKey, std::function<void(const QString& address)> done,
            std::function<void()> failed = nullptr);
// The recording as AMR-NB: CAF and WAVE files are read, raw PCM is taken as it is.
QByteArray encodeRecording(const QByteArray& recording);
// The playable sound of a voice, on the main thread while `guard` lives: a local voice from the
// object cache under its key; a server voice from the cache under the MD5 of its address, after
// downloading and decoding it once when it is not there. Nothing is called without data.
void loadPlayableVoice(const RemarkVoiceModel& voice, const QObject* guard, std::function<void(const QByteArray& data)> play);
}

// The recording overlay. recordState: 0 idle, 1 recording, 2 stopped and waiting for the file.
class RecordVoiceView : public QWidget {
    Q_OBJECT
public:
    RecordVoiceView();
    ~RecordVoiceView() override;

    std::function<void(const RemarkVoiceModel&)> compeletBlock;
    int recordState() const { return m_recordState; }
    const RemarkVoiceModel& remarkVoiceModel() const { return m_remarkVoiceModel; }
    QWidget* backgroundView() const { return m_backgroundView; }
    BlockButton* recordVoiceButton() const { return m_recordVoiceButton; }
    platform::Label* timeLabel() const { return m_timeLabel; }
    platform::ImageView* voiceImageView() const { return m_voiceImageView; }
    VoiceRecorder* voiceRecorder() const { return m_voiceRecorder; }

    void show();
    void dismiss();
    void recordAction();
    void cancelAction();
    void saveAction();
    void startRecord();
    void stopRecord();
    static QString formatTime(qint64 seconds);
    // The recorder's file (also the recorder's own completion).
    void recordFinished(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void layoutPanel(bool shown);
    void stopWave();

    int m_recordState = 0;
    RemarkVoiceModel m_remarkVoiceModel;
    QWidget* m_backgroundView = nullptr;
    QWidget* m_backgroundImageView = nullptr;
    BlockButton* m_recordVoiceButton = nullptr;
    platform::Label* m_timeLabel = nullptr;
    platform::ImageView* m_voiceImageView = nullptr;
    QPointer<VoiceRecorder> m_voiceRecorder;
    QTimer m_wave;
    int m_waveFrame = 0;
    double m_dim = 0;
};

// The compact play button of a remark voice: its width and title follow the voice's length; a
// tap plays or stops; an optional delete badge tells the delegate.
class VoiceButton : public QWidget {
    Q_OBJECT
public:
    VoiceButton(const QRectF& frame, QWidget* parent = nullptr);
    ~VoiceButton() override;

    // Width for a voice of t seconds: 80 below 5 s, growing 11/12 a second up to 190 from 125 s;
    // 35 more with the delete badge.
    static double widthForLength(float t, bool canDelete);
    // 5″ (fractions count as a full second), 1′15″ above a minute; exactly 60 s reads 60″.
    static QString lengthText(float t);

    void setVoiceModel(const RemarkVoiceModel& model);
    void clearVoiceModel() { m_voiceModel.reset(); }
    RemarkVoiceModel* voiceModel() { return m_voiceModel ? &*m_voiceModel : nullptr; }
    bool canDelete() const { return m_canDelete; }
    void setCanDelete(bool on) { m_canDelete = on; }
    void setDelegate(VoiceButtonDelegte* d) { m_delegate = d; }
    BlockButton* playButton() const { return m_playButton; }
    BlockButton* deleteButton() const { return m_deleteButton; }
    QString title() const;
    bool isAnimating() const { return m_animating; }
    bool isPlaying() const;

    void startPlay();
    void stopPlay();

private:
    void playData(const QByteArray& data);
    void playbackEnded();
    void layoutButtons();

    BlockButton* m_playButton = nullptr;
    BlockButton* m_deleteButton = nullptr;
    platform::ImageView* m_voiceImageView = nullptr;
    QTimer m_wave;
    int m_waveFrame = 0;
    bool m_animating = false;
    bool m_canDelete = false;
    std::optional<RemarkVoiceModel> m_voiceModel;
    VoiceButtonDelegte* m_delegate = nullptr;
    std::unique_ptr<platform::AudioPlayerEngine> m_player;
};

// The player with a progress bar; a local voice is registered with the server ("UploadVoice").
// voicePlayState: 0 stopped, 1 playing, 2 paused.
class PlayVoiceButton : public QWidget {
    Q_OBJECT
public:
    explicit PlayVoiceButton(QWidget* parent = nullptr);
    ~PlayVoiceButton() override;
    static QSizeF viewSize() { return {128, 35}; }

    void setVoiceModel(const RemarkVoiceModel& model);
    RemarkVoiceModel* voiceModel() { return m_voiceModel ? &*m_voiceModel : nullptr; }
    int voicePlayState() const { return m_voicePlayState; }
    double progressActor() const { return m_progressActor; }
    QString recordId() const { return m_recordId; }
    platform::Label* timeLabel() const { return m_timeLabel; }
    platform::ImageView* playView() const { return m_playView; }
    platform::ImageView* progressView() const { return m_progressView; }
    QTimer* timer() const { return m_timer; }

    void playAction();
    void startPlay();
    void pausePlay();
    void stopPlay();
    void deleteVoice() { undoUploadVoiceAction(); }
    void uploadVoiceAction();
    void undoUploadVoiceAction();
    // One progress tick (the 0.1 s timer).
    void tick();

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void playData(const QByteArray& data);
    void playbackEnded(bool completed);
    void endTimer();

    std::optional<RemarkVoiceModel> m_voiceModel;
    int m_voicePlayState = 0;
    double m_progressActor = 0;
    QString m_recordId;
    QWidget* m_voiceView = nullptr;
    platform::ImageView* m_playView = nullptr;
    platform::Label* m_timeLabel = nullptr;
    platform::ImageView* m_progressView = nullptr;
    QTimer* m_timer = nullptr;
    std::unique_ptr<platform::AudioPlayerEngine> m_player;
    QByteArray m_playingData;
    std::shared_ptr<KQNetWorkApi> m_uploadVoiceApi;
};
