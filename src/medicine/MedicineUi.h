#pragma once
// Small pieces the medicine screens share: the house green, the form row lookup by its name text,
// the confirmation, the common-medicine button and the amount picker.
#include "platform/ui/screens/ViewController.h"
#include "ui/theme/KQTheme.h"

#include <QColor>
#include <QList>
#include <QPointer>

class HealthMedicineCell;
class QLineEdit;
namespace platform { class TableViewCell; class Button; }

namespace medicineui {

inline QColor green() { return kqtheme::appGreen(); }

// Ends editing in the view (closes the keyboard).
void endEditing(QWidget* view);
// The first form row whose name label shows the text.
HealthMedicineCell* cellByName(const QList<QPointer<platform::TableViewCell>>& cells, const QString& name);
// "确定删除？"-style confirmation with "取消" and the given button; `yes` runs on the second.
void confirm(const QString& title, const QString& cancel, const QString& ok, std::function<void()> yes,
             std::function<void()> no = {});

// Puts a medicine name into a small name field so that it reads from its first character: a name
// wider than the field is cut at its end, never at its beginning.
void setNameText(QLineEdit* field, const QString& name);
// The "常用药" button at the end of a form's name row: it opens the list of common medicines on the
// screen's stack, and the one chosen fills the row's name.
void addCommonMedicineButton(platform::ViewController* screen, HealthMedicineCell* nameRow);

// The amount picker "选择用量" (amounts and units), opened on the given dose; `done`
// receives the chosen amount and unit texts.
void showAmountPicker(double amount, const QString& unit, std::function<void(const QString&, const QString&)> done);
// The same picker opened on the first amount and the first unit, whatever was chosen before.
void showAmountPickerFromFirstRows(std::function<void(const QString&, const QString&)> done);

} // namespace medicineui
