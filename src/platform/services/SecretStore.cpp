#include "platform/services/SecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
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

enum class Mode { Undecided, Memory, Keyring };

struct SecretState {
    // Recursive: a keyring call spins a local event loop, and whatever that loop delivers on this
    // thread may come back here.
    QRecursiveMutex mutex;
    Mode mode = Mode::Undecided;
    bool forcedMemory = false;
    bool probing = false;
    // Secrets of this run: the only store in memory mode, a cache (and the fallback for a failed
    // write) in keyring mode. Never written anywhere.
    QHash<QString, QByteArray> memory;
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
    s.mode = Mode::Memory;
    qWarning("SecretStore: the keyring does not answer; secrets are kept in memory for this run");
}

#endif

// The caller holds the mutex.
Mode decideLocked(SecretState& s) {
    if (s.forcedMemory || memoryRequestedByEnvironment()) {
        s.mode = Mode::Memory;
        return s.mode;
    }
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
    s.mode = works ? Mode::Keyring : Mode::Memory;
#else
    s.mode = Mode::Memory;
#endif
    if (s.mode == Mode::Memory)
        qInfo("SecretStore: no desktop keyring available; secrets are kept in memory for this run");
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
    s.memory.insert(key, secret);
    if (decideLocked(s) != Mode::Keyring)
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
    const auto it = s.memory.constFind(key);
    if (it != s.memory.constEnd())
        return it.value();
    if (decideLocked(s) != Mode::Keyring)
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
    s.memory.remove(memoryKey(service, account));
    if (decideLocked(s) != Mode::Keyring)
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
    s.mode = Mode::Memory;
}

void SecretStore::clearMemory() {
    SecretState& s = secretState();
    QMutexLocker lock(&s.mutex);
    s.memory.clear();
}

} // namespace platform
