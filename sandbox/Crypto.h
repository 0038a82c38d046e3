#pragma once
// Small crypto helpers of the sandbox (OpenSSL).
#include <QByteArray>
#include <QString>

namespace sandbox::crypto {

QByteArray randomBytes(int n);
QString randomHex(int bytes);
QString sha256Hex(const QByteArray& data);
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a fresh random salt.
QString hashPassword(const QString& password);
// Constant-time comparison against a stored hash; false for malformed hashes.
bool verifyPassword(const QString& password, const QString& stored);

} // namespace sandbox::crypto
