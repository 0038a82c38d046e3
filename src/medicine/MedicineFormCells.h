#pragma once
// The dose-time row of the plan editor (time, amount with unit, remove button) and its frequency
// detail row (the day counts of the chosen frequency). Both are 48 points high and screen wide;
// the screen gives every button its action. Button titles and the values they stand for are kept
// apart: the screen that changes one changes the other.
#include "platform/ui/views/TableView.h"

class BlockButton;

class HealthMedicinePlanCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 48;
    explicit HealthMedicinePlanCell(QWidget* parent = nullptr);

    BlockButton* timeButton() const { return m_time; }
    BlockButton* doseButton() const { return m_dose; }
    BlockButton* deleteButton() const { return m_delete; }
    double medicineNum = 1;
    QString medicineUnit = QStringLiteral("粒");

    void layoutSubviews() override;

private:
    BlockButton* m_time = nullptr;
    BlockButton* m_dose = nullptr;
    BlockButton* m_delete = nullptr;
    QWidget* m_line = nullptr;
};

class HealthMedicineFrequencyCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 48;
    explicit HealthMedicineFrequencyCell(QWidget* parent = nullptr);

    qint64 cellType() const { return m_type; }
    // Makes the buttons of the type anew: 3 "吃1天" and "停1天" (both counts 1), 2 "隔1天" (the stop
    // count 1), any other none (counts kept).
    void setCellType(qint64 type);

    BlockButton* separateButton() const { return m_separate; }
    BlockButton* chopEatButton() const { return m_eat; }
    BlockButton* chopStopButton() const { return m_stop; }
    qint64 stopDayNum = 0;
    qint64 tokenDayNum = 0;

private:
    qint64 m_type = 0;
    BlockButton* m_separate = nullptr;
    BlockButton* m_eat = nullptr;
    BlockButton* m_stop = nullptr;
};
