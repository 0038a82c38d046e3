#pragma once
#include "platform/ui/views/TableView.h"

// The base table cell that draws its own lines: a white line along its top edge, 5 points short
// of each side, and a light-grey line (RGB 218, 218, 218) along its bottom edge, full width.
class TableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit TableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                           const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setSelected(bool selected, bool animated = false) override;

    // Where the two lines are drawn in a cell of `size`.
    static QRectF topLineRect(const QSizeF& size);
    static QRectF bottomLineRect(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* e) override;
};
