/*
 * Declares a contact screen that is its own table's data source and delegate and delivers its
 * result through a block.
 */
#pragma once

#include "core/model/PayModels.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <functional>

// The contacts of the address book to pick one from.
class ContactPickerViewController : public platform::ViewController, public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit ContactPickerViewController(QObject* parent = nullptr);
    void setPickBlock(std::function<void(const platform::AddressBook::Contact*)> b) { m_pick = std::move(b); }
    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_contacts.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 56; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
    void cancel();
private:
    void finish(const platform::AddressBook::Contact* contact);
    // Emptied by finish, so a block reports at most one result. With no block set, the screen just
    // closes.
    std::function<void(const platform::AddressBook::Contact*)> m_pick;
    // Backs both the row count and the cell texts, so the table must be reloaded after a change
    // here.
    QList<platform::AddressBook::Contact> m_contacts;
    platform::TableView* m_table = nullptr;
};
