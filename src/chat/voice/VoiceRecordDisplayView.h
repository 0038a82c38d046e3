#pragma once
// The recording overlay of the chat screen: the microphone with a level meter and the prompt to
// slide up to cancel, or the cancel look. It records through its own VoiceRecorder and turns a
// finished recording into an unsent voice message.
#include "core/model/KQMessage.h"
#include "ui/voice/VoiceRecorder.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
namespace platform {
class ImageView;
}

class VoiceRecordDisplayView : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRecordDisplayView(QWidget* parent = nullptr);
    ~VoiceRecordDisplayView() override;

    static QSizeF viewSize() { return {150, 150}; }
    // The picture of a level: "recordingPower<n>" with n = level × 10, at least 1.
    static QString levelImageName(double level);

    // The block gets a voice message, or nothing for a clip shorter than one second. A recording
    // that ends while canSendMessage is false calls nothing.
    using CompeletionBlock = std::function<void(std::optional<KQMessage>)>;
    // False when nothing records; recordFailureReason() then says why.
    bool startRecordWithCompeletionBlock(CompeletionBlock block);
    QString recordFailureReason() const { return m_voiceRecorder ? m_voiceRecorder->failureReason() : QString(); }
    void stopRecord();
    void setStartRecordState();
    void setCancelRecordState();
    void setLevel(double level);
    void setCanSendMessage(bool can) { m_canSendMessage = can; }
    bool canSendMessage() const { return m_canSendMessage; }

    VoiceRecorder* voiceRecorder() const { return m_voiceRecorder; }
    QWidget* recordingView() const { return m_recordingView; }
    platform::ImageView* cancelImage() const { return m_cancelImage; }
    platform::ImageView* powerImage() const { return m_powerImage; }
    QWidget* labelBackgroundView() const { return m_labelBackgroundView; }
    QLabel* promptLabel() const { return m_promptLabel; }
    QString powerImageName() const { return m_powerImageName; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void recorded(const QString& path, double length);

    QPointer<VoiceRecorder> m_voiceRecorder;
    CompeletionBlock m_compeletionBlock;
    bool m_canSendMessage = false;
    QWidget* m_recordingView = nullptr;
    platform::ImageView* m_recordingImage = nullptr;
    platform::ImageView* m_powerImage = nullptr;
    platform::ImageView* m_cancelImage = nullptr;
    QWidget* m_labelBackgroundView = nullptr;
    QLabel* m_promptLabel = nullptr;
    QString m_powerImageName;
};
