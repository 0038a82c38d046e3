/*
 * Converts between what a picker or choice sheet shows and the value it stands for, using plain
 * arithmetic on rows, digits and flags. MultipleSelectionFlags keeps state between calls, while
 * the free functions depend on their arguments alone. Flag changes after construction pass through
 * setChecked, so its bounds check covers toggle and checkTitles too.
 */
#include "ui/pickers/PickerSelection.h"

#include <algorithm>


// optionCount_ is declared before flags_, so it is already clamped when flags_ is sized: -3
// options give a count of 0 and 100 slots, 130 options give 130 slots.
MultipleSelectionFlags::MultipleSelectionFlags(int optionCount)
    : optionCount_(std::max(0, optionCount)), flags_(std::max(kFixedSlots, optionCount_), 0) {}

bool MultipleSelectionFlags::isChecked(int index) const {
    return index >= 0 && index < optionCount_ && flags_[index] != 0;
}

void MultipleSelectionFlags::setChecked(int index, bool checked) {
    if (index < 0 || index >= optionCount_)
        return;
    flags_[index] = checked ? 1 : 0;
}

void MultipleSelectionFlags::toggle(int index) { setChecked(index, !isChecked(index)); }

void MultipleSelectionFlags::checkTitles(const QStringList& titles, const QStringList& options) {
    for (const QString& t : titles) {
        const int i = options.indexOf(t);
        if (i >= 0)
            setChecked(i, true);
    }
}

QStringList MultipleSelectionFlags::checkedTitles(const QStringList& options) const {
    QStringList out;
    // The smaller count keeps both reads in bounds when the caller's list differs in length from
    // the flags.
    const int n = std::min<int>(optionCount_, options.size());
    for (int i = 0; i < n; ++i)
        if (flags_[i])
            out << options[i];
    return out;
}

namespace numberpicker {

qint64 rowCount(qint64 small, qint64 big) { return big >= small ? big - small + 1 : 1; }

qint64 valueForRow(qint64 row, qint64 small) { return row + small; }

qint64 rowForSelectedNumber(qint64 selected, qint64 small, qint64 big) {
    const qint64 last = rowCount(small, big) - 1;
    // For 5 to 10, a selected 12 gives 7 and is clamped to row 5, which shows 10.
    return std::clamp<qint64>(selected - small, 0, last);
}

QVector<int> digitsForNumber(qint64 digits, const QString& number) {
    const qint64 d = std::max<qint64>(1, digits);
    const qint64 n = number.size();
    QVector<int> out(static_cast<int>(d), 0);
    for (qint64 i = 0; i < d; ++i) {
        if (i < d - n)
            continue;
        // With 3 columns, "1234" starts at index 1 and gives 2, 3, 4; "7" skips two columns and
        // gives 0, 0, 7.
        const QChar c = number.at(static_cast<int>(i + n - d));
        out[static_cast<int>(i)] = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
    }
    return out;
}

QString stringFromDigits(const QVector<int>& digits) {
    QString out;
    for (int v : digits) {
        // Zeros are dropped while out is still empty, so 0, 5, 0 becomes "50".
        if (v == 0 && out.isEmpty())
            continue;
        out += QString::number(v);
    }
    return out;
}

} // namespace numberpicker

namespace rangepicker {

QString resultString(int unitRow, qint64 number, const QStringList& units) {
    if (number > 0 && unitRow != 0 && unitRow > 0 && unitRow < units.size())
        return QString::number(number) + units[unitRow];
    return QString();
}

} // namespace rangepicker
