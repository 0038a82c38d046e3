#pragma once
// The row of one chat message: the sender's avatar, the bubble, an optional time label, for own
// messages the sending indicator and the resend button, for the other side's voice messages the
// unplayed dot, local tips and the final-opinion notice. Laid out once, at creation, from the
// screen width. The cell only shows a message and its sending state: the chat list sends, resends
// and stores (through the chat service).
#include "core/model/KQMessage.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <functional>

class KQMessageBubbleView;
class QLabel;
namespace platform {
class ActivityIndicator;
class Button;
class ImageView;
}

class KQMessageBubbleCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit KQMessageBubbleCell(const KQMessage& message, QWidget* parent = nullptr);
    ~KQMessageBubbleCell() override;

    std::function<void(KQMessageBubbleCell*)> cellSelectBlock;
    std::function<void(const QString&)> imageSelectBlock;
    std::function<void()> voicePlayBlock;
    // The user confirmed a resend of the failed message.
    std::function<void(KQMessageBubbleCell*)> resendBlock;
    // The message's local state changed (its voice played, its clip fetched): to be stored.
    std::function<void(const KQMessage&)> messageChangedBlock;

    const KQMessage& kqMessage() const { return m_message; }
    KQMessageBubbleView* bubbleView() const { return m_bubbleView; }
    QLabel* timeLabel() const { return m_timeLabel; }
    platform::ActivityIndicator* indicatorView() const { return m_indicatorView; }
    platform::Button* sendFailureButton() const { return m_sendFailureButton; }
    QWidget* voiceUnreadView() const { return m_voiceUnreadView; }
    platform::ImageView* headerImageView() const { return m_headerImageView; }
    QLabel* voiceLengthLabel() const { return m_voiceLengthLabel; }
    QWidget* tipBox() const { return m_tipBox; }
    QLabel* conclusionLabel() const { return m_conclusionLabel; }
    platform::Button* avatarButton() const { return m_avatarButton; }

    bool showTimestamp() const { return m_showTimestamp; }
    void setShowTimestamp(bool show);
    void setTimeStamp(const QString& text);
    void viewWillVanish();
    // The message as it goes out (its temporary id and time): the indicator turns, the resend button goes.
    void showSending(const KQMessage& local);
    // The end of a send: the server's copy's time and id shown, or the resend button.
    void showSendResult(bool success, const std::optional<KQMessage>& sent);
    void reSendMessageAction();
    void cellSelectAction();

    // Geometry, from the screen width W (no view is built).
    static double lableHeight(const QString& text);
    static double labelWidth(const QString& text);
    static double voiceWidth(double voiceLength);
    static QString voiceLengthText(double voiceLength);
    // The bubble's frame in cell coordinates (zero for an own local tip).
    static QRectF bubbleFrameForMessage(const KQMessage& message);
    static double cellHeightForMessage(const KQMessage& message);
    static bool canShowNameWithMessage(const KQMessage&) { return false; }
    // The message is the newest final opinion of its session.
    static bool isLastConclusion(const KQMessage& message);

private:
    void showTimeLabel();
    void setupInterface();
    void setupTip();
    void setupConclusion();
    void setupHeaderImageView();
    void openSenderPage();
    void storeMessage();

    KQMessage m_message;
    bool m_mine = false;
    bool m_showTimestamp = false;
    KQMessageBubbleView* m_bubbleView = nullptr;
    QLabel* m_timeLabel = nullptr;
    platform::ActivityIndicator* m_indicatorView = nullptr;
    platform::Button* m_sendFailureButton = nullptr;
    QWidget* m_voiceUnreadView = nullptr;
    platform::ImageView* m_headerImageView = nullptr;
    platform::Button* m_cellButton = nullptr;
    platform::Button* m_avatarButton = nullptr;
    QLabel* m_voiceLengthLabel = nullptr;
    QWidget* m_tipBox = nullptr;
    QLabel* m_conclusionLabel = nullptr;
};
