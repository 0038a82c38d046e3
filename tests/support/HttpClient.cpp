/*
 * Sends HTTP requests over loopback and keeps what came back for the test to inspect. An HttpCall
 * starts its request in the constructor, and the finished handler copies the reply into members,
 * so the accessors give defaults until the event loop has run far enough. http() builds a call and
 * waits for it, and debugPage() goes through http(). Both hand back the call even when the wait
 * timed out, so isFinished() tells a late answer from a real one. rawHttpStatus() bypasses all
 * this and writes to a socket itself.
 */
#include "support/HttpClient.h"

#include "support/TestHelpers.h"

#include "platform/foundation/Clock.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QUuid>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

namespace testsupport {

HeaderList signedHeaders(const QByteArray& signedBody, const QString& actionName, const QString& accessToken,
                         const QString& timestamp) {
    // The text is fixed once because the header and the signature must use the same characters;
    // "%f" gives six decimals, as in "12.500000".
    const QString ts = timestamp.isEmpty()
        ? QString::asprintf("%f", platform::Clock::secondsSince1970())
        : timestamp;
    HeaderList h;
    auto add = [&h](const char* name, const QByteArray& value) { h.append(qMakePair(QByteArray(name), value)); };
    add("clientKey", "p");
    add("Content-Type", "application/json;charset=UTF-8");
    add("timestamp", ts.toUtf8());
    add("sign", sandbox::Server::signatureFor(sandbox::Server::stripBackslashes(signedBody), ts).toLatin1());
    if (!actionName.isEmpty())
        add("actionName", actionName.toUtf8());
    if (!accessToken.isEmpty())
        add("accessToken", accessToken.toUtf8());
    return h;
}

std::unique_ptr<HttpCall> debugPage(sandbox::Server& server, const QString& page, const QUrlQuery& query, int timeoutMs) {
    QUrl url(server.baseUrl() + QStringLiteral("/ks-api/debug/") + page);
    if (!query.isEmpty()) {
        // setQuery() replaces the whole query, so the page's own items are taken over first:
        // "doctor_write?final" plus mobile=1 gives "?final&mobile=1".
        QUrlQuery all(url);
        for (const auto& item : query.queryItems(QUrl::FullyDecoded))
            all.addQueryItem(item.first, item.second);
        url.setQuery(all);
    }
    return http(QStringLiteral("POST"), url.toString(QUrl::FullyEncoded), QByteArray(),
                {{sandbox::kDebugKeyHeader, server.debugKey().toUtf8()}}, timeoutMs);
}

HttpCall::HttpCall(const QString& method, const QString& url, const QByteArray& body, const HeaderList& headers)
    : nam_(std::make_unique<QNetworkAccessManager>()) {
    const QUrl u(url);
    // The host is compared as text, so "localhost" is refused too. A refused call counts as
    // finished with status 0 and no reply, so wait() returns at once.
    if (u.host() != QLatin1String("127.0.0.1")) {
        ADD_FAILURE() << "tests only talk to 127.0.0.1, not " << url.toStdString();
        finished_ = true;
        error_ = QNetworkReply::ProtocolInvalidOperationError;
        return;
    }
    nam_->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(u);
    for (const auto& h : headers)
        request.setRawHeader(h.first, h.second);
    reply_ = nam_->sendCustomRequest(request, method.toLatin1(), body);
    // An HTTP error such as 404 still fills in status and body beside error_; without any HTTP
    // answer the status attribute is missing and becomes 0.
    QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] {
        finished_ = true;
        status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        body_ = reply_->readAll();
        headers_ = reply_->rawHeaderPairs();
        error_ = reply_->error();
    });
}

HttpCall::~HttpCall() {
    if (reply_) {
        // abort() emits finished() synchronously, so the handler is disconnected first. The reply
        // is deleted here while nam_, its parent, still exists; later the manager would already
        // have deleted it.
        QObject::disconnect(reply_, nullptr, nullptr, nullptr);
        if (!finished_)
            reply_->abort();
        delete reply_;
    }
}

// A timeout leaves the request running, so wait() may be called again.
bool HttpCall::wait(int timeoutMs) { return waitUntil([this] { return finished_; }, timeoutMs); }

QJsonObject HttpCall::json() const {
    const QJsonDocument doc = QJsonDocument::fromJson(body_);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Only a JSON string counts: a missing "result" or the number 1 gives an empty string.
QString HttpCall::result() const { return json().value(QStringLiteral("result")).toString(); }

QByteArray HttpCall::header(const QByteArray& name) const {
    for (const auto& h : headers_)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

std::unique_ptr<HttpCall> http(const QString& method, const QString& url, const QByteArray& body,
                               const HeaderList& headers, int timeoutMs) {
    // A write goes as the app sends one: with an identifier of its own, unless the test names one.
    HeaderList sent = headers;
    bool named = false;
    for (const auto& h : headers)
        if (h.first.compare(sandbox::kCreateIdentifierHeader, Qt::CaseInsensitive) == 0) named = true;
    // The method is compared case-sensitively, unlike the header name above.
    if (!named && method != QLatin1String("GET") && method != QLatin1String("HEAD"))
        sent.append({QByteArray(sandbox::kCreateIdentifierHeader), QUuid::createUuid().toByteArray(QUuid::WithoutBraces)});
    auto call = std::make_unique<HttpCall>(method, url, body, sent);
    call->wait(timeoutMs);
    return call;
}

int rawHttpStatus(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body,
                  int timeoutMs) {
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // The timeout applies to connecting and to the answer separately, so the call may take twice
    // timeoutMs.
    if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return 0;
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray response;
    // The status line may arrive in pieces, so they are gathered until its line end; the rest of
    // the answer is not needed.
    waitUntil([&] {
        response += socket.readAll();
        return response.contains("\r\n");
    }, timeoutMs);
    // "HTTP/1.1 200 OK"
    const QList<QByteArray> parts = response.left(response.indexOf("\r\n")).split(' ');
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

} // namespace testsupport
