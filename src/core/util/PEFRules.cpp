/*
 * Turns peak-flow readings, ages and day texts into the colours, percentages, ruler positions and
 * strings the screens show. The functions keep no state between calls apart from two compiled
 * patterns, so call order does not matter. Colours follow from the level text or from the limit
 * for the age, and both percentage texts go through single precision in the same way. Input that
 * cannot be used yields a plain fallback such as 0, green or an empty string instead of an error.
 */
#include "core/util/PEFRules.h"

#include "platform/foundation/CFormat.h"

#include <QDate>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>

namespace pef {

QColor green() { return QColor(38, 177, 125); }
QColor red() { return QColor(226, 85, 102); }
QColor amber() { return QColor(245, 166, 35); }
QColor historyGrey() { return QColor(74, 74, 74); }

QColor cardLevelColor(const QString& level) {
    if (level == kLevelNotControlled) return red();
    if (level == kLevelPartlyControlled) return amber();
    return green();
}

QColor historyLevelColor(const QString& level) {
    if (level == kLevelNotControlled) return red();
    if (level == kLevelPartlyControlled) return amber();
    return historyGrey();
}

double variabilityLimit(qint64 age) { return age <= 14 ? 0.13 : 0.10; }

// A NaN rate counts as not too high, so variabilityColor paints it green. The age decides the
// rest: 0.12 passes at 14 (limit 0.13) but is too high at 15 (limit 0.10).
bool isVariabilityTooHigh(double rate, qint64 age) {
    if (std::isnan(rate)) return false;
    return rate > variabilityLimit(age);
}

QColor variabilityColor(double rate, qint64 age) { return isVariabilityTooHigh(rate, age) ? red() : green(); }

qint64 variabilityPercent(double rate) {
    const float percent = static_cast<float>(rate) * 100.0f;
    // NaN and infinity have no whole percentage, so they read as 0; historyVariabilityText falls
    // back to the same figure.
    if (!std::isfinite(percent)) return 0;
    return platform::cformat("%.0f", double(percent)).toLongLong();
}

// The split at 15 must stay in step with variabilityLimit, or the text would name another limit
// than the one the colour is judged by.
QString variabilityNormalRangeText(qint64 age) {
    return platform::cformat("正常范围：%@以下", age < 15 ? "13%" : "10%");
}

QString historyVariabilityText(double rate) {
    const float percent = static_cast<float>(rate) * 100.0f;
    return platform::cformat("日变异率:%.0f%%", std::isfinite(percent) ? double(percent) : 0.0);
}

// Under 15 the estimate is linear in height; from 15 on, age enters as a polynomial too. A man of
// 30 and 170 cm gets 202.3 + 687.6 - 369 + 54 = 574.9, floored to 574. A boy of 80 cm gets 423.2 -
// 427.1, which is below zero and so gives 0.
qint64 calculatePEFMeasureData(qint64 height, qint64 age, const QString& gender) {
    const double h = double(height);
    const double a = double(age);
    const bool male = gender == QStringLiteral("男");
    double v = 0;
    if (a < 15) {
        v = male ? h * 5.29 + (-427.1) : h * 4.94 + (-399.8);
    } else if (male) {
        v = h * 1.19 + (((a * 20.4 + 75.6) + a * (a * (-0.41))) + a * (a * (a * 0.002)));
    } else {
        v = h * 0.68 + ((a * 1.79 + 282) + a * (a * (-0.046)));
    }
    if (!std::isfinite(v)) return 0;
    const double f = std::floor(v);
    if (f <= 0) return 0;
    // Converting a double beyond the range of qint64 is undefined, so such a result is dropped
    // before the cast.
    if (f >= 9.2e18) return 0;
    return qint64(f);
}

// Works on the digits instead of multiplying and rounding, because a float seldom holds a decimal
// exactly: 2.675 is stored slightly below that value, yet its text "2.675" rounds to 2.68 at two
// places. NaN and infinity give 0, and negative places count as 0.
double notRounding(double value, int places) {
    const float f = static_cast<float>(value);
    if (!std::isfinite(f)) return 0;
    if (places < 0) places = 0;
    // The float's shortest decimal text, in fixed notation.
    char buf[128];
    auto res = std::to_chars(buf, buf + sizeof(buf), f, std::chars_format::fixed);
    if (res.ec != std::errc()) return double(f);
    std::string s(buf, res.ptr);
    bool negative = false;
    if (!s.empty() && s[0] == '-') { negative = true; s.erase(0, 1); }
    const size_t dot = s.find('.');
    std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    bool roundUp = false;
    // Only the first dropped digit decides the rounding. Text with no more decimals than asked for
    // stays as it is and is not padded.
    if (frac.size() > size_t(places)) {
        roundUp = frac[size_t(places)] >= '5';   // ties (and above) away from zero
        frac.resize(size_t(places));
    }
    // Integer and fraction digits are joined so that a carry can run across the decimal point.
    std::string digits = intPart + frac;
    if (roundUp) {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') { digits[size_t(i)] = '0'; continue; }
            ++digits[size_t(i)];
            break;
        }
        // The carry ran off the front, so every digit was 9: 9.96 at one place goes from "99" to
        // "00" to "100". Taking intLen from the new length then puts the point back correctly, as
        // "10.0".
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    const size_t intLen = digits.size() - frac.size();
    std::string out = digits.substr(0, intLen);
    if (!frac.empty()) out += "." + digits.substr(intLen);
    if (negative) out.insert(out.begin(), '-');
    float r = 0;
    std::from_chars(out.data(), out.data() + out.size(), r);
    return double(r);
}

// The value under the middle of the ruler, not under its left edge. With width 300 and division
// 10, offset 0 gives 10 * 150 / 15 = 100, and rulerOffsetForValue turns 100 back into 0.
double rulerValueForOffset(double offsetX, double width, double division) {
    return division * (offsetX + width / 2.0) / kRulerUnitWidth;
}

double rulerOffsetForValue(double value, double width, double division) {
    // Avoids dividing by zero; the result is the offset that centres the value 0.
    if (division == 0) return -width / 2.0;
    return value / division * kRulerUnitWidth - width / 2.0;
}

QString rulerTypedText(const QString& typed, double currentValue) {
    QString text = typed;
    if (!text.isEmpty()) {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        // Text that is no whole number reads as its leading digits (0 when none).
        const qlonglong n = ok ? v : QStringView(text).trimmed().left(18).toLongLong();
        if (n > 1000) text = QStringLiteral("1000");
        else if (n < 0) text = QStringLiteral("0");
    }
    // Only empty input gets here, since the clamps put in a number; a current value of 12.6 then
    // shows as "13".
    if (text.isEmpty()) text = platform::cformat("%d", qint64(notRounding(currentValue, 0)));
    return text;
}

namespace {
const QRegularExpression& dayPattern() {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re;
}
const QRegularExpression& dayTimePattern() {
    static const QRegularExpression re(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}) (\\d{2}:\\d{2})$"));
    return re;
}
} // namespace

