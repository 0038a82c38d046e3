#include "core/util/KQRSAHelper.h"

#include "platform/services/CryptoLib.h"
#include "platform/services/SecretStore.h"

#include <QStringDecoder>

namespace {

const QString kService = QStringLiteral("com.kestova.rsa");

QString between(const QString& text, const QString& begin, const QString& end) {
    const qsizetype b = text.indexOf(begin);
    const qsizetype e = text.indexOf(end);
    if (b < 0 || e < 0) return text;
    const qsizetype from = b + begin.size();
    return e > from ? text.mid(from, e - from) : QString();
}

QByteArray pemBody(const QString& body) {
    QString s = body;
    s.remove(u'\r').remove(u'\n').remove(u'\t').remove(u' ');
    return QByteArray::fromBase64(s.toLatin1());   // characters outside the alphabet are skipped
}

KQRSAHelper::KeyRef wrap(EVP_PKEY* k) { return KQRSAHelper::KeyRef(k, [](EVP_PKEY* p) { platform::CryptoLib::get()->EVP_PKEY_free(p); }); }

// Replaces the stored key of the tag and loads it back.
KQRSAHelper::KeyRef storeAndLoad(const QByteArray& pkcs1, const char* tag, bool isPrivate) {
    const platform::CryptoLib* lib = platform::CryptoLib::get();
    if (!lib) return nullptr;
    auto& secrets = platform::SecretStore::shared();
    const QString account = QString::fromLatin1(tag);
    secrets.remove(kService, account);
    if (!secrets.set(kService, account, pkcs1)) return nullptr;
    const QByteArray stored = secrets.get(kService, account);
    if (stored.isEmpty()) return nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(stored.constData());
    EVP_PKEY* k = isPrivate ? lib->d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, long(stored.size()))
                            : lib->d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, long(stored.size()));
    return k ? wrap(k) : nullptr;
}

bool isPrivateKey(const platform::CryptoLib* lib, EVP_PKEY* k) {
    // A private RSA key carries the private exponent.
    BIGNUM* d = nullptr;
    const bool has = lib->EVP_PKEY_get_bn_param(k, "d", &d) == 1 && d;
    lib->BN_free(d);
    return has;
}

QString utf8OrNull(const QByteArray& bytes) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(bytes);
    if (dec.hasError()) return QString();
    if (s.isNull()) s = QStringLiteral("");
    return s;
}

} // namespace

QByteArray KQRSAHelper::stripPublicKeyHeader(const QByteArray& der) {
    const qsizetype n = der.size();
    const auto b = [&](qsizetype i) -> int { return (i >= 0 && i < n) ? int(quint8(der[i])) : -1; };
    if (n == 0 || b(0) != 0x30) return QByteArray();
    qsizetype i = b(1) < 0 ? -1 : (b(1) <= 0x80 ? 2 : b(1) - 0x80 + 2);
    if (i < 0) return QByteArray();
    static const quint8 algo[15] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
    for (int k = 0; k < 15; ++k) if (b(i + k) != algo[k]) return QByteArray();
    if (b(i + 15) != 0x03) return QByteArray();
    const int len = b(i + 16);
    if (len < 0) return QByteArray();
    i = len <= 0x80 ? i + 17 : i + 17 + (len - 0x80);
    if (b(i) != 0x00) return QByteArray();
    return der.mid(i + 1);
}

QByteArray KQRSAHelper::stripPrivateKeyHeader(const QByteArray& der) {
    const qsizetype n = der.size();
    if (n < 24 || quint8(der[22]) != 0x04) return QByteArray();
    const int L = quint8(der[23]);
    qsizetype start = 24;
    qsizetype length = L;
    if (L >= 0x80) {
        const int k = L - 0x80;
        if (n < 24 + k || k > 4) return QByteArray();
        length = 0;
        for (int j = 0; j < k; ++j) length = (length << 8) | quint8(der[24 + j]);
        start = 24 + k;
    }
    if (start + length > n) return QByteArray();
    return der.mid(start, length);
}

