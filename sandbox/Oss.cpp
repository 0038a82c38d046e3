#include "sandbox/Oss.h"

#include "sandbox/Db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QLocale>
#include <QSaveFile>
#include <QTimeZone>
#include <cstdlib>
#include <optional>
#include <openssl/crypto.h>

namespace sandbox::oss {

namespace {
constexpr qsizetype kMaxKey = 1024;

bool isSafeSegment(const QString& s) {
    return !s.isEmpty() && s != QLatin1String(".") && s != QLatin1String("..");
}

QString storageRoot(const QString& dataDir) { return QDir(dataDir).absoluteFilePath(QStringLiteral("oss")); }

Reply notFound() { return Reply::raw("no such object", 404); }

// `type`: the content type to serve; empty: guessed from the name and the bytes (the seed's pages).
Reply serveFile(const QString& file, const QByteArray& type = QByteArray()) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return notFound();
    const QByteArray bytes = f.readAll();
    QByteArray contentType = type;
    if (contentType.isEmpty()) {
        const QMimeType mime = QMimeDatabase().mimeTypeForFileNameAndData(file, bytes);
        contentType = mime.isValid() ? mime.name().toLatin1() : QByteArray("application/octet-stream");
    }
    Reply r = Reply::raw(bytes, 200, contentType);
    r.headers.emplace_back("ETag", '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper() + '"');
    return r;
}

// A declared type is served as declared when it is a plain "type/subtype" (parameters allowed) of
// what the app stores: pictures, audio and video, plain text. Anything else (a page, a script, an
// XML or SVG document that a browser would run), or none, is served as bytes to download.
QByteArray servedType(const QString& declared) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+(\\s*;[ -~]*)?$"));
    const QString t = declared.trimmed();
    if (t.isEmpty() || t.size() > 200 || !re.match(t).hasMatch()) return QByteArray("application/octet-stream");
    const QString essence = t.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    static const QRegularExpression stored(QStringLiteral(
        "^(image/(png|jpeg|jpg|gif|webp|bmp|heic)|audio/[a-z0-9.+-]+|video/(mp4|quicktime|3gpp)|text/plain)$"));
    return stored.match(essence).hasMatch() ? t.toLatin1() : QByteArray("application/octet-stream");
}

// The content type each upload declared, by "<bucket>/<key>".
void ensureTypeTable(Db& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS oss_types (object TEXT PRIMARY KEY, type TEXT NOT NULL)"));
}
QString declaredType(Db& db, const QString& bucket, const QString& key) {
    ensureTypeTable(db);
    return db.scalar(QStringLiteral("SELECT type FROM oss_types WHERE object = ?"), {bucket + QLatin1Char('/') + key}).toString();
}

Reply serveObject(Db& db, const QString& file, const QString& bucket, const QString& key) {
    const QByteArray type = servedType(declaredType(db, bucket, key));
    Reply r = serveFile(file, type);
    // Served as declared, never as the bytes look, and never as a page of this origin.
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    r.headers.emplace_back("Content-Security-Policy", "sandbox; default-src 'none'");
    if (type == "application/octet-stream") r.headers.emplace_back("Content-Disposition", "attachment");
    return r;
}
// A picture the seed has no file for: a plain PNG of 240 x 160 in a colour of its own name, so
// every picture a page or a reply names is served (and tells itself apart from the others).
QByteArray placeholderPng(const QString& name) {
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out;
        auto be32 = [&out](quint32 v) { for (int s = 24; s >= 0; s -= 8) out.append(char((v >> s) & 0xff)); };
        be32(quint32(data.size()));
        const QByteArray body = QByteArray(type, 4) + data;
        out += body;
        quint32 crc = 0xffffffffu;
        for (unsigned char c : body) {
            crc ^= c;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        be32(crc ^ 0xffffffffu);
        return out;
    };
    constexpr int kWidth = 240, kHeight = 160;
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    // Soft colours: each channel between 120 and 239.
    const char r = char(120 + quint8(digest.at(0)) % 120), g = char(120 + quint8(digest.at(1)) % 120),
               b = char(120 + quint8(digest.at(2)) % 120);
    QByteArray header;
    for (quint32 v : {quint32(kWidth), quint32(kHeight)})
        for (int s = 24; s >= 0; s -= 8) header.append(char((v >> s) & 0xff));
    header += QByteArray("\x08\x02\x00\x00\x00", 5);   // 8-bit RGB, no interlace
    QByteArray rows;
    rows.reserve((kWidth * 3 + 1) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows.append('\0');
        for (int x = 0; x < kWidth; ++x) rows.append(r).append(g).append(b);
    }
    const QByteArray zlib = qCompress(rows).mid(4);   // qCompress puts the length before the zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", QByteArray());
}
// The signatures of the signed requests of one kind carried out, each kept while its request could
// still pass as fresh: false when this one was carried out already.
bool firstUse(Db& db, const QString& table, const Request& request, const QDateTime& now) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (signature TEXT PRIMARY KEY, expires INTEGER NOT NULL)").arg(table));
    const qint64 at = now.toSecsSinceEpoch();
    db.exec(QStringLiteral("DELETE FROM %1 WHERE expires < ?").arg(table), {at});
    const QString signature = request.header(QStringLiteral("authorization")).trimmed();
    if (db.queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE signature = ?").arg(table), {signature}))
        return false;
    // A request's Date may lie kMaxDateSkew on either side of the clock: it stays fresh for at most
    // twice that from now.
    return db.exec(QStringLiteral("INSERT INTO %1 (signature, expires) VALUES (?, ?)").arg(table), {signature, at + 2 * kMaxDateSkew});
}

const QString kSharedDayLogFolder = QStringLiteral("kslog/iosnotlogin/");

// The server's day, as its date page gives it (Asia/Shanghai).
QString serverDay(const QDateTime& now) {
    return now.toTimeZone(QTimeZone("Asia/Shanghai")).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// A free name beside `key` ("<name>~2.txt", "~3", ...) for a second device's copy of the day's log.
QString besideFile(const QString& dataDir, const QString& bucket, QString* key) {
    const qsizetype dot = key->lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = key->lastIndexOf(QLatin1Char('/'));
    const bool hasExtension = dot > slash + 1;
    const QString stem = hasExtension ? key->left(dot) : *key, extension = hasExtension ? key->mid(dot) : QString();
    for (int n = 2; n < 10000; ++n) {
        const QString candidate = stem + QLatin1Char('~') + QString::number(n) + extension;
        const QString file = objectFile(dataDir, bucket, candidate);
        if (!file.isEmpty() && !QFileInfo::exists(file)) {
            *key = candidate;
            return file;
        }
    }
    return {};
}

// What a signed-out device may upload in a day (the server's day), and all of them together.
constexpr qint64 kDeviceDayBytes = 16LL * 1024 * 1024, kDeviceDayObjects = 40;
constexpr qint64 kSignedOutDayBytes = 512LL * 1024 * 1024;

void ensureQuotaTable(Db& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS oss_signed_out_quota (device TEXT NOT NULL, day TEXT NOT NULL, "
                           "bytes INTEGER NOT NULL DEFAULT 0, objects INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (device, day))"));
}

std::optional<Reply> overQuota(Db& db, const QString& device, qint64 size, const QDateTime& now) {
    ensureQuotaTable(db);
    const QString day = serverDay(now);
    db.exec(QStringLiteral("DELETE FROM oss_signed_out_quota WHERE day < ?"), {serverDay(now.addDays(-2))});
    const auto mine = db.queryOne(QStringLiteral("SELECT bytes, objects FROM oss_signed_out_quota WHERE device = ? AND day = ?"),
                                  {device, day});
    const qint64 bytes = mine ? mine->value(QStringLiteral("bytes")).toInteger() : 0;
    const qint64 objects = mine ? mine->value(QStringLiteral("objects")).toInteger() : 0;
    const qint64 all = db.scalar(QStringLiteral("SELECT COALESCE(SUM(bytes), 0) FROM oss_signed_out_quota WHERE day = ?"), {day}).toLongLong();
    if (bytes + size > kDeviceDayBytes || objects + 1 > kDeviceDayObjects || all + size > kSignedOutDayBytes)
        return Reply::raw("quota exceeded: a signed-out device's uploads of the day are used up", 429);
    return std::nullopt;
}

void countUpload(Db& db, const QString& device, qint64 size, const QDateTime& now) {
    ensureQuotaTable(db);
    db.exec(QStringLiteral("INSERT INTO oss_signed_out_quota (device, day, bytes, objects) VALUES (?, ?, ?, 1) "
                           "ON CONFLICT (device, day) DO UPDATE SET bytes = bytes + excluded.bytes, objects = objects + 1"),
            {device, serverDay(now), size});
}
} // namespace

