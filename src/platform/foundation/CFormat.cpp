/*
 * Formats text from a printf-style format and a list of typed arguments. cformatArgs() walks the
 * format once, copies plain bytes and takes arguments from left to right; each conversion asks its
 * CArg for the type it needs. Numbers go to fmt with a rebuilt spec, while strings, characters and
 * digitless zeros are padded here. Output is gathered as UTF-8 bytes and decoded at the end.
 */
#include "platform/foundation/CFormat.h"

#include <algorithm>
#include <cmath>
#include <fmt/printf.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

long long CArg::asSigned() const {
    switch (m_kind) {
    case Kind::Signed: return m_signed;
    // Values above the signed maximum come out negative here; asUnsigned() returns them unchanged.
    case Kind::Unsigned: return static_cast<long long>(m_unsigned);
    case Kind::Floating:
        // NaN fails both range tests below and would reach the cast, which is undefined for it.
        if (std::isnan(m_double))
            return 0;
        // Casting a double outside the range of long long is undefined. The limit lies a little
        // inside 2^63 (about 9.223e18), so 9.21e18 already gives the maximum.
        if (m_double >= 9.2e18)
            return std::numeric_limits<long long>::max();
        if (m_double <= -9.2e18)
            return std::numeric_limits<long long>::min();
        return static_cast<long long>(m_double);
    // The whole text must be an integer: " 42 " gives 42, but "12.5" and "abc" give 0.
    case Kind::Text: return m_text.trimmed().toLongLong();
    }
    return 0;
}

unsigned long long CArg::asUnsigned() const {
    if (m_kind == Kind::Unsigned)
        return m_unsigned;
    // Negative values wrap at 64 bits, whatever the width of the original type: an int of -1
    // prints as 18446744073709551615 with "%u".
    return static_cast<unsigned long long>(asSigned());
}

double CArg::asDouble() const {
    switch (m_kind) {
    case Kind::Signed: return static_cast<double>(m_signed);
    case Kind::Unsigned: return static_cast<double>(m_unsigned);
    case Kind::Floating: return m_double;
    case Kind::Text: return m_text.trimmed().toDouble();
    }
    return 0;
}

QByteArray CArg::asText() const {
    switch (m_kind) {
    case Kind::Signed: return QByteArray::number(m_signed);
    case Kind::Unsigned: return QByteArray::number(m_unsigned);
    // Six significant digits, so 1234567.0 becomes "1.23457e+06".
    case Kind::Floating: return QByteArray::fromStdString(fmt::sprintf("%g", m_double));
    case Kind::Text: return m_text;
    }
    return {};
}

namespace {

// The numbers are written by fmt's printf, which rounds as the C library does and always writes
// '.', whatever the process locale. Where C and fmt part ways, the C behaviour is kept here:
// - a zero with precision 0 has no digits ("%.0d" -> "", "%#.0o" -> "0");
// - '+' and ' ' do nothing for unsigned conversions;
// - "%5s" pads and "%.2s" cuts by bytes, as C does, not by display width.
void appendPadded(QByteArray& out, const QByteArray& text, int width, bool leftAlign) {
    // A width of -1 means none was given and yields no fill. Width 5 with "ab" gives three spaces.
    const qsizetype fill = width > text.size() ? width - text.size() : 0;
    if (!leftAlign)
        out.append(fill, ' ');
    out.append(text);
    if (leftAlign)
        out.append(fill, ' ');
}

template <typename T>
void appendFormatted(QByteArray& out, const QByteArray& spec, T value) {
    try {
        const std::string text = fmt::sprintf(std::string_view(spec.constData(), spec.size()), value);
        out.append(text.data(), static_cast<qsizetype>(text.size()));
    } catch (const std::exception&) {
        out.append(spec);   // a spec fmt refuses is written as it was given
    }
}

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Widths and precisions beyond this are clamped: a format is not allowed to ask for megabytes.
constexpr long long kMaxWidth = 4096;

} // namespace

