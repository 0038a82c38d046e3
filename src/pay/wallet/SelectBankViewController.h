/*
 * A bank picker that is its own table data source and delegate. The opener sets a callback, pushes
 * the screen and receives the chosen WBLModel through it; the rows come from m_banks.
 */
#pragma once
// The choice of the bank a withdrawal goes to.

#include "core/model/PayModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QList>
#include <QVariantMap>
#include <functional>

class SelectBankViewController : public platform::ViewController, public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit SelectBankViewController(QObject* parent = nullptr);
    // Optional: without a callback a tap just closes the screen. It is read at the moment of the
    // tap, so it must be set before then.
    void setSelectBlock(std::function<void(const WBLModel&)> b) { m_select = std::move(b); }
    void viewDidLoad() override;
    const QList<WBLModel>& banks() const { return m_banks; }
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_banks.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 50; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
private:
    std::function<void(const WBLModel&)> m_select;
    QList<WBLModel> m_banks;
    platform::TableView* m_table = nullptr;
};
