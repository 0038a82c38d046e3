#pragma once
// The conversation screen of one chat session (an inquiry, an offline consultation, a follow-up
// visit, a free clinic place, a help request, an asthma inquiry or the rehabilitation assistant),
// pushed on its own or embedded under a host's header. It shows the session's stored messages,
// sends text, voice and pictures, shows arriving messages and confirms them read, and opens or
// closes its input by the session's state. Follow-ups, free clinics and the assistant also query
// the server for their state and the messages the device lacks; a running follow-up counts down
// in the title and can be ended.
#include "chat/ChatSessionRecords.h"
#include "chat/ChatTableView.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageInputView.h"
#include "chat/KQMessageMediaView.h"
#include "chat/voice/VoiceRecordDisplayView.h"
#include "platform/ui/screens/ViewController.h"

#include <QPointer>
#include <functional>

class KQEventModel;
class KQMessageBubbleCell;
class QLabel;
namespace platform {
class NavigationController;
class Timer;
}

class ChatViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
    Q_PROPERTY(qint64 recordType READ recordType WRITE setRecordType)
    Q_PROPERTY(double topViewHeight READ topViewHeight WRITE setTopViewHeight)
    Q_PROPERTY(bool isChatFinished READ isChatFinished WRITE setIsChatFinished)
    Q_PROPERTY(bool isChatNOStarted READ isChatNOStarted WRITE setIsChatNOStarted)
    Q_PROPERTY(bool isInPreviewMode READ isInPreviewMode WRITE setIsInPreviewMode)
    Q_PROPERTY(QString quickNoteMessage READ quickNoteMessage WRITE setQuickNoteMessage)
public:
    static constexpr double kInputHeight = 50;
    static constexpr double kMediaHeight = 215;

    explicit ChatViewController(QObject* parent = nullptr);
    ~ChatViewController() override;

    // The assistant's chat: the login screen when nobody is logged in.
    static void openSecretaryWithContent(const QString& content, platform::NavigationController* nav);

    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& id);
    qint64 recordType() const { return m_recordType; }
    void setRecordType(qint64 type) { m_recordType = type; }
    double topViewHeight() const { return m_topViewHeight; }
    void setTopViewHeight(double h) { m_topViewHeight = h; }
    bool isChatFinished() const { return m_isChatFinished; }
    void setIsChatFinished(bool finished);
    bool isChatNOStarted() const { return m_isChatNOStarted; }
    void setIsChatNOStarted(bool notStarted);
    bool isInPreviewMode() const { return m_isInPreviewMode; }
    void setIsInPreviewMode(bool preview) { m_isInPreviewMode = preview; }
    QString quickNoteMessage() const { return m_quickNoteMessage; }
    void setQuickNoteMessage(const QString& text) { m_quickNoteMessage = text; }
    std::function<void(KQMessageBubbleCell*)> cellSelectBlock;

    KQMessageInputView* messageInputView() const { return m_messageInputView; }
    KQMessageMediaView* messageMediaView() const { return m_messageMediaView; }
    QWidget* contentView() const { return m_contentView; }
    VoiceRecordDisplayView* voiceRecordDisplayView() const { return m_voiceRecordDisplayView; }
    ChatTableView* chatTableView() const { return m_chatTableView; }
    QLabel* noStartView() const { return m_noStartView; }
    qint64 followUpStatus() const { return m_followUpStatus; }
    qint64 surplusTime() const { return m_surplusTime; }
    QString titleString() const { return m_titleString; }
    QString secretaryId() const { return m_secretaryId; }
    double inputViewPositionHeight() const { return m_inputViewPositionHeight; }
    // How far the input bar stands raised now: it moves to inputViewPositionHeight() with the
    // keyboard's animation (0.3 s when no keyboard has told its own).
    double inputViewShownRaise() const { return m_shownRaise; }
    bool isMediaShown() const { return m_mediaShown; }
    bool isCountingDown() const;
    bool isInputOpen() const;

    // Input bar events (KQInputViewEventState codes).
    void handleInputEvent(int event);
    void packageSendableMessage(KQMessage message);
    void refreshInputViewStatus();
    void inputViewPositionChanged(double h);
    void contentViewTouched();
    void showMediaView();
    void hideMediaView();

    // Session state and queries.
    void getUnReadMessages();
    void setupFollowUpWithFinish(bool finished);
    void timerCounter();
    void finishFollowUpAction();
    void recieveEventNotification(const QList<KQEventModel>& events);
    void sendIMNotification();
    void receiveNewMessage(const QList<KQMessage>& messages);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void buildMessageList();
    void layoutChat();
    void applyInputState();
    void syncParameters(std::function<void(QJsonObject)> then);
    void followUpReply(const FollowUpDetail& detail);
    void freeClinicReply(const FreeClinicDetail& detail);
    void secretaryReply(const SecretaryMessages& reply);
    void showCountdownTitle();
    void setNavigationTitle(const QString& title);
    void setLoading(bool on);
    void stopTimer();

    QString m_recordId;
    qint64 m_recordType = 0;
    double m_topViewHeight = 0;
    bool m_isChatFinished = false;
    bool m_isChatNOStarted = false;
    bool m_isInPreviewMode = false;
    QString m_quickNoteMessage;
    double m_animationDuration = 0;
    QPointer<KQMessageInputView> m_messageInputView;
    QPointer<KQMessageMediaView> m_messageMediaView;
    QPointer<QWidget> m_contentView;
    QPointer<VoiceRecordDisplayView> m_voiceRecordDisplayView;
    QPointer<ChatTableView> m_chatTableView;
    QPointer<QLabel> m_noStartView;
    qint64 m_followUpStatus = 0;
    double m_inputViewPositionHeight = 0;
    double m_shownRaise = 0;
    int m_raiseMove = 0;   // the latest move of the bar; older ones stop
    QPointer<platform::Timer> m_timer;
    qint64 m_surplusTime = 0;
    QString m_titleString;
    QString m_secretaryId;
    double m_viewHeight = 0;
    bool m_mediaShown = false;
    bool m_inputOpen = false;
};
