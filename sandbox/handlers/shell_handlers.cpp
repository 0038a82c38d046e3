// The shell's operations: version check, launch advertisements and script patches (the push token
// is the session's, kept with the profile). The patch exchange holds the private half of the
// sandbox's patch key (test data only) and answers with the newest published patch (shared records
// of kind "patch": {"version", "script"}) unless the query claims that version already. None is
// published at first, as on a server without a fix for this version: a seed file of kind "patch" or
// the developer page "/ks-api/debug/patch?publish=demo" publishes one.
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace sandbox {
namespace {

const char* kPatchPrivateKey = "-----BEGIN RSA PRIVATE KEY-----\nMIICXgIBAAKBgQDqkSBJ95i8zR5QCB4cRQUxTYcuB2kKML6e+rVg1j4VqY36kPUH\n0DImuoPmA0oF5KkRrj9zvRVledSGPQ7PDvUiJJWEpjZCcGOgyRgmIwxew1YsMoc1\nh01rTVppzI57UGNvEl+JdiTp+o+XOxOC3aUxSDdbczuKPQUqz66q4VYh+QIDAQAB\nAoGBALlma/cK1JamKcdoIySFCU2m0an4AXYkgQZ3ctVPgVLt6WKbIJFEZd9mnMo4\n31E5IsjuyQhZ84d5fBl+OS4/zE/k6Li4bLqG4Srrhw1ogJI/+pJOa1aICT6TZ1kf\nZ2/qghJQ4ZRb+Kv7K6CyNgwKeFJe23rMc5s2uIu+d8kIqUPhAkEA9m+CxG9Zp/OW\nLL6d/i4+tOM2PrErq3v+BlI6zcRKJgucrX7o9Izr2euRPXz0bB4lXSQvhGPa/ZGL\nE0eHPB0jfwJBAPOrsUzvGoCUzToDI7kZxcB/mef8mhJhOodobtppzhOtwDFNZ/D7\ntFVEFptOXv80lrIxNhggbwdevIYFw0rUlocCQQDOAlYs5HDsqALIkOj+zaX6DV8R\ndYZuKo8mtaMW1Jqvx1FI8CjKFuwrFnQqFMU3hNPzUwauA9PT2dGLYmY46Jr9AkAL\nK0eJOzx/wFJX4mT0yxWhaTfoxk9ZoFNKeaL7J/ZmOISiveWRyjfN4L0YiVMZZ5Ow\nv0i3emUcdV821XTKLUxpAkEAiWG7EFtdicw49vy2icep9x7LT9bbsVfTBW3iqDgE\nBL2l73EjGdwajvMjr6beAS/lQP58OknZ3IwTVsxCGQyLbw==\n-----END RSA PRIVATE KEY-----\n";

QByteArray rsaDecrypt(const QByteArray& cipher) {
    BIO* bio = BIO_new_mem_buf(kPatchPrivateKey, -1);
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key)
        return {};
    const int block = EVP_PKEY_get_size(key);
    QByteArray out;
    bool ok = block > 0 && cipher.size() % block == 0;
    for (qsizetype off = 0; ok && off < cipher.size(); off += block) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        QByteArray plain(block, '\0');
        size_t len = size_t(block);
        ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
             EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                              reinterpret_cast<const unsigned char*>(cipher.constData()) + off, size_t(block)) == 1;
        if (ok)
            out += plain.left(qsizetype(len));
        EVP_PKEY_CTX_free(ctx);
    }
    EVP_PKEY_free(key);
    return ok ? out : QByteArray();
}

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt) {
    QByteArray key(32, '\0');
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                      int(salt.size()), 10000, EVP_sha1(), 32, reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

// The app's password-based format: version 3, options 1, two salts, vector, AES-256-CBC, HMAC-SHA256.
QByteArray encryptPatch(const QByteArray& plain, const QByteArray& password) {
    QByteArray encSalt(8, '\0'), hmacSalt(8, '\0'), iv(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(encSalt.data()), 8);
    RAND_bytes(reinterpret_cast<unsigned char*>(hmacSalt.data()), 8);
    RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 16);
    const QByteArray encKey = pbkdf2(password, encSalt), hmacKey = pbkdf2(password, hmacSalt);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray cipher(plain.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(encKey.constData()),
                       reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &n1,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    cipher.resize(n1 + n2);
    QByteArray out;
    out.append(char(3)).append(char(1)).append(encSalt).append(hmacSalt).append(iv).append(cipher);
    unsigned char mac[32];
    unsigned int len = 0;
    HMAC(EVP_sha256(), hmacKey.constData(), int(hmacKey.size()), reinterpret_cast<const unsigned char*>(out.constData()),
         size_t(out.size()), mac, &len);
    out.append(reinterpret_cast<const char*>(mac), int(len));
    return out;
}

const char* kDemoPatch = "var kestovaDemoPatch = 'applied'; kestovaDemoPatch;";

Registration queryLatestVersion("GET", "/ks-api/app_version/latest_version", Auth::None, [](const Request&, Context&) {
    return Reply::ok(QJsonObject{{"versionManagementDTO",
                                  QJsonObject{{"versionCode", "3.6.0"}, {"versionDescription", "修复已知问题"}, {"forceUpdate", 0}}}});
});

Registration queryLaunchAdList("GET", "/ks-api/splash/details", Auth::None, [](const Request& request, Context& ctx) {
    const QString md5 = "sandbox-splash-1";
    if (request.query.queryItemValue("md5Key") == md5)
        return Reply::ok(QJsonObject{{"md5", md5}});
    const QString base = ctx.server.baseUrl();
    return Reply::ok(QJsonObject{{"md5", md5},
                                 {"splashScreenVOList",
                                  QJsonArray{QJsonObject{{"imgUrl", base + "/pages/splash.png"},
                                                         {"htmlUrl", base + "/pages/about.html"},
                                                         {"durationTime", 3}}}}});
});

Registration queryPatch("GET", "/ks-api/as/sp", Auth::None, [](const Request& request, Context& ctx) {
    Reply reply = Reply::raw(QByteArray(), 200, "application/octet-stream");
    const QByteArray sessionKey = rsaDecrypt(QByteArray::fromBase64(request.query.queryItemValue("sk", QUrl::FullyDecoded).toLatin1()));
    const auto published = ctx.db.listRecords(QString(), kind::patch, 0, 1);
    const QJsonObject latest = published.empty() ? QJsonObject() : published.front();
    const QString version = latest.value("version").toVariant().toString();
    const QString script = latest.value("script").toString();
    if (sessionKey.size() != 32 || version.isEmpty() || script.isEmpty()
        || request.query.queryItemValue("opv", QUrl::FullyDecoded) == version) {
        reply.headers.push_back({"_flag", "0"});
        return reply;
    }
    reply.body = encryptPatch(script.toUtf8(), sessionKey);
    reply.headers.push_back({"_flag", "1"});
    reply.headers.push_back({"_cpv", version.toUtf8()});
    return reply;
});

// A developer page, not an operation of the platform: "?publish=demo" (a POST with the debug key)
// publishes the demo patch under the next version; without it the page shows the newest published version ("" for none).
DebugPage debugPatch("/ks-api/debug/patch", [](const Request& request, Context& ctx) {
    if (request.query.queryItemValue("publish") == QLatin1String("demo")) {
        // Publishing changes what every app loads next: only with the debug key.
        if (!ctx.server.isDebugKeyed(request)) {
            Reply refused = Reply::fail(QStringLiteral("-403"), QStringLiteral("发布须以 POST 带调试口令调用"));
            refused.status = 403;
            return refused;
        }
        const QString version = QString::number(ctx.db.countRecords(QString(), kind::patch) + 1);
        ctx.db.saveRecord(QString(), kind::patch, QJsonObject{{"version", version}, {"script", QString::fromUtf8(kDemoPatch)}});
    }
    const auto published = ctx.db.listRecords(QString(), kind::patch, 0, 1);
    return Reply::ok(QJsonObject{
        {"version", published.empty() ? QString() : published.front().value("version").toVariant().toString()}});
});

} // namespace
} // namespace sandbox
