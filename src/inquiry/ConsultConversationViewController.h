#pragma once
// What the consultations held as a conversation with a doctor (the asthma consultation, the help
// request to the plan's doctor) have in common: a panel with the state and a way to the health data
// above the embedded conversation, the minutes left counted by the app's clock, and the state loaded
// with the messages the device lacks (which go to the message store, from which the conversation
// shows them). The screens build their own panels and read the state their own way.
#include "core/route/ChatRoutes.h"
#include "inquiry/InquiryService.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/screens/ViewController.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>

namespace platform { class Label; }

namespace consultcountdown {
// "剩余时间：1小时29分" for a count of minutes (a negative count shows as 0).
QString remainingText(qint64 minutes);
// The same with the hours and minutes part in orange, as rich text for a label.
QString remainingHtml(qint64 minutes, const QColor& rest);
// A minute count that follows the app's clock: the count given at start, less the whole minutes
// that passed since. It keeps counting while the screen is covered or its timer is stopped.
class MinuteCount {
public:
    void start(qint64 minutes);
    qint64 now() const;
    bool isStarted() const { return m_started; }
    void clear() { m_started = false; }
private:
    qint64 m_base = 0;
    qint64 m_anchorMs = 0;
    bool m_started = false;
};
} // namespace consultcountdown

class ConsultConversationViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
public:
    explicit ConsultConversationViewController(QObject* parent = nullptr);
    ~ConsultConversationViewController() override;

    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& v) { m_recordId = v; }

    QWidget* topView() const { return m_topView; }
    QString statusText() const { return m_statusText; }   // the status label's text, plain
    // The embedded conversation (chat's screen of the record), nullptr without one.
    platform::ViewController* chatTableView() const { return m_chat; }
    platform::Timer* timer() const { return m_timer; }
    qint64 surplusTime() const { return m_surplusTime; }

    // Loads the state with the session's parameters (the newest message the device holds).
    void queryData();
    // A tick of the count: the minutes left now, shown; the timer stops at the end.
    void schedulTimer();

    // The back button; the conversation's input gives up the keyboard first.
    void viewDidLoad() override;
    // The record's messages count as read while the screen shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    // Embeds the conversation of `chat` under the panel, its view from `chatTop` down to the
    // bottom of this screen's; the conversation's view (parented, not yet placed in the order of
    // the views or shown), or nullptr when the program has no conversation screen.
    QWidget* embedChat(const ChatRoute& chat, double chatTop);
    void setChatFinished(bool finished);
    // The status label's text (m_statusLabel, made with the screen's panel).
    void setStatusText(const QString& text);
    // The minutes left in the status label, the hours and minutes in orange.
    void showRemaining(qint64 minutes, const QColor& rest);
    // Starts the count from the server's minutes and shows it; a running timer keeps its ticks.
    void startCountdown(qint64 minutes);
    void startTimer();
    void stopTimer();
    // Stores the messages of a reply (confirmed to the server).
    static void receiveServerMessages(const QJsonArray& messages);

    // The state arrived (the loading indicator is already hidden).
    virtual void detailArrived(const inquiry::service::HelpDetail& detail) = 0;
    // The state could not be loaded: this error is shown, then detailFailed() runs.
    virtual QString loadFailedText() const = 0;
    virtual void detailFailed() {}
    // Shows a count of minutes left (0 and below: the end).
    virtual void refreshCounter(qint64 count) = 0;

    QWidget* m_topView = nullptr;
    platform::Label* m_statusLabel = nullptr;
    consultcountdown::MinuteCount m_count;

private:
    void sendQuery(const QJsonObject& params);

    QString m_recordId;
    QString m_statusText;
    QPointer<platform::ViewController> m_chat;
    double m_chatTop = 0;
    QPointer<platform::Timer> m_timer;
    qint64 m_surplusTime = 0;
};
