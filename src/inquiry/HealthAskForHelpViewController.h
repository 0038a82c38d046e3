#pragma once
// A help request to the plan's doctor: its state (waiting, paused, ended, or the time left) and a
// way to the plan's health data above the request's conversation. The stored request shows first,
// then the server's replaces it.
#include "core/model/HealthAskForHelpModel.h"
#include "platform/ui/screens/ViewController.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <QPointer>

#include "chat/ChatViewController.h"
#include "platform/foundation/Timer.h"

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

class HealthAskForHelpViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
    Q_PROPERTY(qint64 eventType READ eventType WRITE setEventType)
    Q_PROPERTY(qint64 eventStatus READ eventStatus WRITE setEventStatus)
public:
    explicit HealthAskForHelpViewController(QObject* parent = nullptr);
    ~HealthAskForHelpViewController() override;

    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& v) { m_recordId = v; }
    qint64 eventType() const { return m_eventType; }
    void setEventType(qint64 v) { m_eventType = v; }
    qint64 eventStatus() const { return m_eventStatus; }
    void setEventStatus(qint64 v) { m_eventStatus = v; }

    // The stored request of the current user with this id.
    static std::optional<HealthAskForHelpModel> cachedRequest(const QString& recordId);

    QWidget* topView() const { return m_topView; }
    platform::Label* countDownLabel() const { return m_countDownLabel; }
    QString statusText() const { return m_statusText; }   // the status label's text, plain
    ChatViewController* chatTableView() const { return m_chat; }
    const HealthAskForHelpModel& askForHelpModel() const { return m_model; }
    platform::Timer* timer() const { return m_timer; }
    qint64 surplusTime() const { return m_surplusTime; }

    void loadCachedData();
    void queryData();
    void refreshView();
    void checkHealthData();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setupInterface();
    void sendQuery(const QJsonObject& params);
    void replyArrived(const HealthAskForHelpModel* record);
    void schedulTimer();
    void refreshCounter(qint64 count);
    void stopTimer();
    void setStatusText(const QString& text);

    QString m_recordId;
    qint64 m_eventType = 0;
    qint64 m_eventStatus = 0;
    HealthAskForHelpModel m_model;
    QWidget* m_topView = nullptr;
    platform::Label* m_countDownLabel = nullptr;
    QPointer<ChatViewController> m_chat;
    QPointer<platform::Timer> m_timer;
    consultcountdown::MinuteCount m_count;
    qint64 m_surplusTime = 0;
    QString m_statusText;
};
