#pragma once
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

// Builds the signed header set of every request and starts reachability monitoring.
class KQNetWorkManager {
public:
    static KQNetWorkManager& sharedInstance();

    // Header name -> string value. Headers without a value are left out; "actionName" is left out
    // for names holding a Chinese character. Reads the clock once: the "timestamp" header and the
    // signature share the same text.
    QVariantMap packageHttpHeaderWithParams(const QJsonValue& params, const QString& actionName) const;
    // MD5 over "p" + salt + body text + time stamp; the body text of a dictionary is its compact
    // JSON with the escape backslashes removed, of a string the string, of anything else nothing.
    QString getSignString(const QJsonValue& params, const QString& timestamp) const;
    // The text the signature covers for an argument (see getSignString).
    static QString signedBodyText(const QJsonValue& params);
    void startMonitoring();

    static constexpr const char* kClientKey = "p";
    static constexpr const char* kDeviceKey = "Ios";

private:
    KQNetWorkManager();
};
