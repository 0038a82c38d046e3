#pragma once
#include <QString>
#include <QByteArray>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QStringList>

namespace platform {

// Typed key-value settings of the app, persisted in the home ("Library/Preferences/user-defaults.json",
// readable by the user alone). Changes are saved together, atomically, once per turn of the main
// event loop, after the main-queue blocks already waiting then (they often change more), and at
// once by synchronize(), at quit and at exit. Setting a value to what is stored changes nothing. Missing keys give the type's default.
class UserDefaults {
public:
    static UserDefaults& standard();

    void setValue(const QString& key, const QVariant& value);   // an invalid QVariant removes the key
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    void remove(const QString& key);

    QString stringForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;   // empty unless a map is stored
    QVariantList arrayForKey(const QString& key) const;       // empty unless a list is stored
    QByteArray dataForKey(const QString& key) const;          // empty unless bytes are stored
    QStringList allKeys() const;
    // Saves pending changes now; true when nothing was pending or the save succeeded.
    bool synchronize();

    // Re-reads from the current home (after the home changed, e.g. in tests); pending changes
    // are saved to the old home first.
    void reload();

    // How many times the file has been written by this process.
    quint64 saveCount() const;

private:
    UserDefaults() = default;
};

} // namespace platform
