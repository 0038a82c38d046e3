/*
 * Seals and opens byte strings with a password, using AES for secrecy and an HMAC to detect
 * changes. encrypt draws random salts and a vector and hands them to encryptWith, which derives
 * two keys, encrypts, and signs the header together with the ciphertext. decrypt takes the same
 * layout apart and checks the code before it decrypts. The OpenSSL functions come from
 * CryptoLib::get(), which may return null, so each helper reports failure by an empty array or no
 * value.
 */
#include "shell/patch/KQPatchCryptor.h"

#include "platform/services/CryptoLib.h"

#include <memory>

namespace {

constexpr int kSaltSize = 8;
constexpr int kIvSize = 16;
constexpr int kKeySize = 32;

// Gives a key of exactly kKeySize bytes, or an empty array on failure. The same password yields
// unrelated encryption and authentication keys because each is derived with its own salt.
QByteArray deriveKey(const QString& password, const QByteArray& salt) {
    const platform::CryptoLib* lib = platform::CryptoLib::get();
    if (!lib)
        return {};
    const QByteArray pw = password.toUtf8();
    QByteArray key(kKeySize, '\0');
    if (lib->PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), KQPatchCryptor::kRounds, lib->EVP_sha1(), kKeySize,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data) {
    const platform::CryptoLib* lib = platform::CryptoLib::get();
    if (!lib)
        return {};
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!lib->HMAC(lib->EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(data.constData()),
              size_t(data.size()), out, &len))
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

// Frees the context on every return path of aes(). Copying is deleted because two owners would
// free the same context twice.
struct CipherCtx {
    explicit CipherCtx(const platform::CryptoLib* l) : lib(l), ctx(l->EVP_CIPHER_CTX_new()) {}
    ~CipherCtx() { lib->EVP_CIPHER_CTX_free(ctx); }
    CipherCtx(const CipherCtx&) = delete;
    CipherCtx& operator=(const CipherCtx&) = delete;
    const platform::CryptoLib* lib;
    EVP_CIPHER_CTX* ctx;
};

// The cipher reads 32 key bytes and 16 vector bytes through bare pointers, so callers must pass
// arrays of those sizes.
std::optional<QByteArray> aes(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& in) {
    const platform::CryptoLib* lib = platform::CryptoLib::get();
    if (!lib)
        return std::nullopt;
    CipherCtx c(lib);
    if (!c.ctx)
        return std::nullopt;
    if (lib->EVP_CipherInit_ex(c.ctx, lib->EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                          reinterpret_cast<const unsigned char*>(iv.constData()), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough. Encrypting 20 bytes writes 16 in
    // the update and 16 in the final step, and the array is then cut to 32.
    QByteArray out(in.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    if (lib->EVP_CipherUpdate(c.ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                         reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1)
        return std::nullopt;
    // Writes behind the n1 bytes already produced. When decrypting, this is the step that fails on
    // wrong padding.
    if (lib->EVP_CipherFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        return std::nullopt;
    out.resize(n1 + n2);
    return out;
}

QByteArray randomBytes(int n) {
    const platform::CryptoLib* lib = platform::CryptoLib::get();
    if (!lib)
        return {};
    QByteArray b(n, '\0');
    if (lib->RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n) != 1)
        return {};
    return b;
}

} // namespace

QByteArray KQPatchCryptor::encryptWith(const QByteArray& plain, const QString& password, const QByteArray& encSalt,
                                      const QByteArray& hmacSalt, const QByteArray& iv) {
    // The format stores no lengths, so other sizes would shift the fixed offsets that decrypt
    // reads: 2 + 8 + 8 + 16 = 34 header bytes.
    if (encSalt.size() != kSaltSize || hmacSalt.size() != kSaltSize || iv.size() != kIvSize)
        return {};
    const QByteArray encKey = deriveKey(password, encSalt);
    const QByteArray hmacKey = deriveKey(password, hmacSalt);
    if (encKey.isEmpty() || hmacKey.isEmpty())
        return {};
    const auto cipher = aes(true, encKey, iv, plain);
    if (!cipher)
        return {};
    QByteArray out;
    out.reserve(kHeaderSize + cipher->size() + kHmacSize);
    out.append(char(3)).append(char(1)).append(encSalt).append(hmacSalt).append(iv).append(*cipher);
    // Taken over everything appended so far, so a change to the version, salts or vector is
    // noticed as well as one to the ciphertext. A 32-byte text gives 34 + 48 + 32 = 114 bytes in
    // all.
    const QByteArray mac = hmacSha256(hmacKey, out);
    if (mac.size() != kHmacSize)
        return {};
    out.append(mac);
    return out;
}

QByteArray KQPatchCryptor::encrypt(const QByteArray& plain, const QString& password) {
    const QByteArray encSalt = randomBytes(kSaltSize);
    const QByteArray hmacSalt = randomBytes(kSaltSize);
    const QByteArray iv = randomBytes(kIvSize);
    if (encSalt.isEmpty() || hmacSalt.isEmpty() || iv.isEmpty())
        return {};
    return encryptWith(plain, password, encSalt, hmacSalt, iv);
}

std::optional<QByteArray> KQPatchCryptor::decrypt(const QByteArray& data, const QString& password) {
    // At least the header, one cipher block and the code.
    if (data.size() < kHeaderSize + 16 + kHmacSize)
        return std::nullopt;
    const quint8 version = quint8(data.at(0));
    if (version != 2 && version != 3)
        return std::nullopt;
    if (quint8(data.at(1)) != 1)
        return std::nullopt;
    const QByteArray encSalt = data.mid(2, kSaltSize);
    const QByteArray hmacSalt = data.mid(10, kSaltSize);
    const QByteArray iv = data.mid(18, kIvSize);
    // The shortest accepted input, 82 bytes, splits into 50 signed bytes and a 32-byte code.
    const QByteArray signedPart = data.left(data.size() - kHmacSize);
    const QByteArray mac = data.right(kHmacSize);

    const QByteArray hmacKey = deriveKey(password, hmacSalt);
    const QByteArray expected = hmacSha256(hmacKey, signedPart);
    const platform::CryptoLib* lib = platform::CryptoLib::get();   // there when the code was made
    // Without the library the expected code is empty and the size test refuses the data.
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not tell how
    // much of a code was right.
    if (expected.size() != kHmacSize || !lib || lib->CRYPTO_memcmp(expected.constData(), mac.constData(), kHmacSize) != 0)
        return std::nullopt;

    const QByteArray cipher = signedPart.mid(kHeaderSize);
    // CBC ciphertext is whole 16-byte blocks; 83 bytes of input would leave 17 here and are
    // refused.
    if (cipher.isEmpty() || cipher.size() % 16 != 0)
        return std::nullopt;
    const QByteArray encKey = deriveKey(password, encSalt);
    if (encKey.isEmpty())
        return std::nullopt;
    return aes(false, encKey, iv, cipher);
}
