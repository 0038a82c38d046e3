/*
 * Keeps the gift order whose price the balance does not cover and offers the two ways to recharge
 * the difference.
 */
#pragma once
// The recharge of the shortfall before a gift is paid.

#include "core/model/PayModels.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <functional>

class PaymentChannelView;
namespace platform { class Label; }

class PresentedRechargeViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PresentedRechargeViewController(QObject* parent = nullptr);
    ~PresentedRechargeViewController() override;
    void setServiceModel(const PresentedOrderModel& m) { m_model = m; }
    // Worked out anew on each call, so the result follows the session's balance and may differ
    // between two calls.
    double shortfall() const;
    PaymentChannelView* channelView() const { return m_channels; }
    platform::Label* priceLabel() const { return m_price; }
    void aliPayAction();
    void unionPayAction();
    void viewDidLoad() override;
private:
    ConfirmOrderModel rechargeOrder(int channel) const;
    PresentedOrderModel m_model;
    // Null until viewDidLoad(); aliPayAction() pays through it, so the view has to be loaded
    // first.
    PaymentChannelView* m_channels = nullptr;
    platform::Label* m_price = nullptr;
};
