/*
 * Declares the screen of bound bank cards and the cell it uses. The screen is its own data source
 * and delegate: it keeps the fetched cards and answers the table's questions from them, and hands
 * each card to a cell for display.
 */
#pragma once
// The bound bank cards.

#include "core/model/PayModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QList>
#include <QVariantMap>
#include <functional>

namespace platform { class Label; class ImageView; }

class BankCardsTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit BankCardsTableViewCell(QWidget* parent = nullptr);
    // Row height for the table, and the height on which the cell's fixed positions are based;
    // change them together.
    static double cellHeight() { return 75; }
    void setBankCardModel(const BankCardModel& m);
    platform::Label* bankName() const { return m_name; }
    platform::Label* tailLabel() const { return m_tail; }
    platform::ImageView* headerImageView() const { return m_logo; }
private:
    BankCardModel m_model;
    platform::ImageView* m_logo = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_tail = nullptr;
};

class BankCardsViewController : public platform::ViewController, public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit BankCardsViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    // Fetches the cards anew and refreshes the table when they arrive. Call it only after the view
    // has loaded, because the answer is written to m_table.
    void reload();
    const QList<BankCardModel>& cards() const { return m_cards; }
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cards.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return BankCardsTableViewCell::cellHeight(); }
private:
    // Replaced as a whole by a successful reload and left alone by a failed one.
    QList<BankCardModel> m_cards;
    // Null until viewDidLoad creates it.
    platform::TableView* m_table = nullptr;
};
