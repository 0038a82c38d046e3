#pragma once
// The past-history menu ("过往历史").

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
    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 3 : 2; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 53; }
    double heightForHeader(platform::TableView&, int) override { return 15; }
    QWidget* viewForHeader(platform::TableView&, int) override { return new QWidget; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
    // The stored value shown beside a single-choice row (0 婚姻状况, 1 职业状况, 2 饮酒史).
    QString storedValue(int row) const { return row >= 0 && row < 3 ? m_values[row] : QString(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Reads the stored single-choice values again (they change on the screens this menu opens).
    void queryStoredValues();

    platform::TableView* m_table = nullptr;
    QString m_values[3];
};
