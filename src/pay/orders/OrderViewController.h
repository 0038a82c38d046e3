/*
 * Declares a table screen that shows one section per order group and loads the groups page by
 * page. The groups live in a PagedList, and m_orders is a reference onto its rows, so the section
 * count and orders() follow whatever the pages hold without a second copy.
 */
#pragma once

#include "core/model/PayModels.h"
#include "ui/app/DoctorChoiceReceiver.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QVariantMap>
#include <functional>
#include <memory>

// The user's orders, twenty groups a page; each group's lines without the refund button.
class OrderViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit OrderViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void refreshHeader() override;
    void refreshFooter() override;
    const QList<OrderListModel>& orders() const { return m_orders; }

    int numberOfSections(platform::TableView&) override { return int(m_orders.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 40; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
private:
    using Pages = PagedList<OrderListModel>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    Pages m_pages;
    // Bound to m_pages.rows() during construction, so m_pages must stay declared above it: members
    // are initialised in declaration order. Code that changes m_pages changes what the table
    // counts, so the table has to be reloaded afterwards.
    QList<OrderListModel>& m_orders = m_pages.rows();
};
