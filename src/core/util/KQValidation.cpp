/*
 * Checks, rewrites and measures text for the rest of the program, mostly through functions that
 * keep nothing between calls. The form validators share one route: a pattern compiled once per
 * function and matched against the whole string. Bank card numbers are instead checked by a
 * hand-written integer scan and a length range. The JSON functions convert between values and text
 * through the JSON writer and Qt's parser, and price formatting works on decimal digits rather
 * than on binary fractions. Coloured text is built as plain text plus ranges and becomes HTML only
 * when asked for.
 */
#include "core/util/KQValidation.h"

#include "core/request/KQJsonWriter.h"
#include "core/util/KQStringHelpers.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <charconv>
#include <cfloat>

namespace KQUtils {

namespace {
// The null test comes first because a null string would otherwise be matched as an empty text.
// Full-length matching is not done here; it relies on the pattern coming from anchored().
bool wholeMatch(const QString& s, const QRegularExpression& re) {
    if (s.isNull()) return false;
    return re.match(s).hasMatch();
}
// The wrapper groups the whole pattern and ties it to the very start and end. An alternation is
// thus anchored as one unit, and a trailing line break, which a bare $ would let through, makes
// the match fail.
QRegularExpression anchored(const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)));
}
} // namespace

// Eleven digits starting with 1, optionally preceded by 0, 86 or 17951. The expression is a
// function static, so it is compiled on the first call and reused afterwards.
bool isValidateMobile(const QString& mobile) {
    static const QRegularExpression re = anchored("^(0|86|17951)?1[0-9]{10}$");
    return wholeMatch(mobile, re);
}
bool isValidatePassword(const QString& password) {
    static const QRegularExpression re = anchored("^[0-9a-zA-Z]{6,16}$");
    return wholeMatch(password, re);
}
bool isValidatePayPassword(const QString& password) {
    static const QRegularExpression re = anchored("^[0-9]{6}$");
    return wholeMatch(password, re);
}
bool isValidateVerificationCode(const QString& code) {
    static const QRegularExpression re = anchored("^[0-9]{6}$");
    return wholeMatch(code, re);
}
// Either fifteen digits, or seventeen digits followed by a digit or a capital X. This looks at the
// form alone.
bool isValidateIdentityCard(const QString& number) {
    static const QRegularExpression re = anchored("(^[0-9]{15}$)|([0-9]{17}([0-9]|X)$)");
    return wholeMatch(number, re);
}
bool isValidateURL(const QString& url) {
    static const QRegularExpression re = anchored(
        R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))");
    return wholeMatch(url, re);
}
// The bounds are exclusive: lengths from 14 to 19 code units pass, 13 and 20 do not.
bool isValidateBankCardNo(const QString& number) {
    return isPureInt(number) && number.size() > 13 && number.size() < 20;
}

QString trimString(const QString& s) { return NSString::trim(s); }

bool isUnemptyString(const QString& s) {
    return !s.isEmpty() && !NSString::trim(s).isEmpty();
}

// Scans for optional white space, one optional sign, at least one digit and optional white space,
// and then requires the end of the string. No number is built, so long digit runs cannot overflow.
// " -12 " passes, while "+" and "1 2" fail.
bool isPureInt(const QString& s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && NSString::isWhitespaceOrNewline(s.at(i))) ++i;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) ++i;
    const qsizetype digitsStart = i;
    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') ++i;
    // Without this test a lone sign, or a string of blanks, would reach the end and count as a
    // number.
    if (i == digitsStart) return false;
    while (i < n && NSString::isWhitespaceOrNewline(s.at(i))) ++i;
    return i == n;
}

bool isChineseCharacter(const QString& s) {
    if (s.isEmpty()) return false;
    const char16_t c = s.at(0).unicode();
    return c >= 0x4E00 && c <= 0x9FFF;
}

bool containChineseCharacter(const QString& s) {
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c >= 0x4E00 && c <= 0x9FFF) return true;
    }
    return false;
}

// The first argument is the text looked for and the second the text searched. An empty but
// non-null first argument is found in every non-null text.
bool containsString(const QString& string, const QString& inString) {
    if (string.isNull() || inString.isNull()) return false;
    return inString.contains(string, Qt::CaseSensitive);
}

