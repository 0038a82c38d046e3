/*
 * Acts as data source and delegate of its own table, whose fixed layout of four one-row sections
 * is answered inline here. A new entry needs a higher section count as well as a text and a target
 * in the two methods defined elsewhere.
 */
#pragma once
// The "Me" tab's health file menu ("健康档案").

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/MemberModel.h"

#include <QPointer>

class HealthViewController : public platform::ViewController, public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit HealthViewController(QObject* parent = nullptr);
    platform::TableView* tableView() const { return m_table; }
    int numberOfSections(platform::TableView&) override { return 4; }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 53; }
    double heightForHeader(platform::TableView&, int) override { return 15; }
    // An empty widget turns the header into a plain gap of 15 above each row.
    QWidget* viewForHeader(platform::TableView&, int) override { return new QWidget; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Null until viewDidLoad has run, so tableView() is too.
    platform::TableView* m_table = nullptr;
};
