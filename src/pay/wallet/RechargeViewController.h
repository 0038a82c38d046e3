#pragma once
// The wallet recharge.

#include "core/model/PayModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QList>

class PaymentChannelView;
namespace platform { class TextField; class NavigationController; }

class RechargeViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit RechargeViewController(QObject* parent = nullptr);
    static RechargeViewController* showRechargeViewInNavigationController(platform::NavigationController* nav);
    // After a finished recharge: back to the screen that opened the recharge (the wallet, which
    // shows the new balance), or to the stack's root when no recharge screen is on it.
    static void returnToOpener(platform::NavigationController* nav);
    platform::TextField* amountField() const { return m_amount; }
    PaymentChannelView* channelView() const { return m_channels; }
    double enteredAmount() const;
    void payWithChannel(int channel);
    void viewDidLoad() override;
private:
    platform::TextField* m_amount = nullptr;
    PaymentChannelView* m_channels = nullptr;
};
