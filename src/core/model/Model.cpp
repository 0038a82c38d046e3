/*
 * Turns JSON values and loosely written text into scalars and dates, and numbers and JSON back
 * into text, for the Conv templates that map model members. The FromJson functions choose a route
 * by JSON type and return false with the output untouched when a value is unusable, which is how a
 * member keeps its default. Text goes on to leadingDouble, leadingInteger or textBool, which read
 * the front of a string and ignore what follows it. The functions share no state.
 */
#include "core/model/Model.h"

#include <QJsonDocument>
#include <QLocale>
#include <cmath>
#include <limits>

namespace model {

QString describeInteger(qint64 v) { return QString::number(v); }

QString describeNumber(double d) {
    if (std::isnan(d)) return QStringLiteral("nan");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Whole numbers print through an integer so that 1000000 does not become "1e+06". The bound
    // lies just under 2^63, which keeps the cast defined.
    if (d == std::trunc(d) && std::fabs(d) < 9.2e18) return QString::number(static_cast<qint64>(d));
    // Shortest text that reads back to the same double, as the phone describes numbers.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

double leadingDouble(QStringView s, bool* ok) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i].isSpace()) ++i;
    const qsizetype start = i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    const qsizetype digitsStart = i;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i;
    // At least one digit is required before or after the point: "5." and ".5" are numbers, "." and
    // "-" are not.
    bool any = i > digitsStart;
    if (i < n && s[i] == u'.') {
        ++i;
        const qsizetype f = i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i;
        any = any || i > f;
    }
    if (!any) { if (ok) *ok = false; return 0; }
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        const qsizetype e = j;
        while (j < n && s[j] >= u'0' && s[j] <= u'9') ++j;
        // The exponent counts only if it has digits, so "2em" reads as 2 and "2e3" as 2000.
        if (j > e) i = j;
    }
    bool good = false;
    // The C locale keeps the point as decimal separator whatever the system language. An
    // overflowing "1e999" fails here and gives 0.
    const double d = QLocale::c().toDouble(s.mid(start, i - start), &good);
    if (ok) *ok = good;
    return good ? d : 0;
}

qint64 clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exact as a double; anything at or past it does not fit.
    if (d >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

qint64 leadingInteger(QStringView s, bool* ok) {
    bool good = false;
    // The exact parse comes first because a double cannot hold each integer above 2^53:
    // "9007199254740993" would lose its last digit. Text such as "12.7 mg" fails here and takes
    // the double route, which truncates to 12.
    const qint64 v = s.trimmed().toLongLong(&good);
    if (good) { if (ok) *ok = true; return v; }
    const double d = leadingDouble(s, &good);
    if (ok) *ok = good;
    return good ? clampToInt64(d) : 0;
}

bool textBool(QStringView s) {
    // Leading white space, an optional sign, then "Y"/"y"/"T"/"t" or a non-zero digit after zeros.
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i].isSpace()) ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    if (i >= n) return false;
    const QChar c = s[i];
    if (c == u'Y' || c == u'y' || c == u'T' || c == u't') return true;
    while (i < n && s[i] == u'0') ++i;
    // "007" is true, while "0.5" is false because the scan stops at the point.
    return i < n && s[i] >= u'1' && s[i] <= u'9';
}

bool stringFromJson(const QJsonValue& v, QString& out) {
    switch (v.type()) {
    case QJsonValue::String: out = v.toString(); return true;
    case QJsonValue::Double: {
        const qint64 sentinel = std::numeric_limits<qint64>::min();
        // toInteger returns the sentinel for a number that has a fraction or does not fit, so 12
        // prints as an integer and 1.5 goes to describeNumber.
        const qint64 i = v.toInteger(sentinel);
        out = (i != sentinel) ? QString::number(i) : describeNumber(v.toDouble());
        return true;
    }
    case QJsonValue::Bool: out = v.toBool() ? QStringLiteral("1") : QStringLiteral("0"); return true;
    default: return false;
    }
}

