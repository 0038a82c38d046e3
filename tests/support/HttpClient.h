#pragma once
// Raw HTTP from tests to the in-process sandbox (127.0.0.1 only), for tests of the server itself and
// for tests that need to talk to it outside the app's request layer.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <memory>

class QNetworkAccessManager;
namespace sandbox {
class Server;
}

namespace testsupport {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Headers as the app's client sends them: "timestamp" (now on the app's clock, "%f"), "sign" over signedBody, and,
// when given, "actionName" and "accessToken"; Content-Type JSON.
HeaderList signedHeaders(const QByteArray& signedBody, const QString& actionName = QString(),
                         const QString& accessToken = QString(), const QString& timestamp = QString());

// One request in flight. Refuses (fails the test) any host but 127.0.0.1. Aborted when destroyed.
class HttpCall {
public:
    HttpCall(const QString& method, const QString& url, const QByteArray& body = {}, const HeaderList& headers = {});
    ~HttpCall();
    HttpCall(const HttpCall&) = delete;
    HttpCall& operator=(const HttpCall&) = delete;

    bool wait(int timeoutMs = 5000);   // true when the reply has finished
    bool isFinished() const { return finished_; }
    int status() const { return status_; }
    QByteArray body() const { return body_; }
    QJsonObject json() const;           // the body as a JSON object (empty when it is not one)
    QString result() const;             // the envelope's "result"
    QByteArray header(const QByteArray& name) const;
    QNetworkReply::NetworkError error() const { return error_; }

private:
    std::unique_ptr<QNetworkAccessManager> nam_;
    QNetworkReply* reply_ = nullptr;
    bool finished_ = false;
    int status_ = 0;
    QByteArray body_;
    QList<QNetworkReply::RawHeaderPair> headers_;
    QNetworkReply::NetworkError error_ = QNetworkReply::NoError;
};

// Sends and waits (bounded).
std::unique_ptr<HttpCall> http(const QString& method, const QString& url, const QByteArray& body = {},
                               const HeaderList& headers = {}, int timeoutMs = 5000);

// A developer page of the sandbox ("/ks-api/debug/<page>"), called as a developer calls it: a POST
// carrying the server's debug key (sandbox::kDebugKeyHeader), which pages that change state require
// and pages that only show something accept. `page` may carry its own query ("doctor_write?final");
// `query` is added to it. Sends and waits (bounded).
//   debugPage(server(), "doctor_gift", {{"mobile", "13800000000"}})->result() == "1"
std::unique_ptr<HttpCall> debugPage(sandbox::Server& server, const QString& page, const QUrlQuery& query = {},
                                    int timeoutMs = 5000);

// Sends one request line as written, byte for byte (no URL normalisation, unlike QNetworkAccessManager,
// which resolves "." and ".." segments), and returns the HTTP status (0 on no answer).
//   rawHttpStatus(port, "PUT", "/oss/kestova/../x", "data")
int rawHttpStatus(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
                  int timeoutMs = 5000);

} // namespace testsupport
