/*
 * Fills a database from a folder of JSON files, each of which may create users, save records of
 * one kind, or both. Users are created before the file's owner is looked up, so an owner may come
 * from the same file or an earlier one. A file that cannot be used is counted and loading goes on
 * with the next.
 */
#include "sandbox/Seed.h"

#include "sandbox/Db.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

namespace sandbox::seed {

QString seedDir() {
    // A variable that is set but empty counts as not set.
    const QString env = qEnvironmentVariable("KESTOVA_SANDBOX_SEED");
    if (!env.isEmpty())
        return env;
#ifdef KESTOVA_SANDBOX_SEED_DIR
    return QStringLiteral(KESTOVA_SANDBOX_SEED_DIR);
#else
    return QString();
#endif
}

int load(Db& db, const QString& dir) {
    int failures = 0;
    QDir folder(dir);
    QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // Users first: other files may name their owner by mobile. Then the doctors, whose ids are their
    // records' numbers: they keep them whatever other seed files are added.
    if (files.removeAll(QStringLiteral("doctors.json")) > 0)
        files.prepend(QStringLiteral("doctors.json"));
    // The last prepend takes the front, so this step must follow the one for doctors: a.json,
    // doctors.json, users.json load as users, doctors, a.
    if (files.removeAll(QStringLiteral("users.json")) > 0)
        files.prepend(QStringLiteral("users.json"));
    for (const QString& name : files) {
        QFile f(folder.absoluteFilePath(name));
        QJsonParseError error{};
        // A failed open yields a null document, so it meets the same check as bad JSON or a
        // top-level array.
        const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &error) : QJsonDocument();
        if (!doc.isObject()) {
            qWarning("sandbox: seed file %s is not a JSON object; skipped", qPrintable(name));
            ++failures;
            continue;
        }
        const QJsonObject o = doc.object();
        for (const QJsonValue& u : o.value(QStringLiteral("users")).toArray()) {
            const QJsonObject user = u.toObject();
            db.createUser(user.value(QStringLiteral("mobile")).toString(), user.value(QStringLiteral("password")).toString(),
                          user.value(QStringLiteral("profile")).toObject());
        }
        const QString kind = o.value(QStringLiteral("kind")).toString();
        // A file with users only ends here, which is no failure.
        if (kind.isEmpty())
            continue;
        QString owner;
        const QString ownerMobile = o.value(QStringLiteral("owner")).toString();
        if (!ownerMobile.isEmpty()) {
            owner = db.userIdForMobile(ownerMobile);
            // Going on with an empty owner would save one user's records as shared ones.
            if (owner.isEmpty()) {
                qWarning("sandbox: seed file %s names an unknown owner; skipped", qPrintable(name));
                ++failures;
                continue;
            }
        }
        const QString idKey = o.value(QStringLiteral("idKey")).toString();
        db.transaction([&] {
            for (const QJsonValue& item : o.value(QStringLiteral("items")).toArray())
                if (item.isObject())
                    db.saveRecord(owner, kind, item.toObject(), idKey);
            return true;
        });
    }
    return failures;
}

} // namespace sandbox::seed
