#include "core/request/KQJsonWriter.h"

#include <QJsonDocument>

namespace kqjson {

namespace {
QByteArray escapeSlashes(QByteArray text) {
    // A slash can only stand inside a string (key or value) in JSON text, so every slash is
    // escaped the way the phone's writer escapes it.
    const qsizetype slashes = text.count('/');
    if (slashes == 0) return text;
    QByteArray out;
    out.reserve(text.size() + slashes);
    for (char c : std::as_const(text)) {
        if (c == '/') out.append('\\');
        out.append(c);
    }
    return out;
}
} // namespace

QByteArray compact(const QJsonObject& object) {
    return escapeSlashes(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QByteArray compact(const QJsonArray& array) {
    return escapeSlashes(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QByteArray compact(const QJsonValue& value) {
    if (value.isObject()) return compact(value.toObject());
    if (value.isArray()) return compact(value.toArray());
    return {};
}

QString removeEscapeBackslashes(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            // delete it; the next character moves into its place and is kept unexamined
            if (i + 1 < n) out.append(text.at(i + 1));
            ++i;
            continue;
        }
        out.append(c);
    }
    return out;
}

} // namespace kqjson