bool int64FromJson(const QJsonValue& v, qint64& out) {
    switch (v.type()) {
    case QJsonValue::Double: {
        const qint64 sentinel = std::numeric_limits<qint64>::min();
        const qint64 i = v.toInteger(sentinel);
        if (i != sentinel) { out = i; return true; }
        // Fractions are cut toward zero (3.9 gives 3) and huge values clamp. A genuine minimum
        // also equals the sentinel, but clamping gives the same minimum back.
        out = clampToInt64(v.toDouble());
        return true;
    }
    case QJsonValue::String: {
        bool ok = false;
        const qint64 i = leadingInteger(v.toString(), &ok);
        if (!ok) return false;
        out = i;
        return true;
    }
    case QJsonValue::Bool: out = v.toBool() ? 1 : 0; return true;
    default: return false;
    }
}

bool uint64FromJson(const QJsonValue& v, quint64& out) {
    if (v.isString()) {
        bool ok = false;
        // Parsing as unsigned first keeps all digits of ids above the signed range.
        const quint64 u = v.toString().trimmed().toULongLong(&ok);
        if (ok) { out = u; return true; }
    }
    if (v.isDouble()) {
        const double d = v.toDouble();
        // 2^64 is exact as a double; anything at or past it does not fit.
        if (d >= 18446744073709551616.0) { out = std::numeric_limits<quint64>::max(); return true; }
        // Values from 2^63 up to 2^64 do not fit qint64, so they are cast straight to unsigned;
        // smaller ones fall through to int64FromJson, which keeps integers exact.
        if (d >= 9223372036854775808.0) { out = static_cast<quint64>(d); return true; }
    } else if (v.isString()) {
        bool ok = false;
        const double d = leadingDouble(v.toString(), &ok);
        if (ok && d >= 9223372036854775808.0) {
            out = d >= 18446744073709551616.0 ? std::numeric_limits<quint64>::max() : static_cast<quint64>(d);
            return true;
        }
    }
    qint64 i = 0;
    if (!int64FromJson(v, i)) return false;
    // A negative number becomes 0 instead of wrapping to a huge value, so -5 gives 0.
    out = i < 0 ? 0 : static_cast<quint64>(i);
    return true;
}

bool doubleFromJson(const QJsonValue& v, double& out) {
    switch (v.type()) {
    case QJsonValue::Double: out = std::isnan(v.toDouble()) ? 0 : v.toDouble(); return true;
    case QJsonValue::String: {
        bool ok = false;
        const double d = leadingDouble(v.toString(), &ok);
        if (!ok) return false;
        out = d;
        return true;
    }
    case QJsonValue::Bool: out = v.toBool() ? 1 : 0; return true;
    default: return false;
    }
}

bool boolFromJson(const QJsonValue& v, bool& out) {
    switch (v.type()) {
    case QJsonValue::Bool: out = v.toBool(); return true;
    case QJsonValue::Double: out = v.toDouble() != 0; return true;
    case QJsonValue::String: out = textBool(v.toString()); return true;
    default: return false;
    }
}

QString compactJson(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
QString compactJson(const QJsonArray& a) {
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}
QJsonValue parseJsonText(const QString& text) {
    // Undefined stands for empty text, a parse error or a non-container; the column readers then
    // call toObject() or toArray() on it and get an empty container.
    if (text.isEmpty()) return QJsonValue(QJsonValue::Undefined);
    QJsonParseError err{};
    const QJsonDocument d = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    if (d.isObject()) return d.object();
    if (d.isArray()) return d.array();
    return QJsonValue(QJsonValue::Undefined);
}

namespace detail {
bool Conv<QDateTime>::fromJson(QDateTime& out, const QJsonValue& v) {
    if (v.isDouble()) {
        qint64 ms = 0;
        if (!int64FromJson(v, ms)) return false;
        // A number is taken as milliseconds since 1970 and the result is in UTC.
        out = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        return true;
    }
    if (v.isString()) {
        const QString s = v.toString().trimmed();
        // The formats are tried from the fullest text form down to plain digits, and the first
        // valid result wins. Text without a zone is read as local time, whereas "1700000000000"
        // reaches the last step and becomes a UTC time in milliseconds.
        QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid()) d = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!d.isValid()) d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) {
            bool ok = false;
            const qint64 ms = s.toLongLong(&ok);
            if (ok) d = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        }
        // The output is assigned only after this check, so unreadable text leaves the member's
        // earlier date in place.
        if (!d.isValid()) return false;
        out = d;
        return true;
    }
    return false;
}
} // namespace detail

} // namespace model
