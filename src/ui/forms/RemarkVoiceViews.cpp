/*
 * Records a voice remark, keeps the recording in the object cache under a fresh key, plays voices
 * back and uploads them as AMR. The recording overlay turns the recorder's file into a model
 * holding that key and a length, and hands it to its completion block. The two play widgets take
 * such a model and fetch its sound through one shared loader, which reads the cache and first
 * downloads a server voice that is not there. Cache, download and upload answers come back through
 * callbacks, so work on a widget is moved to the main queue and checked against a guarded pointer
 * first. Each widget's small state (idle, recording or playing, waiting or paused) decides what a
 * tap or a late callback may still do.
 */
#include "ui/forms/RemarkVoiceViews.h"

#include "ui/voice/AmrConverter.h"
#include "ui/voice/KQVoiceHelper.h"
#include "ui/voice/RecordAudio.h"
#include "ui/voice/VoiceRecorder.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/QRNBaseRequest.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQCacheHelper.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/services/AudioEngine.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/buttons/BlockButton.h"
#include "ui/forms/KQRemarkHooks.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QFile>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>
#include <cmath>

namespace {
constexpr double kVoicePanelHeight = 235;
// Integer division gives 266 ms, so a full round of the three wave frames takes 798 ms.
constexpr int kVoiceWaveStepMs = 800 / 3;

QColor voiceGreen() { return kqtheme::appGreen(); }

QByteArray cachedVoiceBytes(const QVariant& v) { return v.toByteArray(); }

// Index 0 and any index outside 1 and 2 give the first frame, so a caller can't run off the end.
QPixmap recordWaveFrame(int i) {
    switch (i) {
    case 1: return kqtheme::imageNamed(QStringLiteral("voice_record_2"));
    case 2: return kqtheme::imageNamed(QStringLiteral("voice_record_3"));
    default: return kqtheme::imageNamed(QStringLiteral("voice_record_1"));
    }
}

QPixmap playingWaveFrame(int i) {
    switch (i) {
    case 1: return kqtheme::imageNamed(QStringLiteral("receiverVoiceNodePlaying002"));
    case 2: return kqtheme::imageNamed(QStringLiteral("receiverVoiceNodePlaying003"));
    default: return kqtheme::imageNamed(QStringLiteral("receiverVoiceNodePlaying001"));
    }
}

// Whole seconds with any fraction counting as one more.
int voiceRoundedUpSeconds(float t) { return int(std::ceil(double(t) - 1e-6)); }
} // namespace

// ---- upload ------------------------------------------------------------------------------------

QByteArray RemarkVoiceUpload::encodeRecording(const QByteArray& recording) {
    if (recording.startsWith("caff")) return AmrConverter::encodeCafToAmr(recording);
    if (recording.startsWith("RIFF") && recording.size() > 44) {
        // A WAVE file: the samples follow the "data" chunk header.
        const qsizetype data = recording.indexOf("data", 12);
        if (data < 0 || data + 8 > recording.size()) return {};
        return AmrConverter::encodePcmToAmr(recording.mid(data + 8));
    }
    return AmrConverter::encodePcmToAmr(recording);
}

// Runs cache read, encoding and storing one after the other, each started from the callback of the
// one before. An empty encoding, an empty address and an upload error all end in the same fail
// path, so one of the two blocks is posted for each answer that arrives.
void RemarkVoiceUpload::upload(const QString& cacheKey, std::function<void(const QString&)> done,
                               std::function<void()> failed) {
    // Wrapped once so that every failure goes to the main queue and a caller that passed no block
    // needs no further check.
    auto fail = [failed] { if (failed) KQUtils::executeMainQueue(failed); };
    KQCacheHelper::sharedInstance().objectForKey(cacheKey, [done, fail](const QString&, const QVariant& object) {
        const QByteArray amr = encodeRecording(cachedVoiceBytes(object));
        if (amr.isEmpty()) { fail(); return; }
        KQOssHelper::sharedInstance().uploadData(amr, KQOssHelper::Voice,
            [done, fail](const QString& address) {
                if (address.isEmpty()) { fail(); return; }
                KQUtils::executeMainQueue([done, address] { if (done) done(address); });
            },
            [fail](const QString&) { fail(); });
    });
}

