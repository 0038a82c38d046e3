#pragma once
// Password management: the list of the two passwords (changing either, resetting a forgotten login
// password after the SMS check).
#include "account/AccountScreenKit.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/pickers/NumericKeyboard.h"

class ManagePasswordViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit ManagePasswordViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    QStringList cellNameArray() const { return m_names; }
    platform::TableView* tableView() const { return m_table; }
    void selectTitle(const QString& title);   // the row tap, by its title

    int numberOfSections(platform::TableView&) override { return int(m_names.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;   // the row cell's height
    double heightForHeader(platform::TableView&, int) override { return 15; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

private:
    platform::TableView* m_table = nullptr;
    QStringList m_names;
};
