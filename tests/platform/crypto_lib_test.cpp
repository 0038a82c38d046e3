// libcrypto is opened on first use: every function the program calls must resolve, and the table
// must work as the linked library would.
#include "platform/services/CryptoLib.h"

#include <gtest/gtest.h>

TEST(CryptoLib, OpensOnceWithEveryFunctionAndWorks) {
    const platform::CryptoLib* lib = platform::CryptoLib::get();
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(platform::CryptoLib::get(), lib);
#define KESTOVA_CRYPTO_CHECK(name) EXPECT_NE(lib->name, nullptr) << #name;
    KESTOVA_CRYPTO_FUNCTIONS(KESTOVA_CRYPTO_CHECK)
#undef KESTOVA_CRYPTO_CHECK

    // HMAC-SHA256 of "abc" under the key "key" (a published test vector).
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    ASSERT_NE(lib->HMAC(lib->EVP_sha256(), "key", 3, reinterpret_cast<const unsigned char*>("abc"), 3, out, &len), nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), int(len)).toHex(),
              "9c196e32dc0175f86f4b1cb89289d6619de6bee699e4c378e68309ed97a1a6ab");
}
