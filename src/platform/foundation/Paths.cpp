#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <functional>

namespace platform::paths {

namespace {
QMutex& homeMutex() {
    static QMutex m;
    return m;
}
QString& homeStorage() {
    static QString h;
    return h;
}
std::function<void(const QString&)>& defaultLayoutHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The home holds personal details and health data: its folders are for the user alone. A home
// that already exists keeps its own mode (it may be a folder the user chose); the app's folders
// inside it are always made private.
void createLayout(const QString& home) {
    QDir dir(home);
    if (!dir.exists() && dir.mkpath(QStringLiteral(".")))
        QFile::setPermissions(home, kOwnerOnly);
    for (const char* sub : {"Library", "Library/Caches", "Library/Preferences", "Documents", "tmp"}) {
        const QString path = dir.filePath(QString::fromLatin1(sub));
        if (dir.mkpath(QString::fromLatin1(sub)) && QFile::permissions(path) != kOwnerOnly)
            QFile::setPermissions(path, kOwnerOnly);
    }
}
} // namespace

void setHome(const QString& dir) {
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    createLayout(clean);
    QMutexLocker lock(&homeMutex());
    homeStorage() = clean;
}

QString home() {
    {
        QMutexLocker lock(&homeMutex());
        if (!homeStorage().isEmpty())
            return homeStorage();
    }
    // Nobody has said where the home is: the default one, laid out outside the lock. A home set
    // meanwhile (the program's --home, a test's folder) wins over this late default, so one
    // process never ends up split across two homes.
    const QString fallback = QDir::cleanPath(QDir(defaultHome()).absolutePath());
    if (const auto& hook = defaultLayoutHook()) hook(fallback);
    createLayout(fallback);
    QMutexLocker lock(&homeMutex());
    if (homeStorage().isEmpty())
        homeStorage() = fallback;
    return homeStorage();
}

bool hasHome() {
    QMutexLocker lock(&homeMutex());
    return !homeStorage().isEmpty();
}

namespace testing {
void forgetHome() {
    QMutexLocker lock(&homeMutex());
    homeStorage().clear();
}
void setBeforeDefaultLayout(std::function<void(const QString&)> hook) { defaultLayoutHook() = std::move(hook); }
} // namespace testing

QString library() { return home() + QStringLiteral("/Library"); }
QString caches() { return home() + QStringLiteral("/Library/Caches"); }
QString preferences() { return home() + QStringLiteral("/Library/Preferences"); }
QString documents() { return home() + QStringLiteral("/Documents"); }
QString tmp() { return home() + QStringLiteral("/tmp"); }

QString defaultHome() {
    // The app's data folder ("kestova" under the user's data location), whatever the
    // application or organisation name of the running program is.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(base).filePath(QStringLiteral("kestova"));
}

QString resourceDir() {
    const QByteArray env = qgetenv("KESTOVA_RESOURCES");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
#ifdef KESTOVA_RESOURCE_DIR
    return QDir::cleanPath(QStringLiteral(KESTOVA_RESOURCE_DIR));
#else
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/resources"));
#endif
}

QString resource(const QString& relativePath) {
    return QDir(resourceDir()).filePath(relativePath);
}

} // namespace platform::paths