// Longer text is cut to its first ten characters, so a day followed by a time works too:
// "2024-03-05 08:30" gives "03月05日".
QString monthDayTitle(const QString& day) {
    if (day.size() < 10) return {};
    const QString d = day.left(10);
    if (!dayPattern().match(d).hasMatch()) return {};
    return d.mid(5, 2) + QStringLiteral("月") + d.mid(8, 2) + QStringLiteral("日");
}

QString dayBefore(const QString& day) {
    if (!dayPattern().match(day).hasMatch()) return {};
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    // The pattern checks only the shape, so a day such as "2023-02-30" is turned away here. Month
    // ends and leap years are left to QDate: "2024-03-01" gives "2024-02-29".
    if (!d.isValid()) return {};
    return d.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

// Either output may be null when the caller does not need it, and both stay untouched on false.
// Only the shape is checked, so "99:99" passes as a time.
bool splitDayAndTime(const QString& dayAndTime, QString* day, QString* time) {
    const auto m = dayTimePattern().match(dayAndTime);
    if (!m.hasMatch()) return false;
    if (day) *day = m.captured(1);
    if (time) *time = m.captured(2);
    return true;
}

QString dayPart(const QString& dayAndTime) {
    if (dayAndTime.size() < 10) return {};
    const QString d = dayAndTime.left(10);
    return dayPattern().match(d).hasMatch() ? d : QString();
}

} // namespace pef
