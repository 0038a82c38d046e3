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

// A declared type is served as declared when it is a plain "type/subtype" (parameters allowed);
// anything else, or none, as bytes.
QByteArray servedType(const QString& declared) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+(\\s*;[ -~]*)?$"));
    const QString t = declared.trimmed();
    return !t.isEmpty() && t.size() <= 200 && re.match(t).hasMatch() ? t.toLatin1() : QByteArray("application/octet-stream");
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
    Reply r = serveFile(file, servedType(declaredType(db, bucket, key)));
    // Served as declared, never as the bytes look.
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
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
} // namespace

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
                         const QDateTime& issued, const QDateTime& expires, const QString& userId) {
    ensureCredentialTable(db);
    // Long-spent credentials go as new ones come, so the table stays small.
    db.exec(QStringLiteral("DELETE FROM oss_credentials WHERE expires <= ?"), {issued.toSecsSinceEpoch() - 24 * 3600});
    db.exec(QStringLiteral("INSERT OR REPLACE INTO oss_credentials (access_key_id, secret, security_token, expires, user_id) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {accessKeyId, secret, securityToken, expires.toSecsSinceEpoch(), userId});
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
    const QString given = request.header(QStringLiteral("authorization")).trimmed();
    if (!given.startsWith(QLatin1String("OSS ")))
        return Verdict::BadSignature;
    const QString accessKeyId = given.mid(4, given.indexOf(QLatin1Char(':')) - 4);
    if (accessKeyId.isEmpty())
        return Verdict::BadSignature;
    ensureCredentialTable(db);
    const auto row = db.queryOne(QStringLiteral("SELECT secret, security_token, expires, user_id FROM oss_credentials "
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
    const Reach reach = reachOf(row->value(QStringLiteral("user_id")).toString(), key);
    const bool write = request.method == QLatin1String("PUT");
    if (reach == Reach::Full || (reach == Reach::CreateOnly && write && !exists))
        return Verdict::Allowed;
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
    default: return Reply::raw("access denied: the signature does not match", 403);
    }
}
} // namespace

Reply put(const QString& dataDir, Db& db, const Request& request, const QDateTime& now) {
    QString bucket, key;
    const QString file = splitPath(request.path, &bucket, &key) ? objectFile(dataDir, bucket, key) : QString();
    if (file.isEmpty())
        return Reply::raw("invalid object key", 400);
    if (const Verdict v = authorise(db, request, bucket, key, now, QFileInfo::exists(file)); v != Verdict::Allowed)
        return refusal(v);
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
    // The type the upload declared is the type the object is served as.
    ensureTypeTable(db);
    db.exec(QStringLiteral("INSERT OR REPLACE INTO oss_types (object, type) VALUES (?, ?)"),
            {bucket + QLatin1Char('/') + key, request.header(QStringLiteral("content-type")).trimmed().left(200)});
    Reply r = Reply::raw({}, 200, "text/plain");
    r.headers.emplace_back("ETag",
                           '"' + QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex().toUpper() + '"');
    return r;
}

Reply get(const QString& dataDir, Db& db, const Request& request) {
    QString bucket, key;
    if (!splitPath(request.path, &bucket, &key) || !isSafeKey(bucket, key))
        return Reply::raw("invalid object key", 400);
    const QString file = objectFile(dataDir, bucket, key);
    if (QFileInfo(file).isFile())
        return serveObject(db, file, bucket, key);
    // Image-service variants ("<key>@125w_80p") are served as the stored original.
    const int at = int(key.indexOf(QLatin1Char('@')));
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
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS oss_removals (signature TEXT PRIMARY KEY, expires INTEGER NOT NULL)"));
    const qint64 at = now.toSecsSinceEpoch();
    db.exec(QStringLiteral("DELETE FROM oss_removals WHERE expires < ?"), {at});
    const QString signature = request.header(QStringLiteral("authorization")).trimmed();
    if (db.queryOne(QStringLiteral("SELECT 1 FROM oss_removals WHERE signature = ?"), {signature}))
        return false;
    // A request's Date may lie kMaxDateSkew on either side of the clock: it stays fresh for at most
    // twice that from now.
    return db.exec(QStringLiteral("INSERT INTO oss_removals (signature, expires) VALUES (?, ?)"), {signature, at + 2 * kMaxDateSkew});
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
