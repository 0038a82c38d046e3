#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// The one JSON writer of requests: compact text (no spaces, no line breaks), keys in ascending
// order, non-ASCII characters as UTF-8, and "/" written "\/" as the phone's serialiser does.
// Request bodies, the signed text and the response-cache key are all made from its output, so
// they always agree on key order, number formatting and escapes.
namespace kqjson {

QByteArray compact(const QJsonObject& object);
QByteArray compact(const QJsonArray& array);
// Objects and arrays as above; other values give an empty array (no JSON text).
QByteArray compact(const QJsonValue& value);

// Deletes escape backslashes in one left-to-right pass; the character after a deleted backslash
// is kept and never examined ("\\\\" leaves one backslash, "\\/" a slash, "\\n" the letter n).
QString removeEscapeBackslashes(const QString& text);

} // namespace kqjson