QString replaceString(const QString& string, const QString& withString, const QString& regexString) {
    if (string.isNull() || withString.isNull() || regexString.isNull()) return QString();
    const QRegularExpression re(regexString);
    if (!re.isValid()) return string;
    // Template syntax: "$n" stands for group n, "\" escapes the next character.
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(string);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match and this one; the tail after the last match
        // is added once the loop ends.
        out += string.mid(last, m.capturedStart() - last);
        for (qsizetype i = 0; i < withString.size(); ++i) {
            const QChar c = withString.at(i);
            // A backslash at the very end of the template has nothing to escape and falls through
            // to be copied as it is.
            if (c == u'\\' && i + 1 < withString.size()) {
                out += withString.at(++i);
            } else if (c == u'$' && i + 1 < withString.size() && withString.at(i + 1).isDigit()) {
                int group = 0;
                qsizetype j = i + 1;
                // the longest group number that exists
                while (j < withString.size() && withString.at(j).isDigit()) {
                    const int next = group * 10 + withString.at(j).digitValue();
                    // The first digit is taken whatever its value; later ones only while the group
                    // exists. With one group, "$12" means group 1 followed by a literal 2, whereas
                    // "$5" is consumed and adds nothing.
                    if (next > re.captureCount() && j > i + 1) break;
                    group = next;
                    ++j;
                }
                if (group <= re.captureCount()) out += m.captured(group);
                i = j - 1;
            } else {
                out += c;
            }
        }
        last = m.capturedEnd();
        if (m.capturedLength() == 0 && last >= string.size()) break;
    }
    out += string.mid(last);
    return out;
}

// Stars code units 3 to 6, so an eleven-digit number keeps its first three and last four digits. A
// number that fails the mobile check gives an empty string.
QString anonymousMobile(const QString& mobile) {
    if (!isValidateMobile(mobile)) return QStringLiteral("");
    QString out = mobile;
    out.replace(3, 4, QStringLiteral("****"));
    return out;
}

// Measures with word wrap in an unlimited height, then rounds both sides up so the text fits in
// whole points. The returned width does not exceed the given width rounded up; a null text
// measures zero.
QSizeF sizeForText(const QString& text, double width, const QFont& font) {
    if (text.isNull()) return QSizeF(0, 0);
    const QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, FLT_MAX), Qt::TextWordWrap | Qt::AlignLeft, text);
    double h = r.height();
    // The half point of tolerance keeps small measuring differences from starting the second,
    // slower layout.
    if (r.width() > width + 0.5) {
        // A word longer than a line (a long number, an address, a run of letters) stays whole in a
        // word wrap and overflows; the labels break it where it meets the edge, so it takes more lines.
        int lines = 0;
        for (const QString& para : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(para, font);
            QTextOption opt;
            opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(opt);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // Setting the width is what makes the line take its share of the text, so it must
                // happen before the next createLine. The minimum of 1 keeps a zero or negative
                // width out of the layout.
                line.setLineWidth(std::max(1.0, width));
                ++lines;
            }
            layout.endLayout();
        }
        // Takes the larger of the two heights: three broken lines at a font height of 20 give at
        // least 60, even if the word wrap measured less.
        h = std::max(h, lines * fm.height());
    }
    return QSizeF(std::ceil(std::min(r.width(), width)), std::ceil(h));
}

double heightForText(const QString& text, double width, const QFont& font) {
    return sizeForText(text, width, font).height();
}

QSizeF sizeForSystemText(const QString& text) {
    QFont font(QStringLiteral("Lantinghei SC"));
    font.setPointSizeF(18);
    return sizeForText(text, 200, font);
}

// Colours the first occurrence only, compared case-sensitively. When the text is empty or not
// found, the result still carries the full text, with no colour range.
KQAttributedString setTextColor(const QColor& color, const QString& text, const QString& inText) {
    KQAttributedString out;
    out.text = inText;
    if (!text.isEmpty()) {
        const qsizetype at = inText.indexOf(text);
        if (at >= 0) out.colors.append({at, text.size(), color});
    }
    return out;
}

QString covertDictionaryToString(const QJsonObject& dictionary) {
    const QByteArray json = kqjson::compact(dictionary);
    if (json.isEmpty()) return QStringLiteral("{}");
    return kqjson::removeEscapeBackslashes(QString::fromUtf8(json));
}

QString covertDictionaryToString(const QJsonValue& dictionary) {
    if (!dictionary.isObject()) return QString();
    return covertDictionaryToString(dictionary.toObject());
}

QString covertArrayToString(const QJsonArray& array) {
    const QByteArray json = kqjson::compact(array);
    if (json.isEmpty()) return QStringLiteral("[]");
    return kqjson::removeEscapeBackslashes(QString::fromUtf8(json));
}

QJsonValue covertStringToDictionary(const QString& string) {
    if (string.isNull()) return QJsonValue(QJsonValue::Undefined);
    // Wrapped in an array so that a top-level fragment (a bare string or number) is read too.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + string.toUtf8() + "]", &error);
    // The size test matters because the brackets are added here: "1,2" would parse as two elements
    // and an empty text as none, and both are refused.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().first();
}

// The same reading as above, so an object in the text comes back as an object; the caller has to
// check the type.
QJsonValue covertStringToArray(const QString& string) { return covertStringToDictionary(string); }

