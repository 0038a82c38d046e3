#pragma once
// The rules every peak-flow screen shares: level values and their colours, the variability limit,
// percentage texts, the predicted-value preview, the ruler's rounding and geometry, and the
// taking apart of day and time texts.
#include <QColor>
#include <QString>

namespace pef {

// Level values as the server sends them.
inline const QString kLevelControlled = QStringLiteral("控制");
inline const QString kLevelPartlyControlled = QStringLiteral("部分控制");
inline const QString kLevelNotControlled = QStringLiteral("未控制");

QColor green();          // 38, 177, 125
QColor red();            // 226, 85, 102
QColor amber();          // 245, 166, 35
QColor historyGrey();    // 74, 74, 74

// Colour of a level on today's card (gauge and value): red, amber, or green for anything else.
QColor cardLevelColor(const QString& level);
// Colour of a level on the history timeline: red, amber, or grey 74 for anything else.
QColor historyLevelColor(const QString& level);

// The day's variability limit for an age in whole years: 0.13 up to 14, 0.10 from 15.
double variabilityLimit(qint64 age);
// Strictly above the limit, compared in double precision (a rate of exactly 0.10 is not too high).
bool isVariabilityTooHigh(double rate, qint64 age);
// Red when too high, green otherwise.
QColor variabilityColor(double rate, qint64 age);
// The rate as a whole percentage: the rate in single precision times 100, printed "%.0f".
qint64 variabilityPercent(double rate);
// The right gauge's normal range: "正常范围：13%以下" below 15 years, else "正常范围：10%以下".
QString variabilityNormalRangeText(qint64 age);
// The history header's figure: "日变异率:%.0f%%".
QString historyVariabilityText(double rate);

// The predicted PEF preview in L/min from height (cm), age (years) and sex ("男" is male, anything
// else female), floored; 0 or less gives 0.
qint64 calculatePEFMeasureData(qint64 height, qint64 age, const QString& gender);

// Rounds the value, taken as a single-precision number, to `places` decimals on its decimal
// text, ties away from zero; the result as a single-precision number widened to double.
double notRounding(double value, int places);

// The ruler: one unit is 15 points wide.
inline constexpr double kRulerUnitWidth = 15.0;
double rulerValueForOffset(double offsetX, double width, double division);
double rulerOffsetForValue(double value, double width, double division);
// A typed value: clamped to 0...1000; empty text gives the rounded current value ("%d").
QString rulerTypedText(const QString& typed, double currentValue);

// Day and time texts. Each checks the text's shape first and never reads past its end.
// "MM月dd日" from "yyyy-MM-dd" (the month and day digits as they are); empty when malformed.
QString monthDayTitle(const QString& day);
// The day before a "yyyy-MM-dd" day; empty when the text is not a valid day.
QString dayBefore(const QString& day);
// Splits "yyyy-MM-dd HH:mm" into the day and the clock time; false when the text has another shape.
bool splitDayAndTime(const QString& dayAndTime, QString* day, QString* time);
// The first ten characters when they form a "yyyy-MM-dd" day; empty otherwise.
QString dayPart(const QString& dayAndTime);

} // namespace pef