namespace {
// The guard is tested inside the main-queue block, not when the cache answers, because the widget
// may be destroyed between the two. Empty data ends the read silently.
void readCachedVoice(const QString& key, QPointer<const QObject> guard, std::function<void(const QByteArray&)> play) {
    KQCacheHelper::sharedInstance().objectForKey(key, [guard, play](const QString&, const QVariant& object) {
        const QByteArray data = cachedVoiceBytes(object);
        if (data.isEmpty()) return;
        KQUtils::executeMainQueue([guard, play, data] { if (guard) play(data); });
    });
}
} // namespace

// A local voice's path is itself the cache key, while a server voice's path is an address from
// which the key is derived. Since play runs behind the guard, callers may capture a bare this,
// provided they pass themselves as the guard.
void RemarkVoiceUpload::loadPlayableVoice(const RemarkVoiceModel& voice, const QObject* guard,
                                          std::function<void(const QByteArray&)> play) {
    QPointer<const QObject> alive(guard);
    if (!voice.isServerVoice()) {
        readCachedVoice(voice.voiceFilePath, alive, std::move(play));
        return;
    }
    const QString address = voice.voiceFilePath;
    const QString key = KQVoiceHelper::cacheKeyForUrl(address);
    KQCacheHelper::sharedInstance().containsObjectForKey(key, [alive, key, address, play](const QString&, bool contains) {
        // The cache's answer is moved to the main queue before the guard is looked at and before a
        // download is started.
        KQUtils::executeMainQueue([alive, key, address, play, contains] {
            if (!alive) return;
            if (contains) {
                readCachedVoice(key, alive, play);
                return;
            }
            // The download reports a cache key, not the sound itself, so its result takes the same
            // cache read as a voice that was already there. An empty key means there is nothing to
            // play.
            KQVoiceHelper::downloadVoiceWithFile(address, [alive, play](const QString& cached) {
                if (alive && !cached.isEmpty()) readCachedVoice(cached, alive, play);
            });
        });
    });
}

// ---- the recording overlay ---------------------------------------------------------------------

RecordVoiceView::RecordVoiceView() : QWidget(nullptr) {
    setObjectName(QStringLiteral("recordVoiceView"));
    // Without a system background the window below stays visible through the half-transparent
    // black laid down by paintEvent.
    setAttribute(Qt::WA_NoSystemBackground);
    m_backgroundView = new QWidget(this);
    m_backgroundView->setObjectName(QStringLiteral("recordVoicePanel"));
    platform::View::setBackgroundColor(m_backgroundView, Qt::white);

    auto* halo = new platform::RoundedView(m_backgroundView);
    QColor haloColour = voiceGreen();
    haloColour.setAlphaF(0.4f);
    halo->setBackgroundColor(haloColour);
    // Half of the 120 side set in layoutPanel, which makes the halo a circle; the button's 52.5 is
    // likewise half of its 105.
    halo->setCornerRadius(60);
    m_backgroundImageView = halo;

    m_recordVoiceButton = new BlockButton(m_backgroundView);
    m_recordVoiceButton->setObjectName(QStringLiteral("recordVoiceButton"));
    m_recordVoiceButton->setBackgroundColor(voiceGreen());
    m_recordVoiceButton->setTitleColor(Qt::white);
    KQUtils::applyCornerAndBorderToView(m_recordVoiceButton, voiceGreen(), 52.5f);
    QPointer<RecordVoiceView> self(this);
    m_recordVoiceButton->setActionBlock([self](platform::Button*) { if (self) self->recordAction(); });

    m_timeLabel = new platform::Label(m_recordVoiceButton);
    m_timeLabel->setFont(ThemeFont::ThemeFont13());
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setTextAlignment(Qt::AlignCenter);
    m_timeLabel->setFrame(QRectF(5, 26, 95, 20));

    m_voiceImageView = new platform::ImageView(m_recordVoiceButton);
    const QPixmap first = recordWaveFrame(0);
    m_voiceImageView->setImage(first);
    const QSizeF wave = first.isNull() ? QSizeF(40, 20) : QSizeF(first.deviceIndependentSize());
    // Centred across the 105 wide button with its lower edge 22 above the button's bottom. The
    // fallback size of 40 by 20 gives x = 32.5 and y = 63.
    platform::View::setFrame(m_voiceImageView, QRectF((105 - wave.width()) / 2, 105 - 22 - wave.height(), wave.width(), wave.height()));
    m_voiceImageView->hide();
    m_wave.setInterval(kVoiceWaveStepMs);
    connect(&m_wave, &QTimer::timeout, this, [this] {
        m_waveFrame = (m_waveFrame + 1) % 3;
        m_voiceImageView->setImage(recordWaveFrame(m_waveFrame));
    });
    for (QWidget* w : {m_backgroundImageView, static_cast<QWidget*>(m_recordVoiceButton), static_cast<QWidget*>(m_timeLabel),
                       m_backgroundView})
        w->show();
    hide();
}

