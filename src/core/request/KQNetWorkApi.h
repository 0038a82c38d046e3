#pragma once
#include "core/endpoints/KQOperations.h"
#include "core/request/KQEntry.h"
#include "core/request/KQNetWorkCache.h"
#include "core/request/QRNRequest.h"

#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <memory>

// The one request object for server calls. Create it with create() (it lives in a shared pointer),
// optionally set the method, and start it with requestWithSuccessBlock(). Exactly one block runs,
// on the main thread:
//   success(data)  - the envelope's "data" (undefined when absent),
//   failure(reply) - the whole reply object when the server answered with a failing result, or a
//                    null value when there was no usable reply.
// A failing result then goes to KQUtils::handleErrorResultCode (after the failure block).
class KQNetWorkApi : public QRNRequest {
public:
    using SuccessBlock = std::function<void(const QJsonValue& data)>;
    using FaliureBlock = std::function<void(const QJsonValue& reply)>;
    using CachedSuccessBlock = std::function<void(const QJsonValue& data, bool isCache)>;
    using BaseBlock = std::function<void(KQNetWorkApi& request)>;

    // initWithParams:requestUrl:actionName:. A dictionary is filtered (filterDictionary);
    // anything else is kept as it is. A null actionName is "nil".
    KQNetWorkApi(const QJsonValue& params, const QString& requestUrl, const QString& actionName);
    static std::shared_ptr<KQNetWorkApi> create(const QJsonValue& params, const QString& requestUrl,
                                                const QString& actionName);

    void requestWithSuccessBlock(SuccessBlock success, FaliureBlock faliure);
    // Without the envelope and without tracking: both blocks get the request itself.
    void baseRequestWithSuccessBlock(BaseBlock success, BaseBlock faliure);

    // The cached variant: a fresh stored reply first (isCache true), then the server's (isCache false).
    // expiry < 0: stored replies never expire; 0: no cache at all; > 0: entries older than that many
    // seconds are removed and not delivered.
    static std::shared_ptr<KQNetWorkApi> startRequestWithParams(const QJsonValue& params, const QString& requestUrl,
                                                                const QString& actionName, qint64 requestMethod,
                                                                double cacheExpirationTime, CachedSuccessBlock success,
                                                                FaliureBlock faliure);

    // A new dictionary without null values and without the key "dictionaryValue".
    static QJsonObject filterDictionary(const QJsonObject& dictionary);

    // MD5 of URL + parameter text + current user id ("(null)" for a missing part).
    QString requestKey() const;

    QJsonValue params() const { return m_params; }
    QString originUrl() const { return m_requestUrl; }
    QString actionName() const { return m_actionName; }
    void setActionName(const QString& name) { m_actionName = name; }
    void setRequestMethod(qint64 method) { m_requestMethod = method; }
    // Work the user did not ask for (an automatic check-in) sets this off: a failing result then
    // reaches the failure block only, not the central handling that shows its message.
    void setShowsFailure(bool shows) { m_showsFailure = shows; }
    bool showsFailure() const { return m_showsFailure; }
    qint64 storedRequestMethod() const { return m_requestMethod; }
    KQNetWorkCache& netWorkCache() { return *m_netWorkCache; }
    void setNetWorkCache(std::shared_ptr<KQNetWorkCache> cache) { m_netWorkCache = std::move(cache); }
    SuccessBlock successBlock() const { return m_successBlock; }
    void setSuccessBlock(SuccessBlock b) { m_successBlock = std::move(b); }
    FaliureBlock faliureBlock() const { return m_faliureBlock; }
    void setFaliureBlock(FaliureBlock b) { m_faliureBlock = std::move(b); }

    // Hooks answered to the agent.
    QString requestUrl() const override;
    QJsonValue requestArgument() const override;
    qint64 requestMethod() const override;
    int requestSerializerType() const override { return QRNRequestSerializerTypeJSON; }
    double requestTimeoutInterval() const override;
    QVariantMap requestHeaderFieldValueDictionary() const override;

    // ---- writes
    // Every operation is declared once with what it does (kqoperations, core/endpoints/KQOperations.h).
    // A write (anything but a read) carries the header kCreateIdentifierHeader: the identifier of its
    // entry (kqrequest::Entry; a fresh one when the caller names none), kept until the server's own
    // answer. The server keeps one answer per user, operation and identifier and answers every repeat
    // with it, so every send of one entry names the same act: Qt's own resend, the repeats below, a
    // second tap on 确认 after "未能确认".
    //
    // Qt's HTTP/1.1 channel sends a request again by itself on a new connection when the connection
    // closes after the request went out and before the first byte of the reply, whatever the method;
    // neither QNetworkRequest nor QNetworkAccessManager has a setting that turns this off for one
    // request, so it is the identifier that makes such a resend harmless.
    //
    // Only an answer of the API itself (its JSON envelope: a result, a refusal with its message)
    // settles a write. A lost answer (the connection dropped, was reset or cut inside the reply, the
    // time-out ran out), a 5xx of a gateway, or a body that is not the API's JSON leaves it unknown:
    // the write asks again with the same identifier while its time (kTimeoutSeconds from the first
    // send, for all its repeats together) lasts. When it runs out with no answer, the failure block
    // gets a reply for which isAnswerLost() is true: the act may have been done, and the user is told
    // so (kAnswerLostMessage), not that it failed; the entry stays open for the next send.
    static constexpr const char* kCreateIdentifierHeader = "Idempotency-Key";
    static constexpr int kMaxRepeats = 3;
    static const QString kAnswerLostMessage;
    // The entry this request belongs to (before it starts).
    // Without one, a write is an entry of its own.
    void setEntry(const kqrequest::Entry& entry) { m_entry = entry; }
    QString createIdentifier() const { return m_createIdentifier; }   // set when a write starts
    static bool isAnswerLost(const QJsonValue& reply);
    // What to tell the user about a failed write: the lost answer's text, or `failed`.
    static QString failureText(const QJsonValue& reply, const QString& failed);

    static constexpr double kTimeoutSeconds = 25;
    // Time-out for every request object (tests shorten it); 25 s unless changed. A write's repeats
    // share it: the user has a verdict within it.
    static void setTimeoutIntervalForTesting(double seconds);

    // Where a reply that cannot be parsed is logged (name, detail): KQFileHelper::saveLogWithName
    // unless a writer is set (diagnostics); either way with the log files' masking.
    using LogWriter = std::function<void(const QString& name, const QString& detail)>;
    static void setLogWriter(LogWriter writer);
    static void writeLog(const QString& name, const QString& detail);

private:
    std::shared_ptr<KQNetWorkApi> self() { return std::static_pointer_cast<KQNetWorkApi>(shared_from_this()); }
    void handleSuccessText(const QString& text, const SuccessBlock& success, const FaliureBlock& faliure);
    void send(SuccessBlock success, FaliureBlock faliure);
    bool answerWasLost() const;
    void answerArrived();
    void repeatOrGiveUp(const SuccessBlock& success, const FaliureBlock& faliure);
    double secondsLeft() const;

    QJsonValue m_params;
    QString m_requestUrl;
    qint64 m_requestMethod = -1;
    bool m_showsFailure = true;
    bool m_isWrite = false;
    int m_repeats = 0;
    double m_deadline = 0;        // a write's: when its time runs out, on the steady clock
    kqrequest::Entry m_entry;
    QString m_createIdentifier;
    QString m_actionName;
    std::shared_ptr<KQNetWorkCache> m_netWorkCache;
    SuccessBlock m_successBlock;
    FaliureBlock m_faliureBlock;
};
