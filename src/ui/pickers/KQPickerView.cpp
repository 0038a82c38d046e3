/*
 * Builds a bottom panel with a cancel button, a title, a confirm button and a picker of string
 * columns, and hands the result to one of two callbacks. showPickerViewWithTitle creates the panel
 * and pushes it on the pop-up manager; either button pops it again and then runs its callback.
 * Both buttons share closing_, which is never reset, so a panel answers once.
 */
#include "ui/pickers/KQPickerView.h"

#include <QPointer>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/pickers/KQSheetParts.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

using platform::Button;
namespace View = platform::View;

KQPickerView* KQPickerView::showPickerViewWithTitle(const QString& title, const std::vector<QStringList>& components,
                                                    SuccessBlock successBlock, CancleBlock cancleBlock) {
    auto* panel = new KQPickerView(title, components, std::move(successBlock), std::move(cancleBlock));
    auto& manager = KQPopupViewManager::sharedInstance();
    // The position is set before the push so that it is in place when the manager takes the panel.
    manager.setPositionY(0, false, true, 0);
    manager.pushView(panel);
    return panel;
}

KQPickerView::KQPickerView(const QString& title, const std::vector<QStringList>& components, SuccessBlock successBlock,
                           CancleBlock cancleBlock, QWidget* parent)
    : QWidget(parent), componentArray_(components), successBlock_(std::move(successBlock)),
      cancleBlock_(std::move(cancleBlock)) {
    setObjectName(QStringLiteral("KQPickerView"));
    const double W = kqtheme::screenWidth();
    View::setFrame(this, QRectF(0, 0, W, 256));
    View::setBackgroundColor(this, Qt::white);

    cancelButton_ = makeSheetBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"), kqtheme::appGreen(),
                                       ThemeFont::ThemeFont15());
    cancelButton_->setFrame(QRectF(5, 5, 40, 40));
    cancelButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { cancleButtonAction(); });
    doneButton_ = makeSheetBarButton(this, QStringLiteral("doneButton"), QStringLiteral("确定"), kqtheme::appGreen(),
                                     ThemeFont::ThemeFont15());
    doneButton_->setFrame(QRectF(W - 5 - 40, 5, 40, 40));
    doneButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](Button*) { doneButtonAction(); });

    titleLabel_ = new platform::Label(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setFont(ThemeFont::ThemeFont15());
    titleLabel_->setTextColor(Qt::black);
    titleLabel_->setTextAlignment(Qt::AlignHCenter);
    titleLabel_->setText(title);
    // Fills the gap between the buttons, which end at 45 and start at W - 45. Its middle, 15 + 10
    // = 25, is also theirs, 5 + 20.
    titleLabel_->setFrame(QRectF(45, 25 - 10, W - 90, 20));

    pickView_ = new platform::PickerView(this);
    pickView_->setObjectName(QStringLiteral("pickView"));
    pickView_->setFrame(QRectF(0, 60, W, 196));
    pickView_->setComponents(componentArray_);   // every column starts at its first string
}

// Updates the stored columns and the picker together, because selectedStrings uses the picker's
// row numbers to index the stored strings.
void KQPickerView::setComponentArray(const std::vector<QStringList>& c) {
    componentArray_ = c;
    pickView_->setComponents(c);
}

// Gives one entry per column, in order. A row outside its column, as with an empty column, yields
// an empty string, so the positions still match the columns.
QStringList KQPickerView::selectedStrings() const {
    QStringList out;
    for (int c = 0; c < int(componentArray_.size()); ++c)
        out << componentArray_.at(c).value(pickView_->selectedRow(c));
    return out;
}

// The callback is copied and run last, after the pop, so nothing here reads a member once the
// manager has let go of the panel. An empty callback is skipped.
void KQPickerView::cancleButtonAction() {
    if (closing_)
        return;
    closing_ = true;
    CancleBlock block = cancleBlock_;
    KQPopupViewManager::sharedInstance().popView();
    if (block)
        block();
}

void KQPickerView::doneButtonAction() {
    if (closing_)
        return;
    closing_ = true;
    // The selection as the panel starts to slide away; it cannot change after this.
    const QStringList selected = selectedStrings();
    SuccessBlock block = successBlock_;
    KQPopupViewManager::sharedInstance().popView();
    if (block)
        block(selected);
}
