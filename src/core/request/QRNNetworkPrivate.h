#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class QNetworkReply;
class QUrl;

// Class-method helpers of the request layer.
class QRNNetworkPrivate {
public:
    // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits; a null string for an empty or null text.
    static QString md5StringFromString(const QString& string);
    // "&key=value" for every entry (keys as given, values percent-escaped), all joined; "" for none.
    static QString urlParametersStringFromParameters(const QJsonObject& parameters);
    // The URL with that parameter string appended ("?" or "&" as the URL needs).
    static QString urlStringWithOriginUrlString(const QString& originUrlString, const QJsonObject& parameters);
    // Percent-escapes (UTF-8) everything that may not stand in a URL and also ":/?#[]@!$&'()*+,;=".
    static QString urlEncode(const QString& string);
    // Whether a reply object has the shape of a validator (see the request layer's notes).
    static bool checkJson(const QJsonValue& json, const QJsonValue& validator);
    static bool addDoNotBackupAttribute(const QString& path);
    static QString appVersionString();

    // The text form of a parameter value as written into a query string (strings as they are,
    // numbers in their shortest form, booleans as 1 and 0).
    static QString valueText(const QJsonValue& value);
    // The HTTP client's own query encoding (DELETE, HEAD and form bodies): key=value pairs joined by
    // "&", keys in ascending order, keys and values percent-escaped as UTF-8; nested objects as
    // key[sub]=value, arrays as key[]=value.
    static QString queryStringFromParameters(const QJsonObject& parameters);

    // ---- guards on replies
    // The largest API reply and the largest picture or voice download accepted (build settings).
    static qint64 maxReplyBytes();
    static qint64 maxDownloadBytes();
    // Aborts the reply as soon as its declared length or the bytes received so far pass maxBytes;
    // replyTooLarge() tells afterwards whether that happened. The body of a guarded reply is taken
    // with replyBody(), not read from the reply.
    static void limitReplySize(QNetworkReply* reply, qint64 maxBytes);
    static bool replyTooLarge(const QNetworkReply* reply);
    static QByteArray replyBody(QNetworkReply* reply);
    // Same scheme, host and port (default ports filled in). Redirects that carry the request's
    // headers (tokens, signature, device id) may only stay on the origin they were sent to.
    static bool sameOrigin(const QUrl& a, const QUrl& b);
    // Follows a redirect of a reply made with UserVerifiedRedirectPolicy only when it stays on the
    // origin of the first request; otherwise aborts the reply, and redirectRefused() tells so.
    static void followSameOriginRedirectsOnly(QNetworkReply* reply, const QUrl& origin);
    static bool redirectRefused(const QNetworkReply* reply);

    // ---- bounds on what a reply brings
    // A parsed reply costs hundreds of times its text: a short text of a million empty entries takes
    // gigabytes. A reply may bring at most kMaxReplyRows array entries and kMaxReplyValues values in
    // all (far above any real page); a larger one goes the reply's failure path. Counted on the
    // text before it is parsed.
    static constexpr qint64 kMaxReplyRows = 20000;
    static constexpr qint64 kMaxReplyValues = 250000;
    static bool replyWithinBounds(const QByteArray& json);
    // A record larger than this (as compact JSON) is never cached.
    static constexpr qint64 kMaxCachedRecordBytes = 1024 * 1024;
    static bool fitsCache(const QJsonValue& value);
};

// JSON validator types for checkJson: a validator leaf is a string naming the expected kind:
// "string", "number", "bool", "object", "array".
