/*
 * Shows a sheet of options with checkboxes, of which several can be chosen, above a bar with
 * cancel and confirm. The constructor builds everything and parks the table below the screen; show
 * slides it up. Row taps toggle entries in flags_, and paintRow reads them back on the repaint.
 * Confirming passes the checked titles to actionBlock, then to the delegate, and ends in dismiss,
 * as cancelling does.
 */
#include "ui/pickers/MultipleActionView.h"

#include <QPainter>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"

using platform::Button;
namespace View = platform::View;

MultipleActionView::MultipleActionView(const QString& t, const QStringList& titles, QWidget* parent)
    : KQSheetControl(parent), titleArray(titles), title(t), flags_(titles.size()) {
    setObjectName(QStringLiteral("MultipleActionView"));
    checkedImage_ = kqtheme::imageNamed(QStringLiteral("actionsheet_checkbox_selected"));
    uncheckedImage_ = kqtheme::imageNamed(QStringLiteral("actionsheet_checkbox_normal"));
    build();
}

// modelArray can be filled after construction because build works from the titles alone. Titles
// and models have the same order and count.
MultipleActionView* MultipleActionView::withModels(const QString& title, const QVariantList& models) {
    auto* v = new MultipleActionView(title, sheetOptionNames(models));
    v->modelArray = models;
    return v;
}

// Margins, row height and the bar's fonts are read here once, so later changes to them do not move
// or restyle what is built; paintRow reads its font and colours at each paint.
void MultipleActionView::build() {
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    const double panelW = W - 2 * leftMargin;

    tableView_ = new KQOptionTable(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setPanelColor(kqtheme::panelGrey());
    tableView_->setCornerRadius(cornerRadius);
    tableView_->setRowHeight(subViewHeight);
    tableView_->setRowPainter([this](QPainter& p, int row, const QRectF& r) { paintRow(p, row, r); });
    tableView_->setRowTapped([this](int row) { toggleOption(row); });

    toolView_ = new QWidget;
    View::setBackgroundColor(toolView_, kqtheme::panelGrey());
    toolView_->resize(qRound(panelW), qRound(toolHeight));
    const KQSheetToolButtons bar = addSheetToolButtons(toolView_, panelW, toolHeight, 0, toolTextColor, toolTextFont);
    cancelButton_ = bar.cancel;
    cancelButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { dismiss(); });
    confirmButton_ = bar.confirm;
    confirmButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { selectComplete(); });

    const double x = bar.middle.left(), m = bar.middle.width();
    markerLabel_ = new platform::Label(toolView_);
    markerLabel_->setObjectName(QStringLiteral("markerLabel"));
    markerLabel_->setFont(titleFont);
    markerLabel_->setTextColor(textSelectColor);
    markerLabel_->setTextAlignment(Qt::AlignHCenter);
    markerLabel_->setText(QStringLiteral("(多选)"));
    // With a title, the marker sits directly below it, from 30 to 46; without one, it takes the
    // full height of the bar and no title label is made.
    if (!title.isEmpty()) {
        titleLabel_ = new platform::Label(toolView_);
        titleLabel_->setFrame(QRectF(x, 14, m, 16));
        titleLabel_->setFont(titleFont);
        titleLabel_->setTextColor(titleColor);
        titleLabel_->setTextAlignment(Qt::AlignHCenter);
        titleLabel_->setText(title);
        titleLabel_->setBackgroundColor(kqtheme::panelGrey());
        markerLabel_->setFrame(QRectF(x, 30, m, 16));
    } else {
        markerLabel_->setFrame(QRectF(x, 0, m, toolHeight));
    }
    // toolView_ has no parent until the table takes it over as its footer, and it must be sized by
    // then because the table's layout uses its height. As a footer it scrolls with the rows.
    tableView_->setFooterView(toolView_);

    const int n = titleArray.size();
    tableView_->setRowCount(n);
    // Compares the rows, the bar and a margin at both ends with the screen. On a screen 800 high,
    // 3 rows of 44, a bar of 54 and margins of 8 need 202, so the table is 186 high and does not
    // scroll. With 20 rows it needs 950, so it takes the full height and scrolls.
    if (n * subViewHeight + toolHeight + 2 * spaceMargin < H) {
        View::setFrame(tableView_, QRectF(leftMargin, H - n * subViewHeight - toolHeight - spaceMargin, panelW,
                                          n * subViewHeight + toolHeight));
        tableView_->setScrollEnabled(false);
    } else {
        View::setFrame(tableView_, QRectF(leftMargin, 0, panelW, H));
        tableView_->setScrollEnabled(true);
    }
    tableView_->reloadData();
    // Parked just below the screen, because presentPanel starts its slide from the table's current
    // position.
    tableView_->move(tableView_->x(), qRound(H));
}

// presentOverWindow calls show() too, but there the name means QWidget's non-virtual function, so
// this does not call itself.
void MultipleActionView::show() { presentPanel(tableView_, spaceMargin); }

// The delegate is told before the closing animation starts. Once closePanel has run, isClosing()
// is true and further calls do nothing.
void MultipleActionView::dismiss() {
    if (isClosing())
        return;
    if (delegate_)
        delegate_->dismissMultipleActionView();
    closePanel(tableView_);
}

// The titles are collected before any callback runs. Each callback may delete the sheet, so self
// is checked before members are used again. The delegate hears of the selection first and then,
// through dismiss, of the closing; if a callback has already closed the sheet, dismiss does
// nothing.
void MultipleActionView::selectComplete() {
    if (isClosing())
        return;
    const QStringList checked = flags_.checkedTitles(titleArray);
    QPointer<MultipleActionView> self = this;
    if (actionBlock) {
        auto b = actionBlock;
        b(checked);
    }
    if (self && delegate_)
        delegate_->selectViewDatas(checked, this, fromView);
    if (self)
        dismiss();
}

// Matches by title instead of by index, so the strings must be spelled as in titleArray. The list
// is repainted because it does not watch flags_.
void MultipleActionView::setSelectArray(const QStringList& titles) {
    selectArray_ = titles;
    flags_.checkTitles(titles, titleArray);
    tableView_->reloadData();
}

void MultipleActionView::toggleOption(int index) {
    flags_.toggle(index);
    tableView_->reloadData();
}

// Can leave the painter's pen, brush and font changed, since the table restores them after each
// row.
void MultipleActionView::paintRow(QPainter& p, int i, const QRectF& r) {
    const double W = kqtheme::screenWidth();
    // The base cell's lines: white along the top, light grey along the bottom.
    p.fillRect(QRectF(r.left() + 5, r.top(), r.width() - 10, 1), Qt::white);
    p.fillRect(QRectF(r.left(), r.bottom() - 0.5, r.width(), 0.5), kqtheme::lineGrey());
    const bool checked = flags_.isChecked(i);
    const QPixmap& img = checked ? checkedImage_ : uncheckedImage_;
    const QRectF box(20, r.top() + 11.5, 22, 22);
    if (!img.isNull()) {
        p.drawPixmap(box, img, QRectF(img.rect()));
    } else {   // a missing picture still shows the state
        p.setPen(QPen(checked ? textSelectColor : textColor, 1));
        p.setBrush(checked ? textSelectColor : Qt::transparent);
        // Draws an 18 by 18 box, filled when checked and hollow otherwise.
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
    }
    p.setFont(textFont);
    p.setPen(checked ? textSelectColor : textColor);
    // The text is centred between 45 and W - 5, which keeps it clear of the checkbox ending at 42.
    p.drawText(QRectF(45, r.top(), W - 50, subViewHeight), Qt::AlignCenter, titleArray.value(i));
}
