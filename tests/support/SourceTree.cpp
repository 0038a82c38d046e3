/*
 * Finds the source tree and strips comments from source text. The stripping is one left-to-right
 * scan in which each branch consumes a whole comment or literal, so a marker inside one never
 * starts another.
 */
#include "support/SourceTree.h"

#include "platform/foundation/Paths.h"

#include <QDir>

namespace testsupport {

QString sourceDir() {
    const QString env = qEnvironmentVariable("KESTOVA_SOURCE_DIR");
    if (!env.isEmpty()) return env;
    // cleanPath() resolves the ".." in the text alone: "/a/res/.." becomes "/a".
    return QDir::cleanPath(platform::paths::resourceDir() + QStringLiteral("/.."));
}

QString withoutComments(const QString& s) {
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        if (s.mid(i, 2) == QLatin1String("//")) {
            const qsizetype j = s.indexOf(QLatin1Char('\n'), i);
            // The newline itself is kept, so the next line stays separate.
            i = j < 0 ? n : j;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (s.mid(i, 2) == QLatin1String("R\"") && (i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == QLatin1Char('_')))) {
            // The closing mark repeats the delimiter: R"x(a)x" ends at )x" and not at the first
            // quote.
            const qsizetype open = s.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + s.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype j = open < 0 ? -1 : s.indexOf(close, open);
            const qsizetype end = j < 0 ? n : j + close.size();
            out += s.mid(i, end - i);
            i = end;
        } else if (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\'')) {
            const QChar quote = s[i];
            // A backslash skips two characters, so an escaped quote does not end the literal; a
            // line end does.
            qsizetype j = i + 1;
            while (j < n && s[j] != quote && s[j] != QLatin1Char('\n')) j += s[j] == QLatin1Char('\\') ? 2 : 1;
            out += s.mid(i, j + 1 - i);
            i = j + 1;
        } else {
            out += s[i++];
        }
    }
    return out;
}

} // namespace testsupport