RecordVoiceView::~RecordVoiceView() {
    // The recorder is a child of this widget, and the base class would delete it only after the
    // members declared here are gone. Deleting it now lets it end while they still exist.
    if (m_voiceRecorder) delete m_voiceRecorder.data();
}

// Places the panel for both states: shown, it covers the lowest 235 of the overlay; otherwise it
// starts at the bottom edge and lies wholly outside. The dimming changes with it, and the update
// call makes paintEvent pick up the new value.
void RecordVoiceView::layoutPanel(bool shown) {
    const double W = width(), H = height();
    platform::View::setFrame(m_backgroundView, QRectF(0, shown ? H - kVoicePanelHeight : H, W, kVoicePanelHeight));
    platform::View::setFrame(m_backgroundImageView, QRectF(W / 2 - 60, 57, 120, 120));
    platform::View::setFrame(m_recordVoiceButton, QRectF(W / 2 - 52, 65, 105, 105));
    m_dim = shown ? 0.5 : 0;
    update();
}

void RecordVoiceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(m_dim * 255)));
}

// Covers the key window, or takes the screen's size when there is no window. Texts and wave are
// put back to idle here because the same overlay can be shown again; the record state itself is
// reset by cancelAction and saveAction.
void RecordVoiceView::show() {
    platform::Window* window = platform::Window::keyWindow();
    QWidget* host = window ? window->widget() : nullptr;
    if (host) {
        setParent(host);
        platform::View::setFrame(this, QRectF(0, 0, host->width(), host->height()));
    } else {
        platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), kqtheme::screenHeight()));
    }
    m_timeLabel->setText(QString());
    m_voiceImageView->hide();
    m_recordVoiceButton->setTitle(QStringLiteral("开始录音"));
    layoutPanel(true);
    // The qualified name is needed, since a plain call would enter this method again. Changing the
    // parent hides a widget, so it has to be shown after that step.
    QWidget::show();
    raise();
}

void RecordVoiceView::mousePressEvent(QMouseEvent* e) {
    // A tap on the dimmed area closes the overlay.
    if (!m_backgroundView->geometry().contains(e->position().toPoint())) dismiss();
}

// In state 2 a tap does nothing: the recording has stopped and its file is still being stored.
void RecordVoiceView::recordAction() {
    if (m_recordState == 0) startRecord();
    else if (m_recordState == 1) stopRecord();
}

// Minutes are not wrapped into hours and seconds get two digits: 5 gives 0:05, 65 gives 1:05 and
// 3600 gives 60:00.
QString RecordVoiceView::formatTime(qint64 seconds) {
    const qint64 m = seconds / 60, s = seconds % 60;
    return s < 10 ? QStringLiteral("%1:0%2").arg(m).arg(s) : QStringLiteral("%1:%2").arg(m).arg(s);
}

