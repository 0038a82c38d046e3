#pragma once
// A row that shows a cell its page keeps for the page's whole life (the purpose cell). The table
// lets a cell without a reuse identifier go when it scrolls away or reloads; this holder has one,
// so the table keeps it, and the held cell with its text and photos lives on inside it.
#include "platform/ui/views/TableView.h"

#include <QPointer>

class FirstVisitHeldCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FirstVisitHeldCell(platform::TableViewCell* held, QWidget* parent = nullptr);
    platform::TableViewCell* held() const { return m_held; }
    // The held cell's own height.
    double heldHeight() const;
    void layoutSubviews() override;

private:
    QPointer<platform::TableViewCell> m_held;
};
