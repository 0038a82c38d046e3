/*
 * Shows a list of options with a cancel bar under it, slides both up from below the screen, and
 * reports the tapped option before sliding them down again. A tap runs from the table through
 * chooseOption to selectComplete, which calls actionBlock, indexActionBlock and the delegate in
 * that order and then dismiss. The highlight comes from selectIndexPath, which paintRow reads, so
 * the methods that change it reload the table. build() computes the list's size once, from the
 * options and heights set before it runs.
 */
#include "ui/pickers/SingleSelectionActionView.h"

#include <QPainter>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

using platform::Button;
namespace View = platform::View;

SingleSelectionActionView::SingleSelectionActionView(const QString& t, const QStringList& titles, QWidget* parent)
    : KQSheetControl(parent), titleArray(titles), title(t) {
    setObjectName(QStringLiteral("SingleSelectionActionView"));
    // Larger bar buttons and a lower "取消" bar than the other sheets.
    toolTextFont = ThemeFont::ThemeFont20();
    toolHeight = 44;
    build();
}

SingleSelectionActionView* SingleSelectionActionView::withModels(const QString& title, const QVariantList& models) {
    return new SingleSelectionActionView(title, sheetOptionNames(models));
}

void SingleSelectionActionView::build() {
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    const double panelW = W - 2 * leftMargin;

    if (!title.isEmpty()) {
        titleView_ = new QWidget;
        titleView_->resize(qRound(panelW), qRound(titleHeight));
        titleLabel_ = new platform::Label(titleView_);
        titleLabel_->setFrame(QRectF(15, 0, panelW - 30, titleHeight));
        titleLabel_->setFont(titleFont);
        titleLabel_->setTextColor(titleColor);
        titleLabel_->setTextAlignment(Qt::AlignHCenter);
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setText(title);
        titleLabel_->setBackgroundColor(kqtheme::panelGrey());
    } else {
        // listH below adds titleHeight in both cases, so it has to be 0 here or an untitled list
        // would end in a blank band.
        titleHeight = 0;
    }

    tableView_ = new KQOptionTable(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setPanelColor(kqtheme::panelGrey());
    tableView_->setCornerRadius(cornerRadius);
    tableView_->setRowHeight(subViewHeight);
    tableView_->setHeaderView(titleView_);
    tableView_->setRowPainter([this](QPainter& p, int row, const QRectF& r) { paintRow(p, row, r); });
    tableView_->setRowTapped([this](int row) { chooseOption(row); });

    toolView_ = new platform::RoundedView(this);
    auto* bar = static_cast<platform::RoundedView*>(toolView_);
    bar->setBackgroundColor(kqtheme::panelGrey());
    KQUtils::applyCornerAndBorderToView(bar, kqtheme::standardBorderGrey());
    View::setFrame(toolView_, QRectF(leftMargin, H - 44, panelW, toolHeight));
    cancelButton_ = makeSheetBarButton(toolView_, QStringLiteral("cancelButton"), QStringLiteral("取消"), toolTextColor,
                                       toolTextFont);
    cancelButton_->setFrame(QRectF(0, 0, W, toolHeight));
    cancelButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { dismiss(); });
    applyToolAndTitleStyle();

    const int n = titleArray.size();
    tableView_->setRowCount(n);
    const double listH = n * subViewHeight + titleHeight;
    // If list, bar and margins fit, the list keeps its natural height and does not scroll;
    // otherwise it takes the full screen height and scrolls. Four rows of 50, a title row of 54, a
    // bar of 44 and margins of 5 add up to 308, so a screen higher than that takes the first
    // branch.
    if (n * subViewHeight + titleHeight + toolHeight + 2 * spaceMargin < H) {
        View::setFrame(tableView_, QRectF(leftMargin, H - listH - toolHeight - 2 * spaceMargin, panelW, listH));
        tableView_->setScrollEnabled(false);
    } else {
        View::setFrame(tableView_, QRectF(leftMargin, 0, panelW, H));
        tableView_->setScrollEnabled(true);
    }
    tableView_->reloadData();
    // Parked below the screen until shown.
    tableView_->move(tableView_->x(), qRound(H));
    // QRect::bottom() is top + height - 1, so the added 1 gives the real lower edge. It is read
    // after the move above, which parks the bar below the screen along with the list.
    View::setFrame(toolView_, QRectF(leftMargin, tableView_->geometry().bottom() + 1 + spaceMargin, panelW, toolHeight));
}

void SingleSelectionActionView::applyToolAndTitleStyle() {
    cancelButton_->setTitleColor(toolTextColor);
    cancelButton_->setTitleFont(toolTextFont);
    if (titleLabel_) {
        titleLabel_->setFont(titleFont);
        titleLabel_->setTextColor(titleColor);
    }
}

// Fonts and colours in the style fields can change after build(), so they are copied to the
// existing widgets again on each resize and show.
void SingleSelectionActionView::resizeEvent(QResizeEvent* e) {
    KQSheetControl::resizeEvent(e);
    applyToolAndTitleStyle();
}

void SingleSelectionActionView::showEvent(QShowEvent* e) {
    KQSheetControl::showEvent(e);
    applyToolAndTitleStyle();
}