// Replaces any earlier recorder and installs both callbacks before recording begins. The state
// becomes 1 only after a successful start, so after a failed one the next tap tries again.
void RecordVoiceView::startRecord() {
    m_recordVoiceButton->setTitle(QStringLiteral("停止录音"));
    m_voiceImageView->show();
    m_wave.start();
    if (m_voiceRecorder) m_voiceRecorder->deleteLater();
    QPointer<RecordVoiceView> self(this);
    m_voiceRecorder = new VoiceRecorder([self](const QString& path, VoiceRecorder*, double) {
        if (self) self->recordFinished(path);
    }, this);
    m_voiceRecorder->setChangedBlock([self](double, double elapsed) {
        // The fraction is cut off, so 9.9 seconds still reads 0:09.
        if (self) self->m_timeLabel->setText(formatTime(qint64(elapsed)));
    });
    if (!m_voiceRecorder->startRecordVoice()) {
        // Nothing records (no audio support or no microphone): say why and stay ready.
        const QString why = m_voiceRecorder->failureReason();
        m_voiceRecorder->deleteLater();
        m_voiceRecorder = nullptr;
        stopWave();
        m_recordVoiceButton->setTitle(QStringLiteral("开始录音"));
        m_recordState = 0;
        KQUtils::showHudError(why);
        return;
    }
    m_recordState = 1;
}

void RecordVoiceView::stopWave() {
    m_wave.stop();
    m_voiceImageView->hide();
}

void RecordVoiceView::stopRecord() {
    if (m_voiceRecorder) m_voiceRecorder->stopRecordVoice();
    stopWave();
    // State 2 keeps the result wanted: saveAction accepts it when the stored file is reported,
    // whereas state 0 would make it drop the voice.
    m_recordState = 2;
}

// Moves the recorded bytes from the file into the object cache under a random key. The model is
// built after the store has answered, so whoever receives it can look its key up at once. The
// length is measured from the bytes, not taken from the recorder's callback.
void RecordVoiceView::recordFinished(const QString& path) {
    RemarkVoiceModel voice;
    QFile file(path);
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QPointer<RecordVoiceView> self(this);
    KQCacheHelper::sharedInstance().setObject(data, key, [self, key, data] {
        KQUtils::executeMainQueue([self, key, data] {
            if (!self) return;
            self->m_remarkVoiceModel = RemarkVoiceModel();
            self->m_remarkVoiceModel.voiceFilePath = key;
            self->m_remarkVoiceModel.voiceLength = RecordAudio::getAudioTime(data);
            self->saveAction();
        });
    });
}

// Hands the finished voice over and closes the overlay; the state decides whether the result is
// still wanted.
void RecordVoiceView::saveAction() {
    switch (m_recordState) {
    case 1:
        // The recording ended by itself (an audio interruption) while the overlay still records:
        // what was recorded is kept and handed over like a stopped one.
        stopWave();
        [[fallthrough]];
    case 2:
    case 3: {
        // The state is reset and the model copied before the block runs, so the block finds an
        // idle overlay. A further completion that arrives after this lands in the default branch
        // and isn't delivered twice.
        m_recordState = 0;
        const RemarkVoiceModel voice = m_remarkVoiceModel;
        if (compeletBlock) compeletBlock(voice);
        dismiss();
        break;
    }
    default:
        // Finished after a dismissal: dropped.
        break;
    }
}

// Stopping can still make the recorder deliver a file. With the state at 0, saveAction drops what
// arrives after this point.
void RecordVoiceView::cancelAction() {
    if (m_voiceRecorder) m_voiceRecorder->stopRecordVoice();
    stopWave();
    m_recordState = 0;
    KQPopupViewManager::sharedInstance().popView();
}

void RecordVoiceView::dismiss() {
    cancelAction();
    layoutPanel(false);
    hide();
}

// ---- the compact play button ---------------------------------------------------------------------

double VoiceButton::widthForLength(float t, bool canDelete) {
    double w;
    if (!(t >= 5)) w = 80;   // also a length that is not a number
    else if (t < 125) w = 80 + (double(t) - 5) * 11 / 12;
    else w = 190;
    return canDelete ? w + 35 : w;
}

