/*
 * Builds a bottom sheet around a wheel supplied by a subclass and reports one outcome to a target
 * object. showActionSheetPicker lays out the bar, asks the subclass for its wheel and presents the
 * panel; doneAction or cancelAction later closes it and calls the matching action. The two number
 * pickers are data source and delegate of their own wheel, so the wheel asks them for rows and
 * titles, and helpers in numberpicker convert between rows and numbers. Their settings are read
 * when the sheet is shown, so changes belong before that call.
 */
#include "ui/pickers/ActionSheetPickers.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/pickers/PickerSelection.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

using platform::Button;
namespace View = platform::View;

// ---- AbstractActionSheetPicker ------------------------------------------------------------------------

AbstractActionSheetPicker::AbstractActionSheetPicker(QObject* target, Action successAction, Action cancelAction,
                                                     QWidget* origin, QWidget* parent)
    : KQSheetControl(parent), target_(target), successAction_(std::move(successAction)),
      cancelAction_(std::move(cancelAction)), origin_(origin) {}

void AbstractActionSheetPicker::showActionSheetPicker() {
    // One object is one sheet: shown_ is never reset, so a second call returns before building
    // another panel.
    if (shown_)
        return;
    shown_ = true;
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("actionSheetPanel"));
    View::setBackgroundColor(panel_, Qt::white);
    // Starts just below the screen's lower edge, 40 + 216 = 256 high, ready for presentPanel at
    // the end of this method.
    View::setFrame(panel_, QRectF(0, H, W, kBarHeight + kPickerHeight));

    auto* bar = new QWidget(panel_);
    View::setFrame(bar, QRectF(0, 0, W, kBarHeight));
    View::setBackgroundColor(bar, kqtheme::panelGrey());
    cancelButton_ = makeSheetBarButton(bar, QStringLiteral("cancelButton"), QStringLiteral("取消"), kqtheme::appGreen(),
                                       ThemeFont::ThemeFont15());
    cancelButton_->setFrame(QRectF(0, 0, 60, kBarHeight));
    cancelButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { cancelAction(); });
    doneButton_ = makeSheetBarButton(bar, QStringLiteral("doneButton"), QStringLiteral("完成"), kqtheme::appGreen(),
                                     ThemeFont::ThemeFont15());
    doneButton_->setFrame(QRectF(W - 60, 0, 60, kBarHeight));
    doneButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { doneAction(); });
    auto* titleLabel = new platform::Label(bar);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFont(ThemeFont::ThemeFont15());
    titleLabel->setTextColor(kqtheme::darkText());
    titleLabel->setTextAlignment(Qt::AlignHCenter);
    titleLabel->setText(title);
    // The title takes what the two 60-wide buttons leave free: for W = 375 it spans 60 to 315.
    titleLabel->setFrame(QRectF(60, 0, W - 120, kBarHeight));
    if (QWidget* custom = customButtonsView())
        custom->setParent(bar);

    // This call cannot move to the constructor: a virtual call made there would not reach the
    // subclass, whose part does not exist yet.
    pickerView_ = configuredPickerView(W);   // the picker-building hook, before showing
    // A subclass may return nullptr; the sheet then appears with its bar alone.
    if (pickerView_) {
        pickerView_->setParent(panel_);
        View::setFrame(pickerView_, QRectF(0, kBarHeight, W, kPickerHeight));
        // Needed because QWidget::setParent hides the widget it moves.
        pickerView_->show();
    }
    presentPanel(panel_, 0);
}

void AbstractActionSheetPicker::close() { closePanel(panel_); }

void AbstractActionSheetPicker::doneAction() {
    // Taps that arrive while the sheet is closing are dropped, so a quick second tap, or "取消"
    // right after "完成", sends nothing more.
    if (isClosing())
        return;
    // Read before close(), while the wheel is certain to be as the user left it.
    const QVariant value = selectedValue();
    // Target, origin and action are copied to locals so that the lines after close() read no
    // member of this object. The QPointers still turn null if their objects die meanwhile, so the
    // action can receive a null origin.
    QPointer<QObject> target = target_;
    QPointer<QWidget> origin = origin_;
    Action action = successAction_;
    close();
    if (target && action)
        action(value, origin);
}

void AbstractActionSheetPicker::cancelAction() {
    if (isClosing())
        return;
    // Same order as in doneAction, with an empty QVariant as the value. The two number pickers
    // pass no cancel action, so for them cancelling just closes the sheet.
    QPointer<QObject> target = target_;
    QPointer<QWidget> origin = origin_;
    Action action = cancelAction_;
    close();
    if (target && action)
        action(QVariant(), origin);
}

// ---- ActionSheetNumberPicker ----------------------------------------------------------------------------

ActionSheetNumberPicker* ActionSheetNumberPicker::showPickerWithTitle(const QString& title, qint64 selectedNumber,
                                                                      qint64 smallNumber, qint64 maxNumber,
                                                                      QObject* target, Action action, QWidget* origin) {
    auto* p = new ActionSheetNumberPicker(title, selectedNumber, smallNumber, maxNumber, target, std::move(action), origin);
    p->showActionSheetPicker();
    return p;
}

