#pragma once
#include <QStringList>

// Keeps the service's contact card ("科思呼吸") in the user's address book with the service numbers.
class KQAddressBookHelper {
public:
    static constexpr const char* kCardName = "科思呼吸";
    // Asks for access when undecided; adds or updates the card when granted.
    static void createKQAddressBook();
    // Updates the first contact whose given name is exactly the card's name, else adds a new card.
    static void addKQAddressBook();
    // The four SMS sender numbers and the service telephone number (settings of the build).
    static QStringList getPhoneNumberList();
};