bool isSharedDayLog(const QString& key) {
    return key.startsWith(kSharedDayLogFolder) && !key.mid(kSharedDayLogFolder.size()).contains(QLatin1Char('/'));
}

QString sharedDayLogKey(const QDateTime& now) { return kSharedDayLogFolder + serverDay(now) + QStringLiteral(".txt"); }

bool isSafeKey(const QString& bucket, const QString& key) {
    static const QRegularExpression bucketRe(QStringLiteral("^[A-Za-z0-9._-]{1,63}$"));
    if (!bucketRe.match(bucket).hasMatch() || !isSafeSegment(bucket))
        return false;
    if (key.isEmpty() || key.size() > kMaxKey || key.startsWith(QLatin1Char('/')) || key.contains(QLatin1Char('\\'))
        || key.contains(QChar(0)) || key.contains(QLatin1Char(':')))
        return false;
    for (const QString& segment : key.split(QLatin1Char('/')))
        if (!isSafeSegment(segment))
            return false;
    return true;
}

bool splitPath(const QString& path, QString* bucket, QString* key) {
    if (!path.startsWith(QLatin1String("/oss/")))
        return false;
    const QString rest = path.mid(5);
    const int slash = int(rest.indexOf(QLatin1Char('/')));
    if (slash <= 0 || slash + 1 >= rest.size())
        return false;
    *bucket = rest.left(slash);
    *key = rest.mid(slash + 1);
    return true;
}

