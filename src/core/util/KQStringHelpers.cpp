/*
 * Tests and strips strings one UTF-16 code unit at a time; trimming, both emptiness tests and
 * white-space removal share a single character test.
 */
#include "core/util/KQStringHelpers.h"

namespace NSString {

bool isWhitespaceOrNewline(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0x09 && u <= 0x0D) return true;
    if (u == 0x85 || u == 0x2028 || u == 0x2029) return true;
    return c.category() == QChar::Separator_Space;
}

// Moves two bounds inwards, so inner white space stays: " a b " ends with b = 1 and e = 4 and
// gives "a b". A null string stays null, and an all-blank one gives an empty string.
QString trim(const QString& s) {
    if (s.isNull()) return QString();
    qsizetype b = 0, e = s.size();
    while (b < e && isWhitespaceOrNewline(s.at(b))) ++b;
    while (e > b && isWhitespaceOrNewline(s.at(e - 1))) --e;
    return s.mid(b, e - b);
}

bool isNotEmpty(const QString& s) { return !trim(s).isEmpty(); }
bool isReallyEmpty(const QString& s) { return trim(s).isEmpty(); }

QString stringByRemovingAllWhitespaces(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!isWhitespaceOrNewline(c)) out.append(c);
    return out;
}

QString stringByRemovingUnsupportedCharacters(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == 0x60 || u == 0xB4 || u == 0x2018 || u == 0x2019 || u == 0x201C || u == 0x201D) continue;
        out.append(c);
    }
    return out;
}

} // namespace NSString
