#pragma once
// The local push client's delivery channel: it long-polls the sandbox's push outlet
// ("<base>/ks-api/push/outlet?wait=..", naming the push id in the "X-Push-Registration-Id" header) and hands each custom message it gets to
// LocalPushClient::deliverCustomMessage, as the push service delivers them while the app runs.
// Only addresses on the loopback interface are polled; any other address is refused.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class LocalPushClient;

class PushOutlet : public QObject {
    Q_OBJECT
public:
    static PushOutlet& shared();

    // Starts (or moves) polling of `outletUrl` for the client's registration id. False, and no
    // polling, when the address is not http(s) on a loopback host or the client has no id yet.
    bool start(const QString& outletUrl, LocalPushClient* client, double waitSeconds = 20);
    void stop();
    bool isPolling() const { return m_running; }
    QString outletUrl() const { return m_url; }
    // Deliveries handed on so far; malformed elements are dropped and not counted.
    int deliveredCount() const { return m_delivered; }
    // Malformed replies and elements seen (dropped).
    int droppedCount() const { return m_dropped; }

    static bool isLoopbackUrl(const QString& url);

private:
    PushOutlet() = default;
    void poll();
    void finished(QNetworkReply* reply, quint64 generation);

    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    LocalPushClient* m_client = nullptr;
    QString m_url;
    double m_wait = 20;
    bool m_running = false;
    quint64 m_generation = 0;
    int m_delivered = 0;
    int m_dropped = 0;
    int m_failures = 0;
    QByteArray m_body;        // the current reply's body, read as it arrives
    bool m_tooLarge = false;  // the current reply passed the limit and was aborted
};

} // namespace platform
