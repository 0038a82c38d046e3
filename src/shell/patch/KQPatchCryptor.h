#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Password-based authenticated encryption of script patches and of their stored session keys.
//
//   offset  size  field
//   0       1     format version: 3 (2 is read the same way)
//   1       1     options: 1 = keys derived from a password
//   2       8     salt of the encryption key
//   10      8     salt of the authentication key
//   18      16    initialisation vector
//   34      n     AES-256-CBC ciphertext, PKCS#7 padding
//   34+n    32    HMAC-SHA256 over every preceding byte, with the authentication key
//
// Both keys: PBKDF2 (HMAC-SHA1, 10,000 rounds) over the password's UTF-8 bytes and their salt.
class KQPatchCryptor {
public:
    static constexpr int kRounds = 10000;
    static constexpr int kHeaderSize = 34;
    static constexpr int kHmacSize = 32;

    // Fresh salts and vector each time. Empty on an OpenSSL failure.
    static QByteArray encrypt(const QByteArray& plain, const QString& password);
    // Nothing when the data is too short, its version is neither 2 nor 3, its options do not say
    // "password", the authentication code does not match (checked before anything is decrypted)
    // or the padding is wrong.
    static std::optional<QByteArray> decrypt(const QByteArray& data, const QString& password);

    // With given salts and vector (tests).
    static QByteArray encryptWith(const QByteArray& plain, const QString& password, const QByteArray& encSalt,
                                  const QByteArray& hmacSalt, const QByteArray& iv);
};
