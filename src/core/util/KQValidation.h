#pragma once
#include <QColor>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSizeF>
#include <QString>

// A text with colour ranges (the phone's attributed string, as far as the helpers need it).
struct KQAttributedString {
    struct Run { qsizetype start = 0; qsizetype length = 0; QColor color; };
    QString text;
    QList<Run> colors;
    QString toHtml() const;
};

// Validation, string tests, text measuring, JSON text and wording helpers.
// Positions and lengths count UTF-16 code units.
namespace KQUtils {

// Validators: the whole string must match; a null string is not valid.
bool isValidateMobile(const QString& mobile);
bool isValidatePassword(const QString& password);
bool isValidatePayPassword(const QString& password);
bool isValidateVerificationCode(const QString& code);
bool isValidateIdentityCard(const QString& number);
bool isValidateURL(const QString& url);
bool isValidateBankCardNo(const QString& number);

QString trimString(const QString& s);
bool isUnemptyString(const QString& s);
bool isPureInt(const QString& s);
bool isChineseCharacter(const QString& s);        // the first code unit lies in U+4E00..U+9FFF
bool containChineseCharacter(const QString& s);   // any code unit in U+4E00..U+9FFF
bool containsString(const QString& string, const QString& inString);
// Every match replaced by the template ($0, $1 ... stand for the match and its groups); a null
// string when an argument is null; the text unchanged when the pattern does not compile.
QString replaceString(const QString& string, const QString& withString, const QString& regexString);
QString anonymousMobile(const QString& mobile);

// Text measuring (main thread).
QSizeF sizeForText(const QString& text, double width, const QFont& font);
double heightForText(const QString& text, double width, const QFont& font);
QSizeF sizeForSystemText(const QString& text);
// Rich text.
KQAttributedString setTextColor(const QColor& color, const QString& text, const QString& inText);

// JSON text: compact JSON with every escape backslash removed (the signed text and the cache key).
QString covertDictionaryToString(const QJsonObject& dictionary);
QString covertDictionaryToString(const QJsonValue& dictionary);   // null string unless an object
QString covertArrayToString(const QJsonArray& array);
// The text read as JSON, a top-level fragment allowed; undefined when it does not parse.
QJsonValue covertStringToDictionary(const QString& string);
QJsonValue covertStringToArray(const QString& string);

QString notRounding(double price, int afterPoint);
QString getServicePeriodUnitWith(const QString& unit, long servicePeriod);

} // namespace KQUtils
