#pragma once
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace platform {

// Formatting with C printf semantics, for texts given as printf formats ("%.0f", "%.1f", "%ld").
// Numbers round as the C library does (half to even on the binary value: 0.125 -> "0.12",
// 2.5 -> "2"), which Qt's own number formatting does not. The decimal point is always '.',
// whatever the process locale. The numbers are written by fmt's printf; its one departure from
// C that is left as it is: "%#.Ng" writes one zero more after an integral value ("37.0", not "37.").
//
// The format is read conversion by conversion and every argument is converted to what its
// conversion asks for, so a mismatch ("%ld" with an int, "%.1f" with an integer) still prints
// the number instead of reading garbage. "%@" prints like "%s"; "%n" prints nothing; a missing
// argument prints nothing; extra arguments are ignored.
class CArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Text };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    CArg(T v) : m_kind(Kind::Signed), m_signed(static_cast<long long>(v)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    CArg(T v) : m_kind(Kind::Unsigned), m_unsigned(static_cast<unsigned long long>(v)) {}
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    CArg(T v) : m_kind(Kind::Floating), m_double(static_cast<double>(v)) {}
    template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    CArg(T v) : CArg(static_cast<std::underlying_type_t<T>>(v)) {}
    CArg(const char* s) : m_kind(Kind::Text), m_text(s ? QByteArray(s) : QByteArray("(null)")) {}
    CArg(const QString& s) : m_kind(Kind::Text), m_text(s.toUtf8()) {}
    CArg(const QByteArray& s) : m_kind(Kind::Text), m_text(s) {}
    CArg(const std::string& s) : m_kind(Kind::Text), m_text(QByteArray::fromStdString(s)) {}

    Kind kind() const { return m_kind; }
    long long asSigned() const;
    unsigned long long asUnsigned() const;
    double asDouble() const;
    QByteArray asText() const;

private:
    Kind m_kind;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_double = 0;
    QByteArray m_text;
};

QString cformatArgs(const char* fmt, std::initializer_list<CArg> args);

QString cformat(const char* fmt, double value);
QString cformat(const char* fmt, long long value);

template <typename... Args>
QString cformat(const char* fmt, const Args&... args) {
    return cformatArgs(fmt, {CArg(args)...});
}

template <typename... Args>
QString cformat(const QString& fmt, const Args&... args) {
    const QByteArray f = fmt.toUtf8();
    return cformatArgs(f.constData(), {CArg(args)...});
}

} // namespace platform
