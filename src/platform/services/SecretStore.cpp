#include "platform/services/SecretStore.h"

#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QMutex>
#include <QRecursiveMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#if defined(KESTOVA_HAVE_KEYCHAIN)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <qt6keychain/keychain.h>
#endif

namespace platform {

namespace {

// How long one keyring operation may take before we give up on it and use memory instead.
constexpr int kKeyringTimeoutMs = 3000;

enum class Mode { Undecided, Memory, Keyring, File };

struct SecretState {
    // Recursive: a keyring call spins a local event loop, and whatever that loop delivers on this
    // thread may come back here.
    QRecursiveMutex mutex;
    Mode mode = Mode::Undecided;
    bool forcedMemory = false;
    bool forcedFile = false;
    bool probing = false;
    // Secrets of this run: the only store in memory mode, a cache (and the fallback for a failed
    // write) in keyring mode, the file's contents in file mode.
    QHash<QString, QByteArray> memory;
    // File mode: the file `memory` was read from (empty: not read yet), and the file last named in
    // the log.
    QString loadedPath, announcedPath;
};

SecretState& secretState() {
    static SecretState s;
    return s;
}

QString memoryKey(const QString& service, const QString& account) {
    // A separator that cannot occur in either part keeps "a"+"bc" apart from "ab"+"c".
    return service + QChar(0x1F) + account;
}

bool memoryRequestedByEnvironment() {
    return qgetenv("KESTOVA_SECRET_STORE") == "memory";
}

// ---- The file where no keyring runs -------------------------------------------------------------
// One JSON file in the app's home, readable only by the user: {"version": 1, "secrets": [{"service",
// "account", "secret" (base64)}]}. Written whole and atomically.

constexpr QFileDevice::Permissions kSecretFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString secretFilePath() {
    return paths::library() + QStringLiteral("/Keychain/secrets.json");
}

bool splitKey(const QString& key, QString* service, QString* account) {
    const qsizetype at = key.indexOf(QChar(0x1F));
    if (at < 0)
        return false;
    *service = key.left(at);
    *account = key.mid(at + 1);
    return true;
}

// A file that cannot be read as secrets is put aside (not deleted: it may still be worth
// something to the user) and the store starts empty.
void putAside(const QString& path, const char* why) {
    const QString aside = path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    qWarning("SecretStore: %s: %s; starting without stored secrets%s", qPrintable(path), why,
             moved ? qPrintable(QStringLiteral(" (the file is kept as ") + aside + u')') : "");
}

QHash<QString, QByteArray> readSecretFile(const QString& path) {
    QHash<QString, QByteArray> out;
    QFile f(path);
    if (!f.exists())
        return out;
    if (f.permissions() != (f.permissions() & (kSecretFileMode | QFileDevice::ReadUser | QFileDevice::WriteUser)))
        f.setPermissions(kSecretFileMode);   // someone widened it: only the user may read secrets
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("SecretStore: cannot open %s; starting without stored secrets", qPrintable(path));
        return out;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    f.close();
    const QJsonValue list = doc.object().value(QStringLiteral("secrets"));
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !list.isArray()) {
        putAside(path, "not a secrets file");
        return out;
    }
    for (const QJsonValue& v : list.toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue service = o.value(QStringLiteral("service")), account = o.value(QStringLiteral("account")),
                         secret = o.value(QStringLiteral("secret"));
        if (!service.isString() || !account.isString() || !secret.isString()) {
            putAside(path, "an entry is damaged");
            return {};
        }
        const auto decoded = QByteArray::fromBase64Encoding(secret.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            putAside(path, "an entry is damaged");
            return {};
        }
        out.insert(memoryKey(service.toString(), account.toString()), *decoded);
    }
    return out;
}

bool writeSecretFile(const QString& path, const QHash<QString, QByteArray>& secrets) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        qWarning("SecretStore: cannot create %s", qPrintable(info.absolutePath()));
        return false;
    }
    QFile::setPermissions(info.absolutePath(), kSecretFileMode | QFileDevice::ExeOwner);
    QJsonArray list;
    for (auto it = secrets.constBegin(); it != secrets.constEnd(); ++it) {
        QString service, account;
        if (!splitKey(it.key(), &service, &account))
            continue;
        list.append(QJsonObject{{QStringLiteral("service"), service},
                                {QStringLiteral("account"), account},
                                {QStringLiteral("secret"), QString::fromLatin1(it.value().toBase64())}});
    }
    QSaveFile f(path);
    // Owner-only before the first byte goes in.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kSecretFileMode)) {
        qWarning("SecretStore: cannot write %s", qPrintable(path));
        return false;
    }
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("secrets"), list}})
                .toJson(QJsonDocument::Compact));
    if (!f.commit()) {
        qWarning("SecretStore: cannot write %s", qPrintable(path));
        return false;
    }
    return true;
}

