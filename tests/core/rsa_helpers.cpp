// RSA with PEM keys and the Base64 helpers.
#include "core/util/KQRSAHelper.h"
#include "platform/services/SecretStore.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// One key pair in three texts. priv and privPkcs1 hold the same key in different wrappings, so
// when the second is refused, it is for its form alone.
struct Pem { QString pub; QString priv; QString privPkcs1; };

// Takes over the BIO and frees it, so the caller must not use it afterwards. The text is copied
// first, because mem points into the BIO's own buffer.
QString bioText(BIO* b) {
    BUF_MEM* mem = nullptr;
    BIO_get_mem_ptr(b, &mem);
    QString s = QString::fromLatin1(mem->data, int(mem->length));
    BIO_free(b);
    return s;
}

// Each PEM text needs a new memory BIO, since bioText() has freed the one before. The key itself
// is freed once, after the last text is written. No cipher is passed, so the private keys are not
// encrypted.
Pem makeKey(int bits) {
    EVP_PKEY* k = EVP_RSA_gen(unsigned(bits));
    Pem p;
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(b, k);
    p.pub = bioText(b);
    b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);   // PKCS#8
    p.priv = bioText(b);
    b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey_traditional(b, k, nullptr, nullptr, 0, nullptr, nullptr);   // PKCS#1
    p.privPkcs1 = bioText(b);
    EVP_PKEY_free(k);
    return p;
}

// Made on the first call and then shared, so the tests that use it pay for the key generation
// once.
const Pem& key1024() { static const Pem p = makeKey(1024); return p; }

// Drops the two marker lines and joins the rest. PEM text ends with a newline, so without
// SkipEmptyParts the last piece would be empty, and removeLast() would drop that and leave the END
// line in.
QString bareBody(const QString& pem) {
    QStringList lines = pem.split('\n', Qt::SkipEmptyParts);
    lines.removeFirst();
    lines.removeLast();
    return lines.join("");
}

TEST(RsaHelper, RoundTripsBothWaysWithBlockSizes) {
    const Pem& k = key1024();
    const QString text117(117, QChar('a'));
    const QByteArray c1 = KQRSAHelper::encryptData(text117.toUtf8(), k.pub);
    // A 1024-bit key works on blocks of 128 bytes, and PKCS#1 v1.5 padding takes at least 11 of
    // them. So 117 bytes of text are the most that fit into one block.
    EXPECT_EQ(c1.size(), 128);
    const QString text118 = text117 + "b";
    const QString c2 = KQRSAHelper::encryptString(text118, k.pub);
    // One character more needs a second block: 2 × 128 = 256 bytes, which Base64 turns into 86
    // groups of 4, or 344 characters without line breaks.
    EXPECT_EQ(c2.size(), 344);
    EXPECT_EQ(KQRSAHelper::decryptStringWithPrivateKey(c2, k.priv), text118);

    // Random padding: two encryptions differ, both decrypt.
    const QString a = KQRSAHelper::encryptString("随机文本 32 chars................", k.pub);
    const QString b = KQRSAHelper::encryptString("随机文本 32 chars................", k.pub);
    EXPECT_NE(a, b);
    EXPECT_EQ(KQRSAHelper::decryptStringWithPrivateKey(a, k.priv), "随机文本 32 chars................");
    EXPECT_EQ(KQRSAHelper::decryptStringWithPrivateKey(b, k.priv), "随机文本 32 chars................");

    // Private-key encryption is read back with the public key.
    const QString signedText = KQRSAHelper::encryptStringWithPrivateKey("hello", k.priv);
    EXPECT_EQ(KQRSAHelper::decryptString(signedText, k.pub), "hello");

    // A zero byte ends the message of a block.
    const QByteArray withZero("ab\0cd", 5);
    // The explicit length 5 keeps the zero byte in the input. Without it the array would itself
    // end after "ab", and the test would show nothing about decryption.
    EXPECT_EQ(KQRSAHelper::decryptDataWithPrivateKey(KQRSAHelper::encryptData(withZero, k.pub), k.priv), QByteArray("ab"));
    // The key is kept in the secret store under its tag.
    EXPECT_FALSE(platform::SecretStore::shared().get("com.kestova.rsa", KQRSAHelper::kPublicTag).isEmpty());
}