// Cuts a price to the given decimals by rounding down on its decimal digits, so 0.29 at two places
// stays "0.29" instead of slipping to 0.28 through a binary product. Negative values move away
// from zero: -1.25 at one place gives "-1.3". Trailing zeros are dropped.
QString notRounding(double price, int afterPoint) {
    const qint16 places = static_cast<qint16>(afterPoint);
    const float f = static_cast<float>(price);
    // Infinities and NaN have no digits to take apart, so they leave before the parsing below.
    if (!std::isfinite(f)) return QString::number(f);
    // The float's shortest decimal form: digits x 10^exponent.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = false;
    if (!sci.empty() && sci[0] == '-') { negative = true; sci.erase(0, 1); }
    const auto e = sci.find('e');
    std::string mant = sci.substr(0, e);
    int exponent = std::stoi(sci.substr(e + 1));
    std::string digits;
    int fracDigits = 0;
    const auto dot = mant.find('.');
    if (dot == std::string::npos) digits = mant;
    else { digits = mant.substr(0, dot) + mant.substr(dot + 1); fracDigits = static_cast<int>(mant.size() - dot - 1); }
    // For 12.5 the scientific form is 1.25e+01: digits 125, exponent 1 and two fraction digits
    // give exp10 = -1, that is 125 x 10^-1.
    int exp10 = exponent - fracDigits;   // value = digits x 10^exp10
    // Round down (towards minus infinity) to `places` decimals.
    if (-exp10 > places) {
        const int drop = -exp10 - places;
        std::string kept, dropped;
        // When every digit lies below the last kept place, zero remains: 0.004 at two places gives
        // "0", and -0.004 is then raised to "-0.01" by the step below.
        if (drop >= static_cast<int>(digits.size())) { kept = "0"; dropped = digits; }
        else { kept = digits.substr(0, digits.size() - drop); dropped = digits.substr(digits.size() - drop); }
        const bool nonZeroDropped = dropped.find_first_not_of('0') != std::string::npos;
        if (negative && nonZeroDropped) {
            // add one unit in the last kept place
            int i = static_cast<int>(kept.size()) - 1;
            // Carries through trailing nines. For -9.99 at one place the kept 99 turns to 00, gets
            // a leading 1 and ends as "-10".
            while (i >= 0 && kept[i] == '9') { kept[i] = '0'; --i; }
            if (i < 0) kept.insert(kept.begin(), '1'); else ++kept[i];
        }
        digits = kept;
        exp10 = -places;
    }
    // Plain form without exponent and trailing zeros.
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    std::string text;
    if (exp10 >= 0) {
        text = digits + std::string(exp10, '0');
        if (digits == "0") text = "0";
    } else {
        const int frac = -exp10;
        // Pads with zeros so that at least one digit is left before the point: digit 5 with two
        // decimals becomes 005 and reads "0.05".
        if (static_cast<int>(digits.size()) <= frac) digits.insert(0, frac - digits.size() + 1, '0');
        std::string ip = digits.substr(0, digits.size() - frac);
        std::string fp = digits.substr(digits.size() - frac);
        while (!fp.empty() && fp.back() == '0') fp.pop_back();
        text = fp.empty() ? ip : ip + "." + fp;
    }
    // The sign was set aside at the start and returns here, except on zero, so "-0" cannot appear.
    if (negative && text != "0") text.insert(0, "-");
    return QString::fromStdString(text);
}

// The single-period cases come first so that they get a word without a number: 7 in unit F gives
// 周, 14 gives 2周 and 10 gives 10天. In unit M, 12, 6 and 3 have words of their own. Other units are
// returned unchanged.
QString getServicePeriodUnitWith(const QString& unit, long servicePeriod) {
    if (unit == QLatin1String("M")) {
        if (servicePeriod == 12) return QStringLiteral("年");
        if (servicePeriod == 6) return QStringLiteral("半年");
        if (servicePeriod == 3) return QStringLiteral("季");
        return QString::number(servicePeriod) + QStringLiteral("月");
    }
    if (unit == QLatin1String("F")) {
        if (servicePeriod == 7) return QStringLiteral("周");
        if (servicePeriod % 7 == 0) return QString::number(servicePeriod / 7) + QStringLiteral("周");
        return QString::number(servicePeriod) + QStringLiteral("天");
    }
    return unit;
}

} // namespace KQUtils

// Expects the runs sorted by start and not overlapping, since pos only moves on past each run.
// Each piece is escaped after it is cut out; escaping the whole text first would shift the
// positions. "abcd" with a run at 1 of length 2 gives a, a coloured bc, then d.
QString KQAttributedString::toHtml() const {
    QString html;
    qsizetype pos = 0;
    for (const Run& r : colors) {
        html += text.mid(pos, r.start - pos).toHtmlEscaped();
        html += QStringLiteral("<span style=\"color:%1\">").arg(r.color.name()) + text.mid(r.start, r.length).toHtmlEscaped() +
                QStringLiteral("</span>");
        pos = r.start + r.length;
    }
    html += text.mid(pos).toHtmlEscaped();
    return html;
}
