#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace platform::json {

// Parses `bytes` as a JSON object. On any failure (bad syntax, not an object) returns an empty
// object and, when `error` is given, a short description; never throws.
QJsonObject parseObject(const QByteArray& bytes, QString* error = nullptr);
// The same for a JSON array.
QJsonArray parseArray(const QByteArray& bytes, QString* error = nullptr);
// Any JSON value at the top (object, array, or a bare scalar); Undefined on failure.
QJsonValue parseValue(const QByteArray& bytes, QString* error = nullptr);

// Compact UTF-8 serialisation (no spaces, no newlines).
QByteArray compact(const QJsonObject& object);
QByteArray compact(const QJsonArray& array);
QByteArray compact(const QJsonValue& value);
QString compactString(const QJsonObject& object);

} // namespace platform::json
