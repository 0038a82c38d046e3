/*
 * Drives its own table as data source and delegate, with row counts that differ by section. Those
 * counts have to agree with the texts and scenes that the row methods pick.
 */
#pragma once
// The past-history menu ("过往历史"): it holds no state and sends no request; the screens it opens
// read and write the fields.

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/MemberModel.h"

#include <QPointer>

class PastHistoryViewController : public platform::ViewController, public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit PastHistoryViewController(QObject* parent = nullptr);
    platform::TableView* tableView() const { return m_table; }
    int numberOfSections(platform::TableView&) override { return 3; }
    // Three single-value rows first, then an add row and a view row for each of the two list
    // histories: 3 + 2 + 2 = 7 rows.
    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 3 : 2; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 53; }
    double heightForHeader(platform::TableView&, int) override { return 15; }
    // Returns a new blank widget on each call, which shows as spacing between sections.
    QWidget* viewForHeader(platform::TableView&, int) override { return new QWidget; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Created in viewDidLoad and null before that.
    platform::TableView* m_table = nullptr;
};