QString objectFile(const QString& dataDir, const QString& bucket, const QString& key) {
    if (!isSafeKey(bucket, key))
        return {};
    const QString root = storageRoot(dataDir);
    const QString file = QDir::cleanPath(root + QLatin1Char('/') + bucket + QLatin1Char('/') + key);
    // Second line of defence: the cleaned path must still lie under the root.
    if (!file.startsWith(root + QLatin1Char('/')))
        return {};
    return file;
}

namespace {
void ensureCredentialTable(Db& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS oss_credentials (access_key_id TEXT PRIMARY KEY, "
                           "secret TEXT NOT NULL, security_token TEXT NOT NULL, expires INTEGER NOT NULL, "
                           "user_id TEXT NOT NULL DEFAULT '')"));
    // A data folder of an earlier sandbox has the table without owners: its credentials (long expired)
// count as a signed-out device's.
    if (!db.queryOne(QStringLiteral("SELECT 1 FROM pragma_table_info('oss_credentials') WHERE name = 'user_id'")))
        db.exec(QStringLiteral("ALTER TABLE oss_credentials ADD COLUMN user_id TEXT NOT NULL DEFAULT ''"));
    // The device a signed-out credential was issued to (its quota is the device's).
    if (!db.queryOne(QStringLiteral("SELECT 1 FROM pragma_table_info('oss_credentials') WHERE name = 'device'")))
        db.exec(QStringLiteral("ALTER TABLE oss_credentials ADD COLUMN device TEXT NOT NULL DEFAULT ''"));
}