// Zero, negative and not-a-number lengths all read 0″. For 75.3 the whole minute is taken off
// first and the remaining 15.3 is rounded up, giving 1′16″.
QString VoiceButton::lengthText(float t) {
    if (!(t > 0)) return QStringLiteral("0″");
    if (t / 60 > 1) {
        const int minutes = int(t / 60);
        const int seconds = voiceRoundedUpSeconds(t - float(minutes * 60));
        return QStringLiteral("%1′%2″").arg(minutes).arg(seconds);
    }
    return QStringLiteral("%1″").arg(voiceRoundedUpSeconds(t));
}

VoiceButton::VoiceButton(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("remarkVoiceButton"));
    platform::View::setFrame(this, frame);
    m_playButton = new BlockButton(this);
    m_playButton->setObjectName(QStringLiteral("voicePlayButton"));
    m_playButton->setBackgroundColor(Qt::white);
    KQUtils::applyCornerAndBorderToView(m_playButton, voiceGreen());
    m_playButton->setTitleColor(voiceGreen());
    m_playButton->setTitleFont(ThemeFont::ThemeFont12());
    m_playButton->setContentHorizontalAlignment(Qt::AlignLeft);
    QPointer<VoiceButton> self(this);
    // One button serves for play and stop, chosen by m_animating and not by the player, so a tap
    // while the sound is still loading cancels it.
    m_playButton->setActionBlock([self](platform::Button*) {
        if (!self) return;
        if (self->m_animating) self->stopPlay();
        else self->startPlay();
    });
    m_voiceImageView = new platform::ImageView(m_playButton);
    m_voiceImageView->setImage(kqtheme::imageNamed(QStringLiteral("voice_play_3")));
    m_voiceImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_deleteButton = new BlockButton(this);
    m_deleteButton->setObjectName(QStringLiteral("voiceDeleteButton"));
    m_deleteButton->setImage(kqtheme::imageNamed(QStringLiteral("remarkImageDelete")));
    m_deleteButton->setActionBlock([self](platform::Button*) {
        if (!self) return;
        self->m_wave.stop();
        // Clearing the flag makes playData ignore a sound that is still loading. The delegate is
        // called last, and nothing of this button is touched after it.
        self->m_animating = false;
        self->m_voiceImageView->setImage(kqtheme::imageNamed(QStringLiteral("voice_play_3")));
        if (self->m_delegate) self->m_delegate->deleteVoice();
    });
    m_wave.setInterval(kVoiceWaveStepMs);
    connect(&m_wave, &QTimer::timeout, this, [this] {
        m_waveFrame = (m_waveFrame + 1) % 3;
        m_voiceImageView->setImage(playingWaveFrame(m_waveFrame));
    });
    m_playButton->show();
    m_voiceImageView->show();
    layoutButtons();
}

VoiceButton::~VoiceButton() {
    // The guarded pointer inside the callback is cleared only by the base class, after the members
    // have gone. Removing the callback first keeps a player that reports its end while being
    // destroyed from reaching a half-destroyed button.
    if (m_player) m_player->onFinished = nullptr;
}

QString VoiceButton::title() const { return m_playButton->title(); }

bool VoiceButton::isPlaying() const { return m_player && m_player->isPlaying(); }

// The badge takes 35 from the right: a gap of 15 and the 20 wide button. At a width of 115 the
// play button gets 80 and the badge starts at 95.
void VoiceButton::layoutButtons() {
    const double w = width(), h = height();
    if (m_canDelete) {
        platform::View::setFrame(m_playButton, QRectF(0, 0, w - 35, h));
        platform::View::setFrame(m_deleteButton, QRectF(w - 20, 0, 20, h));
        m_deleteButton->show();
    } else {
        platform::View::setFrame(m_playButton, QRectF(0, 0, w, h));
        m_deleteButton->hide();
    }
    const QSizeF icon(14, 18);
    platform::View::setFrame(m_voiceImageView, QRectF(10, (h - icon.height()) / 2, icon.width(), icon.height()));
}