// The caller holds the mutex. Reads the file of the current home unless already read.
void loadFileLocked(SecretState& s) {
    const QString path = secretFilePath();
    if (path == s.loadedPath)
        return;
    s.memory = readSecretFile(path);
    s.loadedPath = path;
    if (s.announcedPath != path) {
        s.announcedPath = path;
        qInfo("SecretStore: no desktop keyring; secrets are kept in %s, readable only by you", qPrintable(path));
    }
}

// The caller holds the mutex.
bool saveFileLocked(SecretState& s) {
    return writeSecretFile(s.loadedPath, s.memory);
}

// The caller holds the mutex. Switches to the file, keeping what this run already holds.
void enterFileModeLocked(SecretState& s) {
    const QHash<QString, QByteArray> held = s.memory;
    s.mode = Mode::File;
    s.loadedPath.clear();
    loadFileLocked(s);
    if (held.isEmpty())
        return;
    for (auto it = held.constBegin(); it != held.constEnd(); ++it)
        s.memory.insert(it.key(), it.value());
    saveFileLocked(s);
}

#if defined(KESTOVA_HAVE_KEYCHAIN)

// Runs a QtKeychain job to its end, or until the time-out. A job that outlives us deletes itself.
bool runJob(QKeychain::Job* job, QKeychain::Error* error) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);   // never a plain file
    QEventLoop loop;
    bool finished = false;
    QKeychain::Error result = QKeychain::OtherError;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        finished = true;
        result = j->error();
        loop.quit();
    });
    QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        if (error)
            *error = QKeychain::OtherError;
        return false;
    }
    if (error)
        *error = result;
    return true;
}

