/*
 * Sits between a client and a local server, and spoils chosen answers. Bytes from a client are
 * buffered until a whole request is there, which is counted, matched with a waiting fault and,
 * except for Error500, sent on over a connection of its own. The collected answer then goes to
 * relay, where the mode decides what the client gets. A client has one request under way at a
 * time, and the busy flag keeps later ones in its buffer until the answer is out.
 */
#include "support/FaultProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <sys/socket.h>

namespace testsupport {

namespace {

// Faults and counters share this key, so "put" with "/a?x=1" and "PUT" with "/a" both become "PUT
// /a".
QString keyOf(const QString& method, const QString& path) {
    return method.toUpper() + QLatin1Char(' ') + path.section(QLatin1Char('?'), 0, 0);
}

// The value of header `name` in an HTTP head (lower-case comparison), or empty.
QByteArray headerValue(const QByteArray& head, const QByteArray& name) {
    // Only the line's own name is lowered, so `name` must be given in lower case. Trimming also
    // removes the CR left by the split.
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name) return line.mid(colon + 1).trimmed();
    }
    return {};
}

// The head without the headers named in `drop`, lines ending in CRLF, without the empty line.
QByteArray headWithout(const QByteArray& head, const QList<QByteArray>& drop) {
    QByteArray out;
    for (QByteArray line : head.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // Skipping the empty line lets callers append headers of their own before they end the
        // head.
        if (line.isEmpty()) continue;
        const int colon = line.indexOf(':');
        if (colon > 0 && drop.contains(line.left(colon).trimmed().toLower())) continue;
        out += line + "\r\n";
    }
    return out;
}

} // namespace

// The record outlives its connection: closeClient only nulls the socket, and the proxy's
// destructor deletes the record.
struct FaultProxy::Client {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool busy = false;        // a request is with the server or held
    QTcpSocket* upstream = nullptr;
};

FaultProxy::FaultProxy(quint16 upstreamPort, QObject* parent) : QObject(parent), m_upstream(upstreamPort) {
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::accept);
}

FaultProxy::~FaultProxy() {
    // Nothing is relayed any more: the sockets go without telling this proxy.
    for (Client* c : m_clients) {
        for (QTcpSocket* s : {c->upstream, c->socket}) {
            if (!s) continue;
            // Must come before abort(), whose disconnected signal would otherwise run the
            // upstream's finish handler and relay to a client that is being torn down.
            QObject::disconnect(s, nullptr, nullptr, nullptr);
            s->abort();
            delete s;
        }
        delete c;
    }
}

bool FaultProxy::listen() { return m_server.listen(QHostAddress(QHostAddress::LocalHost), 0); }
quint16 FaultProxy::port() const { return m_server.serverPort(); }
QString FaultProxy::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void FaultProxy::fault(const QString& method, const QString& path, Mode mode, int count) {
    m_faults.push_back({keyOf(method, path), mode, count});
}

void FaultProxy::clearFaults() { m_faults.clear(); }

int FaultProxy::seen(const QString& method, const QString& path) const { return m_seen.value(keyOf(method, path)); }
int FaultProxy::forwarded(const QString& method, const QString& path) const {
    return m_forwarded.value(keyOf(method, path));
}

FaultProxy::Mode FaultProxy::takeMode(const QString& key) {
    for (Fault& f : m_faults) {
        // Used-up faults stay in the list and are passed over. With Drop once and then Half once
        // on the same key, three requests get Drop, Half and Ok.
        if (f.key != key || f.left <= 0) continue;
        --f.left;
        return f.mode;
    }
    return Ok;
}

void FaultProxy::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Takes the socket from the QTcpServer, which is its parent by default, because this class
        // deletes it itself.
        socket->setParent(nullptr);
        auto* client = new Client;
        client->socket = socket;
        m_clients.push_back(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { readClient(client); });
    }
}

void FaultProxy::readClient(Client* client) {
    if (!client->socket) return;
    client->buffer += client->socket->readAll();
    // The bytes stay buffered; readClient is called again once the current answer is written.
    if (client->busy) return;
    const int end = client->buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = client->buffer.left(end + 2);
    const qint64 length = headerValue(head, "content-length").toLongLong();
    // A missing Content-Length reads as 0. With the blank line's marker at 50 and a length of 10,
    // the request is complete at 64 bytes, and anything beyond belongs to the next one.
    if (client->buffer.size() < end + 4 + length) return;
    const QByteArray body = client->buffer.mid(end + 4, int(length));
    client->buffer.remove(0, end + 4 + int(length));
    handleRequest(client, head, body);
}