// Keeps position and height and recomputes the width from the length. The badge setting is read
// here, so setCanDelete has to come before this call to show in the layout.
void VoiceButton::setVoiceModel(const RemarkVoiceModel& model) {
    m_voiceModel = model;
    const float t = float(model.voiceLength);
    const QRectF old = platform::View::frame(this);
    platform::View::setFrame(this, QRectF(old.x(), old.y(), widthForLength(t, m_canDelete), old.height()));
    // The leading blanks push the left-aligned text clear of the wave icon, which lies from 10 to
    // 24 inside the button.
    m_playButton->setTitle(QString(18, QLatin1Char(' ')) + lengthText(t));
    layoutButtons();
}

// The wave starts before the sound is there. m_animating therefore also means that playback is
// wanted, which playData checks when the bytes arrive.
void VoiceButton::startPlay() {
    m_animating = true;
    m_waveFrame = 0;
    m_wave.start();
    if (!m_voiceModel) return;
    RemarkVoiceUpload::loadPlayableVoice(*m_voiceModel, this, [this](const QByteArray& data) { playData(data); });
}

void VoiceButton::playData(const QByteArray& data) {
    // The user stopped or deleted the voice while it was loading.
    if (!m_animating) return;
    if (!m_player) m_player = platform::AudioEngines::createPlayer();
    if (!m_player) return;
    QPointer<VoiceButton> guard(this);
    m_player->onFinished = [guard](bool) { if (guard) guard->playbackEnded(); };
    // A refused start resets icon, wave and flag exactly as a finished playback does, so the next
    // tap plays again.
    if (!m_player->play(data, 0.9)) playbackEnded();
}

void VoiceButton::playbackEnded() {
    m_wave.stop();
    m_animating = false;
    m_voiceImageView->setImage(kqtheme::imageNamed(QStringLiteral("voice_play_3")));
}

// The flag is cleared even when no player runs yet, which is what cancels a load in progress. If
// stopping raises the finish callback, playbackEnded merely repeats the same reset.
void VoiceButton::stopPlay() {
    m_wave.stop();
    m_animating = false;
    m_voiceImageView->setImage(kqtheme::imageNamed(QStringLiteral("voice_play_3")));
    if (m_player && m_player->isPlaying()) m_player->stop();
}

// ---- the player with a progress bar ----------------------------------------------------------------

PlayVoiceButton::PlayVoiceButton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playVoiceButton"));
    platform::View::setFrame(this, QRectF(QPointF(0, 0), viewSize()));
    m_progressView = new platform::ImageView(this);
    m_progressView->setImage(kqtheme::imageNamed(QStringLiteral("voiceButtonProgress")));
    // With the image pinned to the left and clipped, widening the frame uncovers more of it, and
    // that is the moving bar. The view is created before m_voiceView and so lies below the
    // outline, icon and time.
    m_progressView->setContentMode(platform::ContentMode::Left);
    m_progressView->setClipsToBounds(true);
    m_voiceView = new QWidget(this);
    KQUtils::applyCornerAndBorderToView(m_voiceView, voiceGreen());
    m_playView = new platform::ImageView(m_voiceView);
    m_playView->setImage(kqtheme::imageNamed(QStringLiteral("voiceButtonPlay")));
    m_timeLabel = new platform::Label(m_voiceView);
    m_timeLabel->setFont(ThemeFont::ThemeFont12());
    m_timeLabel->setTextColor(voiceGreen());
    for (QWidget* w : {static_cast<QWidget*>(m_progressView), m_voiceView, static_cast<QWidget*>(m_playView),
                       static_cast<QWidget*>(m_timeLabel)})
        w->show();
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // run by hand. The handler doesn't use its argument, which makes null acceptable.
    resizeEvent(nullptr);
}

PlayVoiceButton::~PlayVoiceButton() {
    // As in VoiceButton, the callback must go before the members do, because its guard still
    // counts as alive at this point.
    if (m_player) m_player->onFinished = nullptr;
    endTimer();
}

