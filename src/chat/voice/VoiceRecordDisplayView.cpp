/*
 * Draws the panel shown while a voice message is recorded and runs the recorder behind it. The
 * recorder's level callback drives the meter, and its end callback leads to recorded(), which
 * stores the audio in the cache and then hands a finished message to the caller's block on the
 * main thread. Each start replaces both the block and the recorder. The start and cancel states
 * change only the look; whether a recording is delivered depends on m_canSendMessage.
 */
#include "chat/voice/VoiceRecordDisplayView.h"

#include "ui/voice/VoiceRecorder.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQCacheHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QUuid>
#include <algorithm>
#include <cmath>

VoiceRecordDisplayView::VoiceRecordDisplayView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("voiceRecordDisplayView"));
    resize(150, 150);
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events pass through to what lies beneath, so the panel does not interrupt the gesture
    // that controls the recording.
    setAttribute(Qt::WA_TransparentForMouseEvents);

    m_recordingView = new QWidget(this);
    m_recordingView->setGeometry(0, 0, 150, 110);
    m_recordingImage = new platform::ImageView(m_recordingView);
    m_recordingImage->setImageNamed(QStringLiteral("recordingBkg"));
    m_recordingImage->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_recordingImage->setFrame(QRectF(25, 20, 62, 90));
    m_powerImage = new platform::ImageView(m_recordingView);
    m_powerImage->setObjectName(QStringLiteral("levelMeter"));
    m_powerImage->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_powerImage->setFrame(QRectF(92, 30, 33, 80));
    setLevel(0);

    m_cancelImage = new platform::ImageView(this);
    m_cancelImage->setObjectName(QStringLiteral("recordCancel"));
    m_cancelImage->setImageNamed(QStringLiteral("recordCancel"));
    m_cancelImage->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_cancelImage->setFrame(QRectF(40, 20, 70, 90));
    m_cancelImage->hide();

    m_labelBackgroundView = new QWidget(this);
    m_labelBackgroundView->setGeometry(8, 118, 134, 24);
    platform::View::setBackgroundColor(m_labelBackgroundView, QColor(127, 30, 30, int(0.8 * 255)));
    m_labelBackgroundView->hide();

    // Created after the red background with the same geometry, so the text is drawn on top of it.
    m_promptLabel = new QLabel(this);
    m_promptLabel->setObjectName(QStringLiteral("recordPrompt"));
    m_promptLabel->setGeometry(8, 118, 134, 24);
    m_promptLabel->setAlignment(Qt::AlignCenter);
    QPalette pal = m_promptLabel->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_promptLabel->setPalette(pal);
    // Has to follow the creation of all the child views, since it shows, hides or writes to them.
    setStartRecordState();
    hide();
}

VoiceRecordDisplayView::~VoiceRecordDisplayView() {
    // The recorder has no parent widget to delete it. Its callbacks hold a guarded pointer, so one
    // that still arrives finds the view gone and does nothing.
    if (m_voiceRecorder) m_voiceRecorder->deleteLater();
}

void VoiceRecordDisplayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 30, 30, int(0.6 * 255)));
    p.setPen(QPen(QColor(211, 211, 211), 0.5));
    // The 0.5 pen is centred on the outline; moving it in by 0.25 keeps the whole stroke inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
}

namespace {
const char* const kLevelImages[10] = {"recordingPower1", "recordingPower2", "recordingPower3", "recordingPower4",
                                      "recordingPower5", "recordingPower6", "recordingPower7", "recordingPower8",
                                      "recordingPower9", "recordingPower10"};
} // namespace

QString VoiceRecordDisplayView::levelImageName(double level) {
    // A level of 0.37 gives 3.7, rounded down to 3, so "recordingPower3" at index 2. The clamp
    // keeps the index in range: silence and negative levels show the first picture, 1.0 and above
    // the tenth.
    const int n = std::clamp(static_cast<int>(std::floor(level * 10)), 1, 10);
    return QString::fromLatin1(kLevelImages[n - 1]);
}

void VoiceRecordDisplayView::setLevel(double level) {
    m_powerImageName = levelImageName(level);
    m_powerImage->setImageNamed(m_powerImageName);
}

void VoiceRecordDisplayView::setStartRecordState() {
    m_recordingView->show();
    m_cancelImage->hide();
    m_labelBackgroundView->hide();
    m_promptLabel->setFont(platform::Font::system(14));
    m_promptLabel->setText(QStringLiteral("手指上滑，取消发送"));
}

void VoiceRecordDisplayView::setCancelRecordState() {
    m_recordingView->hide();
    m_cancelImage->show();
    m_labelBackgroundView->show();
    m_promptLabel->setFont(platform::Font::boldSystem(14));
    m_promptLabel->setText(QStringLiteral("松开手指，取消发送"));
}

bool VoiceRecordDisplayView::startRecordWithCompeletionBlock(CompeletionBlock block) {
    m_compeletionBlock = std::move(block);
    if (m_voiceRecorder) m_voiceRecorder->deleteLater();
    QPointer<VoiceRecordDisplayView> self(this);
    m_voiceRecorder = new VoiceRecorder([self](const QString& path, VoiceRecorder*, double length) {
        if (self) self->recorded(path, length);
    });
    // Set before recording starts, so the meter can follow from the first level reported.
    m_voiceRecorder->setChangedBlock([self](double level, double) {
        if (self) self->setLevel(level);
    });
    return m_voiceRecorder->startRecordVoice();
}

void VoiceRecordDisplayView::stopRecord() {
    if (m_voiceRecorder) m_voiceRecorder->stopRecordVoice();
}

void VoiceRecordDisplayView::recorded(const QString& path, double length) {
    // A copy, because the next start overwrites the member while this recording may still be on
    // its way through the cache.
    CompeletionBlock block = m_compeletionBlock;
    // Tested first, so a recording of 0.8 reports an empty result even when sending is off.
    if (length < 1) {
        if (block) block(std::nullopt);
        return;
    }
    // With sending off the block is not called at all, so a caller should not wait for it.
    if (!m_canSendMessage) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (block) block(std::nullopt);
        return;
    }
    const QByteArray data = file.readAll();
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".caf");
    QPointer<VoiceRecordDisplayView> self(this);
    // The message is built in the cache's completion callback and carries the cache key, not the
    // recorder's path; readers have to look the audio up by that key.
    KQCacheHelper::sharedInstance().setObject(data, key, [block, key, length] {
        platform::dispatch::async_main([block, key, length] {
            KQMessage message;
            message.senderId = KQUtils::currentUserId();
            message.senderName = KQUtils::currentUserName();
            message.voiceFilePath = key;
            message.contentType = KQMessage::Voice;
            // The sender's own recording counts as played from the start.
            message.isPlayed = KQMessage::PlayPlayed;
            message.voiceLength = length;
            if (block) block(message);
        });
    });
}
