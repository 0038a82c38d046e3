/*
 * Encrypts text to hexadecimal AES ciphertext, decrypts raw cipher bytes back to text, and
 * converts between bytes and hexadecimal. Both cipher directions share one helper that takes its
 * functions from the platform's crypto library, so an absent library ends in a null string.
 * Decryption wants bytes, so a caller holding hexadecimal text converts it first.
 */
#include "core/request/AES128Util.h"

#include "platform/services/CryptoLib.h"

#include <kestova/BuildConfig.h>
#include <memory>

namespace {
// The cut counts UTF-8 bytes, not characters: six three-byte characters make 18 bytes and lose the
// last two. Cutting first also keeps the padding length from going negative.
QByteArray keyBytes(const QString& key) {
    QByteArray k = key.toUtf8().left(16);
    k.append(QByteArray(16 - k.size(), '\0'));
    return k;
}

bool crypt(bool encrypt, const QByteArray& in, const QString& key, QByteArray& out) {
    const platform::CryptoLib* lib = platform::CryptoLib::get();
    if (!lib) return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(lib->EVP_CIPHER_CTX_new(), lib->EVP_CIPHER_CTX_free);
    if (!ctx) return false;
    const QByteArray k = keyBytes(key);
    if (lib->EVP_CipherInit_ex(ctx.get(), lib->EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
                          nullptr, encrypt ? 1 : 0) != 1)
        return false;
    lib->EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padding adds 1 to 16 bytes on encryption, so 16 spare bytes are enough: 5 bytes in give 16
    // out, and 16 give 32.
    out.resize(in.size() + 16);
    int len = 0, total = 0;
    if (lib->EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                         reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1)
        return false;
    total = len;
    // Writes the last block behind what the update wrote; when decrypting, bad padding is found
    // only here.
    if (lib->EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1) return false;
    total += len;
    out.resize(total);
    return true;
}
} // namespace

QString AES128Util::AES128Encrypt(const QString& plainText, const QString& key) {
    QByteArray out;
    if (!crypt(true, plainText.toUtf8(), key, out)) return QString();
    return hexStringFromData(out);
}

QString AES128Util::AES128Decrypt(const QByteArray& cipherData, const QString& key) {
    if (cipherData.isEmpty() || cipherData.size() % 16 != 0) return QString();
    QByteArray out;
    if (!crypt(false, cipherData, key, out)) return QString();
    return QString::fromUtf8(out);
}

QString AES128Util::hexStringFromData(const QByteArray& data) {
    return QString::fromLatin1(data.toHex().toUpper());
}

QByteArray AES128Util::dataForHexString(const QString& hexString) {
    if (hexString.isNull()) return QByteArray();
    const QString text = hexString.toLower();
    auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        return 0;
    };
    // Starts as empty but not null, so an empty text can be told from a null one.
    QByteArray out("");
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u' ') { ++i; continue; }
        const int high = nibble(text.at(i));
        if (i + 1 < text.size()) {
            out.append(char(high * 16 + nibble(text.at(i + 1))));
            i += 2;
        } else {
            out.append(char(high * 16));
            ++i;
        }
    }
    return out;
}

QString AES128Util::defaultKey() { return QString::fromUtf8(buildconfig::kAesKey); }
