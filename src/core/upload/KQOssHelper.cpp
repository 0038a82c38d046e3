/*
 * Uploads data to object storage under temporary credentials, deletes the user's own uploads, and
 * works out which address to load a smaller or round picture from. An upload fixes its object key
 * and access token on the calling thread, then moves to one worker thread that fetches
 * credentials, signs, sends and retries; its blocks run on that worker thread. The image base
 * address, guarded by a lock, links the halves: uploads build public addresses from it, and
 * deletion and thumbnails recognise their own addresses by it. The picture functions make no
 * request; they look at the disk cache and the connection and return an address.
 */
#include "core/upload/KQOssHelper.h"

#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageCache.h"
#include "core/util/KQDateHelper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/Window.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <kestova/BuildConfig.h>
#include <mutex>

const model::ModelTable<STSTokenModel>& STSTokenModel::table() {
    static const model::ModelTable<STSTokenModel> t{"STSTokenModelTable", "", {
        model::field("federatedUserId", &STSTokenModel::federatedUserId),
        model::field("arn", &STSTokenModel::arn),
        model::field("requestId", &STSTokenModel::requestId),
        model::field("expiration", &STSTokenModel::expiration),
        model::field("accessKeyId", &STSTokenModel::accessKeyId),
        model::field("accessKeySecret", &STSTokenModel::accessKeySecret),
        model::field("securityToken", &STSTokenModel::securityToken),
        model::field("requestDate", &STSTokenModel::requestDate),
        model::field("tokenId", &STSTokenModel::tokenId),
        model::field("expirationLong", &STSTokenModel::expirationLong),
    }};
    return t;
}

namespace {
// Retries after the first attempt: the loops run from 0 to 3, so four attempts in all.
constexpr int kRetries = 3;
// Applies to the credential request and to the storage request separately, so one attempt can wait
// on both.
constexpr int kRequestTimeoutMs = 30000;

// Guards g_imageBase, which the worker thread reads through imageBaseUrl() while another thread
// may set it.
std::mutex g_settingsLock;
QString g_imageBase;

// Waits for a reply on the calling thread's own loop.
bool waitFor(QNetworkReply* reply) {
    // A reply that has already finished will not emit the signal again, and the loop would then
    // never quit. While it runs, the loop also handles the thread's other events, so an upload
    // queued meanwhile can start inside this wait.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Qt reports 4xx and 5xx answers as errors, but a redirect that is not followed as NoError.
    // That is why put() and remove() judge by the status code.
    return reply->error() == QNetworkReply::NoError;
}

// The width in points of the window the pictures are shown in.
double screenWidth() { return platform::Window::screenSize().width(); }

enum class Reach { Unknown, WiFi, Mobile, Offline };
Reach reach() {
    switch (platform::Reachability::shared().status()) {
    case platform::Reachability::NotReachable: return Reach::Offline;
    case platform::Reachability::ReachableViaWWAN: return Reach::Mobile;
    case platform::Reachability::ReachableViaWiFi: return Reach::WiFi;
    default: return Reach::Unknown;
    }
}
bool cachedOnDisk(const QString& address) { return KQImageCache::sharedImageCache().diskImageExistsWithKey(address); }
// Appends the size after an "@": width 125 and factor 80 give "@125w_80p".
QString plainStyle(const QString& a, int w, long f) { return platform::cformat("%@@%dw_%ldp", a, w, f); }
QString roundStyle(const QString& a, int w, long f) {
    // Width 125 and factor 80 give "@125w_125h_80p_1e_1c_62-2ci.png"; the 62 is half the width,
    // rounded down.
    return platform::cformat("%@@%dw_%dh_%ldp_1e_1c_%d-2ci.png", a, w, w, f, w / 2);
}
// The lower factor is used on a mobile connection; Wi-Fi, offline and unknown give 100.
long factorOnline() { return reach() == Reach::Mobile ? 80 : 100; }

QString thumbnail(const QString& address, int w, bool chatOrder) {
    // The picture as uploaded is already on disk, so no smaller variant has to be loaded.
    if (cachedOnDisk(address)) return address;
    QString prefix = KQOssHelper::imageBaseUrl();
    if (prefix.endsWith(u'/')) prefix.chop(1);
    // Pictures from elsewhere, and addresses that already carry a variant after "@", are returned
    // unchanged. The base loses its final slash first, so it matches with or without one.
    if (!address.startsWith(prefix) || address.contains(u'@')) return address;
    long f = factorOnline();
    if (reach() == Reach::Offline) {
        // Offline, whatever is on disk beats an address that cannot be loaded. The first hit wins,
        // so the order is a preference: chat asks for factor 100 before 80, other thumbnails the
        // reverse.
        const QStringList candidates = chatOrder
            ? QStringList{address, plainStyle(address, w, 100), plainStyle(address, w, 80)}
            : QStringList{plainStyle(address, w, 80), plainStyle(address, w, 100), address};
        for (const QString& c : candidates) if (cachedOnDisk(c)) return c;
        // The connection is read twice. If it drops between the reads, the factor could still be
        // the mobile 80; this settles it at 100.
        f = 100;
    }
    return plainStyle(address, w, f);
}

// The credential fetch and the signed uploads are single exchanges with the storage service: a
// redirect (which would resend the security token and signature) fails them instead.
void noRedirects(QNetworkAccessManager& n) { n.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy); }

} // namespace

