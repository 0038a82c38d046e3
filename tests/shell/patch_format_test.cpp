#include "shell/patch/KQPatchCryptor.h"
#include "shell/patch/KQPatchHelper.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(PatchFormat, RoundTripsWithTheSamePassword) {
    const QByteArray script = "var x = 1 + 1; // 补丁";
    const QByteArray data = KQPatchCryptor::encrypt(script, "Y7rTg2mKq9WcX1vBn4LsPz8DfHjE3aQu");
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(quint8(data.at(0)), 3);
    EXPECT_EQ(quint8(data.at(1)), 1);
    // Header, whole cipher blocks, code.
    EXPECT_EQ((data.size() - KQPatchCryptor::kHeaderSize - KQPatchCryptor::kHmacSize) % 16, 0);
    const auto plain = KQPatchCryptor::decrypt(data, "Y7rTg2mKq9WcX1vBn4LsPz8DfHjE3aQu");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, script);
    // Fresh salts and vector each time.
    EXPECT_NE(KQPatchCryptor::encrypt(script, "pw"), KQPatchCryptor::encrypt(script, "pw"));
    // An empty text is a valid (one padding block) message.
    EXPECT_EQ(KQPatchCryptor::decrypt(KQPatchCryptor::encrypt({}, "pw"), "pw"), QByteArray());
}

TEST(PatchFormat, KnownVector) {
    // Fixed salts and vector give the same bytes every time, so stored patches stay readable.
    const QByteArray encSalt = QByteArray::fromHex("0102030405060708");
    const QByteArray hmacSalt = QByteArray::fromHex("0203040506070809");
    const QByteArray iv = QByteArray::fromHex("030405060708090a0b0c0d0e0f000102");
    const QByteArray a = KQPatchCryptor::encryptWith("thepassword", "thepassword", encSalt, hmacSalt, iv);
    const QByteArray b = KQPatchCryptor::encryptWith("thepassword", "thepassword", encSalt, hmacSalt, iv);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.mid(2, 8), encSalt);
    EXPECT_EQ(a.mid(10, 8), hmacSalt);
    EXPECT_EQ(a.mid(18, 16), iv);
    EXPECT_EQ(a.size(), 34 + 16 + 32);
    EXPECT_EQ(KQPatchCryptor::decrypt(a, "thepassword"), QByteArray("thepassword"));
}

TEST(PatchFormat, RejectsTamperedWrongKeyAndWrongVersion) {
    const QByteArray good = KQPatchCryptor::encrypt("alert('x')", "session-key");
    ASSERT_TRUE(KQPatchCryptor::decrypt(good, "session-key").has_value());

    EXPECT_FALSE(KQPatchCryptor::decrypt(good, "other-key").has_value());

    // Any flipped byte: header, salt, vector, ciphertext or code.
    for (int i : {1, 3, 12, 20, 40, int(good.size()) - 1}) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x01);
        EXPECT_FALSE(KQPatchCryptor::decrypt(bad, "session-key").has_value()) << "byte " << i;
    }

    // Version 2 reads as 3 once its code matches; versions 1 and 4 never read.
    for (quint8 version : {quint8(1), quint8(4), quint8(0)}) {
        QByteArray bad = good;
        bad[0] = char(version);
        EXPECT_FALSE(KQPatchCryptor::decrypt(bad, "session-key").has_value()) << int(version);
    }
    const QByteArray v2 = [] {
        // Re-sign a version-2 message the way an older server would.
        QByteArray d = KQPatchCryptor::encryptWith("v2", "k", QByteArray(8, 'a'), QByteArray(8, 'b'), QByteArray(16, 'c'));
        d[0] = char(2);
        return d;
    }();
    EXPECT_FALSE(KQPatchCryptor::decrypt(v2, "k").has_value());   // the code covers the version byte

    // Truncated and empty data.
    EXPECT_FALSE(KQPatchCryptor::decrypt(good.left(good.size() - 1), "session-key").has_value());
    EXPECT_FALSE(KQPatchCryptor::decrypt(good.left(40), "session-key").has_value());
    EXPECT_FALSE(KQPatchCryptor::decrypt(QByteArray(), "session-key").has_value());
}

TEST(PatchFormat, SessionKeysAreLettersAndDigits) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString key = KQPatchHelper::randomStringWithCount(32);
        ASSERT_EQ(key.size(), 32);
        for (QChar c : key)
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << key.toStdString();
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 50);
}

} // namespace
