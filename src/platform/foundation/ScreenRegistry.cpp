#include "platform/foundation/ScreenRegistry.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

namespace platform {

namespace {
struct Registry {
    QMutex mutex;
    QHash<QString, ScreenRegistry::Factory> factories;
};

// Screens register from static initialisers of other files: the storage is made on first use.
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

ScreenRegistry& ScreenRegistry::shared() {
    static ScreenRegistry instance;
    return instance;
}

void ScreenRegistry::registerScreen(const QString& className, Factory factory) {
    if (className.isEmpty() || !factory)
        return;
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (r.factories.contains(className))
        qWarning("ScreenRegistry: %s registered twice; the later factory wins", qPrintable(className));
    r.factories.insert(className, std::move(factory));
}

bool ScreenRegistry::contains(const QString& className) const {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.factories.contains(className);
}

ViewController* ScreenRegistry::create(const QString& className) const {
    Factory factory;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        factory = r.factories.value(className);
    }
    // Made outside the lock: a screen's constructor may look up or register others.
    return factory ? factory() : nullptr;
}

QStringList ScreenRegistry::classNames() const {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names = r.factories.keys();
    names.sort();
    return names;
}

} // namespace platform
