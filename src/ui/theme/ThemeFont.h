#pragma once
#include <QFont>
#include <QString>

// The application font at its fixed sizes. One point is one device-independent pixel, so
// the sizes are pixel sizes of the font. The app's own family is not installed on Linux;
// Noto Sans CJK SC stands in for it. Every call asks for a fresh font (nothing is cached).
class ThemeFont {
public:
    ThemeFont() = delete;

    static QString familyName();                 // "Noto Sans CJK SC"
    static QFont fontWithSize(double points);    // the application family at any size
    static QFont systemFontOfSize(double points, bool bold = false);

    static QFont ThemeFont8();
    static QFont ThemeFont9();
    static QFont ThemeFont10();
    static QFont ThemeFont11();
    static QFont ThemeFont12();
    static QFont ThemeFont13();
    static QFont ThemeFont14();
    static QFont ThemeFont15();
    static QFont ThemeFont16();
    static QFont ThemeFont17();
    static QFont ThemeFont18();
    static QFont ThemeFont19();
    static QFont ThemeFont20();
    static QFont ThemeFont21();
    static QFont ThemeFont24();
    static QFont ThemeFont27();
    static QFont ThemeFont38();
    static QFont ThemeFont80();   // 90 points, the same font as ThemeFont90
    static QFont ThemeFont90();
};