bool secretServiceOnBus() {
    // A quick look first: without a session bus, or without a secret service on it (running or
    // startable), there is nothing to wait for.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    QDBusConnectionInterface* iface = bus.interface();
    if (!iface)
        return false;
    const QDBusReply<bool> registered = iface->isServiceRegistered(name);
    if (registered.isValid() && registered.value())
        return true;
    const QDBusReply<QStringList> activatable = iface->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

bool keyringWorks() {
    if (!QCoreApplication::instance() || !secretServiceOnBus())
        return false;
    // Reading an entry that is not there answers quickly where the service works.
    auto* probe = new QKeychain::ReadPasswordJob(QStringLiteral("com.kestova.probe"));
    probe->setKey(QStringLiteral("probe"));
    QKeychain::Error error = QKeychain::OtherError;
    if (!runJob(probe, &error))
        return false;
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

// A keyring that does not answer in time is not asked again in this run: every later call
// would freeze the caller as long again.
void giveUpOnKeyring(SecretState& s) {
    qWarning("SecretStore: the keyring does not answer; using the secrets file instead");
    enterFileModeLocked(s);
}

#endif

// The caller holds the mutex.
Mode decideLocked(SecretState& s) {
    if (s.forcedFile) {   // asked for by name: before the environment's choice
        if (s.mode != Mode::File)
            enterFileModeLocked(s);
    } else if (s.forcedMemory || memoryRequestedByEnvironment()) {
        s.mode = Mode::Memory;
        return s.mode;
    }
    if (s.mode == Mode::File)
        loadFileLocked(s);   // the home may have changed
    if (s.mode != Mode::Undecided)
        return s.mode;
#if defined(KESTOVA_HAVE_KEYCHAIN)
    if (s.probing)
        return Mode::Memory;   // asked again from inside the probe's wait
    s.probing = true;
    const bool works = keyringWorks();
    s.probing = false;
    if (s.mode != Mode::Undecided)
        return s.mode;          // decided meanwhile (memory forced by a nested call)
    if (works)
        s.mode = Mode::Keyring;
    else
        enterFileModeLocked(s);
#else
    enterFileModeLocked(s);
#endif
    return s.mode;
}

} // namespace

SecretStore& SecretStore::shared() {
    static SecretStore instance;
    return instance;
}

bool SecretStore::set(const QString& service, const QString& account, const QByteArray& secret) {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    const QString key = memoryKey(service, account);
    const Mode mode = decideLocked(s);
    s.memory.insert(key, secret);
    if (mode == Mode::File)
        return saveFileLocked(s);
    if (mode != Mode::Keyring)
        return true;
#if defined(KESTOVA_HAVE_KEYCHAIN)
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(secret);
    QKeychain::Error error = QKeychain::OtherError;
    if (!runJob(job, &error))
        giveUpOnKeyring(s);
    else if (error != QKeychain::NoError)
        qWarning("SecretStore: the keyring refused a secret; keeping it in memory for this run");
#endif
    return true;
}

QByteArray SecretStore::get(const QString& service, const QString& account) const {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    const QString key = memoryKey(service, account);
    const Mode mode = decideLocked(s);
    const auto it = s.memory.constFind(key);
    if (it != s.memory.constEnd())
        return it.value();
    if (mode != Mode::Keyring)
        return {};
#if defined(KESTOVA_HAVE_KEYCHAIN)
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    QByteArray data;
    QObject receiver;   // cuts the connection when we leave, even if the job finishes later
    QObject::connect(job, &QKeychain::Job::finished, &receiver, [&data, job]() {
        if (job->error() == QKeychain::NoError)
            data = job->binaryData();
    });
    QKeychain::Error error = QKeychain::OtherError;
    if (!runJob(job, &error)) {
        giveUpOnKeyring(s);
        return {};
    }
    if (error == QKeychain::NoError) {
        s.memory.insert(key, data);
        return data;
    }
#endif
    return {};
}

bool SecretStore::remove(const QString& service, const QString& account) {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    const Mode mode = decideLocked(s);
    const bool held = s.memory.remove(memoryKey(service, account)) > 0;
    if (mode == Mode::File)
        return !held || saveFileLocked(s);
    if (mode != Mode::Keyring)
        return true;
#if defined(KESTOVA_HAVE_KEYCHAIN)
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    QKeychain::Error error = QKeychain::OtherError;
    if (!runJob(job, &error)) {
        giveUpOnKeyring(s);
        return false;
    }
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
#else
    return true;
#endif
}

bool SecretStore::usesKeyring() const {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    return decideLocked(s) == Mode::Keyring;
}

void SecretStore::useMemoryOnly() {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    s.forcedMemory = true;
    s.forcedFile = false;
    s.mode = Mode::Memory;
    s.loadedPath.clear();
}

void SecretStore::useFileOnly() {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    s.forcedMemory = false;
    s.forcedFile = true;
    s.mode = Mode::Undecided;
    s.memory.clear();          // as at a start: what is known comes from the file
    s.loadedPath.clear();
    s.announcedPath.clear();
}

QString SecretStore::filePath() const {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    return s.mode == Mode::File ? s.loadedPath : QString();
}

void SecretStore::clearMemory() {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    s.memory.clear();
    s.loadedPath.clear();   // file mode reads the file again
}

} // namespace platform