QString cformatArgs(const char* fmt, std::initializer_list<CArg> argList) {
    if (!fmt)
        return {};
    const std::vector<CArg> args(argList);
    size_t next = 0;
    // Hands out the next argument, or null once they run out. The order of calls matters: a '*'
    // width comes first, then a '*' precision, then the value, so "%*.*f" with 8, 2 and 3.14159
    // gives "    3.14". The pointers stay valid because args is not changed afterwards.
    auto take = [&]() -> const CArg* { return next < args.size() ? &args[next++] : nullptr; };

    QByteArray out;
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            out.append(*p++);
            continue;
        }
        // Remembers where the '%' stood, so an incomplete or unknown conversion can be copied out
        // unchanged.
        const char* start = p++;
        if (*p == '%') {
            out.append('%');
            ++p;
            continue;
        }
        // %[flags][width][.precision][length]conversion; positional arguments are not supported.
        QByteArray flags;
        while (*p && isFlag(*p)) {
            if (*p != '\'')   // grouping would depend on the locale
                flags.append(*p);
            ++p;
        }
        int width = -1;
        if (*p == '*') {
            const CArg* a = take();
            width = a ? static_cast<int>(std::clamp(a->asSigned(), -kMaxWidth, kMaxWidth)) : -1;
            // A negative '*' width means left alignment, as in C: -6 becomes the flag '-' and
            // width 6.
            if (width < 0 && a) {
                flags.append('-');
                width = -width;
            }
            ++p;
        } else if (isDigit(*p)) {
            long long w = 0;
            while (isDigit(*p))
                w = std::min(w * 10 + (*p++ - '0'), kMaxWidth);
            width = static_cast<int>(w);
        }
        // -1 means no precision, which differs from 0: "%.f" has a dot without digits and gets 0.
        int precision = -1;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                const CArg* a = take();
                // Any negative value becomes -1, so the precision counts as not given, as C has
                // it.
                precision = a ? static_cast<int>(std::clamp(a->asSigned(), -1LL, kMaxWidth)) : -1;
                ++p;
            } else {
                long long pr = 0;
                while (isDigit(*p))
                    pr = std::min(pr * 10 + (*p++ - '0'), kMaxWidth);
                precision = static_cast<int>(pr);
            }
        }
        // The length modifier is read and dropped: the argument's own type decides.
        while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't')
            ++p;
        const char conv = *p;
        // Leaves the loop before the ++p below, which would step past the terminating NUL.
        if (!conv) {
            out.append(start);   // a lone '%' at the end stays as written
            break;
        }
        ++p;

        const bool leftAlign = flags.contains('-');
        // Rebuilt from the parsed parts, as '*' has become a number and the length modifier is
        // gone: "%*ld" with a width of -6 ends up as "%-6d".
        QByteArray spec = "%" + flags;
        if (width >= 0)
            spec += QByteArray::number(width);
        if (precision >= 0)
            spec += "." + QByteArray::number(precision);

        switch (conv) {
        case 'd':
        case 'i': {
            const CArg* a = take();
            if (!a)
                break;
            const long long v = a->asSigned();
            // The digits vanish but the sign flag still counts: "%+.0d" with 0 prints "+".
            if (v == 0 && precision == 0)
                appendPadded(out, flags.contains('+') ? "+" : flags.contains(' ') ? " " : "", width, leftAlign);
            else
                appendFormatted(out, spec + "d", v);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            const CArg* a = take();
            if (!a)
                break;
            const unsigned long long v = a->asUnsigned();
            if (v == 0 && precision == 0) {
                appendPadded(out, conv == 'o' && flags.contains('#') ? "0" : "", width, leftAlign);
            } else {
                // Built anew without '+' and ' ', which fmt is not to see for an unsigned value.
                QByteArray unsignedSpec = "%" + QByteArray(flags).replace('+', "").replace(' ', "");
                if (width >= 0)
                    unsignedSpec += QByteArray::number(width);
                if (precision >= 0)
                    unsignedSpec += "." + QByteArray::number(precision);
                appendFormatted(out, unsignedSpec + conv, v);
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            const CArg* a = take();
            if (a)
                appendFormatted(out, spec + conv, a->asDouble());
            break;
        }
        case 'c': {
            const CArg* a = take();
            if (a) {
                // Text gives its first byte and a number is taken as a character code: both "A"
                // and 65 print "A".
                const QByteArray c = a->kind() == CArg::Kind::Text
                                         ? a->asText().left(1)
                                         : QByteArray(1, static_cast<char>(a->asSigned()));
                appendPadded(out, c, width, leftAlign);
            }
            break;
        }
        case 's':
        case '@': {
            const CArg* a = take();
            if (a) {
                // Numbers are accepted too and become text first, so "%5s" with 42 gives "   42".
                QByteArray text = a->asText();
                const qsizetype nul = text.indexOf('\0');   // C stops at the first NUL
                if (nul >= 0)
                    text.truncate(nul);
                if (precision >= 0)
                    text.truncate(precision);
                appendPadded(out, text, width, leftAlign);
            }
            break;
        }
        case 'p': {
            const CArg* a = take();
            if (a)
                appendFormatted(out, "%#x", a->asUnsigned());
            break;
        }
        case 'n':
            // Still uses up its argument, so the conversions after it keep theirs.
            take();   // never writes through an argument
            break;
        default:
            // Takes no value argument: "%5y" is copied as it stands and the next conversion gets
            // the argument.
            out.append(start, static_cast<int>(p - start));   // not a conversion: as written
            break;
        }
    }
    return QString::fromUtf8(out);
}

QString cformat(const char* fmt, double value) {
    return cformatArgs(fmt, {CArg(value)});
}

QString cformat(const char* fmt, long long value) {
    return cformatArgs(fmt, {CArg(value)});
}

} // namespace platform
