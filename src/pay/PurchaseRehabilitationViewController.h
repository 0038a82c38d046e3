#pragma once
// The purchase of the rehabilitation (health-management) plan: from a doctor (classes 12 and 13)
// or from a doctor team (14 and 15), or with no doctor chosen yet.
#include "platform/ui/screens/ViewController.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QPointer>

namespace platform { class Button; class Label; class NavigationController; }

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

    // The classes offered: 12 and 13 for a doctor, 14 and 15 for a team.
    QList<int> offeredClasses() const;
    int selectedClass() const { return m_selected; }
    void selectClass(int serviceClass);
    void purchaseAction();
    platform::Button* purchaseButton() const { return m_buy; }
    // The offer's price text of a class ("" until the offer arrived).
    QString priceOf(int serviceClass) const { return m_prices.value(serviceClass); }
    // Takes the offer reply's "infos": each plan's name and price go on its option.
    void applyOffer(const QJsonValue& data);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void loadOffer();
    void refreshOptions();
    QString m_doctorId, m_doctorName, m_teamId, m_teamName;
    qint64 m_doing = 0;
    int m_selected = 0;
    platform::Label* m_who = nullptr;
    platform::Label* m_state = nullptr;
    QList<platform::Button*> m_options;
    QHash<int, QString> m_prices, m_names;
    platform::Button* m_buy = nullptr;
};
