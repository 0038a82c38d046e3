/*
 * Derives and checks salted password hashes with PBKDF2-HMAC-SHA256, and supplies random bytes and
 * SHA-256 digests as hex. A stored password is one string holding the scheme, iteration count,
 * salt and hash, so verification can repeat the derivation from that string and the entered
 * password alone. Both directions go through the same pbkdf2 helper and keep no state between
 * calls.
 */
#include "sandbox/Crypto.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace sandbox::crypto {

namespace {
// Applies to new hashes only. Existing ones are verified with the count stored in them, so
// changing this leaves them usable.
constexpr int kIterations = 20000;
// Also the length verifyPassword demands of a stored hash, so changing it would make existing
// entries fail.
constexpr int kHashBytes = 32;

// Returns an empty array when OpenSSL reports failure.
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}
} // namespace

QByteArray randomBytes(int n) {
    QByteArray out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1) {
        // OpenSSL's generator failed: fall back to the system's secure generator.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(out.data()), n / 4);
    }
    return out;
}

// The result has two characters per byte: 16 bytes give 32.
QString randomHex(int bytes) { return QString::fromLatin1(randomBytes(bytes).toHex()); }

QString sha256Hex(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QString hashPassword(const QString& password) {
    const QByteArray salt = randomBytes(16);
    const QByteArray hash = pbkdf2(password.toUtf8(), salt, kIterations);
    // Yields pbkdf2-sha256$20000$, 32 hex digits of salt, another $ and 64 hex digits of hash. Hex
    // contains no $, so verifyPassword can split on it into exactly four parts.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool verifyPassword(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper bound keeps a damaged entry from demanding an extremely long derivation.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    // QByteArray::fromHex skips invalid characters rather than failing, so the lengths are checked
    // after decoding.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = pbkdf2(password.toUtf8(), salt, iterations);
    // The size comparison must come first: it rejects the empty result of a failed derivation and
    // keeps CRYPTO_memcmp within both buffers. That function's running time does not depend on
    // where the bytes differ.
    return actual.size() == expected.size()
        && CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(actual.size())) == 0;
}

} // namespace sandbox::crypto
