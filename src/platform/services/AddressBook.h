#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace platform {

// The user's address book. On Linux the contacts are vCard 3.0 files, one per contact, in
// "<home>/Library/AddressBook/". Access is granted unless a test scripts another answer.
class AddressBook {
public:
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized };
    struct Phone {
        QString label;    // "main", "work", "mobile", ... (the vCard TYPE)
        QString number;
    };
    struct Contact {
        QString identifier;       // empty until saved
        QString givenName;
        QString familyName;
        QList<Phone> phones;
        QByteArray imageData;     // JPEG
    };

    static AddressBook& shared();

    Authorization authorizationStatus() const;
    // Asks for access; the block gets the answer (on the main queue).
    void requestAccess(std::function<void(bool granted)> block);

    QList<Contact> allContacts() const;                         // in file-name order
    QList<Contact> contactsMatchingName(const QString& name) const;   // given or family name contains it
    // Adds (new identifier) or replaces the contact's file; false when it cannot be written.
    bool save(Contact& contact);
    bool remove(const QString& identifier);
    QString folder() const;

    // vCard text of one contact and back (unreadable text gives nothing).
    static QByteArray toVCard(const Contact& contact);
    static bool fromVCard(const QByteArray& text, Contact& out);

    // Tests: the permission state, and what a request answers while it is not determined.
    void setAuthorizationForTesting(Authorization status, bool grantOnRequest = true);
    void resetForTesting();

private:
    AddressBook() = default;
    Authorization m_status = Authorization::Authorized;
    bool m_grantOnRequest = true;
};

} // namespace platform