ActionSheetNumberPicker::ActionSheetNumberPicker(const QString& t, qint64 selectedNumber, qint64 smallNumber,
                                                 qint64 maxNumber, QObject* target, Action action, QWidget* origin)
    : AbstractActionSheetPicker(target, std::move(action), {}, origin), selectedNumber_(selectedNumber),
      smallNumber_(smallNumber), bigNumber_(maxNumber) {
    setObjectName(QStringLiteral("ActionSheetNumberPicker"));
    title = t;
}

int ActionSheetNumberPicker::numberOfRowsInComponent(platform::PickerView&, int) {
    // The limit is applied in 64 bits before the cast, so a huge range cannot overflow int:
    // 5000000000 rows are reported as 1000000.
    return int(std::min<qint64>(numberpicker::rowCount(smallNumber_, bigNumber_), 1000000));
}

QString ActionSheetNumberPicker::titleForRow(platform::PickerView&, int row, int) {
    // Uses the same conversion as selectedValue, so the number drawn in a row is the number handed
    // over for it.
    return QString::number(numberpicker::valueForRow(row, smallNumber_));
}

QWidget* ActionSheetNumberPicker::configuredPickerView(double width) {
    picker_ = new platform::PickerView;
    picker_->setObjectName(QStringLiteral("numberPicker"));
    picker_->resize(qRound(width), qRound(kPickerHeight));
    picker_->setFont(platform::Font::boldSystem(20));
    picker_->setTextColor(kqtheme::darkText());
    // Source and delegate come first, then the reload that asks them for rows, and the selection
    // last, when there are rows to select.
    picker_->setDataSource(this);
    picker_->setDelegate(this);
    picker_->reloadAllComponents();
    picker_->selectRow(int(numberpicker::rowForSelectedNumber(selectedNumber_, smallNumber_, bigNumber_)), 0, true);
    return picker_;
}

QVariant ActionSheetNumberPicker::selectedValue() {
    // A missing wheel or a negative row counts as row 0, so the target receives the first number
    // of the column.
    const int row = picker_ ? std::max(0, picker_->selectedRow(0)) : 0;
    return QVariant::fromValue<qint64>(numberpicker::valueForRow(row, smallNumber_));
}

// ---- NumberActionSheetPickerView ----------------------------------------------------------------------

NumberActionSheetPickerView* NumberActionSheetPickerView::showPickerWithTitle(const QString& title, qint64 digits,
                                                                              const QString& selectNumber,
                                                                              QObject* target, Action action,
                                                                              QWidget* origin) {
    auto* p = new NumberActionSheetPickerView(title, digits, selectNumber, target, std::move(action), origin);
    p->showActionSheetPicker();
    return p;
}

// The digit count is held to 1 to 18, so 0 becomes 1 and 25 becomes 18. The lower bound also
// matters to widthForComponent, which divides by it.
NumberActionSheetPickerView::NumberActionSheetPickerView(const QString& t, qint64 digits, const QString& selectNumber,
                                                         QObject* target, Action action, QWidget* origin)
    : AbstractActionSheetPicker(target, std::move(action), {}, origin),
      digits_(std::clamp<qint64>(digits, 1, kMaxDigits)), selectNumber_(selectNumber) {
    setObjectName(QStringLiteral("NumberActionSheetPickerView"));
    title = t;
}

QWidget* NumberActionSheetPickerView::configuredPickerView(double width) {
    picker_ = new platform::PickerView;
    picker_->setObjectName(QStringLiteral("digitPicker"));
    picker_->resize(qRound(width), qRound(kPickerHeight));
    picker_->setFont(ThemeFont::ThemeFont20());
    picker_->setDataSource(this);
    picker_->setDelegate(this);
    picker_->reloadAllComponents();
    // Entry c of the preset is the row for column c; since each column lists 0 to 9 in order, a
    // digit and its row number are the same.
    const QVector<int> preset = numberpicker::digitsForNumber(digits_, selectNumber_);
    for (int c = 0; c < preset.size(); ++c)
        picker_->selectRow(preset.at(c), c, true);
    return picker_;
}

QColor NumberActionSheetPickerView::textColorForRow(platform::PickerView& p, int row, int component) {
    // Compares with the wheel's current selection, so the green follows the chosen row; other rows
    // get an invalid QColor, which names no colour.
    return p.selectedRow(component) == row ? kqtheme::appGreen() : QColor();
}

QVariant NumberActionSheetPickerView::selectedValue() {
    // Collects one digit per column in the same column order as the preset. A column without a
    // selection counts as 0, and the result is text, not a number: columns 0, 4, 2 give "42".
    QVector<int> chosen;
    for (int c = 0; c < digits_; ++c)
        chosen << (picker_ ? std::max(0, picker_->selectedRow(c)) : 0);
    return numberpicker::stringFromDigits(chosen);
}

// ---- LinedView ---------------------------------------------------------------------------------------

LinedView::LinedView(QWidget* parent) : QWidget(parent) { KQUtils::addBottomAndTopLineForView(this); }
