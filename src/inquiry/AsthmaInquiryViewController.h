#pragma once
// An asthma consultation with a doctor: its state and remaining time and a way to the health file
// above its conversation. The remaining time follows the clock, also while another screen covers
// this one.
#include "inquiry/ConsultConversationViewController.h"

namespace platform { class Button; class Label; }

class AsthmaInquiryViewController : public ConsultConversationViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(bool isChatFinished READ isChatFinished WRITE setIsChatFinished)
public:
    explicit AsthmaInquiryViewController(QObject* parent = nullptr);
    ~AsthmaInquiryViewController() override;

    static double viewHeight() { return 96; }
    // The status text for a count of minutes: the time left, or "已结束" at zero and below.
    static QString counterText(qint64 minutes);

    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    bool isChatFinished() const { return m_isChatFinished; }
    void setIsChatFinished(bool v) { m_isChatFinished = v; }

    platform::Label* statusLabel() const { return m_statusLabel; }

    void checkAsthmaDocButton();
    void evaluateButton(platform::Button* sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void detailArrived(const inquiry::service::HelpDetail& detail) override;
    QString loadFailedText() const override { return QStringLiteral("加载哮喘问诊失败"); }
    void refreshCounter(qint64 count) override;

private:
    void setupInterface();

    QString m_doctorName;
    bool m_isChatFinished = false;
    bool m_counting = false;   // a countdown runs (it goes on while the screen is covered)
};
