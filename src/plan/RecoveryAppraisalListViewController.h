/*
 * Declares a screen that is its own table's data source and delegate. Each entry of tableArray
 * becomes a section with one row, so three entries give three sections of one 116-high row.
 */
#pragma once
// The assessment report list.
#include "core/model/HealthPlanModel.h"
#include "core/model/RecoveryModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include <QJsonObject>

namespace platform { class Button; class ImageView; class Label; class RefreshHeader; }

class RecoveryAppraisalListViewController : public platform::ViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit RecoveryAppraisalListViewController(QObject* parent = nullptr);
    QList<QJsonObject> tableArray;
    // Null until viewDidLoad has created the table.
    platform::TableView* tableView() const { return m_table; }
    // Can be called before the views exist, as both pointers are checked first.
    void refreshHeader();

    // An empty list gives no sections, so no cell is requested.
    int numberOfSections(platform::TableView&) override { return int(tableArray.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 116; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    platform::TableView* m_table = nullptr;
    platform::RefreshHeader* m_header = nullptr;
};
