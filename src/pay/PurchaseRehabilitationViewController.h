#pragma once
// The purchase of the rehabilitation (health-management) plan: from a doctor (classes 12 and 13)
// or from a doctor team (14 and 15), or with no doctor chosen yet. The screen is the plan's detail
// (its description page and purchase button) filled with the first offer the server names.
#include "platform/ui/screens/ViewController.h"
#include "core/model/PayRecords.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>

namespace platform { class Button; class NavigationController; }
class RehabilitationDetailViewController;

class PurchaseRehabilitationViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(QString doctorTeamId READ doctorTeamId WRITE setDoctorTeamId)
    Q_PROPERTY(QString doctorTeamName READ doctorTeamName WRITE setDoctorTeamName)
    Q_PROPERTY(qint64 doingServiceType READ doingServiceType WRITE setDoingServiceType)
public:
    explicit PurchaseRehabilitationViewController(QObject* parent = nullptr);

    static PurchaseRehabilitationViewController* purchaseRehabilitationVcWithDoctorId(const QString& doctorId,
                                                                                      const QString& doctorName,
                                                                                      qint64 doingServiceType);
    static PurchaseRehabilitationViewController* purchaseRehabilitationVcWithDoctorTeamId(const QString& teamId,
                                                                                          const QString& teamName,
                                                                                          qint64 doingServiceType);
    // Orders the plan service ("serviceClass" sent only above 0); the button (when given) is
    // disabled while it runs. An order waiting for payment opens the order confirmation on the
    // stack (the displayed one when none); otherwise the stack returns to its root 0.6 s later.
    static void purchaseRehabilitationServiceWithDoctorId(const QString& doctorId, const QString& doctorTeamId,
                                                          int serviceClass, platform::Button* button,
                                                          platform::NavigationController* nav);

    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    QString doctorTeamId() const { return m_teamId; }
    void setDoctorTeamId(const QString& v) { m_teamId = v; }
    QString doctorTeamName() const { return m_teamName; }
    void setDoctorTeamName(const QString& v) { m_teamName = v; }
    qint64 doingServiceType() const { return m_doing; }
    void setDoingServiceType(qint64 v) { m_doing = v; }

    // The offers of the last reply, in the server's order; the first one is shown and bought.
    const QList<RehabilitationOfferRecord>& offers() const { return m_offers; }
    // The price text of the offer sold under a class, a doctor's or a team's ("" until it arrived).
    QString priceOf(int serviceClass) const;
    // Takes the offers: the first one goes to the embedded plan detail.
    void applyOffer(const QList<RehabilitationOfferRecord>& offers);
    // The embedded plan detail (its description page and purchase button); null before the view loads.
    RehabilitationDetailViewController* detailViewController() const;
    // The detail's purchase button.
    platform::Button* purchaseButton() const;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void loadOffer();
    QString m_doctorId, m_doctorName, m_teamId, m_teamName;
    qint64 m_doing = 0;
    QList<RehabilitationOfferRecord> m_offers;
    QPointer<RehabilitationDetailViewController> m_detail;
};
