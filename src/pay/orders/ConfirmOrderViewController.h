#pragma once
#include "core/request/KQEntry.h"
// Order confirmation and payment.

#include "core/model/PayModels.h"
#include "ui/app/DoctorChoiceReceiver.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QVariantMap>
#include <functional>
#include <memory>

class PaymentChannelView;
namespace platform { class Label; class NavigationController; }

class ConfirmOrderViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString serviceName READ serviceName WRITE setServiceName)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
    Q_PROPERTY(QVariantMap orderData READ orderData WRITE setOrderData)
public:
    explicit ConfirmOrderViewController(QObject* parent = nullptr);
    QString serviceName() const { return m_serviceName; }
    void setServiceName(const QString& v) { m_serviceName = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    // A create-order reply (or the order fields themselves) as the purchase flows hand it over.
    QVariantMap orderData() const { return m_orderData; }
    void setOrderData(const QVariantMap& data);
    const ConfirmOrderModel& confirmOrderModel() const { return *m_order; }
    void setConfirmOrderModel(const ConfirmOrderModel& m);

    PaymentChannelView* channelView() const { return m_channels; }
    void payWithChannel(int channel);
    // What "完成" on the purchase result does after this order was paid (the stack that shows the
    // result is passed); without one the stack returns to its root.
    using FinishBlock = std::function<void(platform::NavigationController*)>;
    void setFinishBlock(FinishBlock b) { m_finish = std::move(b); }
    const FinishBlock& finishBlock() const { return m_finish; }

    void viewDidLoad() override;
private:
    void payWithAlipay();
    void payWithBalance(const QString& password);
    void askBalancePassword();   // the payment password for a balance that covers the order
    void confirmPaid();
    QString m_serviceName, m_doctorName;
    qint64 m_fromType = 0;
    QVariantMap m_orderData;
    std::shared_ptr<ConfirmOrderModel> m_order = std::make_shared<ConfirmOrderModel>();
    PaymentChannelView* m_channels = nullptr;
    platform::Label* m_amount = nullptr;
    bool m_paying = false;
    FinishBlock m_finish;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
