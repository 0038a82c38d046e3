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
void rememberCredentials(Db& db, const QString& accessKeyId, const QString& secret, const QString& securityToken,
                         const QDateTime& issued, const QDateTime& expires, const QString& userId);
// How far a signed request's "Date" may lie from the server's clock.
inline constexpr int kMaxDateSkew = 15 * 60;
// "OSS <AccessKeyId>:<base64 HMAC-SHA1(secret, string to sign)>" with the string to sign
//   "<verb>\n<Content-MD5>\n<Content-Type>\n<Date>\nx-oss-security-token:<token>\n/<bucket>/<key>",
// the key as the client named it (not percent-encoded); the verb is the request's (PUT, DELETE).
QString authorization(const QString& accessKeyId, const QString& secret, const QString& contentMd5,
                      const QString& contentType, const QString& date, const QString& securityToken,
                      const QString& bucket, const QString& key, const QString& verb = QStringLiteral("PUT"));
enum class Verdict { Allowed, BadSignature, Stale, OutOfReach };
// Judges a signed PUT or DELETE of an object (`exists`: the object is stored already): the signature
// of a live credential with that credential's token, a "Date" within kMaxDateSkew of the server's
// clock, and a key the credential's user may write.
Verdict authorise(Db& db, const Request& request, const QString& bucket, const QString& key, const QDateTime& now,
                  bool exists);
bool isAuthorised(Db& db, const Request& request, const QString& bucket, const QString& key, const QDateTime& now);

// Stores the object and the type it declared: 400 for a bad key, 403 unless authorise() allows it.
// Objects are served with that type (application/octet-stream when none or a malformed one) and
// "X-Content-Type-Options: nosniff".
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
