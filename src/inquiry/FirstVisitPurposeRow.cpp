/*
 * Puts a purpose cell inside a table row and keeps it fitted: each layout pass gives the cell the
 * row's full width but leaves it its own current height, the same height the screens report for
 * the row.
 */
#include "inquiry/FirstVisitPurposeRow.h"

#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "platform/ui/views/View.h"

FirstVisitPurposeRow::FirstVisitPurposeRow(platform::TableView* table)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("FirstVisitPurposeRow"), table) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    m_remark = new SetSubsequentVisitRemarkCell(true, contentView());
    m_remark->setObjectName(QStringLiteral("purposeCell"));
    m_remark->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_remark->show();
    hide();
}

void FirstVisitPurposeRow::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    platform::View::setFrame(m_remark, QRectF(0, 0, width(), m_remark->height()));
}
