#pragma once
// OpenSSL's libcrypto, opened on first use. Nothing on the first screen encrypts, signs or hashes
// with it, and mapping the library costs more memory at start than anything it does: its callers
// go through this table of its functions instead of linking it.
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#define KESTOVA_CRYPTO_FUNCTIONS(X)                                                                                  \
    X(BIO_free) X(BIO_new_mem_buf) X(BN_free) X(CRYPTO_memcmp) X(EVP_CIPHER_CTX_free) X(EVP_CIPHER_CTX_new)          \
    X(EVP_CIPHER_CTX_set_padding) X(EVP_CipherFinal_ex) X(EVP_CipherInit_ex) X(EVP_CipherUpdate)                     \
    X(EVP_PKEY_CTX_free) X(EVP_PKEY_CTX_new) X(EVP_PKEY_CTX_set_rsa_padding) X(EVP_PKEY_decrypt)                     \
    X(EVP_PKEY_decrypt_init) X(EVP_PKEY_encrypt) X(EVP_PKEY_encrypt_init) X(EVP_PKEY_free) X(EVP_PKEY_get_bn_param)  \
    X(EVP_PKEY_get_size) X(EVP_PKEY_sign) X(EVP_PKEY_sign_init) X(EVP_PKEY_verify_recover)                           \
    X(EVP_PKEY_verify_recover_init) X(EVP_aes_128_ecb) X(EVP_aes_256_cbc) X(EVP_sha1) X(EVP_sha256) X(HMAC)          \
    X(PEM_read_bio_PUBKEY) X(PKCS5_PBKDF2_HMAC) X(RAND_bytes) X(d2i_PrivateKey) X(d2i_PublicKey)

namespace platform {

struct CryptoLib {
#define KESTOVA_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
    KESTOVA_CRYPTO_FUNCTIONS(KESTOVA_CRYPTO_MEMBER)
#undef KESTOVA_CRYPTO_MEMBER

    // The library's functions, opening it on the first call; nullptr (warned once) when it cannot
    // be opened or lacks one of them, and the caller fails as for a bad key.
    static const CryptoLib* get();
};

} // namespace platform
