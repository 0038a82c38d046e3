#include "platform/services/LazyModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QSet>
#include <QtDebug>
#include <memory>

namespace platform {

namespace {

struct Modules {
    QHash<QByteArray, std::shared_ptr<QLibrary>> loaded;
    QSet<QByteArray> failed;
};

Modules& modules() {
    static Modules m;
    return m;
}

// "modules" beside the program, or one folder up (the build tree keeps the program, the tests and
// the benchmarks one folder below it).
QStringList folders() {
    if (!QCoreApplication::instance())
        return {};
    const QDir here(QCoreApplication::applicationDirPath());
    return {here.filePath(QStringLiteral("modules")), here.filePath(QStringLiteral("../modules"))};
}

QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

QLibrary* load(const char* module) {
    Modules& m = modules();
    const QByteArray name(module);
    if (auto it = m.loaded.constFind(name); it != m.loaded.constEnd())
        return it->get();
    if (m.failed.contains(name))
        return nullptr;
    QStringList errors;
    for (const QString& dir : folders()) {
        auto lib = std::make_shared<QLibrary>(QDir(dir).filePath(QString::fromLatin1(name)));
        if (lib->load()) {
            m.loaded.insert(name, lib);
            return lib.get();
        }
        errors << lib->errorString();
    }
    m.failed.insert(name);
    qWarning().noquote() << "module" << name << "cannot be loaded:" << errors.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

QFunctionPointer LazyModule::resolve(const char* module, const char* symbol) {
    // Patches may run on a background queue: loading is serialised.
    QMutexLocker locker(&lock());
    QLibrary* lib = load(module);
    if (!lib)
        return nullptr;
    QFunctionPointer f = lib->resolve(symbol);
    if (!f)
        qWarning().noquote() << "module" << module << "has no" << symbol;
    return f;
}

} // namespace platform
