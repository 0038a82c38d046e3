/*
 * Long-polls a loopback address and hands each message it receives to the local push client.
 * start() launches a loop in which poll() sends one request, finished() reads the reply and passes
 * its messages on, and a timer calls poll() again, after a growing delay when something failed.
 * stop() raises m_generation, and replies and timers that carry an older number end without
 * effect. The client is held as a plain pointer, so it must outlive the polling.
 */
#include "platform/services/outside/PushOutlet.h"

#include "platform/services/outside/OutsideClients.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <utility>

namespace platform {

namespace {
// 4 MiB, or 4,194,304 bytes; a reply of exactly this size is still accepted.
constexpr qint64 kMaxOutletReply = 4 * 1024 * 1024;
}

PushOutlet& PushOutlet::shared() {
    static PushOutlet* outlet = new PushOutlet();   // lives for the process, like the service
    return *outlet;
}

bool PushOutlet::isLoopbackUrl(const QString& url) {
    const QUrl u(url);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) return false;
    const QString host = u.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool PushOutlet::start(const QString& outletUrl, LocalPushClient* client, double waitSeconds) {
    if (!client || client->registrationID().isEmpty() || !isLoopbackUrl(outletUrl)) return false;
    // Asking for what already runs leaves the open request alone; a different waitSeconds is then
    // ignored until polling is stopped and started again.
    if (m_running && m_url == outletUrl && m_client == client) return true;
    stop();
    if (!m_manager) m_manager = new QNetworkAccessManager(this);
    m_client = client;
    m_url = outletUrl;
    // Seconds the outlet may hold a request open: 60 becomes 25, and a negative value becomes 0.
    m_wait = std::clamp(waitSeconds, 0.0, 25.0);
    m_running = true;
    m_failures = 0;
    poll();
    return true;
}

void PushOutlet::stop() {
    m_running = false;
    // Raised before the abort below, because abort() emits finished at once; the handler then sees
    // an old generation and neither delivers nor schedules anything.
    ++m_generation;
    if (m_reply) {
        QNetworkReply* r = m_reply;
        m_reply = nullptr;
        r->abort();
        r->deleteLater();
    }
}

void PushOutlet::poll() {
    if (!m_running || !m_client) return;
    QUrl url(m_url);
    // Starts from the query already in the address, so its own parameters are kept and "wait" is
    // added to them.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("wait"), QString::number(m_wait));
    url.setQuery(query);
    QNetworkRequest request(url);
    // In milliseconds, 15 s beyond the wait the outlet was asked for: a wait of 20 gives 35000. A
    // shorter limit could cut off a long poll that is merely quiet.
    request.setTransferTimeout(int((m_wait + 15) * 1000));
    // Taking deliveries names the push id in a header of its own: no page of another origin can make
    // the browser send that without asking the outlet first.
    request.setRawHeader("X-Push-Registration-Id", m_client->registrationID().toUtf8());
    QNetworkReply* reply = m_manager->get(request);
    m_reply = reply;
    m_body.clear();
    m_tooLarge = false;
    const quint64 generation = m_generation;
    // The body is taken out as it arrives and the read stops at the limit: a reply larger than
    // kMaxOutletReply is never held whole (nor its declared length waited for).
    reply->setReadBufferSize(256 * 1024);
    auto refuse = [this, reply] {
        if (m_tooLarge || reply->isFinished()) return;
        // Set before abort(), which runs finished() right away, and that reads the flag to tell an
        // oversized reply from a network failure.
        m_tooLarge = true;
        m_body = QByteArray();
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuse] {
        bool ok = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && declared > kMaxOutletReply) refuse();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, refuse, generation] {
        if (generation != m_generation || m_tooLarge) return;
        // Checked before reading, so m_body itself does not grow past the limit even when no
        // length was declared.
        if (m_body.size() + reply->bytesAvailable() > kMaxOutletReply) { refuse(); return; }
        m_body += reply->readAll();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] { finished(reply, generation); });
}

void PushOutlet::finished(QNetworkReply* reply, quint64 generation) {
    reply->deleteLater();
    if (generation != m_generation || !m_running) return;
    m_reply = nullptr;
    const bool tooLarge = m_tooLarge;
    const bool failed = tooLarge || reply->error() != QNetworkReply::NoError;
    QByteArray body;
    if (!failed) {
        body = std::exchange(m_body, QByteArray());
        // Fetches what readyRead left behind, up to one byte over the limit so that an excess
        // shows: with 4,194,000 bytes held it reads at most 305, and 4,194,305 is too large.
        if (reply->isOpen()) body += reply->read(kMaxOutletReply + 1 - body.size());
    }
    m_body = QByteArray();
    const bool overLimit = tooLarge || body.size() > kMaxOutletReply;
    const QJsonObject envelope = overLimit ? QJsonObject() : QJsonDocument::fromJson(body).object();
    const QJsonValue data = envelope.value(QStringLiteral("data"));
    if (overLimit) ++m_dropped;
    // A good reply looks like {"result":"1","data":[{...}]}, with result as a string; the number 1
    // is refused. Invalid JSON gives an empty object and fails here too. An empty data array is
    // fine and simply leads to the next poll.
    if (failed || envelope.value(QStringLiteral("result")).toString() != QLatin1String("1") || !data.isArray()) {
        // Network failures and timeouts are not counted as dropped, and an oversized reply was
        // already counted above.
        if (!failed && !overLimit) ++m_dropped;
        // Back off while the outlet is away: 1 s, 2 s, ... at most 30 s.
        m_failures = std::min(m_failures + 1, 30);
        QTimer::singleShot(m_failures * 1000, this, [this, generation] { if (generation == m_generation) poll(); });
        return;
    }
    m_failures = 0;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject()) {
            ++m_dropped;
            continue;
        }
        ++m_delivered;
        if (m_client) m_client->deliverCustomMessage(v.toObject().toVariantMap());
        // A receiver may also have restarted polling with another address. Either way the rest of
        // this batch is left undelivered, and the old loop ends here without a further poll.
        if (generation != m_generation) return;   // a receiver stopped the outlet
    }
    // Goes through the event loop instead of calling poll() directly, so a stop() made before the
    // timer fires still prevents the next request.
    QTimer::singleShot(0, this, [this, generation] { if (generation == m_generation) poll(); });
}

} // namespace platform
