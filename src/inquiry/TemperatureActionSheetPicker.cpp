/*
 * Shows a two-wheel picker and reports the chosen number as text. The constructor wraps the
 * caller's block and action into the single action the base class takes. configuredPickerView
 * builds the wheels, with this object as their data source and delegate, and selectedValue turns
 * the selected rows back into numbers. Rows count from zero, so the titles and the result add the
 * lower bound of their wheel.
 */
#include "inquiry/TemperatureActionSheetPicker.h"

#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <algorithm>

namespace temperaturepicker {
// The target's action, preceded by the block; nothing at all without an action.
AbstractActionSheetPicker::Action reportingAction(AbstractActionSheetPicker::Action action,
                                                  TemperatureActionSheetPicker::ActionBlock block) {
    // Returning an empty action drops the block as well, so the block can't run alone.
    if (!action) return {};
    // Both callables are moved into the closure, which therefore doesn't depend on the caller's
    // copies. The block gets only the text, the action also the origin widget.
    return [action = std::move(action), block = std::move(block)](const QVariant& value, QWidget* origin) {
        if (block) block(value.toString());
        action(value, origin);
    };
}
} // namespace temperaturepicker

TemperatureActionSheetPicker* TemperatureActionSheetPicker::showPickerWithTitle(
    const QString& title, qint64 numMin, qint64 numMax, qint64 numSelect, qint64 decimalsMin, qint64 decimalsMax,
    qint64 decimalsSelect, QObject* target, Action action, QWidget* origin, ActionBlock actionBlock) {
    auto* picker = new TemperatureActionSheetPicker(title, numMin, numMax, numSelect, decimalsMin, decimalsMax,
                                                    decimalsSelect, target, std::move(action), origin,
                                                    std::move(actionBlock));
    picker->showActionSheetPicker();
    return picker;
}

TemperatureActionSheetPicker::TemperatureActionSheetPicker(const QString& t, qint64 numMin, qint64 numMax,
                                                           qint64 numSelect, qint64 decimalsMin, qint64 decimalsMax,
                                                           qint64 decimalsSelect, QObject* target, Action action,
                                                           QWidget* origin, ActionBlock actionBlock)
    : AbstractActionSheetPicker(target, temperaturepicker::reportingAction(std::move(action), std::move(actionBlock)), {}, origin),
      m_numberMin(numMin), m_numberMax(numMax), m_numberSelect(numSelect), m_decimalsMin(decimalsMin),
      m_decimalsMax(decimalsMax), m_decimalsSelect(decimalsSelect) {
    setObjectName(QStringLiteral("TemperatureActionSheetPicker"));
    title = t;
}

QString TemperatureActionSheetPicker::valueText(qint64 whole, qint64 tenths) {
    // The tenths are not padded or limited to one digit: 38 and 5 give "38.5", 38 and 10 would
    // give "38.10".
    return QStringLiteral("%1.%2").arg(whole).arg(tenths);
}

int TemperatureActionSheetPicker::numberOfRowsInComponent(platform::PickerView&, int component) {
    // The two wheels count differently. Whole numbers from 35 to 42 give 7 rows, 35 to 41; tenths
    // from 0 to 9 give 10 rows.
    const qint64 rows = component == 0 ? m_numberMax - m_numberMin : m_decimalsMax - m_decimalsMin + 1;
    // Reversed bounds yield an empty wheel rather than a negative count, and no wheel exceeds 1000
    // rows.
    return int(std::clamp<qint64>(rows, 0, 1000));
}

QString TemperatureActionSheetPicker::titleForRow(platform::PickerView&, int row, int component) {
    // With a minimum of 35, row 3 reads "38".
    if (component == 0) return QString::number(row + m_numberMin);
    return QStringLiteral(".%1").arg(row + m_decimalsMin);
}

bool TemperatureActionSheetPicker::titleStyleForComponent(platform::PickerView&, int component, QFont& font,
                                                          Qt::Alignment& alignment) {
    font = component == 0 ? ThemeFont::ThemeFont20() : ThemeFont::ThemeFont16();
    alignment = component == 0 ? Qt::AlignRight : Qt::AlignLeft;
    return true;
}

QWidget* TemperatureActionSheetPicker::configuredPickerView(double width) {
    // Built afresh for every showing, so each one starts from the presets.
    auto* holder = new QWidget;
    holder->resize(qRound(width), qRound(kPickerHeight));
    // The holder is the parent and destroys the picker with itself; m_picker points to the wheels
    // built last.
    m_picker = new platform::PickerView(holder);
    m_picker->setObjectName(QStringLiteral("temperaturePicker"));
    m_picker->setFrame(QRectF(0, 0, width, kPickerHeight));
    m_picker->setFont(ThemeFont::ThemeFont20());
    m_picker->setTextColor(kqtheme::rgb(51, 51, 51));
    m_picker->setRowHeight(44);
    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    // Loaded once source and delegate are set, and before the selections below, which need
    // existing rows.
    m_picker->reloadAllComponents();
    m_picker->show();
    auto* line = new QWidget(holder);
    platform::View::setBackgroundColor(line, kqtheme::rgb(204, 204, 204));
    platform::View::setFrame(line, QRectF(width / 2, 0, 1, kPickerHeight));
    line->show();
    // The preset is a value but the wheel wants a row: 37 with a minimum of 35 selects row 2.
    m_picker->selectRow(int(m_numberSelect - m_numberMin), 0, true);
    m_picker->selectRow(int(m_decimalsSelect), 1, true);
    return holder;
}

QVariant TemperatureActionSheetPicker::selectedValue() {
    // A missing picker or a negative row counts as the first row, so the result falls back to the
    // lower bounds.
    const int whole = m_picker ? std::max(0, m_picker->selectedRow(0)) : 0;
    const int tenths = m_picker ? std::max(0, m_picker->selectedRow(1)) : 0;
    // Rows 3 and 5 with minimums 35 and 0 give "38.5".
    return valueText(whole + m_numberMin, tenths + m_decimalsMin);
}
