#pragma once
#include <QString>

// Trimming and emptiness tests on strings (the white-space-and-newline set: Unicode space
// separators, tab, line feed, vertical tab, form feed, carriage return, next line, line and
// paragraph separators).
namespace NSString {
bool isWhitespaceOrNewline(QChar c);
QString trim(const QString& s);
bool isNotEmpty(const QString& s);
bool isReallyEmpty(const QString& s);
QString stringByRemovingAllWhitespaces(const QString& s);
// Removes U+0060, U+00B4, U+2018, U+2019, U+201C and U+201D.
QString stringByRemovingUnsupportedCharacters(const QString& s);
} // namespace NSString
