/*
 * Writes the service's contact card to the platform address book, going through the access check
 * first. createKQAddressBook reads the authorization state and reaches addKQAddressBook at once or
 * from the access callback; that one builds the phone list and either updates a matching contact
 * or saves a new card.
 */
#include "shell/contact/KQAddressBookHelper.h"

#include "platform/services/AddressBook.h"
#include "platform/ui/screens/ImageNamed.h"
#include "shell/KQShellSettings.h"

#include <QBuffer>
#include <QPixmap>

using platform::AddressBook;

QStringList KQAddressBookHelper::getPhoneNumberList() {
    QStringList out;
    for (const char* n : kqshell::kServicePhoneNumbers)
        out << QString::fromLatin1(n);
    return out;
}

void KQAddressBookHelper::createKQAddressBook() {
    AddressBook& book = AddressBook::shared();
    switch (book.authorizationStatus()) {
    case AddressBook::Authorization::NotDetermined:
    case AddressBook::Authorization::Denied:
        book.requestAccess([](bool granted) {
            if (granted)
                addKQAddressBook();
        });
        break;
    case AddressBook::Authorization::Authorized:
        addKQAddressBook();
        break;
    case AddressBook::Authorization::Restricted:
        break;
    }
}

void KQAddressBookHelper::addKQAddressBook() {
    AddressBook& book = AddressBook::shared();
    QList<AddressBook::Phone> phones;
    for (const QString& n : getPhoneNumberList())
        phones.append({QStringLiteral("main"), n});
    const QString name = QString::fromUtf8(kCardName);
    // The search may return names that merely resemble the card's, hence the exact comparison
    // below. The loop works on a copy, so a change counts only once it is saved.
    for (AddressBook::Contact c : book.contactsMatchingName(name)) {
        if (c.givenName == name) {
            // Replaces the whole list, so running this again adds no duplicate numbers.
            c.phones = phones;
            book.save(c);
            return;
        }
    }
    AddressBook::Contact card;
    card.givenName = name;
    card.phones = phones;
    const QPixmap logo = platform::imageNamed(QStringLiteral("kqAddressBookLogo"));
    if (!logo.isNull()) {
        QBuffer buffer(&card.imageData);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "JPEG", 100);
    }
    book.save(card);
}