// ---- The upload client: one worker thread with its own network access ---------------------------
struct KQOssHelper::Client {
    QThread thread;
    // Lives on the worker thread: calls posted to it run there. It is also the parent of `net`,
    // which is deleted with it.
    QObject* context = nullptr;
    QNetworkAccessManager* net = nullptr;

    Client() {
        thread.setObjectName(QStringLiteral("com.kestova.oss"));
        // Created without a parent, because Qt does not move an object that has one to another
        // thread.
        context = new QObject();
        context->moveToThread(&thread);
        thread.start();
        // The network access has to be created on the thread that uses it. The blocking call makes
        // sure `net` is set before the constructor returns, and it can be answered only because
        // the thread was started first.
        QMetaObject::invokeMethod(context, [this] {
            net = new QNetworkAccessManager(context);
            noRedirects(*net);
        }, Qt::BlockingQueuedConnection);
    }
    ~Client() {
        // Deleted on its own thread while the event loop still runs; after quit() nothing would
        // answer this call.
        QMetaObject::invokeMethod(context, [this] { delete context; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    // Runs on the client thread.
    void put(const QByteArray& data, int type, const QString& key, const QString& accessToken, SuccessBlock success,
             FailureBlock failure) {
        QString lastError;
        // Ends in one of two ways: success is called and the function returns, or failure is
        // called once with the last error.
        for (int attempt = 0; attempt <= kRetries; ++attempt) {
            QString endpoint;
            // Credentials are fetched anew for each attempt, so a retry does not reuse a token the
            // storage has just refused.
            const std::optional<STSTokenModel> token = fetchWith(*net, &endpoint, accessToken);
            // Missing credentials use up an attempt like a failed upload does, and the next one
            // follows without a pause.
            if (!token) { lastError = QStringLiteral("no object-storage credentials"); continue; }
            const QString bucketName = KQOssHelper::bucket();
            // This word goes into both the Content-Type header and the signature; if the two
            // differed, the signature would not match.
            const QString contentType = KQOssHelper::folderWordForType(type);
            // The C locale keeps day and month names English whatever the system language, and the
            // time is converted to UTC because the text says GMT. The same string is sent and
            // signed.
            const QString date = QLocale::c().toString(platform::Clock::now().toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
            // The header takes the digest's 16 raw bytes in Base64, not the usual hex form.
            const QString md5 = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64());
            QNetworkRequest req(objectUrl(endpoint, bucketName, key));
            req.setTransferTimeout(kRequestTimeoutMs);
            req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
            req.setRawHeader("Date", date.toLatin1());
            req.setRawHeader("Content-MD5", md5.toLatin1());
            req.setRawHeader("x-oss-security-token", token->securityToken.toUtf8());
            req.setRawHeader("Authorization",
                             KQOssHelper::authorization(token->accessKeyId, token->accessKeySecret, contentType, date,
                                                        token->securityToken, bucketName, key, md5).toUtf8());
            QNetworkReply* reply = net->put(req, data);
            waitFor(reply);
            // Reads as 0 when no HTTP answer came, as after a timeout or a lost connection; the
            // error text is reported then.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QString err = reply->errorString();
            reply->deleteLater();
            if (status >= 200 && status < 300) {
                const QString address = KQOssHelper::imageBaseUrl() + key;
                if (type == Image) {
                    const QImage img = QImage::fromData(data);
                    // Stored under its public address before success is called, so showing the
                    // picture just sent needs no download. Data that does not decode as an image
                    // is still a successful upload.
                    if (!img.isNull()) KQImageCache::sharedImageCache().storeImage(img, data, address);
                }
                if (success) success(address);
                return;
            }
            lastError = status ? QStringLiteral("object storage answered %1").arg(status) : err;
            // 403 and 408 are tried again, the former with new credentials; other 4xx answers
            // would come back the same, so 404 ends the loop. Server errors, redirects and missing
            // answers get their retries.
            if (status >= 400 && status < 500 && status != 403 && status != 408) break;   // not worth a retry
        }
        if (failure) failure(lastError);
    }

    // Runs on the client thread: one signed DELETE, retried like an upload; the outcome is dropped.
    void remove(const QString& key, const QString& accessToken) {
        for (int attempt = 0; attempt <= kRetries; ++attempt) {
            QString endpoint;
            const std::optional<STSTokenModel> token = fetchWith(*net, &endpoint, accessToken);
            if (!token) continue;
            const QString bucketName = KQOssHelper::bucket();
            const QString date = QLocale::c().toString(platform::Clock::now().toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
            QNetworkRequest req(objectUrl(endpoint, bucketName, key));
            req.setTransferTimeout(kRequestTimeoutMs);
            req.setRawHeader("Date", date.toLatin1());
            req.setRawHeader("x-oss-security-token", token->securityToken.toUtf8());
            // No Content-Type header is set on this request, so its place in the signature is
            // empty.
            req.setRawHeader("Authorization",
                             KQOssHelper::authorizationForVerb(QStringLiteral("DELETE"), token->accessKeyId, token->accessKeySecret,
                                                               QString(), date, token->securityToken, bucketName, key).toUtf8());
            QNetworkReply* reply = net->deleteResource(req);
            waitFor(reply);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->deleteLater();
            // 404 counts as done: the object is gone, perhaps through an earlier attempt whose
            // answer was lost.
            if ((status >= 200 && status < 300) || status == 404) return;
            if (status >= 400 && status < 500 && status != 403 && status != 408) return;
        }
        // Reached when the attempts are used up; a refusal that is not worth repeating returns
        // above without this warning.
        qWarning("could not withdraw an uploaded object");
    }

    static QUrl objectUrl(const QString& endpoint, const QString& bucketName, const QString& key) {
        QStringList encoded;
        // Encoding segment by segment keeps the slashes as separators: "a b/c.jpg" becomes
        // "a%20b/c.jpg". The signature is made from the key as it was before encoding.
        for (const QString& seg : key.split(u'/')) encoded << QString::fromLatin1(QUrl::toPercentEncoding(seg));
        // Without an endpoint from the credential answer, requests go to the "/oss" path of the
        // main server.
        QString base = endpoint.isEmpty() ? KQWebHost::getMainUrl() + QStringLiteral("/oss") : endpoint;
        while (base.endsWith(u'/')) base.chop(1);
        return QUrl(base + u'/' + bucketName + u'/' + encoded.join(u'/'));
    }

    // Credentials are the signed-in user's (`accessToken`, read on the main thread), reaching that
    // user's own folders; without a session the device's, which only add files to the folders of
    // signed-out uploads (the "iosnotlogin" and start-up logs, signed-out pictures).
    static std::optional<STSTokenModel> fetchWith(QNetworkAccessManager& n, QString* endpoint, const QString& accessToken) {
        QNetworkRequest req{QUrl(KQWebHost::querySTSTokenUrl())};
        req.setTransferTimeout(kRequestTimeoutMs);
        req.setRawHeader("version", platform::bundle::shortVersion().toUtf8());
        if (!accessToken.isEmpty()) req.setRawHeader("accessToken", accessToken.toUtf8());
        // Signed out, the credential is the device's: the server keeps its uploads of a day in bounds.
        else req.setRawHeader("kidfv", platform::bundle::vendorIdentifier().toUtf8());
        QNetworkReply* reply = n.get(req);
        const bool ok = waitFor(reply);
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        if (!ok) return std::nullopt;
        // Malformed JSON or a missing "data" yields empty objects rather than an error, so a bad
        // answer is caught by the check for empty fields below.
        const QJsonObject data = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toObject();
        const STSTokenModel t = model::fromJson<STSTokenModel>(data);
        if (t.accessKeyId.isEmpty() || t.accessKeySecret.isEmpty() || t.securityToken.isEmpty()) return std::nullopt;
        // Optional output. Text without an http or https scheme, such as a bare host name, is
        // turned into an empty string, which makes objectUrl() use its fallback.
        if (endpoint) {
            const QString e = data.value(QStringLiteral("endpoint")).toString();
            const QUrl u(e);
            *endpoint = (u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"))) ? e : QString();
        }
        return t;
    }
};

KQOssHelper::KQOssHelper() : m_client(new Client()) {}

KQOssHelper& KQOssHelper::sharedInstance() {
    // Never deleted, so the worker thread and the client pointers held by queued calls stay valid
    // until the process ends.
    static KQOssHelper* helper = new KQOssHelper();   // lives for the process
    return *helper;
}

std::optional<STSTokenModel> KQOssHelper::fetchToken(QString* endpoint) {
    // Uses a network access of its own, as the client's belongs to the worker thread. The caller
    // is held in a local event loop until the answer arrives.
    QNetworkAccessManager n;
    noRedirects(n);
    return Client::fetchWith(n, endpoint, KQUtils::currentAccessToken());
}

QString KQOssHelper::bucket() { return QString::fromUtf8(buildconfig::kOssBucket); }

QString KQOssHelper::imageBaseUrl() {
    {
        std::lock_guard<std::mutex> g(g_settingsLock);
        // An empty value means not set, and the default below applies. put() appends the key
        // directly to the result, so a base that is set needs a final slash, as the default has.
        if (!g_imageBase.isEmpty()) return g_imageBase;
    }
    return KQWebHost::getMainUrl() + QStringLiteral("/oss/") + bucket() + u'/';
}
void KQOssHelper::setImageBaseUrl(const QString& base) {
    std::lock_guard<std::mutex> g(g_settingsLock);
    g_imageBase = base;
}

// The word is both the folder in user keys and the Content-Type of the upload. An unknown type
// gives an empty string, which leads to an empty key and a failed upload.
QString KQOssHelper::folderWordForType(int type) {
    switch (type) {
    case Image: return QStringLiteral("images");
    case Voice: return QStringLiteral("voices");
    case Video: return QStringLiteral("videos");
    case Log: case ViewLoadLog: case RequestLog: case ActionLog: return QStringLiteral("txt");
    default: return QString();
    }
}
QString KQOssHelper::extensionForType(int type) {
    switch (type) {
    case Image: return QStringLiteral(".jpg");
    case Voice: return QStringLiteral(".amr");
    case Video: return QStringLiteral(".mp4");
    case Log: case ViewLoadLog: case RequestLog: case ActionLog: return QStringLiteral(".txt");
    default: return QString();
    }
}

bool KQOssHelper::isSafeKeyPart(const QString& part) {
    // Refuses ".." anywhere, not just as a whole part: "a.b" passes, "a..b" does not.
    if (part.isEmpty() || part.contains(u'/') || part.contains(u'\\') || part.contains(QStringLiteral(".."))) return false;
    // Control characters are refused too; a line break, for one, would add a line to the text that
    // gets signed.
    for (const QChar c : part) if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

QString KQOssHelper::objectKeyForType(int type) {
    const QString folder = folderWordForType(type);
    if (folder.isEmpty()) return QString();
    // This time stamp names the object for every type but Log, so uploads made at different
    // milliseconds get different keys.
    const QString ms = KQDateHelper::getMillTimeNow();
    const QString uid = KQUtils::currentUserId();
    const bool loggedIn = !uid.isEmpty();
    const QDateTime now = platform::Clock::now();
    // Relies on the numbering of the types: those that put the user id into their key must not
    // come after Log. The later types do not use the id and skip the check.
    if (loggedIn && !isSafeKeyPart(uid) && (type <= Log)) return QString();   // a server value that would escape its folder
    switch (type) {
    case Image:
        // Signed-out pictures share one flat folder; signed-in ones fall through to the layout of
        // voices and videos.
        if (!loggedIn) return platform::cformat("userunmodifieddata/%@.jpg", ms);
        [[fallthrough]];
    case Voice: case Video:
        // Signed out, the literal text "(null)" stands where the user id would be.
        if (!loggedIn) return platform::cformat("userdata/%@/%@/%@/%@%@", QStringLiteral("(null)"), folder,
                                               KQDateHelper::stringWithDate(now, QStringLiteral("yyyyMMdd")), ms, extensionForType(type));
        // For user 7, a voice recording gives "userdata/7/voices/", then the day, then the
        // milliseconds with ".amr". isOwnUploadKey() depends on this prefix.
        return platform::cformat("userdata/%@/%@/%@/%@%@", uid, folder, KQDateHelper::stringWithDate(now, QStringLiteral("yyyyMMdd")),
                                 ms, extensionForType(type));
    case Log:
        // The key holds the day but no time, so a second log on the same day gets the same key and
        // takes the place of the first.
        if (loggedIn) return platform::cformat("kslog/ios/%@/%@.txt", uid, KQDateHelper::stringWithDate(now, QStringLiteral("yyyy-MM-dd")));
        return platform::cformat("kslog/iosnotlogin/%@.txt", KQDateHelper::stringWithDate(now, QStringLiteral("yyyy-MM-dd")));
    case ViewLoadLog: return platform::cformat("kslog/ios_view_load_log/沐家端%@.txt", ms);
    case RequestLog: return platform::cformat("kslog/ios_request_duration_log/沐家端%@.txt", ms);
    case ActionLog: return platform::cformat("kslog/ios_action_log/沐家端%@.txt", ms);
    default: return QString();
    }
}

QString KQOssHelper::authorization(const QString& accessKeyId, const QString& secret, const QString& contentType,
                                   const QString& date, const QString& securityToken, const QString& bucketName,
                                   const QString& key, const QString& contentMd5) {
    return authorizationForVerb(QStringLiteral("PUT"), accessKeyId, secret, contentType, date, securityToken, bucketName,
                                key, contentMd5);
}

QString KQOssHelper::authorizationForVerb(const QString& verb, const QString& accessKeyId, const QString& secret,
                                          const QString& contentType, const QString& date, const QString& securityToken,
                                          const QString& bucketName, const QString& key, const QString& contentMd5) {
    // One field per line in a fixed order; an empty field keeps its line, so a DELETE without a
    // content type still has that line break. Each value must equal the header actually sent, and
    // the key goes in without percent-encoding.
    const QString stringToSign = verb + u'\n' + contentMd5 + u'\n' + contentType + u'\n' + date + u'\n'
                                 + QStringLiteral("x-oss-security-token:") + securityToken + u'\n'
                                 + u'/' + bucketName + u'/' + key;
    // The secret serves as the HMAC key and does not appear in the result, which carries the key
    // id and the Base64 digest.
    const QByteArray mac = QMessageAuthenticationCode::hash(stringToSign.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("OSS ") + accessKeyId + u':' + QString::fromLatin1(mac.toBase64());
}

void KQOssHelper::uploadData(const QByteArray& data, int type, SuccessBlock success, FailureBlock failure) {
    // Null data ends the call without running either block; data that is empty but not null is
    // uploaded.
    if (data.isNull()) return;
    // Built here rather than on the worker thread, so time and user are those of the call even if
    // the upload waits in line.
    const QString key = objectKeyForType(type);
    Client* c = m_client;
    if (key.isEmpty()) {
        // Posted instead of called directly, so this failure arrives on the worker thread like the
        // others and not before uploadData() has returned.
        QMetaObject::invokeMethod(c->context, [failure] { if (failure) failure(QStringLiteral("invalid object key")); }, Qt::QueuedConnection);
        return;
    }
    // The access token is captured together with the key, so a sign-out or change of user before
    // the job runs does not mix one user's key with another's token.
    QMetaObject::invokeMethod(c->context, [c, data, type, key, accessToken = KQUtils::currentAccessToken(),
                                           success = std::move(success), failure = std::move(failure)] {
        c->put(data, type, key, accessToken, success, failure);
    }, Qt::QueuedConnection);
}

QString KQOssHelper::objectKeyOfAddress(const QString& address) {
    const QString base = imageBaseUrl();
    // An address outside the image base yields an empty key, which callers take as not ours.
    if (base.isEmpty() || !address.startsWith(base)) return QString();
    QString key = address.mid(base.size());
    const qsizetype at = key.indexOf(u'@');   // an image-service variant names the same object
    // "userdata/7/images/x.jpg@125w_80p" is cut to "userdata/7/images/x.jpg".
    if (at >= 0) key.truncate(at);
    return key;
}

bool KQOssHelper::isOwnUploadKey(const QString& key) {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty() || !isSafeKeyPart(uid)) return false;
    // The final slash matters: without it, user 7 would also match the folder of user 71. The bare
    // folder is refused just below.
    const QString folder = QStringLiteral("userdata/") + uid + u'/';
    if (!key.startsWith(folder) || key.size() == folder.size()) return false;
    // Every remaining segment is checked, so a doubled slash, which leaves an empty segment, or a
    // ".." makes the whole key fail.
    for (const QString& seg : key.mid(folder.size()).split(u'/'))
        if (!isSafeKeyPart(seg)) return false;
    return true;
}

bool KQOssHelper::removeUploadedObject(const QString& address) {
    const QString key = objectKeyOfAddress(address);
    if (key.isEmpty() || !isOwnUploadKey(key)) return false;
    Client* c = m_client;
    QMetaObject::invokeMethod(c->context, [c, key, accessToken = KQUtils::currentAccessToken()] { c->remove(key, accessToken); },
                              Qt::QueuedConnection);
    // True means the deletion was queued, not that the object is gone; the result of the request
    // is not passed back.
    return true;
}

// A third of the screen width, cut to whole points: 375 gives 125. The chat variant takes half, so
// 187.5 becomes 187.
QString KQOssHelper::getThumbnilUrl(const QString& address) { return thumbnail(address, int(screenWidth() / 3), false); }
QString KQOssHelper::getChatThumbnilUrl(const QString& address) { return thumbnail(address, int(screenWidth() * 0.5), true); }
QString KQOssHelper::getRoundImageUrl(const QString& address) {
    // Unlike thumbnail(), this does not limit itself to addresses under the image base, and online
    // it asks for the round variant even when the original is on disk.
    if (address.contains(u'@')) return address;
    const int w = int(screenWidth() / 3);
    long f = factorOnline();
    if (reach() == Reach::Offline) {
        // Offline it settles for a plain variant or the original from the disk, so the address
        // returned may be that of a picture that is not round.
        for (const QString& c : {plainStyle(address, w, 80), plainStyle(address, w, 100), address})
            if (cachedOnDisk(c)) return c;
        f = 100;
    }
    return roundStyle(address, w, f);
}
