#include "sandbox/Oss.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>

namespace sandbox::oss {

namespace {
constexpr qsizetype kMaxKey = 1024;

bool isSafeSegment(const QString& s) {
    return !s.isEmpty() && s != QLatin1String(".") && s != QLatin1String("..");
}

QString storageRoot(const QString& dataDir) { return QDir(dataDir).absoluteFilePath(QStringLiteral("oss")); }

Reply notFound() { return Reply::raw("no such object", 404); }

Reply serveFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return notFound();
    const QByteArray bytes = f.readAll();
    const QMimeType mime = QMimeDatabase().mimeTypeForFileNameAndData(file, bytes);
    Reply r = Reply::raw(bytes, 200, mime.isValid() ? mime.name().toLatin1() : QByteArray("application/octet-stream"));
    r.headers.emplace_back("ETag", '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper() + '"');
    return r;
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

Reply put(const QString& dataDir, const Request& request) {
    QString bucket, key;
    const QString file = splitPath(request.path, &bucket, &key) ? objectFile(dataDir, bucket, key) : QString();
    if (file.isEmpty())
        return Reply::raw("invalid object key", 400);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return Reply::raw("cannot store the object", 500);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(request.body) != request.body.size() || !out.commit())
        return Reply::raw("cannot store the object", 500);
    Reply r = Reply::raw({}, 200, "text/plain");
    r.headers.emplace_back("ETag",
                           '"' + QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex().toUpper() + '"');
    return r;
}

Reply get(const QString& dataDir, const Request& request) {
    QString bucket, key;
    if (!splitPath(request.path, &bucket, &key) || !isSafeKey(bucket, key))
        return Reply::raw("invalid object key", 400);
    const QString file = objectFile(dataDir, bucket, key);
    if (QFileInfo(file).isFile())
        return serveFile(file);
    // Image-service variants ("<key>@125w_80p") are served as the stored original.
    const int at = int(key.indexOf(QLatin1Char('@')));
    if (at > 0) {
        const QString original = objectFile(dataDir, bucket, key.left(at));
        if (!original.isEmpty() && QFileInfo(original).isFile())
            return serveFile(original);
    }
    return notFound();
}

Reply page(const QString& seedDir, const QString& name) {
    if (!isSafeKey(QStringLiteral("pages"), name))
        return Reply::raw("invalid page", 400);
    const QString root = QDir(seedDir).absoluteFilePath(QStringLiteral("pages"));
    const QString file = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (!file.startsWith(root + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return notFound();
    return serveFile(file);
}

} // namespace sandbox::oss