// The folders a credential may write in: the owner's "userdata/<id>/"; the owner's own log folder
// "kslog/ios/<id>/"; and, to add new files only, the shared log folders. A signed-out device's
// credential (no owner) only adds files to the folders of what a signed-out device uploads: the
// not-logged-in logs, the start-up summaries and the signed-out pictures.
enum class Reach { None, CreateOnly, Full };
Reach reachOf(const QString& userId, const QString& key) {
    if (userId.isEmpty()) {
        for (const char* folder : {"kslog/iosnotlogin/", "kslog/ios_view_load_log/", "kslog/ios_request_duration_log/",
                                   "kslog/ios_action_log/", "userunmodifieddata/"})
            if (key.startsWith(QLatin1String(folder)))
                return Reach::CreateOnly;
        return Reach::None;
    }
    for (const QString& own : {QStringLiteral("userdata/"), QStringLiteral("kslog/ios/")})
        if (key.startsWith(own + userId + QLatin1Char('/')))
            return Reach::Full;
    if (key.startsWith(QLatin1String("kslog/")) && !key.startsWith(QLatin1String("kslog/ios/")))
        return Reach::CreateOnly;
    return Reach::None;
}

// The request's "Date" lies within kMaxDateSkew of the server's clock (a captured request cannot be
// sent again later).
bool dateIsFresh(const Request& request, const QDateTime& now) {
    QString text = request.header(QStringLiteral("date")).trimmed();
    if (text.endsWith(QLatin1String(" GMT")))
        text.chop(4);
    QDateTime date = QLocale::c().toDateTime(text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!date.isValid())
        return false;
    date.setTimeZone(QTimeZone::utc());
    return std::abs(date.secsTo(now.toUTC())) <= kMaxDateSkew;
}
} // namespace

void rememberCredentials(Db& db, const QString& accessKeyId, const QString& secret, const QString& securityToken,
                         const QDateTime& issued, const QDateTime& expires, const QString& userId, const QString& device) {
    ensureCredentialTable(db);
    // Long-spent credentials go as new ones come, so the table stays small.
    db.exec(QStringLiteral("DELETE FROM oss_credentials WHERE expires <= ?"), {issued.toSecsSinceEpoch() - 24 * 3600});
    db.exec(QStringLiteral("INSERT OR REPLACE INTO oss_credentials (access_key_id, secret, security_token, expires, user_id, device) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {accessKeyId, secret, securityToken, expires.toSecsSinceEpoch(), userId,
             device.isEmpty() ? QStringLiteral("credential:") + accessKeyId : device.left(200)});
}

QString authorization(const QString& accessKeyId, const QString& secret, const QString& contentMd5,
                      const QString& contentType, const QString& date, const QString& securityToken,
                      const QString& bucket, const QString& key, const QString& verb) {
    const QString stringToSign = verb + QLatin1Char('\n') + contentMd5 + QLatin1Char('\n') + contentType + QLatin1Char('\n')
        + date + QLatin1Char('\n') + QStringLiteral("x-oss-security-token:") + securityToken + QLatin1Char('\n')
        + QLatin1Char('/') + bucket + QLatin1Char('/') + key;
    const QByteArray mac = QMessageAuthenticationCode::hash(stringToSign.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("OSS ") + accessKeyId + QLatin1Char(':') + QString::fromLatin1(mac.toBase64());
}

Verdict authorise(Db& db, const Request& request, const QString& bucket, const QString& key, const QDateTime& now,
                  bool exists) {
    return authorise(db, request, bucket, key, now, exists, nullptr);
}

Verdict authorise(Db& db, const Request& request, const QString& bucket, const QString& key, const QDateTime& now,
                  bool exists, Signer* signer) {
    const QString given = request.header(QStringLiteral("authorization")).trimmed();
    if (!given.startsWith(QLatin1String("OSS ")))
        return Verdict::BadSignature;
    const QString accessKeyId = given.mid(4, given.indexOf(QLatin1Char(':')) - 4);
    if (accessKeyId.isEmpty())
        return Verdict::BadSignature;
    ensureCredentialTable(db);
    const auto row = db.queryOne(QStringLiteral("SELECT secret, security_token, expires, user_id, device FROM oss_credentials "
                                                "WHERE access_key_id = ?"), {accessKeyId});
    if (!row || row->value(QStringLiteral("expires")).toInteger() <= now.toSecsSinceEpoch())
        return Verdict::BadSignature;
    const QString token = row->value(QStringLiteral("security_token")).toString();
    if (request.header(QStringLiteral("x-oss-security-token")) != token)
        return Verdict::BadSignature;
    const QByteArray expected = authorization(accessKeyId, row->value(QStringLiteral("secret")).toString(),
                                              request.header(QStringLiteral("content-md5")),
                                              request.header(QStringLiteral("content-type")),
                                              request.header(QStringLiteral("date")), token, bucket, key,
                                              request.method).toUtf8();
    const QByteArray actual = given.toUtf8();
    if (actual.size() != expected.size() || CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(actual.size())) != 0)
        return Verdict::BadSignature;
    if (!dateIsFresh(request, now))
        return Verdict::Stale;
    if (signer) {
        signer->userId = row->value(QStringLiteral("user_id")).toString();
        signer->device = row->value(QStringLiteral("device")).toString();
    }
    const Reach reach = reachOf(row->value(QStringLiteral("user_id")).toString(), key);
    const bool write = request.method == QLatin1String("PUT");
    if (reach == Reach::Full || (reach == Reach::CreateOnly && write && !exists))
        return Verdict::Allowed;
    // The signed-out day's log has one name on every device: a second device's goes beside the first.
    if (reach == Reach::CreateOnly && write && exists && isSharedDayLog(key))
        return Verdict::AllowedBeside;
    return Verdict::OutOfReach;
}

