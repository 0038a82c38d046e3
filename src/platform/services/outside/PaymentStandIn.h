#pragma once
// The payment app's stand-in in the running program: it asks the user to confirm or cancel the
// order; on confirm it pays at the payment service beside the order's notify address (only one on
// 127.0.0.1, the local server) as the payer (setPayerCredential), then reports success. It never signs or changes the order string.
#include "platform/services/outside/OutsideClients.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

class PaymentStandIn : public LocalPaymentClient {
public:
    // How the user is asked; the answer goes to `answer` (true: confirm). Without one the order
    // waits for confirmPending() / cancelPending() (tests).
    using Ask = std::function<void(const QString& subject, const QString& amount, std::function<void(bool)> answer)>;
    explicit PaymentStandIn(Ask ask = {}) : m_ask(std::move(ask)) {}

    void payOrder(const QString& orderString, const QString& fromScheme, Completion completion) override;
    void setPayerCredential(const QString& accessToken) override { m_payer = accessToken; }

    QString pendingOrderString() const { return m_order; }
    // Confirms the waiting order: notifies, then reports success. Nothing happens without an order.
    void confirmPending();
    void cancelPending();

    // The value of key="value" in an order string; empty when absent.
    static QString orderValue(const QString& orderString, const QString& key);
    // Only plain or secure addresses on 127.0.0.1 are ever notified.
    static bool isNotifiable(const QUrl& url);
    // The stand-in of the program: an alert asks "确认支付" or "取消".
    static void install();

private:
    void report(bool paid);
    Ask m_ask;
    QString m_order;
    QString m_payer;
    quint64 m_serial = 0;
    QObject m_guard;   // replies still under way are dropped with the stand-in
};

} // namespace platform
