#pragma once
#include <QString>
#include <functional>

namespace platform {

// The app's home, laid out as on the phone: Library/Caches, Library/Preferences, Documents, tmp.
namespace paths {
    // The program settles its home once, before anything asks for it; home() before that falls
    // back to the default home, and never replaces a home that was set.
    void setHome(const QString& dir);      // creates the folders
    QString home();
    bool hasHome();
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

    namespace testing {
        void forgetHome();   // back to "no home set"
        // Called with the default home just before its folders are made (to widen a race in a test).
        void setBeforeDefaultLayout(std::function<void(const QString&)> hook);
    }
}

} // namespace platform
