/*
 * Declares a table screen with one section per menu item, and the cell type it shows. The length
 * of m_items sets the number of sections and each section has a single row, so the gap between
 * entries comes from the section header height. A cell takes its title and picture from the item
 * at its section's index.
 */
#pragma once
// The More screen of the Me tab ("鼓励一下" to the store page, "关于我们"), with its menu row.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"

// The menu row of the More screen.
class MyInfoTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MyInfoTableViewCell(const QString& reuseIdentifier = QStringLiteral("MyInfoTableViewCellId"),
                                 QWidget* parent = nullptr);
    // Read by the cell's constructor and by MoreViewController::heightForRow, so the cell and its
    // row change together; the fixed frames in the constructor assume 48.
    static double cellHeight() { return 48; }
    platform::Label* cellName() const { return m_name; }
    platform::ImageView* cellImageView() const { return m_image; }
    platform::Label* cellValue() const { return m_value; }
    platform::ImageView* arrowImage() const { return m_arrow; }

private:
    platform::Label* m_name = nullptr;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_value = nullptr;
    platform::ImageView* m_arrow = nullptr;
};

// setupCells fills this by position, title first and then picture name. Both are QString, so
// swapping the members would still compile and put the picture name in the row's label.
struct MoreItemModel {
    QString itemTitle;
    QString itemImageName;
};

class MoreViewController : public platform::ViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit MoreViewController(QObject* parent = nullptr);
    ~MoreViewController() override;
    void viewDidLoad() override;
    void setupCells();
    const QList<MoreItemModel>& itemArray() const { return m_items; }
    platform::TableView* tableView() const { return m_table; }

    int numberOfSections(platform::TableView&) override { return int(m_items.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int) override { return 10; }
    QWidget* viewForHeader(platform::TableView&, int) override;
    void didSelectRow(platform::TableView& table, platform::IndexPath ip) override;

private:
    platform::TableView* m_table = nullptr;
    QList<MoreItemModel> m_items;
};
