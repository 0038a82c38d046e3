#pragma once
// A withdrawal's result.

#include "pay/PayModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QList>
#include <QVariantMap>
#include <functional>

class WithdrawResultViewController : public platform::ViewController {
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
private:
    QString m_bankCardName, m_bankCardNumber, m_withdrawMoney;
};