bool isAuthorised(Db& db, const Request& request, const QString& bucket, const QString& key, const QDateTime& now) {
    return authorise(db, request, bucket, key, now, false) == Verdict::Allowed;
}

namespace {
Reply refusal(Verdict v) {
    switch (v) {
    case Verdict::Stale: return Reply::raw("access denied: the request time is too far from the server's", 403);
    case Verdict::OutOfReach: return Reply::raw("access denied: the credential does not reach this object", 403);
    case Verdict::NotToday: return Reply::raw("access denied: a signed-out device names only today's log", 403);
    default: return Reply::raw("access denied: the signature does not match", 403);
    }
}
} // namespace

Reply put(const QString& dataDir, Db& db, const Request& request, const QDateTime& now) {
    QString bucket, key;
    QString file = splitPath(request.path, &bucket, &key) ? objectFile(dataDir, bucket, key) : QString();
    if (file.isEmpty())
        return Reply::raw("invalid object key", 400);
    // "<key>@<style>" names a picture's variant, which the storage makes from the original.
    if (key.contains(QLatin1Char('@')))
        return Reply::raw("invalid object key: variants are made by the storage, not uploaded", 400);
    Signer signer;
    const bool exists = QFileInfo::exists(file);
    const Verdict v = authorise(db, request, bucket, key, now, exists, &signer);
    if (v != Verdict::Allowed && v != Verdict::AllowedBeside)
        return refusal(v);
    // The body is the one the signature names: its digest is part of what was signed.
    const QByteArray digest = QCryptographicHash::hash(request.body, QCryptographicHash::Md5);
    const QByteArray declaredMd5 = request.header(QStringLiteral("content-md5")).trimmed().toLatin1();
    if (declaredMd5.isEmpty() || QByteArray::fromBase64(declaredMd5) != digest)
        return Reply::raw("bad request: the body does not match its Content-MD5", 400);
    const bool signedOut = signer.userId.isEmpty();
    if (signedOut && isSharedDayLog(key) && key != sharedDayLogKey(now))
        return refusal(Verdict::NotToday);
    Reply stored = Reply::raw({}, 200, "text/plain");
    stored.headers.emplace_back("ETag", '"' + digest.toHex().toUpper() + '"');
    // Each signed upload is taken once: sent again (a captured one, or a resend after a lost
    // answer) it changes nothing, and is answered as done only while the object is what it stored.
    if (!firstUse(db, QStringLiteral("oss_uploads"), request, now)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly) && QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5) == digest)
            return stored;
        return Reply::raw("access denied: this upload was carried out already", 403);
    }
    if (v == Verdict::AllowedBeside) {
        file = besideFile(dataDir, bucket, &key);
        if (file.isEmpty())
            return Reply::raw("cannot store the object", 500);
    }
    if (signedOut) {
        if (const std::optional<Reply> over = overQuota(db, signer.device, request.body.size(), now))
            return *over;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return Reply::raw("cannot store the object", 500);
    // Stored objects are users' pictures and voices: folders and files for the server's user alone.
    const QString root = QDir(dataDir).absolutePath();
    for (QString folder = QFileInfo(file).absolutePath(); folder.startsWith(root + QLatin1Char('/'));
         folder = QFileInfo(folder).absolutePath())
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(request.body) != request.body.size() || !out.commit())
        return Reply::raw("cannot store the object", 500);
    if (signedOut) countUpload(db, signer.device, request.body.size(), now);
    // The type the upload declared is the type the object is served as (within what is served).
    ensureTypeTable(db);
    db.exec(QStringLiteral("INSERT OR REPLACE INTO oss_types (object, type) VALUES (?, ?)"),
            {bucket + QLatin1Char('/') + key, request.header(QStringLiteral("content-type")).trimmed().left(200)});
    return stored;
}

