#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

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
};

// JSON validator types for checkJson: a validator leaf is a string naming the expected kind:
// "string", "number", "bool", "object", "array".
