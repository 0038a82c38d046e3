/*
 * Turns loosely typed JSON values into text, whole numbers and switches; a missing key arrives as
 * an undefined value and ends as empty text, or as the fallback where one is given.
 */
#include "sandbox/Params.h"

#include <QJsonArray>
#include <cmath>

namespace sandbox::param {

QString text(const QJsonValue& v) {
    if (v.isDouble()) return QString::number(v.toInteger());
    return v.toString();
}

QString text(const QJsonObject& o, const char* key) { return text(o.value(QLatin1String(key))); }

QString trimmedText(const QJsonObject& o, const char* key) { return text(o, key).trimmed(); }

QStringList texts(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& e : v.toArray()) out << text(e);
    return out;
}

qint64 number(const QJsonObject& o, const char* key, qint64 fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble()) return v.toInteger(fallback);
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);   // white space around the digits is allowed
    return ok ? n : fallback;
}

qint64 floored(const QJsonValue& v, qint64 fallback) {
    // std::floor goes down for negative numbers too, where a bare cast would cut towards zero:
    // -2.5 gives -3, not -2.
    if (v.isDouble()) return qint64(std::floor(v.toDouble()));
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    return ok ? n : fallback;
}

qint64 floored(const QJsonObject& o, const char* key, qint64 fallback) {
    return floored(o.value(QLatin1String(key)), fallback);
}

int textInt(const QJsonObject& o, const char* key, int fallback) {
    bool ok = false;
    // A missing key, null or true becomes "", which fails to parse and so gives fallback.
    const int n = trimmedText(o, key).toInt(&ok);
    return ok ? n : fallback;
}

bool flag(const QJsonValue& v) {
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0;
    // The match is exact: "TRUE" or " 1" reads false.
    return v.toString() == QLatin1String("true") || v.toString() == QLatin1String("1");
}

} // namespace sandbox::param
