#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// The phone's keychain: secrets by service and account. Uses the desktop keyring where one runs;
// otherwise (and always in tests) memory only. Never a plain file.
class SecretStore {
public:
    static SecretStore& shared();
    bool set(const QString& service, const QString& account, const QByteArray& secret);
    QByteArray get(const QString& service, const QString& account) const;   // empty when absent
    bool remove(const QString& service, const QString& account);
    bool usesKeyring() const;
    void useMemoryOnly();   // tests
    void clearMemory();     // tests
private:
    SecretStore() = default;
};

} // namespace platform
