#pragma once
#include <QString>

namespace platform {

// The app's home, laid out as on the phone: Library/Caches, Library/Preferences, Documents, tmp.
namespace paths {
    void setHome(const QString& dir);      // creates the folders
    QString home();
    QString caches();       // <home>/Library/Caches
    QString documents();    // <home>/Documents
    QString library();      // <home>/Library
    QString preferences();  // <home>/Library/Preferences
    QString tmp();          // <home>/tmp
    QString defaultHome();  // under the user's data folder
    // Read-only resource files shipped with the app (resources/ in the source tree unless
    // KESTOVA_RESOURCES is set).
    QString resourceDir();
    QString resource(const QString& relativePath);
}

} // namespace platform