KQRSAHelper::KeyRef KQRSAHelper::addPublicKey(const QString& pem) {
    if (pem.isEmpty()) return nullptr;
    const QString body = between(pem, QStringLiteral("-----BEGIN PUBLIC KEY-----"), QStringLiteral("-----END PUBLIC KEY-----"));
    const QByteArray inner = stripPublicKeyHeader(pemBody(body));
    if (inner.isEmpty()) return nullptr;
    return storeAndLoad(inner, kPublicTag, false);
}

KQRSAHelper::KeyRef KQRSAHelper::addPrivateKey(const QString& pem) {
    if (pem.isEmpty()) return nullptr;
    QString body;
    if (pem.contains(QLatin1String("-----BEGIN RSA PRIVATE KEY-----")))
        body = between(pem, QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"), QStringLiteral("-----END RSA PRIVATE KEY-----"));
    else
        body = between(pem, QStringLiteral("-----BEGIN PRIVATE KEY-----"), QStringLiteral("-----END PRIVATE KEY-----"));
    const QByteArray inner = stripPrivateKeyHeader(pemBody(body));
    if (inner.isEmpty()) return nullptr;
    return storeAndLoad(inner, kPrivateTag, true);
}

QByteArray KQRSAHelper::encryptData(const QByteArray& data, KeyRef key) {
    if (!key) return QByteArray();
    const platform::CryptoLib* lib = platform::CryptoLib::get();   // there: the key was made with it
    const int B = lib->EVP_PKEY_get_size(key.get());
    if (B <= 11) return QByteArray();
    const bool priv = isPrivateKey(lib, key.get());
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(lib->EVP_PKEY_CTX_new(key.get(), nullptr), lib->EVP_PKEY_CTX_free);
    if (!ctx) return QByteArray();
    // With a private key the block is a type-1 (signature style) block, with a public key type 2.
    if ((priv ? lib->EVP_PKEY_sign_init(ctx.get()) : lib->EVP_PKEY_encrypt_init(ctx.get())) <= 0) return QByteArray();
    if (lib->EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) return QByteArray();
    QByteArray out;
    const qsizetype chunk = B - 11;
    for (qsizetype off = 0; off < data.size(); off += chunk) {
        const QByteArray part = data.mid(off, chunk);
        QByteArray block(B, '\0');
        size_t outLen = size_t(B);
        const auto* in = reinterpret_cast<const unsigned char*>(part.constData());
        auto* o = reinterpret_cast<unsigned char*>(block.data());
        const int rc = priv ? lib->EVP_PKEY_sign(ctx.get(), o, &outLen, in, size_t(part.size()))
                            : lib->EVP_PKEY_encrypt(ctx.get(), o, &outLen, in, size_t(part.size()));
        if (rc <= 0 || outLen != size_t(B)) return QByteArray();
        out += block;
    }
    if (out.isNull()) out = QByteArray("");
    return out;
}

QByteArray KQRSAHelper::decryptData(const QByteArray& data, KeyRef key) {
    if (!key) return QByteArray();
    const platform::CryptoLib* lib = platform::CryptoLib::get();   // there: the key was made with it
    const int B = lib->EVP_PKEY_get_size(key.get());
    if (B <= 0) return QByteArray();
    const bool priv = isPrivateKey(lib, key.get());
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(lib->EVP_PKEY_CTX_new(key.get(), nullptr), lib->EVP_PKEY_CTX_free);
    if (!ctx) return QByteArray();
    if ((priv ? lib->EVP_PKEY_decrypt_init(ctx.get()) : lib->EVP_PKEY_verify_recover_init(ctx.get())) <= 0) return QByteArray();
    if (lib->EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING) <= 0) return QByteArray();
    QByteArray out("");
    for (qsizetype off = 0; off < data.size(); off += B) {
        const QByteArray part = data.mid(off, B);
        if (part.size() != B) return QByteArray();   // ciphertext is whole blocks only
        QByteArray raw(B, '\0');
        size_t outLen = size_t(B);
        const auto* in = reinterpret_cast<const unsigned char*>(part.constData());
        auto* o = reinterpret_cast<unsigned char*>(raw.data());
        const int rc = priv ? lib->EVP_PKEY_decrypt(ctx.get(), o, &outLen, in, size_t(part.size()))
                            : lib->EVP_PKEY_verify_recover(ctx.get(), o, &outLen, in, size_t(part.size()));
        if (rc <= 0) return QByteArray();
        raw.resize(qsizetype(outLen));
        // The block without its leading zero byte starts with the block type; the message runs
        // from after the first zero byte to the next zero byte (or the end).
        if (!raw.isEmpty() && raw[0] == '\0') raw.remove(0, 1);
        const qsizetype first = raw.indexOf('\0');
        if (first < 0) continue;
        const qsizetype next = raw.indexOf('\0', first + 1);
        out += raw.mid(first + 1, next < 0 ? -1 : next - first - 1);
    }
    return out;
}

