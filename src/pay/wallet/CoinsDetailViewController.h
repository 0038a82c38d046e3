/*
 * Declares the coin list screen and its cell. The controller builds on the common table screen and
 * leaves paging to a PagedList, whose rows it reads through a reference.
 */
#pragma once
// The coin details.

#include "core/model/PayModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QList>

namespace platform { class Label; }

class CoinsDetailTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit CoinsDetailTableViewCell(QWidget* parent = nullptr);
    static CoinsDetailTableViewCell* coinsDetailCellWithTableView(platform::TableView& table);
    void setCoinsDetailModel(const CoinsDetailModel& m);
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* dateLabel() const { return m_date; }
    platform::Label* amountLabel() const { return m_amount; }
private:
    CoinsDetailModel m_model;
    platform::Label* m_name = nullptr;
    platform::Label* m_date = nullptr;
    platform::Label* m_amount = nullptr;
};

class CoinsDetailViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit CoinsDetailViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void refreshHeader() override;
    void refreshFooter() override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    // Fits the cell's fixed layout, in which the date line ends at 34 + 16 = 50.
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 60; }
private:
    using Pages = PagedList<CoinsDetailModel>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    Pages m_pages;
    // An alias for the rows inside m_pages, not a second list. Members are initialised in the
    // order of declaration, so m_pages has to stay above this line.
    QList<CoinsDetailModel>& m_coins = m_pages.rows();
};
