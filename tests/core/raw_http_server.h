#pragma once
// A bare HTTP server on 127.0.0.1 for replies the sandbox cannot shape: a fixed raw answer, a
// declared length that never arrives, or a chunked body that never ends. It records every request
// head it received.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

class RawHttpServer : public QObject {
public:
    enum class Mode {
        Fixed,           // answer() once, then close
        DeclaredStall,   // headers declaring declaredLength bytes, a little body, then silence
        EndlessChunks,   // chunked body without a length and without an end: kMaxStream bytes, then silence
    };
    static constexpr qint64 kMaxStream = 64LL * 1024 * 1024;   // past every limit of the client

    explicit RawHttpServer(Mode mode = Mode::Fixed) : m_mode(mode) {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void setAnswer(QByteArray raw) { m_answer = std::move(raw); }
    void setDeclaredLength(qint64 n) { m_declared = n; }

    int connections() const { return m_connections; }
    const QList<QByteArray>& requestHeads() const { return m_heads; }
    qint64 bytesSent() const { return m_sent; }

    static QByteArray okReply(const QByteArray& body, const QByteArray& type = "application/json") {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void accept() {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++m_connections;
            struct Incoming { QByteArray head; bool answered = false; };
            auto in = std::make_shared<Incoming>();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, in] {
                const QByteArray bytes = s->readAll();
                if (in->answered) return;   // a request body: not needed
                in->head += bytes;
                const qsizetype end = in->head.indexOf("\r\n\r\n");
                if (end < 0) return;
                in->head.truncate(end + 4);
                in->answered = true;
                m_heads.push_back(in->head);
                answer(s);
            });
        }
    }

    void answer(QTcpSocket* s) {
        switch (m_mode) {
        case Mode::Fixed:
            write(s, m_answer);
            s->disconnectFromHost();
            break;
        case Mode::DeclaredStall:
            write(s, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(m_declared) + "\r\n\r\n{\"result\":\"1\",\"data\":\"");
            break;
        case Mode::EndlessChunks:
            write(s, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
            QObject::connect(s, &QTcpSocket::bytesWritten, this, [this, s] { feed(s); });
            feed(s);
            break;
        }
    }

    // Keeps a bounded amount queued, so the stream goes on only as fast as the client reads.
    void feed(QTcpSocket* s) {
        static const QByteArray chunk = [] {
            const QByteArray data(64 * 1024, 'x');
            return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
        }();
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 4 * chunk.size() && m_sent < kMaxStream)
            write(s, chunk);
    }

    void write(QTcpSocket* s, const QByteArray& bytes) {
        m_sent += bytes.size();
        s->write(bytes);
    }

    Mode m_mode;
    QTcpServer m_server;
    QByteArray m_answer;
    qint64 m_declared = 0;
    int m_connections = 0;
    qint64 m_sent = 0;
    QList<QByteArray> m_heads;
};
