/*
 * Converts between UTF-8 bytes and Qt's JSON types, reporting failures through return values and
 * an optional message. Object and array parsing share one helper, whose null document means
 * failure with the message already set. Bare scalars go through a one-element array in both
 * directions, because a QJsonDocument is built here only from an object or an array.
 */
#include "platform/foundation/Json.h"

namespace platform::json {

namespace {
QJsonDocument parseDocument(const QByteArray& bytes, QString* error) {
    if (bytes.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("empty input");
        return {};
    }
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("%1 at offset %2").arg(err.errorString()).arg(err.offset);
        return {};
    }
    // Clearing on success removes text left by an earlier call, and parseValue relies on it to
    // tell a syntax error from a wrong element count.
    if (error)
        error->clear();
    return doc;
}
} // namespace

QJsonObject parseObject(const QByteArray& bytes, QString* error) {
    const QJsonDocument doc = parseDocument(bytes, error);
    if (doc.isNull())
        return {};
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("not a JSON object");
        return {};
    }
    return doc.object();
}

QJsonArray parseArray(const QByteArray& bytes, QString* error) {
    const QJsonDocument doc = parseDocument(bytes, error);
    if (doc.isNull())
        return {};
    if (!doc.isArray()) {
        if (error)
            *error = QStringLiteral("not a JSON array");
        return {};
    }
    return doc.array();
}

QJsonValue parseValue(const QByteArray& bytes, QString* error) {
    // Wrapping in an array lets the parser accept a bare scalar at the top as well.
    const QJsonArray wrapped = parseArray("[" + bytes + "]", error);
    // Input "1,2" parses as two elements and blank input as none; neither sets an error in
    // parseArray, so the message is added here.
    if (wrapped.size() != 1) {
        if (error && error->isEmpty())
            *error = QStringLiteral("not a single JSON value");
        return QJsonValue(QJsonValue::Undefined);
    }
    return wrapped.first();
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonValue& value) {
    if (value.isObject())
        return compact(value.toObject());
    if (value.isArray())
        return compact(value.toArray());
    if (value.isUndefined())
        return {};
    // The brackets are one byte each: true becomes [true], six bytes, and the middle four are
    // returned.
    QByteArray wrapped = compact(QJsonArray{value});   // "[...]"
    return wrapped.mid(1, wrapped.size() - 2);
}

QString compactString(const QJsonObject& object) {
    return QString::fromUtf8(compact(object));
}

} // namespace platform::json