Reply get(const QString& dataDir, Db& db, const Request& request) {
    QString bucket, key;
    if (!splitPath(request.path, &bucket, &key) || !isSafeKey(bucket, key))
        return Reply::raw("invalid object key", 400);
    // Image-service variants ("<key>@125w_80p") are served as the stored original, whatever file
    // might carry the variant's name.
    const int at = int(key.indexOf(QLatin1Char('@')));
    const QString file = objectFile(dataDir, bucket, key);
    if (at <= 0 && QFileInfo(file).isFile())
        return serveObject(db, file, bucket, key);
    if (at > 0) {
        const QString original = objectFile(dataDir, bucket, key.left(at));
        if (!original.isEmpty() && QFileInfo(original).isFile())
            return serveObject(db, original, bucket, key.left(at));
    }
    return notFound();
}

namespace {
// The signatures of the removals carried out, each kept while its request could still pass as
// fresh: a captured removal sent again is refused, and so cannot remove an object uploaded again
// under the same key.
bool firstUseOfRemoval(Db& db, const Request& request, const QDateTime& now) {
    return firstUse(db, QStringLiteral("oss_removals"), request, now);
}
} // namespace

Reply remove(const QString& dataDir, Db& db, const Request& request, const QDateTime& now) {
    QString bucket, key;
    const QString file = splitPath(request.path, &bucket, &key) ? objectFile(dataDir, bucket, key) : QString();
    if (file.isEmpty())
        return Reply::raw("invalid object key", 400);
    if (const Verdict v = authorise(db, request, bucket, key, now, QFileInfo::exists(file)); v != Verdict::Allowed)
        return refusal(v);
    if (!firstUseOfRemoval(db, request, now))
        return Reply::raw("access denied: this removal was carried out already", 403);
    if (!QFileInfo(file).isFile())
        return notFound();
    if (!QFile::remove(file))
        return Reply::raw("cannot remove the object", 500);
    ensureTypeTable(db);
    db.exec(QStringLiteral("DELETE FROM oss_types WHERE object = ?"), {bucket + QLatin1Char('/') + key});
    return Reply::raw({}, 204, "text/plain");
}

QStringList listKeys(const QString& dataDir, const QString& prefix) {
    QStringList keys;
    const QDir root(storageRoot(dataDir));
    QDirIterator it(root.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = root.relativeFilePath(it.next());   // "<bucket>/<key>"
        const qsizetype slash = path.indexOf(QLatin1Char('/'));
        if (slash > 0 && path.mid(slash + 1).startsWith(prefix))
            keys << path;
    }
    keys.sort();
    return keys;
}

Reply page(const QString& seedDir, const QString& name) {
    if (!isSafeKey(QStringLiteral("pages"), name))
        return Reply::raw("invalid page", 400);
    const QString root = QDir(seedDir).absoluteFilePath(QStringLiteral("pages"));
    const QString file = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (!file.startsWith(root + QLatin1Char('/')))
        return notFound();
    if (!QFileInfo(file).isFile()) {
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return notFound();
        return Reply::raw(placeholderPng(name), 200, "image/png");
    }
    return serveFile(file);
}

} // namespace sandbox::oss
