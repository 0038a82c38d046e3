#pragma once
#include "core/request/KQEntry.h"
// The gift payment from the giver's balance.

#include "core/model/PayModels.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <functional>

namespace platform { class Label; }

class PresentedPayViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PresentedPayViewController(QObject* parent = nullptr);
    void setServiceModel(const PresentedOrderModel& m) { m_model = m; }
    const PresentedOrderModel& serviceModel() const { return m_model; }
    void payAction();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
private:
    void payWithPassword(const QString& password);
    void showBalance();
    PresentedOrderModel m_model;
    platform::Label* m_balance = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
