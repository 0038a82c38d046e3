#pragma once
// Object storage of uploads ("/oss/<bucket>/<key...>") and the read-only demo pages.
#include "sandbox/Sandbox.h"

namespace sandbox {
class Db;
}

namespace sandbox::oss {

// True when bucket and key name a file inside the storage root: no empty, "." or ".." segment,
// no backslash or NUL, no absolute key.
bool isSafeKey(const QString& bucket, const QString& key);
// Splits "/oss/<bucket>/<key...>"; false when the path has no key.
bool splitPath(const QString& path, QString* bucket, QString* key);
QString objectFile(const QString& dataDir, const QString& bucket, const QString& key);

// Temporary upload credentials handed out to a signed-in user or a signed-out device (GET
// /ks-api/aliyun_oss/osstoken); an upload or a removal must be signed with a live one. The secret is
// kept as issued: the signature check needs it. A user's credential reaches that user's own folders
// only: "userdata/<id>/..." and "kslog/ios/<id>/..." (and may add new files to the other "kslog/"
// folders). A device's (empty `userId`) may only add new files under "kslog/iosnotlogin/", the
// start-up summaries' "kslog/ios_*_log/" folders and "userunmodifieddata/".
// A signed-out credential names the device it was issued to (the request's "kidfv"; the credential
// itself when none): uploads with it count against that device's quota of the server's day.
void rememberCredentials(Db& db, const QString& accessKeyId, const QString& secret, const QString& securityToken,
                         const QDateTime& issued, const QDateTime& expires, const QString& userId,
                         const QString& device = QString());
// How far a signed request's "Date" may lie from the server's clock.
inline constexpr int kMaxDateSkew = 15 * 60;
// "OSS <AccessKeyId>:<base64 HMAC-SHA1(secret, string to sign)>" with the string to sign
//   "<verb>\n<Content-MD5>\n<Content-Type>\n<Date>\nx-oss-security-token:<token>\n/<bucket>/<key>",
// the key as the client named it (not percent-encoded); the verb is the request's (PUT, DELETE).
QString authorization(const QString& accessKeyId, const QString& secret, const QString& contentMd5,
                      const QString& contentType, const QString& date, const QString& securityToken,
                      const QString& bucket, const QString& key, const QString& verb = QStringLiteral("PUT"));
// AllowedBeside: a new file beside an existing one of the same name (the signed-out day's log of a
// second device); NotToday: a signed-out device naming another day's log.
enum class Verdict { Allowed, AllowedBeside, BadSignature, Stale, OutOfReach, NotToday };
// Whose credential signed a request: the user ("" for a signed-out device) and the device.
struct Signer {
    QString userId;
    QString device;
};
// Judges a signed PUT or DELETE of an object (`exists`: the object is stored already): the signature
// of a live credential with that credential's token, a "Date" within kMaxDateSkew of the server's
// clock, and a key the credential's user may write.
Verdict authorise(Db& db, const Request& request, const QString& bucket, const QString& key, const QDateTime& now,
                  bool exists);
Verdict authorise(Db& db, const Request& request, const QString& bucket, const QString& key, const QDateTime& now,
                  bool exists, Signer* signer);
bool isAuthorised(Db& db, const Request& request, const QString& bucket, const QString& key, const QDateTime& now);
// The signed-out logs' shared folder: one file a day, "kslog/iosnotlogin/<yyyy-MM-dd>.txt", named by
// the day of every device; a signed-out device names only the server's today.
bool isSharedDayLog(const QString& key);
QString sharedDayLogKey(const QDateTime& now);

// Stores the object and the type it declared: 400 for a bad key, a variant's name ("<key>@<style>")
// or a body that does not match its signed Content-MD5, 403 unless authorise() allows it or for a
// signed upload carried out already (answered 200 only while the object is still what it stored),
// 429 over a signed-out device's quota of the day. Objects are served with that type when it is one
// of what the app stores (pictures, audio and video, plain text) and as a download
// (application/octet-stream, attachment) otherwise, always with "X-Content-Type-Options: nosniff".
Reply put(const QString& dataDir, Db& db, const Request& request, const QDateTime& now);
Reply get(const QString& dataDir, Db& db, const Request& request);   // "<key>@<style>" falls back to "<key>"
// Removes the object: 400 for a bad key, 403 without a valid signature or for a signed removal that
// was carried out already (each is used once), 404 when there is none.
Reply remove(const QString& dataDir, Db& db, const Request& request, const QDateTime& now);
// The keys ("<bucket>/<key>") of the stored objects whose key starts with `prefix` (all for an
// empty one), sorted.
QStringList listKeys(const QString& dataDir, const QString& prefix);
Reply page(const QString& seedDir, const QString& name);

} // namespace sandbox::oss