void PlayVoiceButton::resizeEvent(QResizeEvent*) {
    const double w = width(), h = height();
    platform::View::setFrame(m_voiceView, QRectF(0, 0, w, h));
    platform::View::setFrame(m_playView, QRectF(8, (h - 20) / 2, 20, 20));
    // Leaves 36 on the left for the play icon and 8 on the right; the standard width of 128 gives
    // the label 84.
    m_timeLabel->setFrame(QRectF(36, 0, w - 44, h));
    platform::View::setFrame(m_progressView, QRectF(0, 0, m_progressActor, h));
}

void PlayVoiceButton::mousePressEvent(QMouseEvent*) { playAction(); }

// Setting a local voice starts its upload at once, without waiting for a tap. The shown time is
// cut to whole seconds, so 4.9 reads 4'', unlike VoiceButton, which rounds up.
void PlayVoiceButton::setVoiceModel(const RemarkVoiceModel& model) {
    m_voiceModel = model;
    m_voiceModel->uploaded = false;
    m_timeLabel->setText(QStringLiteral("%1''").arg(qint64(model.voiceLength > 0 ? model.voiceLength : 0)));
    if (!m_voiceModel->isServerVoice()) uploadVoiceAction();
}

// Acts as a toggle: 0 loads and plays, 1 pauses, 2 resumes. Resuming uses the bytes kept in
// m_playingData and doesn't go through the cache again.
void PlayVoiceButton::playAction() {
    switch (m_voicePlayState) {
    case 2:
        // The audio engine has no pause: the sound starts again, the bar goes on where it stopped.
        if (m_player) m_player->play(m_playingData, 0.9);
        m_playView->setImage(kqtheme::imageNamed(QStringLiteral("voiceButtonStop")));
        if (m_timer) m_timer->start();
        m_voicePlayState = 1;
        break;
    case 1:
        pausePlay();
        break;
    default:
        startPlay();
        break;
    }
}

// The state stays as it is until the sound has arrived; playData moves it to 1 once the player
// accepts the data.
void PlayVoiceButton::startPlay() {
    if (!m_voiceModel) return;
    RemarkVoiceUpload::loadPlayableVoice(*m_voiceModel, this, [this](const QByteArray& data) { playData(data); });
}

void PlayVoiceButton::playData(const QByteArray& data) {
    if (!m_voiceModel) return;
    if (!m_player) m_player = platform::AudioEngines::createPlayer();
    if (!m_player) return;
    QPointer<PlayVoiceButton> guard(this);
    m_player->onFinished = [guard](bool completed) { if (guard) guard->playbackEnded(completed); };
    if (!m_player->play(data, 0.9)) {
        playbackEnded(false);
        return;
    }
    // Kept for resuming after a pause, as the loaded bytes are otherwise gone when this call
    // returns.
    m_playingData = data;
    m_playView->setImage(kqtheme::imageNamed(QStringLiteral("voiceButtonStop")));
    m_voicePlayState = 1;
    // The length measured from the sound replaces the one in the model, so the bar's speed fits
    // what is really heard.
    m_voiceModel->voiceLength = RecordAudio::getAudioTime(data);
    m_progressActor = 0;
    // endTimer discards the timer after each stop or end, so a new one is made here when needed.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(100);
        connect(m_timer, &QTimer::timeout, this, &PlayVoiceButton::tick);
    }
    m_timer->start();
    tick();
}

void PlayVoiceButton::tick() {
    // A voice without a length moves no bar (and divides by nothing).
    if (!m_voiceModel || !(m_voiceModel->voiceLength > 0)) return;
    // Each tick adds a tenth of a second's share: at a width of 128 and a length of 4 s that is
    // 3.2, or 40 ticks for the full bar. The minimum holds the bar at the widget's edge if ticks
    // outlast the sound.
    m_progressActor = std::min(double(width()), m_progressActor + double(width()) / (m_voiceModel->voiceLength * 10));
    platform::View::setFrame(m_progressView, QRectF(0, 0, m_progressActor, height()));
}

void PlayVoiceButton::endTimer() {
    if (!m_timer) return;
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
}

