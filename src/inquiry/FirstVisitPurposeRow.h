#pragma once
// The table row that holds a purpose cell (SetSubsequentVisitRemarkCell). It carries a reuse
// identifier, so the table keeps it in its pool when it scrolls away or reloads instead of
// deleting it with the text and photos the patient entered; the screen hands the same row back
// every time. The purpose cell is made inside the row and set up by the caller.
#include "platform/ui/views/TableView.h"

class SetSubsequentVisitRemarkCell;

class FirstVisitPurposeRow : public platform::TableViewCell {
    Q_OBJECT
public:
    // A new row (parented to `table`, hidden until the table shows it) with a new purpose cell
    // without its own send button.
    explicit FirstVisitPurposeRow(platform::TableView* table);
    SetSubsequentVisitRemarkCell* remarkCell() const { return m_remark; }
    void layoutSubviews() override;

private:
    SetSubsequentVisitRemarkCell* m_remark = nullptr;
};