void SingleSelectionActionView::show() {
    const double H = kqtheme::screenHeight(), panelW = kqtheme::screenWidth() - 2 * leftMargin;
    const double tableH = tableView_->height();
    const double startTop = tableView_->y();
    // Leaves one spaceMargin between list and bar and another below the bar. With H 800, a list of
    // 254, margins of 5 and a bar of 44 this is 492: the list ends at 746 and the bar covers 751
    // to 795.
    const double endTop = H - tableH - 2 * spaceMargin - toolHeight;
    presentOverWindow([this, startTop, endTop, tableH, panelW](double p) {
        const double top = startTop + (endTop - startTop) * p;
        tableView_->move(tableView_->x(), qRound(top));
        View::setFrame(toolView_, QRectF(leftMargin, top + tableH + spaceMargin, panelW, toolHeight));
    });
}

void SingleSelectionActionView::dismiss() {
    if (isClosing())
        return;
    // The delegate hears of the close before the slide starts and, after a choice, once the choice
    // callbacks have run. The isClosing() test above keeps a second call during the slide from
    // reporting again.
    if (delegate_)
        delegate_->dismissSingleSelectionActionView();
    const double H = kqtheme::screenHeight();
    const double startTop = tableView_->y(), tableH = tableView_->height();
    const double barStart = toolView_->y();
    const double barEnd = H + tableH - 44;   // the bar follows the list below the screen
    closeAnimated([this, startTop, H, barStart, barEnd](double p) {
        tableView_->move(tableView_->x(), qRound(startTop + (H - startTop) * p));
        View::setFrame(toolView_, QRectF(5, barStart + (barEnd - barStart) * p, width() - 10, 44));
    });
}

// Preselects an option without running a callback. A text that is not among the options is still
// stored but clears the highlight; among equal options the first is taken.
void SingleSelectionActionView::setSelectString(const QString& s) {
    selectString_ = s;
    const int i = titleArray.indexOf(s);
    if (i >= 0)
        selectIndexPath = i;
    else
        selectIndexPath.reset();
    tableView_->reloadData();
}

void SingleSelectionActionView::chooseOption(int index) {
    if (index < 0 || index >= titleArray.size() || isClosing())
        return;
    selectIndexPath = index;
    tableView_->reloadData();
    selectComplete();
}

void SingleSelectionActionView::selectComplete() {
    // selectIndexPath is a public field, so it can be empty or out of range here although
    // chooseOption checks its argument. The sheet then closes without reporting a choice.
    if (!selectIndexPath || *selectIndexPath < 0 || *selectIndexPath >= titleArray.size()) {
        dismiss();
        return;
    }
    const int i = *selectIndexPath;
    const QString chosen = titleArray[i];
    // A callback may destroy the sheet. The QPointer then turns null and the later steps are
    // skipped instead of reading members of a deleted object; chosen and i are local copies that
    // outlive it.
    QPointer<SingleSelectionActionView> self = this;
    if (actionBlock) {
        // Calling a copy lets the callback replace or clear actionBlock without destroying the
        // function that is running.
        auto b = actionBlock;
        b(chosen);
    }
    if (self && indexActionBlock) {
        auto b = indexActionBlock;
        b(i);
    }
    if (self && delegate_)
        delegate_->selectSingleSelectionData(chosen, i, this, fromView);
    if (self)
        dismiss();
}

void SingleSelectionActionView::paintRow(QPainter& p, int i, const QRectF& r) {
    const double W = kqtheme::screenWidth();
    // The thin grey line along the row's top edge.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 0.5), kqtheme::lineGrey());
    const bool selected = selectIndexPath && *selectIndexPath == i;
    const QString text = titleArray.value(i);
    // value() gives an empty string past the end, so a detail list shorter than the options leaves
    // the remaining rows with a single line.
    const QString detail = detailTitleArray.value(i);
    const bool twoLines = !detailTitleArray.isEmpty() && !detail.isEmpty();

    auto drawFitted = [&p](const QString& s, QFont f, const QColor& c, const QRectF& box) {
        QFontMetricsF fm(f);
        const double w = fm.horizontalAdvance(s);
        if (w > box.width() && w > 0) {   // shrink to fit rather than cut the text
            // A 20-pixel font whose text is 400 wide in a box of 300 becomes 15 pixels; the lower
            // bound of 1 keeps the size valid.
            f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * box.width() / w)));
        }
        p.setFont(f);
        p.setPen(c);
        p.drawText(box, Qt::AlignCenter, s);
    };
    if (twoLines) {
        drawFitted(text, textFont, selected ? textSelectColor : textColor,
                   QRectF(15, r.top() + 2, W - 30, subViewHeight * 2 / 3 - 2));
        drawFitted(detail, detailTextFont, selected ? detailTextSelectColor : detailTextColor,
                   QRectF(15, r.top() + subViewHeight * 2 / 3, W - 30, subViewHeight / 3 - 2));
    } else {
        drawFitted(text, textFont, selected ? textSelectColor : textColor, QRectF(15, r.top(), W - 30, subViewHeight));
    }
}