TEST(RsaHelper, PemFormsAndBadKeys) {
    const Pem& k = key1024();
    // Without marker lines, and with the body on one line or broken by tabs and spaces.
    EXPECT_TRUE(KQRSAHelper::addPublicKey(bareBody(k.pub)));
    QString spaced = k.pub;
    // Every line end becomes CR, LF, a tab and a space, so the reader has to drop all four kinds
    // of white space from the body.
    spaced.replace("\n", "\r\n\t ");
    EXPECT_TRUE(KQRSAHelper::addPublicKey(spaced));
    EXPECT_TRUE(KQRSAHelper::addPrivateKey(k.priv));
    // The larger key needs two bytes for its outer DER length where the 1024-bit key needs one, so
    // the header cannot be skipped by a fixed offset.
    EXPECT_TRUE(KQRSAHelper::addPublicKey(makeKey(2048).pub));   // long-form lengths

    EXPECT_FALSE(KQRSAHelper::addPrivateKey(k.privPkcs1));       // PKCS#1 is not PrivateKeyInfo
    EXPECT_FALSE(KQRSAHelper::addPublicKey(""));
    EXPECT_FALSE(KQRSAHelper::addPublicKey("-----BEGIN PUBLIC KEY-----\n-----END PUBLIC KEY-----"));
    EXPECT_TRUE(KQRSAHelper::stripPublicKeyHeader(QByteArray::fromHex("31819f300d06092a864886f70d010101050003818d00")).isEmpty());
    EXPECT_TRUE(KQRSAHelper::stripPublicKeyHeader(QByteArray::fromHex("3081")).isEmpty());     // truncated
    EXPECT_TRUE(KQRSAHelper::stripPrivateKeyHeader(QByteArray(23, '\x04')).isEmpty());
    // Failure is a null string. isEmpty() would not tell it from a message that is truly empty.
    EXPECT_TRUE(KQRSAHelper::encryptString("x", "not a key").isNull());
    // "AAAA" decodes to 3 bytes, while the key works on blocks of 128.
    EXPECT_TRUE(KQRSAHelper::decryptStringWithPrivateKey("AAAA", k.priv).isNull());   // not a whole block
}

TEST(Base64Helpers, EncodersAndTheStrictDecoder) {
    EXPECT_EQ(KQBase64Helper::encodeBase64String("你好"), "5L2g5aW9");
    EXPECT_EQ(KQBase64Helper::decodeBase64String("5L2g5aW9"), "你好");
    EXPECT_TRUE(KQBase64Helper::decodeBase64String("/w==").isNull());   // 0xFF is not UTF-8
    EXPECT_EQ(KQBase64Helper::encodeBase64Data(QByteArray("\x00\x01", 2)), "AAE=");
    EXPECT_EQ(KQBase64Helper::decodeBase64Data("aGk="), QString("hi"));

    struct Case { const char* text; QByteArray expected; };
    // Line breaks are accepted as CR LF or LF; a lone CR, a space, misplaced or surplus padding
    // and non-ASCII characters refuse the whole text. A refusal gives empty bytes, the same as
    // empty input, so the result alone does not tell the two apart.
    const Case cases[] = {
        {"aGk=", "hi"}, {"aGVsbG8=", "hello"}, {"aGVs\r\nbG8=", "hello"}, {"aGVs\nbG8=", "hello"},
        {"aGVs bG8=", ""}, {"aGVs\rbG8=", ""}, {"aG===", ""}, {"aG=k", ""}, {"", ""}, {"==", ""}, {"aG\xC3\xA9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::decodeString(QString::fromUtf8(c.text)), c.expected);
    }
}

} // namespace