// The timer is stopped but not discarded and m_progressActor is left alone, so playAction can
// carry on from the same bar width.
void PlayVoiceButton::pausePlay() {
    if (m_voicePlayState != 1) return;
    if (m_player) m_player->stop();
    if (m_timer) m_timer->stop();
    m_playView->setImage(kqtheme::imageNamed(QStringLiteral("voiceButtonPlay")));
    m_voicePlayState = 2;
}

void PlayVoiceButton::stopPlay() {
    if (m_voicePlayState != 1) return;
    if (m_player) m_player->stop();
    endTimer();
    m_playView->setImage(kqtheme::imageNamed(QStringLiteral("voiceButtonPlay")));
    m_voicePlayState = 0;
}

// Shared by a natural end, an aborted playback and a refused start. The bar returns to zero only
// on completion; otherwise it stays where it was until playData starts it afresh.
void PlayVoiceButton::playbackEnded(bool completed) {
    m_playView->setImage(kqtheme::imageNamed(QStringLiteral("voiceButtonPlay")));
    m_voicePlayState = 0;
    endTimer();
    if (completed) {
        m_progressActor = 0;
        platform::View::setFrame(m_progressView, QRectF(0, 0, 0, height()));
    }
}

// Encodes the cached recording, stores it, then registers the stored address with the server. The
// model counts as uploaded only when registration returns a record id; storing the sound alone is
// not enough. Every step checks the widget and its model again, as either may have gone in the
// meantime.
void PlayVoiceButton::uploadVoiceAction() {
    if (!m_voiceModel) return;
    const QString key = m_voiceModel->voiceFilePath;
    QPointer<PlayVoiceButton> self(this);
    KQCacheHelper::sharedInstance().objectForKey(key, [self](const QString&, const QVariant& object) {
        const QByteArray amr = RemarkVoiceUpload::encodeRecording(cachedVoiceBytes(object));
        if (amr.isEmpty()) {
            KQUtils::executeMainQueue([self] { if (self && self->m_voiceModel) self->m_voiceModel->uploaded = false; });
            return;
        }
        KQOssHelper::sharedInstance().uploadData(amr, KQOssHelper::Voice,
            [self](const QString& address) {
                KQUtils::executeMainQueue([self, address] {
                    if (!self || !self->m_voiceModel) return;
                    RemarkVoiceModel& m = *self->m_voiceModel;
                    // From here on the path holds the stored address in place of the cache key.
                    // Without an inquiry id the voice ends here, stored but not registered, and
                    // uploaded remains false.
                    m.voiceFilePath = address;
                    if (m.inquiryId.isEmpty()) return;
                    // The request is kept in a member so that undoUploadVoiceAction can stop it
                    // while it is under way.
                    self->m_uploadVoiceApi = KQRemarkHooks::runUploadVoice(m.inquiryId, address, m.voiceLength, m.scene,
                        [self](const QString& recordId) {
                            if (!self || !self->m_voiceModel) return;
                            self->m_recordId = recordId;
                            self->m_voiceModel->uploaded = !self->m_recordId.isEmpty();
                        },
                        [self](bool) { if (self && self->m_voiceModel) self->m_voiceModel->uploaded = false; });
                });
            },
            [self](const QString&) {
                KQUtils::executeMainQueue([self] { if (self && self->m_voiceModel) self->m_voiceModel->uploaded = false; });
            });
    });
}

// Does nothing until a registration request exists. A request without a confirmed record is
// stopped; a confirmed one is removed on the server by its record id, and uploaded is cleared when
// that removal calls back.
void PlayVoiceButton::undoUploadVoiceAction() {
    if (!m_uploadVoiceApi || !m_voiceModel) return;
    if (!m_voiceModel->uploaded) {
        m_uploadVoiceApi->stop();
        m_voiceModel->uploaded = false;
        return;
    }
    QPointer<PlayVoiceButton> self(this);
    KQRemarkHooks::runRemoveFiles(QJsonArray{m_recordId}, m_voiceModel->scene, 0,
                                  [self] { if (self && self->m_voiceModel) self->m_voiceModel->uploaded = false; });
}
