#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// Selection state and results of the choice sheets and number pickers, kept apart from their views.

// The checked flags of the multiple-choice sheet: 100 places, or one per option when a sheet
// has more. A position outside the options is never written.
class MultipleSelectionFlags {
public:
    static constexpr int kFixedSlots = 100;
    explicit MultipleSelectionFlags(int optionCount = 0);

    int optionCount() const { return optionCount_; }
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);   // out of range: ignored
    void toggle(int index);                      // out of range: ignored
    // Checks the first option equal to each title; titles not among the options are skipped.
    // Only ever sets flags.
    void checkTitles(const QStringList& titles, const QStringList& options);
    // The checked options, in option order.
    QStringList checkedTitles(const QStringList& options) const;

private:
    int optionCount_ = 0;
    QVector<qint32> flags_;
};

namespace numberpicker {
// Rows of the whole-number picker: every number from `small` to `big`, both included
// (a range of 0 to 150 offers 150 itself). An empty or inverted range offers `small` alone.
qint64 rowCount(qint64 small, qint64 big);
qint64 valueForRow(qint64 row, qint64 small);
// The row showing `selected`, kept inside the range.
qint64 rowForSelectedNumber(qint64 selected, qint64 small, qint64 big);

// The digit picker: `digits` columns preselected from `number` aligned to the right; a string
// longer than the columns keeps its last digits; a character that is not a digit counts 0.
QVector<int> digitsForNumber(qint64 digits, const QString& number);
// The chosen digits as a number text without leading zeros; all zeros give the empty text.
QString stringFromDigits(const QVector<int>& digits);
} // namespace numberpicker

namespace rangepicker {
// "<number><unit>" when a unit other than the first is chosen and the number is above 0,
// otherwise the empty text.
QString resultString(int unitRow, qint64 number, const QStringList& units);
} // namespace rangepicker
