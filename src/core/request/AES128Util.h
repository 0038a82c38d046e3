#pragma once
#include <QByteArray>
#include <QString>

// AES-128 in ECB mode with PKCS#7 padding. The key is the key text's UTF-8 bytes in a 16-byte
// buffer padded with zero bytes; longer keys are cut to 16 bytes. The application's key is the
// build setting buildconfig::kAesKey (defaultKey()).
class AES128Util {
public:
    // Upper-case hexadecimal ciphertext; a null string when encryption fails.
    static QString AES128Encrypt(const QString& plainText, const QString& key);
    // The plain text (UTF-8); a null string when decryption fails (bad length or padding).
    static QString AES128Decrypt(const QByteArray& cipherData, const QString& key);
    static QString hexStringFromData(const QByteArray& data);
    // Reads pairs of hexadecimal digits; spaces where a pair begins are skipped, other non-digits
    // count as 0, a last single digit makes one byte of its value times 16. Null for a null text.
    static QByteArray dataForHexString(const QString& hexString);
    static QString defaultKey();
};
