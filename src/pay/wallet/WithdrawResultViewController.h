#pragma once
// A withdrawal's result.

#include "core/model/PayModels.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QList>
#include <QVariantMap>
#include <functional>

// Back, by the button or the edge swipe, leaves the withdrawal form out: the stack is trimmed first.
class WithdrawResultViewController : public platform::ViewController, public platform::InteractivePopDelegate {
    Q_OBJECT
    Q_PROPERTY(QString bankCardName MEMBER m_bankCardName)
    Q_PROPERTY(QString bankCardNumber MEMBER m_bankCardNumber)
    Q_PROPERTY(QString withdrawMoney MEMBER m_withdrawMoney)
public:
    explicit WithdrawResultViewController(QObject* parent = nullptr);
    void setBankCardName(const QString& v) { m_bankCardName = v; }
    void setBankCardNumber(const QString& v) { m_bankCardNumber = v; }
    void setWithdrawMoney(const QString& v) { m_withdrawMoney = v; }
    void viewDidLoad() override;
    bool interactivePopShouldBegin(platform::NavigationController& navigationController) override;
    // Takes the withdrawal form just below this screen out of the stack.
    void trimNavigationStack();
private:
    QString m_bankCardName, m_bankCardNumber, m_withdrawMoney;
};
