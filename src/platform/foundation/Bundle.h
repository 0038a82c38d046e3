#pragma once
#include <QString>

namespace platform {

enum class Flavour { Store, InHousePatient, InHouseDoctor };

namespace bundle {
    QString identifier();          // build setting, overridable for tests
    void setIdentifier(const QString& id);   // tests
    QString shortVersion();        // "CFBundleShortVersionString"
    QString buildNumber();
    Flavour flavour();             // from the identifier
    QString vendorIdentifier();    // a UUID made once per home and kept in the user defaults
    QString deviceModel();         // e.g. "Linux x86_64"
    QString systemVersion();
}

} // namespace platform
