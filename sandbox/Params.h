#pragma once
// Reading the values of a request (or of a stored record) the way the platform reads them: the
// app sends ids and numbers now as JSON numbers, now as text, and both must read the same.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace sandbox::param {

// A value as text: a number as its whole number ("12"; a fraction or a number beyond 64 bits
// reads "0"), a string as it is; true/false, null, arrays and objects read "".
QString text(const QJsonValue& v);
QString text(const QJsonObject& o, const char* key);
// The same with the white space around a string taken off.
QString trimmedText(const QJsonObject& o, const char* key);
// Each element of an array as text() (empty for anything but an array).
QStringList texts(const QJsonValue& v);

// A whole number from a number or a numeric text; fallback for a fraction, other text, true/false,
// null or a missing key.
qint64 number(const QJsonObject& o, const char* key, qint64 fallback);
// A number rounded down (2.7 reads 2), or a whole numeric text; fallback otherwise.
qint64 floored(const QJsonValue& v, qint64 fallback = 0);
qint64 floored(const QJsonObject& o, const char* key, qint64 fallback);
// An int from trimmedText(): a fraction reads 0 (see text()), a text beyond int reads fallback.
int textInt(const QJsonObject& o, const char* key, int fallback);

// A switch: true/false, a number other than 0, or the text "true" or "1".
bool flag(const QJsonValue& v);

} // namespace sandbox::param
