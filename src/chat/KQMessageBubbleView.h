#pragma once
// The bubble of one chat message: the bubble picture with its tail, and by content type a text
// with tappable web links and a copy menu, a picture from the local cache or the network, a voice
// clip that downloads, converts and plays, or a notice that this version cannot show the content.
// The cell decides the frame; the view fills it.
#include "core/model/KQMessage.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QTimer;
namespace platform {
class ActivityIndicator;
class AudioPlayerEngine;
class Button;
class ImageView;
}

class KQMessageBubbleView : public QWidget {
    Q_OBJECT
public:
    KQMessageBubbleView(const KQMessage& message, const QRectF& frame, QWidget* parent = nullptr);
    ~KQMessageBubbleView() override;

    static QFont textFont();                     // the chat text font, 17 points
    static QString unsupportedText();            // "暂不支持该消息格式,请更新版本！"
    // The text shown with web addresses as links, every other character escaped.
    static QString linkedHtml(const QString& text, const QColor& color);

    const KQMessage& message() const { return m_message; }
    std::function<void(const QString&)> imageSelectBlock;
    std::function<void()> voicePlayBlock;
    // Told when the message changed here (voice file key after a download).
    std::function<void(const KQMessage&)> messageChangedBlock;

    platform::ImageView* photoImageView() const { return m_photoImageView; }
    QLabel* plainTextLabel() const { return m_plainTextLabel; }
    platform::ImageView* voiceImageView() const { return m_voiceImageView; }
    platform::ImageView* playingVoiceImageView() const { return m_playingVoiceImageView; }
    bool isPlaying() const;

    void viewWillVanish();
    void imageButton();
    void voiceButton();
    void playVoiceWithFile(const QString& key);
    bool isValidVoiceFile(const QString& key) const;
    void longTap();
    void copyItemClicked();
    // Opens a tapped link in the web page screen of the navigation stack that holds the bubble.
    void openLink(const QString& link);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void setupBubble();
    void setupText(bool supported);
    void setupPicture();
    void setupVoice();
    void stopPlaying();
    void playbackEnded();
    void setAnimating(bool on);

    KQMessage m_message;
    QRectF m_frame;
    bool m_mine = false;
    QPixmap m_bubbleImage;
    QPointer<platform::ImageView> m_photoImageView;
    QPointer<platform::ActivityIndicator> m_spinner;
    QLabel* m_plainTextLabel = nullptr;
    platform::ImageView* m_voiceImageView = nullptr;
    platform::ImageView* m_playingVoiceImageView = nullptr;
    QList<QPixmap> m_frames;
    QTimer* m_animation = nullptr;
    int m_frameIndex = 0;
    std::unique_ptr<platform::AudioPlayerEngine> m_player;
};
