#pragma once
// RSA with keys given as PEM text (PKCS#1 v1.5, block by block) and Base64 helpers.
// Keys are kept in the secret store under one tag per kind ("RSAUtil_PubKey", "RSAUtil_PrivKey");
// each use of a key replaces the stored key of its kind. Failures answer nothing (empty/null).
#include <QByteArray>
#include <QString>
#include <memory>

struct evp_pkey_st;

class KQRSAHelper {
public:
    using KeyRef = std::shared_ptr<evp_pkey_st>;

    static QString encryptString(const QString& text, const QString& publicKey);        // Base64 text
    static QByteArray encryptData(const QByteArray& data, const QString& publicKey);
    static QString decryptString(const QString& base64, const QString& publicKey);
    static QByteArray decryptData(const QByteArray& data, const QString& publicKey);
    static QString encryptStringWithPrivateKey(const QString& text, const QString& privateKey);
    static QByteArray encryptDataWithPrivateKey(const QByteArray& data, const QString& privateKey);
    static QString decryptStringWithPrivateKey(const QString& base64, const QString& privateKey);
    static QByteArray decryptDataWithPrivateKey(const QByteArray& data, const QString& privateKey);

    static KeyRef addPublicKey(const QString& pem);
    static KeyRef addPrivateKey(const QString& pem);
    static QByteArray stripPublicKeyHeader(const QByteArray& der);    // RSAPublicKey inside SubjectPublicKeyInfo
    static QByteArray stripPrivateKeyHeader(const QByteArray& der);   // RSAPrivateKey inside PrivateKeyInfo
    static QByteArray encryptData(const QByteArray& data, KeyRef key);
    static QByteArray decryptData(const QByteArray& data, KeyRef key);

    static constexpr const char* kPublicTag = "RSAUtil_PubKey";
    static constexpr const char* kPrivateTag = "RSAUtil_PrivKey";
};

class KQBase64Helper {
public:
    static QString encodeBase64String(const QString& string);
    static QString decodeBase64String(const QString& base64);   // null when the bytes are not UTF-8
    static QString encodeBase64Data(const QByteArray& data);
    static QString decodeBase64Data(const QByteArray& base64);  // the decoded bytes read as UTF-8
};

class Base64 {
public:
    // Strict decoder: CR LF and LF skipped, at most two "=" and only at the end; anything else
    // (spaces, lone CR, bytes outside the alphabet) gives empty data.
    static QByteArray decodeString(const QString& text);
};
