#pragma once
// A help request to the plan's doctor: its state (waiting, paused, ended, or the time left) and a
// way to the plan's health data above the request's conversation. The stored request shows first,
// then the server's replaces it.
#include "core/model/HealthAskForHelpModel.h"
#include "inquiry/ConsultConversationViewController.h"

#include <optional>

namespace platform { class Label; }

class HealthAskForHelpViewController : public ConsultConversationViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 eventType READ eventType WRITE setEventType)
    Q_PROPERTY(qint64 eventStatus READ eventStatus WRITE setEventStatus)
public:
    explicit HealthAskForHelpViewController(QObject* parent = nullptr);
    ~HealthAskForHelpViewController() override;

    qint64 eventType() const { return m_eventType; }
    void setEventType(qint64 v) { m_eventType = v; }
    qint64 eventStatus() const { return m_eventStatus; }
    void setEventStatus(qint64 v) { m_eventStatus = v; }

    // The stored request of the current user with this id.
    static std::optional<HealthAskForHelpModel> cachedRequest(const QString& recordId);

    platform::Label* countDownLabel() const { return m_statusLabel; }
    const HealthAskForHelpModel& askForHelpModel() const { return m_model; }

    void loadCachedData();
    void refreshView();
    void checkHealthData();

    void viewDidLoad() override;

protected:
    void detailArrived(const inquiry::service::HelpDetail& detail) override;
    QString loadFailedText() const override { return QStringLiteral("加载求助详情失败"); }
    void detailFailed() override;
    void refreshCounter(qint64 count) override;

private:
    void setupInterface();

    qint64 m_eventType = 0;
    qint64 m_eventStatus = 0;
    HealthAskForHelpModel m_model;
};
