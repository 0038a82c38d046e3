// The app's small text faces: a text in them looks exactly as in the full CJK family, whether its
// glyphs are all in the small face or some come from the full family.
#include "platform/ui/views/TextFont.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

QImage drawn(const QFont& font, const QString& text) {
    QImage image(420, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 420, 60), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

QStringList familiesDrawing(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList out;
    for (const QGlyphRun& run : layout.glyphRuns()) out << run.rawFont().familyName();
    out.removeDuplicates();
    return out;
}

TEST(TextFont, DrawsAsTheFullFamilyWithGlyphsItLacksFromThere) {
    if (!platform::textfont::install()) GTEST_SKIP() << "the text faces were not built (python3-fonttools)";
    const QString full = QStringLiteral("Noto Sans CJK SC");
    ASSERT_EQ(platform::textfont::families(full), (QStringList{"Kestova Text SC", full}));
    EXPECT_EQ(platform::textfont::families(QStringLiteral("DejaVu Sans")), QStringList{"DejaVu Sans"});

    // The program's own words are in the small face; a word from elsewhere ("口罩") partly is not.
    const QString own = QStringLiteral("哮喘咨询 峰流速PEF 123");
    const QString mixed = QStringLiteral("外出请佩戴口罩。 Abc");
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        QFont small(full);
        small.setFamilies(platform::textfont::families(full));
        small.setPixelSize(17);
        small.setBold(bold);
        QFont plain(full);
        plain.setPixelSize(17);
        plain.setBold(bold);
        EXPECT_EQ(familiesDrawing(small, own), QStringList{"Kestova Text SC"});
        EXPECT_TRUE(familiesDrawing(small, mixed).contains(full));
        for (const QString& text : {own, mixed}) EXPECT_EQ(drawn(small, text), drawn(plain, text)) << qPrintable(text);
    }
}

} // namespace
