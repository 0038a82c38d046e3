#include "ui/theme/ThemeFont.h"

#include "platform/ui/views/TextFont.h"

#include <cmath>

QString ThemeFont::familyName() { return QStringLiteral("Noto Sans CJK SC"); }

static QFont makeFont(const QString& family, double points, bool bold) {
    QFont f(family);
    // The app's text face first where it is installed: the full family gives what it lacks.
    const QStringList families = platform::textfont::families(family);
    if (families.size() > 1) f.setFamilies(families);
    // Points are device-independent pixels; Qt's pixel sizes are whole numbers.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont ThemeFont::fontWithSize(double points) { return makeFont(familyName(), points, false); }

QFont ThemeFont::systemFontOfSize(double points, bool bold) {
    // The platform's own UI font on this system is the same CJK family (it covers both scripts).
    return makeFont(familyName(), points, bold);
}

QFont ThemeFont::ThemeFont8() { return fontWithSize(8); }
QFont ThemeFont::ThemeFont9() { return fontWithSize(9); }
QFont ThemeFont::ThemeFont10() { return fontWithSize(10); }
QFont ThemeFont::ThemeFont11() { return fontWithSize(11); }
QFont ThemeFont::ThemeFont12() { return fontWithSize(12); }
QFont ThemeFont::ThemeFont13() { return fontWithSize(13); }
QFont ThemeFont::ThemeFont14() { return fontWithSize(14); }
QFont ThemeFont::ThemeFont15() { return fontWithSize(15); }
QFont ThemeFont::ThemeFont16() { return fontWithSize(16); }
QFont ThemeFont::ThemeFont17() { return fontWithSize(17); }
QFont ThemeFont::ThemeFont18() { return fontWithSize(18); }
QFont ThemeFont::ThemeFont19() { return fontWithSize(19); }
QFont ThemeFont::ThemeFont20() { return fontWithSize(20); }
QFont ThemeFont::ThemeFont21() { return fontWithSize(21); }
QFont ThemeFont::ThemeFont24() { return fontWithSize(24); }
QFont ThemeFont::ThemeFont27() { return fontWithSize(27); }
QFont ThemeFont::ThemeFont38() { return fontWithSize(38); }
QFont ThemeFont::ThemeFont80() { return fontWithSize(90); }
QFont ThemeFont::ThemeFont90() { return fontWithSize(90); }
