#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// The phone's keychain: secrets by service and account. Uses the desktop keyring where one runs;
// otherwise one file in the app's home that only the user may read (mode 0600, replaced
// atomically on every change), named once in the log. Tests keep secrets in memory unless they
// ask for the file.
class SecretStore {
public:
    static SecretStore& shared();
    bool set(const QString& service, const QString& account, const QByteArray& secret);
    QByteArray get(const QString& service, const QString& account) const;   // empty when absent
    bool remove(const QString& service, const QString& account);
    bool usesKeyring() const;
    void useMemoryOnly();   // tests
    // Tests: the file of the current home, read afresh as at a start of the app.
    void useFileOnly();
    void clearMemory();     // tests
    // The secrets file in use; empty unless the store keeps its secrets in a file.
    QString filePath() const;
private:
    SecretStore() = default;
};

} // namespace platform
