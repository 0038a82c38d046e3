/*
 * Shared helpers for the medicine forms: finding rows, ending edits, asking for confirmation, and
 * choosing an amount or a common medicine. The choosing helpers return at once and deliver their
 * result later through a callback. The common-medicine button therefore holds its screen and row
 * through guarded pointers, as either may be gone by the time of the tap or the choice.
 */
#include "medicine/MedicineUi.h"

#include <QLineEdit>

#include "core/util/KQQueueHelpers.h"
#include "medicine/CommonUseMedicineViewController.h"
#include "ui/lists/HealthMedicineCell.h"
#include "medicine/MedicineModels.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/KQPickerView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QApplication>

namespace medicineui {

// Focus is cleared only when it lies within the given view, so an edit going on elsewhere is not
// interrupted.
void endEditing(QWidget* view) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && view && view->isAncestorOf(focus)) focus->clearFocus();
}

HealthMedicineCell* cellByName(const QList<QPointer<platform::TableViewCell>>& cells, const QString& name) {
    for (const auto& c : cells) {
        // The cast gives null both for a row already destroyed and for a row of another type, so
        // both are skipped.
        auto* cell = qobject_cast<HealthMedicineCell*>(c.data());
        if (cell && cell->nameLabel()->text() == name) return cell;
    }
    return nullptr;
}

void confirm(const QString& title, const QString& cancel, const QString& ok, std::function<void()> yes,
             std::function<void()> no) {
    platform::AlertController::showAlert(title, QString(), cancel, {ok}, [yes, no](int index) {
        // Index 1 is the confirming button, which follows cancel. Any other index counts as a
        // refusal, and either block may be empty.
        if (index == 1) { if (yes) yes(); }
        else if (no) no();
    });
}

void showAmountPickerFromFirstRows(std::function<void(const QString&, const QString&)> done) {
    KQPickerView::showPickerViewWithTitle(
        QStringLiteral("选择用量"), {medicine::doseTitles(), medicine::unitTitles()},
        [done](const QStringList& chosen) { if (done && chosen.size() == 2) done(chosen.at(0), chosen.at(1)); }, {});
}

void showAmountPicker(double amount, const QString& unit, std::function<void(const QString&, const QString&)> done) {
    KQPickerView* picker = KQPickerView::showPickerViewWithTitle(
        QStringLiteral("选择用量"), {medicine::doseTitles(), medicine::unitTitles()},
        [done](const QStringList& chosen) { if (done && chosen.size() == 2) done(chosen.at(0), chosen.at(1)); }, {});
    // The rows are selected once the picker exists. For 0.1 and "喷" they are 0 and 1; a dose found
    // in neither list opens on row 0 in both columns.
    const medicine::DoseRows rows = medicine::doseRows(amount, unit);
    if (picker && picker->pickView()) {
        picker->pickView()->selectRow(rows.amount, 0);
        picker->pickView()->selectRow(rows.unit, 1);
    }
}

void setNameText(QLineEdit* field, const QString& name) {
    if (!field) return;
    field->setText(name);
    // setText leaves the cursor at the end, which would scroll a long name to its tail.
    field->setCursorPosition(0);
}

void addCommonMedicineButton(platform::ViewController* screen, HealthMedicineCell* name) {
    const double W = kqtheme::screenWidth();
    auto* common = new BlockButton(name->contentView());
    common->setObjectName(QStringLiteral("commonMedicineButton"));
    common->setTitle(QStringLiteral("常用药"));
    common->setTitleFont(ThemeFont::ThemeFont14());
    common->setTitleColor(Qt::white);
    common->setBackgroundColor(green());
    common->setCornerRadius(2);
    KQUtils::addHighlightViewToButton(common);
    common->setFrame(QRectF(W - 15 - 70, 9, 70, 30));
    common->show();
    // The field is moved to make room for the button. On a screen 375 wide the button spans 290 to
    // 360 and the field 186 to 286, leaving a gap of 4.
    name->textField()->setGeometry(QRectF(W - 15 - 70 - 4 - 100, 9, 100, 30).toRect());
    QPointer<platform::ViewController> self(screen);
    QPointer<HealthMedicineCell> nameRow(name);
    common->setActionBlock([self, nameRow](platform::Button*) {
        if (!self) return;
        auto* list = new CommonUseMedicineViewController();
        list->setHidesBottomBarWhenPushed(true);
        list->setCompletionBlock([nameRow](const MedicineBaseInfoModel& m) {
            if (nameRow) setNameText(nameRow->textField(), m.medicineName);
        });
        if (self->navigationController()) self->navigationController()->pushViewController(list, true);
        else list->deleteLater();
    });
}

} // namespace medicineui
