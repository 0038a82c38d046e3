#pragma once
// A body temperature from two wheels, whole degrees and tenths, in the bottom action sheet.
// The whole-degree wheel offers numberMin up to numberMax - 1 (the upper bound itself is not
// offered); the tenths wheel decimalsMin to decimalsMax, both offered. Every showing starts from
// the presets. "完成" reports "%ld.%ld" (such as 38.5, one decimal digit always) to the action
// block first and then to the target's action with the origin; nothing is reported when the
// target is gone or has no action, and cancelling reports nothing.
#include "platform/ui/views/Pickers.h"
#include "ui/pickers/ActionSheetPickers.h"

#include <functional>

class TemperatureActionSheetPicker : public AbstractActionSheetPicker,
                                     public platform::PickerViewDataSource,
                                     public platform::PickerViewDelegate {
    Q_OBJECT
public:
    using ActionBlock = std::function<void(const QString& value)>;

    static TemperatureActionSheetPicker* showPickerWithTitle(const QString& title, qint64 numMin, qint64 numMax,
                                                             qint64 numSelect, qint64 decimalsMin, qint64 decimalsMax,
                                                             qint64 decimalsSelect, QObject* target, Action action,
                                                             QWidget* origin, ActionBlock actionBlock);
    TemperatureActionSheetPicker(const QString& title, qint64 numMin, qint64 numMax, qint64 numSelect,
                                 qint64 decimalsMin, qint64 decimalsMax, qint64 decimalsSelect, QObject* target,
                                 Action action, QWidget* origin, ActionBlock actionBlock);

    qint64 numberMin() const { return m_numberMin; }
    qint64 numberMax() const { return m_numberMax; }
    qint64 numberSelect() const { return m_numberSelect; }
    qint64 decimalsMin() const { return m_decimalsMin; }
    qint64 decimalsMax() const { return m_decimalsMax; }
    qint64 decimalsSelect() const { return m_decimalsSelect; }
    platform::PickerView* picker() const { return m_picker; }

    // The text of a pick: whole degrees, a point and the tenths digit(s).
    static QString valueText(qint64 whole, qint64 tenths);

    int numberOfComponents(platform::PickerView&) override { return 2; }
    int numberOfRowsInComponent(platform::PickerView&, int component) override;
    QString titleForRow(platform::PickerView&, int row, int component) override;
    // Whole degrees right-aligned in ThemeFont20, the tenths left-aligned in ThemeFont16: side by
    // side they read as one number.
    bool titleStyleForComponent(platform::PickerView&, int component, QFont& font, Qt::Alignment& alignment) override;
    double widthForComponent(platform::PickerView& p, int) override { return (p.width() - 30) / 4.0; }
    double rowHeightForComponent(platform::PickerView&, int) override { return 44; }

protected:
    QWidget* configuredPickerView(double width) override;
    QVariant selectedValue() override;

private:
    qint64 m_numberMin, m_numberMax, m_numberSelect, m_decimalsMin, m_decimalsMax, m_decimalsSelect;
    platform::PickerView* m_picker = nullptr;
};
