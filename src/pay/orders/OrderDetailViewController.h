/*
 * Declares the screen for one order, which is its own table's data source and delegate and
 * presents the order as a single row.
 */
#pragma once
// The detail of one order.

#include "core/model/PayModels.h"
#include "ui/app/DoctorChoiceReceiver.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QVariantMap>
#include <functional>
#include <memory>

class OrderDetailViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString orderGroupId READ orderGroupId WRITE setOrderGroupId)
public:
    explicit OrderDetailViewController(QObject* parent = nullptr);
    QString orderGroupId() const { return m_group.orderGroupId; }
    // Changes the id that reload queries and leaves the rest of the stored order as it was.
    void setOrderGroupId(const QString& id) { m_group.orderGroupId = id; }
    // Stores the order without drawing it; viewDidLoad passes it to the cell, so call this before
    // the view loads.
    void setOrderModel(const OrderListModel& m) { m_group = m; }
    const OrderListModel& orderModel() const { return m_group; }
    void reload();
    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
private:
    OrderListModel m_group;
    platform::TableView* m_table = nullptr;
    // The one row, created in viewDidLoad and null until then, which heightForRow allows for.
    class OrderDetailTableViewCell* m_cell = nullptr;
};
