#include "platform/foundation/CFormat.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <vector>

namespace platform {

long long CArg::asSigned() const {
    switch (m_kind) {
    case Kind::Signed: return m_signed;
    case Kind::Unsigned: return static_cast<long long>(m_unsigned);
    case Kind::Floating:
        if (std::isnan(m_double))
            return 0;
        if (m_double >= 9.2e18)
            return std::numeric_limits<long long>::max();
        if (m_double <= -9.2e18)
            return std::numeric_limits<long long>::min();
        return static_cast<long long>(m_double);
    case Kind::Text: return m_text.trimmed().toLongLong();
    }
    return 0;
}

unsigned long long CArg::asUnsigned() const {
    if (m_kind == Kind::Unsigned)
        return m_unsigned;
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
    case Kind::Floating: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", m_double);
        return QByteArray(buf);
    }
    case Kind::Text: return m_text;
    }
    return {};
}

namespace {

// snprintf under the "C" numeric locale, whatever the process set (a QCoreApplication sets the
// user's locale, which may write "0,5").
class CNumericLocale {
public:
    CNumericLocale() {
        static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        if (c)
            m_old = uselocale(c);
    }
    ~CNumericLocale() {
        if (m_old)
            uselocale(m_old);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;
private:
    locale_t m_old = static_cast<locale_t>(nullptr);
};

template <typename T>
void appendFormatted(QByteArray& out, const QByteArray& spec, T value) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, spec.constData(), value);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, n);
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), spec.constData(), value);
    out.append(big.data(), n);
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
    auto take = [&]() -> const CArg* { return next < args.size() ? &args[next++] : nullptr; };

    CNumericLocale cLocale;
    QByteArray out;
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            out.append(*p++);
            continue;
        }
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
        int precision = -1;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                const CArg* a = take();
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
        if (!conv) {
            out.append(start);   // a lone '%' at the end stays as written
            break;
        }
        ++p;

        QByteArray spec = "%" + flags;
        if (width >= 0)
            spec += QByteArray::number(width);
        if (precision >= 0)
            spec += "." + QByteArray::number(precision);

        switch (conv) {
        case 'd':
        case 'i': {
            const CArg* a = take();
            if (a)
                appendFormatted(out, spec + "lld", a->asSigned());
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            const CArg* a = take();
            if (a)
                appendFormatted(out, spec + "ll" + conv, a->asUnsigned());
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
                if (a->kind() == CArg::Kind::Text)
                    appendFormatted(out, spec + "s", a->asText().left(1).constData());
                else
                    appendFormatted(out, spec + "c", static_cast<int>(a->asSigned()));
            }
            break;
        }
        case 's':
        case '@': {
            const CArg* a = take();
            if (a) {
                const QByteArray text = a->asText();
                appendFormatted(out, spec + "s", text.constData());
            }
            break;
        }
        case 'p': {
            const CArg* a = take();
            if (a)
                appendFormatted(out, "%#llx", a->asUnsigned());
            break;
        }
        case 'n':
            take();   // never writes through an argument
            break;
        default:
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