QByteArray KQRSAHelper::encryptData(const QByteArray& data, const QString& publicKey) {
    if (data.isNull() || publicKey.isEmpty()) return QByteArray();
    return encryptData(data, addPublicKey(publicKey));
}
QByteArray KQRSAHelper::decryptData(const QByteArray& data, const QString& publicKey) {
    if (data.isNull() || publicKey.isEmpty()) return QByteArray();
    return decryptData(data, addPublicKey(publicKey));
}
QByteArray KQRSAHelper::encryptDataWithPrivateKey(const QByteArray& data, const QString& privateKey) {
    if (data.isNull() || privateKey.isEmpty()) return QByteArray();
    return encryptData(data, addPrivateKey(privateKey));
}
QByteArray KQRSAHelper::decryptDataWithPrivateKey(const QByteArray& data, const QString& privateKey) {
    if (data.isNull() || privateKey.isEmpty()) return QByteArray();
    return decryptData(data, addPrivateKey(privateKey));
}
QString KQRSAHelper::encryptString(const QString& text, const QString& publicKey) {
    if (text.isNull()) return QString();
    const QByteArray c = encryptData(text.toUtf8().isNull() ? QByteArray("") : text.toUtf8(), publicKey);
    return c.isNull() ? QString() : QString::fromLatin1(c.toBase64());
}
QString KQRSAHelper::decryptString(const QString& base64, const QString& publicKey) {
    if (base64.isNull()) return QString();
    const QByteArray p = decryptData(QByteArray::fromBase64(base64.toLatin1()), publicKey);
    return p.isNull() ? QString() : utf8OrNull(p);
}
QString KQRSAHelper::encryptStringWithPrivateKey(const QString& text, const QString& privateKey) {
    if (text.isNull()) return QString();
    const QByteArray c = encryptDataWithPrivateKey(text.toUtf8().isNull() ? QByteArray("") : text.toUtf8(), privateKey);
    return c.isNull() ? QString() : QString::fromLatin1(c.toBase64());
}
QString KQRSAHelper::decryptStringWithPrivateKey(const QString& base64, const QString& privateKey) {
    if (base64.isNull()) return QString();
    const QByteArray p = decryptDataWithPrivateKey(QByteArray::fromBase64(base64.toLatin1()), privateKey);
    return p.isNull() ? QString() : utf8OrNull(p);
}

// ---- Base64 ------------------------------------------------------------------------------------
QString KQBase64Helper::encodeBase64String(const QString& string) {
    if (string.isNull()) return QString();
    return QString::fromLatin1(string.toUtf8().toBase64());
}
QString KQBase64Helper::decodeBase64String(const QString& base64) {
    if (base64.isNull()) return QString();
    return utf8OrNull(QByteArray::fromBase64(base64.toLatin1()));
}
QString KQBase64Helper::encodeBase64Data(const QByteArray& data) {
    if (data.isNull()) return QString();
    return QString::fromLatin1(data.toBase64());
}
QString KQBase64Helper::decodeBase64Data(const QByteArray& base64) {
    if (base64.isNull()) return QString();
    return utf8OrNull(QByteArray::fromBase64(base64));
}

QByteArray Base64::decodeString(const QString& text) {
    const QByteArray in = text.toUtf8();
    QByteArray clean;
    clean.reserve(in.size());
    int equals = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') { ++i; continue; }
        if (c == '\n') continue;
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            if (++equals > 2) return QByteArray();
        } else if (!alpha || equals > 0) {
            return QByteArray();   // outside the alphabet, or data after "="
        }
        clean += c;
    }
    if (clean.size() == equals) return QByteArray();   // no Base64 character at all
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (const char c : clean) {
        if (c == '=') break;
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else v = (c == '+') ? 62 : 63;
        acc = (acc << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    return out;
}
