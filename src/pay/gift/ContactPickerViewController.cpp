/*
 * Lists the address book's contacts and reports the outcome through the block given to
 * setPickBlock: the tapped contact, or null after a cancel. Loading the view asks for access, and
 * the answer fills m_contacts and reloads the table. A row tap and the cancel button both end in
 * finish, which starts closing the screen before it runs the block.
 */
#include "pay/gift/ContactPickerViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayService.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "ui/categories/KQLabels.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <algorithm>

ContactPickerViewController::ContactPickerViewController(QObject* parent) : platform::ViewController(parent) {}

void ContactPickerViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("通讯录"));
    platform::View::setBackgroundColor(view(), Qt::white);
    QPointer<ContactPickerViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(QStringLiteral("取消"), [self] { if (self) self->cancel(); }, this));
    m_table = new platform::TableView(view());
    m_table->setObjectName(QStringLiteral("contactTable"));
    platform::View::setFrame(m_table, QRectF(0, 64, kqtheme::screenWidth(), kqtheme::screenHeight() - 64));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    // The answer can come after the screen is gone, hence the guarded pointer. A refusal leaves
    // m_contacts empty, so the reload shows no rows.
    platform::AddressBook::shared().requestAccess([self](bool granted) {
        if (!self) return;
        if (granted) self->m_contacts = platform::AddressBook::shared().allContacts();
        self->m_table->reloadData();
    });
}

platform::TableViewCell* ContactPickerViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    platform::TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("contactCell"));
    if (!cell) cell = new platform::TableViewCell(platform::TableViewCellStyle::Subtitle, QStringLiteral("contactCell"));
    // value() gives an empty Contact for a row outside the list, where operator[] would be an
    // invalid access.
    const platform::AddressBook::Contact c = m_contacts.value(path.row);
    cell->textLabel()->setText(c.familyName + c.givenName);
    cell->detailTextLabel()->setText(c.phones.isEmpty() ? QString() : c.phones.first().number);
    return cell;
}

void ContactPickerViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= m_contacts.size()) return;
    const platform::AddressBook::Contact contact = m_contacts[path.row];
    finish(&contact);
}

void ContactPickerViewController::cancel() { finish(nullptr); }

// The block is taken out of m_pick first, so a second call reports nothing. The pointer handed to
// the block is good only during that call, because didSelectRow passes the address of a local; a
// receiver must copy what it wants to keep.
void ContactPickerViewController::finish(const platform::AddressBook::Contact* contact) {
    auto pick = m_pick;
    m_pick = nullptr;
    platform::ViewController* shown = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    shown->dismissViewControllerAnimated(true);
    if (pick) pick(contact);
}
