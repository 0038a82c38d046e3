/*
 * Plays the payment app for one order at a time. payOrder stores the order and asks the user; the
 * answer leads to confirmPending or cancelPending, and both end in report(), which hands the
 * result to the completion held by the base class. Confirming may first post the order to the
 * payment service, so the result can arrive later. A serial number raised by each payOrder ties
 * answers and replies to their order, and late ones for an older order are ignored.
 */
#include "platform/services/outside/PaymentStandIn.h"

#include "platform/ui/screens/AlertController.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace platform {

namespace {
QNetworkAccessManager& network() {
    // Made on first use and owned by the application object, which must therefore exist before the
    // first payment is confirmed.
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}
constexpr int kNotifyTimeoutMs = 15000;
constexpr const char* kServicePath = "/ks-api/paysvc/pay";
} // namespace

QString PaymentStandIn::orderValue(const QString& orderString, const QString& key) {
    // The key must stand at the start or right after "&", so in total_fee="0.01" the key
    // "total_fee" gives 0.01 while "fee" gives nothing. Escaping keeps special characters in a key
    // literal. The first match counts, and the value is returned without decoding.
    const QRegularExpression re(QStringLiteral("(?:^|&)") + QRegularExpression::escape(key) + QStringLiteral("=\"([^\"]*)\""));
    const QRegularExpressionMatch m = re.match(orderString);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool PaymentStandIn::isNotifiable(const QUrl& url) {
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) return false;
    // Addresses with a user name or password are refused.
    if (!url.userInfo().isEmpty()) return false;
    // Stricter than PushOutlet::isLoopbackUrl: "localhost" and other loopback addresses are
    // refused. The port is free.
    return QHostAddress(url.host()) == QHostAddress(QHostAddress::LocalHost) && url.host() == QLatin1String("127.0.0.1");
}

void PaymentStandIn::payOrder(const QString& orderString, const QString& fromScheme, Completion completion) {
    LocalPaymentClient::payOrder(orderString, fromScheme, std::move(completion));
    m_order = orderString;
    // Taken before asking, so the answer carries the number of its own order. If order 2 arrives
    // while the question for order 1 is open, the answer to 1 finds 1 != 2 and does nothing.
    const quint64 serial = ++m_serial;
    if (!m_ask) return;
    m_ask(orderValue(orderString, QStringLiteral("subject")), orderValue(orderString, QStringLiteral("total_fee")),
          [this, serial](bool confirmed) {
              if (serial != m_serial || !hasPendingOrder()) return;   // a later order replaced it
              if (confirmed) confirmPending();
              else cancelPending();
          });
}

void PaymentStandIn::confirmPending() {
    if (!hasPendingOrder()) return;
    const QString order = m_order;
    const QUrl notify(orderValue(order, QStringLiteral("notify_url")));
    // An order without a notify_url also ends up here, since an empty URL is not valid.
    if (!isNotifiable(notify)) {
        // Paid in the stand-in, but no server hears of it: the app must find the order unpaid.
        report(true);
        return;
    }
    // The payment is made at the payment service beside the platform (on the notify address's
    // server); the service, not this app, then tells the platform, signed with its own key.
    QUrl service = notify;
    service.setPath(QString::fromLatin1(kServicePath));
    service.setQuery(QString());
    QNetworkRequest request(service);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(kNotifyTimeoutMs);
    // The payer confirms as the signed-in user: the service pays nobody's order on the string alone.
    if (!m_payer.isEmpty()) request.setRawHeader("accessToken", m_payer.toUtf8());
    // One confirmation is one payment, however the network resends it.
    request.setRawHeader("Idempotency-Key", QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    const QJsonObject body{{QStringLiteral("orderString"), order}};
    const quint64 serial = m_serial;
    QNetworkReply* reply = network().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // m_guard as the context cuts the connection when this object goes away, so the lambda does
    // not run on a destroyed one. The serial check keeps this reply from completing an order
    // placed in the meantime.
    QObject::connect(reply, &QNetworkReply::finished, &m_guard, [this, reply, serial] {
        reply->deleteLater();
        if (serial == m_serial) report(true);
    });
}

void PaymentStandIn::cancelPending() {
    if (!hasPendingOrder()) return;
    report(false);
}

void PaymentStandIn::report(bool paid) {
    QVariantMap result;
    if (paid) {
        result.insert(QStringLiteral("resultStatus"), QStringLiteral("9000"));
        // The order string goes back unchanged with the success mark appended, so it has to be
        // read before m_order is cleared below.
        result.insert(QStringLiteral("result"), m_order + QStringLiteral("&success=\"true\""));
    } else {
        result.insert(QStringLiteral("resultStatus"), QStringLiteral("6001"));
        result.insert(QStringLiteral("memo"), QStringLiteral("用户中途取消"));
        result.insert(QStringLiteral("result"), QString());
    }
    // Cleared before the completion runs, because the completion may place a new order, whose
    // string would otherwise be lost.
    m_order.clear();
    completePending(result);
}

void PaymentStandIn::install() {
    // The slot does not own its client and nothing here deletes it, so this object stays for the
    // life of the process, and the open alert's answer can rely on it.
    PaymentClient::setShared(new PaymentStandIn([](const QString& subject, const QString& amount, std::function<void(bool)> answer) {
        // Both values go in with one arg() call, so a "%2" inside the subject is shown as text and
        // not replaced by the amount.
        const QString message = QStringLiteral("%1\n￥%2").arg(subject, amount);
        // Index 1 counts as confirming; any other answer cancels the order.
        AlertController::showAlert(QStringLiteral("支付宝（本地模拟）"), message, QStringLiteral("取消"), {QStringLiteral("确认支付")},
                                   [answer](int index) { answer(index == 1); });
    }));
}

} // namespace platform
