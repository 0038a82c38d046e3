/*
 * Lets the user pick a unit and a number in two picker columns and reports them joined as one
 * text. The view is its own data source and delegate: column 0 takes its rows from titleArray,
 * column 1 counts up from lowNum. The confirm button runs selectComplete, which gets the text from
 * currentResult, reports it and dismisses, while the cancel button goes straight to dismiss.
 * build() parks the panel below the screen until show() brings it up.
 */
#include "ui/pickers/StartTimePickerView.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/pickers/PickerSelection.h"
#include "ui/theme/KQTheme.h"

using platform::Button;
namespace View = platform::View;

StartTimePickerView::StartTimePickerView(const QString& t, const QStringList& titles, qint64 low, qint64 high,
                                         QWidget* parent)
    : KQSheetControl(parent), titleArray(titles), lowNum(low), highNum(high), title(t) {
    setObjectName(QStringLiteral("StartTimePickerView"));
    build();
}

// The number column stops at 100000 rows, which also keeps the qint64 count within int: 0 to 150
// gives 151 rows, 0 to 999999 gives 100000.
int StartTimePickerView::numberOfRowsInComponent(platform::PickerView&, int component) {
    if (component == 0)
        return titleArray.size();
    // Every number from lowNum to highNum; an inverted range offers none.
    return highNum >= lowNum ? int(std::min<qint64>(highNum - lowNum + 1, 100000)) : 0;
}

QString StartTimePickerView::titleForRow(platform::PickerView&, int row, int component) {
    return component == 0 ? titleArray.value(row) : QString::number(row + lowNum);
}

void StartTimePickerView::build() {
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    const double panelW = W - 2 * leftMargin;
    backgroundView_ = new platform::RoundedView(this);
    backgroundView_->setObjectName(QStringLiteral("backgroundView"));
    backgroundView_->setCornerRadius(cornerRadius);
    backgroundView_->setMasksToBounds(true);
    View::setFrame(backgroundView_, QRectF(leftMargin, H - spaceMargin - 216 - toolHeight, panelW, 216 + toolHeight));

    pickerView_ = new platform::PickerView(backgroundView_);
    pickerView_->setObjectName(QStringLiteral("pickerView"));
    pickerView_->setFrame(QRectF(0, 0, panelW, 216));
    View::setBackgroundColor(pickerView_, kqtheme::panelGrey());
    pickerView_->setFont(textFont);
    pickerView_->setTextColor(textColor);
    // The picker gets its rows and titles from this object, so data source and delegate are set
    // before the reload.
    pickerView_->setDataSource(this);
    pickerView_->setDelegate(this);
    pickerView_->reloadAllComponents();

    toolView_ = new QWidget(backgroundView_);
    toolView_->setObjectName(QStringLiteral("toolView"));
    View::setFrame(toolView_, QRectF(0, 216, panelW, toolHeight));
    View::setBackgroundColor(toolView_, kqtheme::panelGrey());

    const KQSheetToolButtons bar = addSheetToolButtons(toolView_, panelW, toolHeight, 15, toolTextColor, toolTextFont);
    cancelButton_ = bar.cancel;
    cancelButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { dismiss(); });
    confirmButton_ = bar.confirm;
    confirmButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { selectComplete(); });
    if (!title.isEmpty()) {
        titleLabel_ = new platform::Label(toolView_);
        titleLabel_->setObjectName(QStringLiteral("titleLabel"));
        titleLabel_->setFrame(bar.middle);
        titleLabel_->setFont(titleFont);
        titleLabel_->setTextColor(titleColor);
        titleLabel_->setTextAlignment(Qt::AlignHCenter);
        titleLabel_->setBackgroundColor(kqtheme::panelGrey());
        titleLabel_->setText(title);
    }
    // Both columns start at row 0. That is the first unit, so confirming without a change reports
    // the empty text.
    pickerView_->selectRow(0, 0, true);
    pickerView_->selectRow(0, 1, true);
    backgroundView_->move(backgroundView_->x(), qRound(H));
}

void StartTimePickerView::show() { presentPanel(backgroundView_, spaceMargin); }

void StartTimePickerView::dismiss() {
    if (isClosing())
        return;
    // Told before the panel starts to slide, and after a confirmed choice as well as a cancel.
    if (delegate_)
        delegate_->dismissStartTimePickerView();
    closePanel(backgroundView_);
}

QString StartTimePickerView::currentResult() const {
    const int unit = pickerView_->selectedRow(0), numberRow = pickerView_->selectedRow(1);
    if (unit < 0 || numberRow < 0)
        return QString();   // no unit or no number offered: no duration
    // The number is the row plus lowNum: with lowNum 1, number row 3 and unit row 2 give "4"
    // followed by titleArray[2].
    return rangepicker::resultString(unit, numberRow + lowNum, titleArray);
}

void StartTimePickerView::selectComplete() {
    if (isClosing())
        return;
    const QString result = currentResult();
    // The delegate or the block may destroy the view; self is then null, and neither actionBlock
    // nor dismiss() is touched. An empty result is reported like any other.
    QPointer<StartTimePickerView> self = this;
    // The delegate hears the result before the block runs.
    if (delegate_)
        delegate_->selectViewData(result, this, fromView);
    if (self && actionBlock) {
        auto b = actionBlock;
        b(result);
    }
    if (self)
        dismiss();
}