void FaultProxy::handleRequest(Client* client, const QByteArray& head, const QByteArray& body) {
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString method = requestLine.value(0).isEmpty() ? QString() : QString::fromLatin1(requestLine.value(0));
    const QString key = keyOf(method, QString::fromLatin1(requestLine.value(1)));
    ++m_seen[key];
    // The request counts as seen before its mode is known, while the forwarded count is raised
    // only past the Error500 return. Comparing the two shows whether the server was reached.
    const Mode mode = takeMode(key);
    client->busy = true;

    if (mode == Error500) {
        answerWithPage(client, "500 Internal Server Error");
        return;
    }

    ++m_forwarded[key];
    // One connection to the server per request, closed by it after its answer.
    auto* up = new QTcpSocket;
    client->upstream = up;
    // The handlers below outlive this call, so the answer and the done flag are held in shared
    // pointers that the lambdas copy.
    auto response = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    // Asking the server to close makes its disconnect mark the end of an answer that announces no
    // length.
    const QByteArray out = headWithout(head, {"connection", "host", "keep-alive"}) + "Host: 127.0.0.1:"
                           + QByteArray::number(m_upstream) + "\r\nConnection: close\r\n\r\n" + body;
    connect(up, &QTcpSocket::connected, up, [up, out] { up->write(out); });
    auto finish = [this, client, up, response, done, mode] {
        // Complete data, a disconnect and a socket error can each end the exchange, often more
        // than one of them, but the answer may be relayed only once.
        if (*done) return;
        *done = true;
        if (client->upstream == up) client->upstream = nullptr;
        // This runs inside one of the socket's own signals, so deleting it directly would pull it
        // from under its caller.
        up->deleteLater();
        relay(client, mode, *response);
    };
    connect(up, &QTcpSocket::readyRead, up, [up, response, finish] {
        *response += up->readAll();
        // Complete once the head and as many bytes as it announces have come.
        const int end = response->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray length = headerValue(response->left(end + 2), "content-length");
        // An answer without a length is left to the disconnect handler.
        if (!length.isEmpty() && response->size() >= end + 4 + length.toLongLong()) finish();
    });
    connect(up, &QTcpSocket::disconnected, up, finish);
    connect(up, &QTcpSocket::errorOccurred, up, [finish](QAbstractSocket::SocketError) { finish(); });
    up->connectToHost(QHostAddress(QHostAddress::LocalHost), m_upstream);
}

void FaultProxy::relay(Client* client, Mode mode, const QByteArray& response) {
    if (!client->socket) return;
    const int end = response.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? response : response.left(end + 2);
    const QByteArray body = end < 0 ? QByteArray() : response.mid(end + 4);
    // Keep-alive towards the client: the server's "Connection: close" is not passed on.
    const QByteArray clientHead = headWithout(head, {"connection"}) + "\r\n";
    switch (mode) {
    case Ok:
    // Error500 was answered before forwarding, so this label only completes the switch.
    case Error500:
        client->socket->write(clientHead + body);
        client->busy = false;
        // Takes up a request that arrived while this one was busy.
        readClient(client);
        return;
    case Drop:
        closeClient(client, false);
        return;
    case Reset:
        closeClient(client, true);
        return;
    case Half:
        // The head goes out unchanged, so a Content-Length in it still announces the full body: of
        // 101 bytes the client gets 50 and then the close.
        client->socket->write(clientHead + body.left(body.size() / 2));
        client->socket->flush();
        closeClient(client, false);
        return;
    case Stall:
        // The busy flag stays set, so further requests on this connection wait as well.
        return;   // held open, unanswered, until the client gives up or the proxy goes
    case BadGateway:
        answerWithPage(client, "502 Bad Gateway");
        return;
    }
}

// A gateway's own answer: the status and an HTML page saying it, then the next request.
void FaultProxy::answerWithPage(Client* client, const QByteArray& status) {
    const QByteArray page = "<html><body><h1>" + status + "</h1></body></html>";
    client->socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
                          + QByteArray::number(page.size()) + "\r\n\r\n" + page);
    client->busy = false;
    readClient(client);
}

void FaultProxy::closeClient(Client* client, bool reset) {
    QTcpSocket* socket = client->socket;
    if (!socket) return;
    // Cleared first, so that readClient, relay and the destructor leave the closing socket alone.
    client->socket = nullptr;
    if (reset) {
        // A zero linger time makes the close send RST instead of FIN.
        struct linger lg{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        socket->abort();
    } else {
        // Unlike abort(), this lets bytes still waiting to be written go out before the close.
        socket->disconnectFromHost();
    }
    socket->deleteLater();
}

} // namespace testsupport
