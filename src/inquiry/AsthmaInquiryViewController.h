#pragma once
// An asthma consultation with a doctor: its state and remaining time and a way to the health file
// above its conversation. The remaining time follows the clock, also while another screen covers
// this one.
#include "chat/ChatViewController.h"
#include "core/model/InquiryRecords.h"
#include "inquiry/HealthAskForHelpViewController.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/screens/ViewController.h"

#include <QPointer>

namespace platform { class Button; class Label; }

class AsthmaInquiryViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(bool isChatFinished READ isChatFinished WRITE setIsChatFinished)
public:
    explicit AsthmaInquiryViewController(QObject* parent = nullptr);
    ~AsthmaInquiryViewController() override;

    static double viewHeight() { return 96; }
    // The status text for a count of minutes: the time left, or "已结束" at zero and below.
    static QString counterText(qint64 minutes);

    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& v) { m_recordId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    bool isChatFinished() const { return m_isChatFinished; }
    void setIsChatFinished(bool v) { m_isChatFinished = v; }

    QWidget* topView() const { return m_topView; }
    platform::Label* statusLabel() const { return m_statusLabel; }
    QString statusText() const { return m_statusText; }   // the status label's text, plain
    ChatViewController* chatTableView() const { return m_chat; }
    platform::Timer* timer() const { return m_timer; }
    qint64 surplusTime() const { return m_surplusTime; }

    void queryData();
    void schedulTimer();
    void checkAsthmaDocButton();
    void evaluateButton(platform::Button* sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setupInterface();
    void sendQuery(const QJsonObject& params);
    void replyArrived(const HelpRequestState& reply);
    void refreshCounter(qint64 count);
    void startTimer();
    void stopTimer();

    QString m_recordId;
    QString m_doctorName;
    bool m_isChatFinished = false;
    QWidget* m_topView = nullptr;
    platform::Label* m_statusLabel = nullptr;
    QString m_statusText;
    QPointer<ChatViewController> m_chat;
    QPointer<platform::Timer> m_timer;
    consultcountdown::MinuteCount m_count;
    bool m_counting = false;   // a countdown runs (it goes on while the screen is covered)
    qint64 m_surplusTime = 0;
};
