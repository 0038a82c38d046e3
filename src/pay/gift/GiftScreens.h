/*
 * Declares the gift pages together with the contact picker and the package row they use. Pages get
 * their input through setters before they are shown, and the order travels by value:
 * PresentedViewController fills it, the pay page keeps a copy and gives the recharge page another.
 * The list screens act as data source and delegate of their own tables, so rows come straight from
 * their member lists.
 */
#pragma once
// Giving a doctor's service package to another mobile number: the receiver and package choice,
// the gift payment from the balance, and the recharge of the shortfall.
#include "pay/PayModels.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <functional>

class PaymentChannelView;
namespace platform { class Label; class TextField; class Button; class ImageView; }

// A package row that keeps its model and its tick, so the page can read the chosen package back
// from the row itself.
class SelectServiceTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SelectServiceTableViewCell(const QString& reuseIdentifier = QStringLiteral("SelectServiceTableViewCell"),
                                        QWidget* parent = nullptr);
    void setServiceModel(const DoctorServiceModel& m);
    // A reference into the cell, good only while the cell lives; selectServiceAt copies it for
    // that reason.
    const DoctorServiceModel& serviceModel() const { return m_model; }
    bool isSelected() const { return m_ticked; }
    // Sets the flag and the picture together. It affects this row only; keeping a single choice is
    // the page's job.
    void setIsSelected(bool on);
    platform::Label* priceLabel() const { return m_price; }
private:
    DoctorServiceModel m_model;
    bool m_ticked = false;
    platform::ImageView* m_tick = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_price = nullptr;
};

// The contacts of the address book to pick one from.
class ContactPickerViewController : public platform::ViewController, public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit ContactPickerViewController(QObject* parent = nullptr);
    // The block gets null on cancel, and the contact it gets otherwise is valid only during the
    // call.
    void setPickBlock(std::function<void(const platform::AddressBook::Contact*)> b) { m_pick = std::move(b); }
    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_contacts.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 56; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
    void cancel();
private:
    void finish(const platform::AddressBook::Contact* contact);
    std::function<void(const platform::AddressBook::Contact*)> m_pick;
    QList<platform::AddressBook::Contact> m_contacts;
    platform::TableView* m_table = nullptr;
};

class PresentedViewController : public platform::ViewController, public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString serviceDoctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    explicit PresentedViewController(QObject* parent = nullptr);
    QString doctorId() const { return m_doctorId; }
    // Stands behind both the doctorId and serviceDoctorId properties, so writing either one
    // changes what the other reads.
    void setDoctorId(const QString& id) { m_doctorId = id; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& n) { m_doctorName = n; }

    // Null until viewDidLoad has built the page, as are the labels and the button returned below.
    platform::TextField* mobileTextField() const { return m_mobile; }
    platform::Label* promptLabel() const { return m_prompt; }
    platform::Label* serviceLabel() const { return m_serviceTitle; }
    platform::Button* presentedButton() const { return m_present; }
    const QList<SelectServiceTableViewCell*>& serviceCellList() const { return m_cells; }
    bool hasSelectedService() const { return m_hasSelection; }
    // Empty until the server has answered with a status that allows a gift, and again after a
    // reset.
    QString checkedMobile() const { return m_checkedMobile; }

    void doneAction();
    void didSelectPerson(const platform::AddressBook::Contact& person);
    void contactAction();
    void startQuery(const QString& mobile);
    // Selects this row and unticks the others; a row outside the list is ignored and the present
    // choice stays.
    void selectServiceAt(int row);
    void presentedAction();

    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 53; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
private:
    void generateServiceCells(const QJsonArray& list);
    void resetList();
    void checkCanPresent();
    void showPrompt(const QString& text);
    QString m_doctorId, m_doctorName, m_checkedMobile;
    // The last accepted answer. After the answer has been handled, only payPassword is still read
    // from it.
    PresentedInfoModel m_info;
    // A copy and not a pointer to a row, so deleting the rows cannot leave it dangling. It means
    // something only while m_hasSelection is true.
    DoctorServiceModel m_selected;
    bool m_hasSelection = false;
    // The index in this list is the table row.
    QList<SelectServiceTableViewCell*> m_cells;
    platform::TableView* m_table = nullptr;
    platform::TextField* m_mobile = nullptr;
    platform::Label* m_prompt = nullptr;
    platform::Label* m_serviceTitle = nullptr;
    platform::Button* m_present = nullptr;
    QWidget* m_header = nullptr;
    // Raised by each query and each reset; an answer carrying an older value is dropped.
    int m_querySerial = 0;
    // Counts the cells made over the page's life, to give each its own identifier.
    int m_cellSerial = 0;
};

class PresentedPayViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PresentedPayViewController(QObject* parent = nullptr);
    // Call this before the view loads; labels already built do not follow a later change.
    void setServiceModel(const PresentedOrderModel& m) { m_model = m; }
    const PresentedOrderModel& serviceModel() const { return m_model; }
    void payAction();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
private:
    void payWithPassword(const QString& password);
    void showBalance();
    // Not just input: its exitPassword turns true once the server confirms that a payment password
    // exists.
    PresentedOrderModel m_model;
    platform::Label* m_balance = nullptr;
};

class PresentedRechargeViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PresentedRechargeViewController(QObject* parent = nullptr);
    ~PresentedRechargeViewController() override;
    // This page uses only the order's payPrice.
    void setServiceModel(const PresentedOrderModel& m) { m_model = m; }
    double shortfall() const;
    PaymentChannelView* channelView() const { return m_channels; }
    platform::Label* priceLabel() const { return m_price; }
    void aliPayAction();
    void unionPayAction();
    void viewDidLoad() override;
private:
    ConfirmOrderModel rechargeOrder(int channel) const;
    PresentedOrderModel m_model;
    // Created in viewDidLoad, so the view must be loaded before aliPayAction is called.
    PaymentChannelView* m_channels = nullptr;
    platform::Label* m_price = nullptr;
};
