/*
 * Answers questions about the running app and its machine: identifier, versions, flavour, a
 * persistent vendor UUID and the system's names. Build settings supply the fixed values, and an
 * override kept in memory can replace the identifier, which in turn decides the flavour. One mutex
 * guards both the override and the creation of the UUID.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/UserDefaults.h"

#include <kestova/BuildConfig.h>

#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <QUuid>

namespace platform::bundle {

namespace {
constexpr auto kVendorIdentifierKey = "kestova.vendorIdentifier";

// Not recursive: code that holds it must not call identifier() or vendorIdentifier().
QMutex& bundleMutex() {
    static QMutex m;
    return m;
}
QString& identifierOverride() {
    static QString id;
    return id;
}

bool isUuid(const QString& s) {
    // 32 hex digits and 4 dashes make 36 characters; the length test rules out the braced form,
    // which QUuid would also accept.
    return s.size() == 36 && !QUuid::fromString(s).isNull();
}
} // namespace

QString identifier() {
    QMutexLocker lock(&bundleMutex());
    if (!identifierOverride().isEmpty())
        return identifierOverride();
    return QString::fromUtf8(buildconfig::kBundleIdentifier);
}

void setIdentifier(const QString& id) {
    QMutexLocker lock(&bundleMutex());
    identifierOverride() = id;   // empty: back to the build setting
}

QString shortVersion() { return QString::fromUtf8(buildconfig::kShortVersion); }

QString buildNumber() { return QString::fromUtf8(buildconfig::kBuildNumber); }

Flavour flavour() {
    const QString id = identifier();
    if (id == QLatin1String("com.kestova.patient.inhouse"))
        return Flavour::InHousePatient;
    if (id == QLatin1String("com.kestova.doctor.inhouse"))
        return Flavour::InHouseDoctor;
    // The comparisons are exact and case-sensitive, so any other identifier counts as Store.
    return Flavour::Store;
}

QString vendorIdentifier() {
    // Held from the read to the write, so two threads asking first at the same time cannot create
    // two different identifiers.
    QMutexLocker lock(&bundleMutex());
    UserDefaults& defaults = UserDefaults::standard();
    const QString key = QString::fromLatin1(kVendorIdentifierKey);
    const QString stored = defaults.stringForKey(key);
    if (isUuid(stored))
        return stored;
    // Upper-case with dashes, the form the phone hands out.
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setValue(key, fresh);
    return fresh;
}

QString deviceModel() {
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch.isEmpty() ? kernel : kernel + QLatin1Char(' ') + arch;
}

QString systemVersion() {
    const QString product = QSysInfo::productVersion();
    // Qt answers "unknown" when it cannot tell the product version; the kernel's version stands in
    // then.
    if (!product.isEmpty() && product != QLatin1String("unknown"))
        return product;
    return QSysInfo::kernelVersion();
}

} // namespace platform::bundle
