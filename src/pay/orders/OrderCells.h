/*
 * Declares the row that shows one order line and the cell that shows a whole order. The detail
 * cell acts as data source and delegate of its nested table and feeds the order's lines to rows of
 * the first type. Both keep a copy of the model they were given and the height computed from it,
 * which the surrounding table can read through cellHeight.
 */
#pragma once
// The row of one order line and the body of the order detail.
#include "core/model/PayModels.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"

namespace platform { class Button; class Label; class ImageView; }


// One line of an order, with picture, names, prices and an optional refund button. Set it up in
// the order setShowRefund, setOrderModel, setOrderInfoVOModel, as the last one draws the row.
class OrderListTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit OrderListTableViewCell(const QString& reuseIdentifier = QStringLiteral("OrderListTableViewCellIdentifier"),
                                    QWidget* parent = nullptr);
    bool showRefund() const { return m_showRefund; }
    // Stores the flag without redrawing; it takes effect at the next setOrderInfoVOModel.
    void setShowRefund(bool on) { m_showRefund = on; }
    // Keeps the order the line belongs to. Nothing is drawn from it, but a refund sends its group
    // id.
    void setOrderModel(const OrderListModel& m) { m_group = m; }
    void setOrderInfoVOModel(const OrderInfoVOModel& line);
    const OrderInfoVOModel& orderInfoVOModel() const { return m_line; }
    double cellHeight() const { return m_height; }

    platform::Label* subTitleLabel() const { return m_goods; }
    platform::Label* doctorNameLabel() const { return m_name; }
    platform::Label* orderSerciceLabel() const { return m_service; }
    platform::Label* orderSerciceNumberLabel() const { return m_quantity; }
    platform::Label* discountPriceLabel() const { return m_paid; }
    platform::Label* originalCostLabel() const { return m_original; }
    platform::Button* chargebackButton() const { return m_refund; }

    void chargebackButtonAction();
    void doctorHeadImageTap();
private:
    void sendRefund();
    bool m_showRefund = false;
    // Unscaled until the first line is set, then 98 or 128 times the screen's scale.
    double m_height = 98;
    OrderListModel m_group;
    OrderInfoVOModel m_line;
    platform::ImageView* m_picture = nullptr;
    platform::Label* m_goods = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_service = nullptr;
    platform::Label* m_quantity = nullptr;
    platform::Label* m_paid = nullptr;
    platform::Label* m_original = nullptr;
    platform::Button* m_refund = nullptr;
};

// The body of one order. It shows the lines in a nested table that does not scroll, so the cell's
// height grows with them.
class OrderDetailTableViewCell : public platform::TableViewCell,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit OrderDetailTableViewCell(const QString& reuseIdentifier = QStringLiteral("OrderDetailTableViewCell"),
                                      QWidget* parent = nullptr);
    // Replaces the order, reloads the nested table and updates cellHeight; a table holding this
    // cell has to reload afterwards to pick up the new height.
    void setOrderModel(const OrderListModel& m);
    double cellHeight() const { return m_height; }
    platform::Label* orderStateLabel() const { return m_state; }
    platform::Label* totalPriceLabel() const { return m_total; }
    platform::TableView* linesTable() const { return m_table; }
    QString orderNumberText() const;
    void secretaryButtonAction();

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_group.orderInfoVOs.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
private:
    OrderListModel m_group;
    double m_height = 0;
    platform::Label* m_number = nullptr;
    platform::Label* m_state = nullptr;
    platform::TableView* m_table = nullptr;
    platform::Label* m_total = nullptr;
    platform::Button* m_secretary = nullptr;
};
