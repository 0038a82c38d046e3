#pragma once
#include "core/request/KQEntry.h"

#include "core/model/PayModels.h"
#include "ui/app/DoctorChoiceReceiver.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform { class TextField; class Button; class NavigationController; }

// The bank-card payment: books the payment, then pays it with the card given.
class PaymentOrderViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PaymentOrderViewController(QObject* parent = nullptr);
    void setConfirmOrderModel(const ConfirmOrderModel& m) { m_order = m; }
    const ConfirmOrderModel& confirmOrderModel() const { return m_order; }
    void setServiceName(const QString& v) { m_serviceName = v; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    void setFromType(qint64 v) { m_fromType = v; }
    void setFinishBlock(std::function<void(platform::NavigationController*)> b) { m_finish = std::move(b); }
    platform::TextField* cardNumberField() const { return m_card; }
    void payAction();
    void viewDidLoad() override;
private:
    void payBooked(const QString& tradeNo);
    void finish();
    ConfirmOrderModel m_order;
    QString m_serviceName, m_doctorName;
    qint64 m_fromType = 0;
    double m_balanceBefore = 0;
    BankCardModel m_boundCard;
    std::function<void(platform::NavigationController*)> m_finish;
    platform::TextField* m_card = nullptr;
    platform::Button* m_pay = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
