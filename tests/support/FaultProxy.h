#pragma once
// A fault-injecting HTTP/1.1 proxy on 127.0.0.1 between the app and the in-process sandbox: what a
// phone's network does to a request after the server has acted on it.
//
//   FaultProxy proxy(server().port());
//   ASSERT_TRUE(proxy.listen());
//   KQWebHost::setBaseUrlForTesting(proxy.baseUrl());         // point the app's server switch here
//   proxy.fault("PUT", "/ks-api/pef", FaultProxy::Drop);        // the next matching request: dropped
//   ... tap 确认 ...
//   EXPECT_EQ(proxy.seen("PUT", "/ks-api/pef"), 2);             // the client sent it again
//
// Each request whose method and path (without its query) match a fault is handled in that fault's
// mode, `count` times; afterwards (and for everything else) it is forwarded and answered as it is:
//   Ok     forward, relay the answer (keep-alive towards the client)
//   Error500  answer HTTP 500 with an HTML body; nothing is forwarded (the server never acts)
//   Drop   forward (the server acts), then close the client's connection without an answer
//   Reset  forward, then reset the client's connection (RST)
//   Half   forward, relay the head and half of the body, then close
//   Stall  forward, then hold the client's connection open without answering (its time-out decides)
//   BadGateway  forward (the server acts), then answer 502 with an HTML body, as a gateway does
// Everything runs on the thread that made the proxy (the test's main thread), on its event loop.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <vector>

class QTcpSocket;

namespace testsupport {

class FaultProxy : public QObject {
public:
    enum Mode { Ok, Error500, Drop, Reset, Half, Stall, BadGateway };
    // A count that outlasts every repeat of a send: "every answer lost".
    static constexpr int kEvery = 1000;

    // The ways an answer is lost after the server acted, named, for a table of cases.
    struct LostAnswer {
        Mode mode;
        const char* name;
    };
    static constexpr LostAnswer kLostAnswers[] = {{Drop, "drop"}, {Reset, "reset"}, {Half, "half"}, {Stall, "stall"}, {BadGateway, "502"}};

    explicit FaultProxy(quint16 upstreamPort, QObject* parent = nullptr);
    ~FaultProxy() override;

    bool listen();                       // any free port on 127.0.0.1
    quint16 port() const;
    QString baseUrl() const;             // "http://127.0.0.1:<port>"

    // The next `count` requests of this method and path get `mode` (faults of one method and path
    // are used in the order they were added).
    void fault(const QString& method, const QString& path, Mode mode, int count = 1);
    // Every fault still waiting is dropped: the network is good again.
    void clearFaults();
    // Requests of this method and path that reached the proxy, whatever their mode.
    int seen(const QString& method, const QString& path) const;
    // Requests of this method and path that were forwarded to the server.
    int forwarded(const QString& method, const QString& path) const;

private:
    struct Fault {
        QString key;
        Mode mode;
        int left;
    };
    struct Client;
    void accept();
    void readClient(Client* client);
    void handleRequest(Client* client, const QByteArray& head, const QByteArray& body);
    void relay(Client* client, Mode mode, const QByteArray& response);
    Mode takeMode(const QString& key);
    void closeClient(Client* client, bool reset);
    void answerWithPage(Client* client, const QByteArray& status);

    quint16 m_upstream;
    QTcpServer m_server;
    std::vector<Fault> m_faults;
    QHash<QString, int> m_seen;
    QHash<QString, int> m_forwarded;
    std::vector<Client*> m_clients;
};

} // namespace testsupport
