// The app's small text faces: a text in them looks exactly as in the full CJK family, whether its
// glyphs are all in the small face or some come from the full family.
#include "platform/ui/views/TextFont.h"
#include "support/UiHelpers.h"

#include <QFontDatabase>
#include <QGuiApplication>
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

using test::familiesDrawing;

TEST(TextFont, DrawsAsTheFullFamilyWithGlyphsItLacksFromThere) {
    if (!platform::textfont::install()) GTEST_SKIP() << "the text faces were not built (python3-fonttools)";
    const QString full = QStringLiteral("Noto Sans CJK SC");
    QStringList emoji;
    if (!platform::textfont::emojiFamily().isEmpty()) emoji << platform::textfont::emojiFamily();
    ASSERT_EQ(platform::textfont::families(full),
              (QStringList{"Kestova Text SC", "Kestova Text SC Common", full} + emoji));
    EXPECT_EQ(platform::textfont::families(QStringLiteral("DejaVu Sans")), QStringList{"DejaVu Sans"} + emoji);

    // The program's own words are in the small face; a server tip's common characters ("佩戴罩")
    // in the common face, never the full family; a rare one ("璟") comes from the full family.
    const QString own = QStringLiteral("哮喘咨询 峰流速PEF 123");
    const QString common = QStringLiteral("外出请佩戴口罩。 Abc");
    const QString rare = QStringLiteral("王璟医生");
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
        QStringList drawing = familiesDrawing(small, common);
        drawing.sort();
        EXPECT_EQ(drawing, (QStringList{"Kestova Text SC", "Kestova Text SC Common"}));
        EXPECT_TRUE(familiesDrawing(small, rare).contains(full));
        for (const QString& text : {own, common, rare}) EXPECT_EQ(drawn(small, text), drawn(plain, text)) << qPrintable(text);
    }
}

// Text in the application's font takes its Chinese from the cut faces of the family fontconfig
// gives it, and what they lack from that full family, without the other cut faces.
TEST(TextFont, ApplicationFontDrawsCommonCharactersFromTheCutFaces) {
    if (!platform::textfont::install()) GTEST_SKIP() << "the text faces were not built (python3-fonttools)";
    QFont app = QGuiApplication::font();
    app.setPixelSize(15);
    QStringList chain = QFont::substitutes(app.family());   // kept in lower case
    for (QString& f : chain) f = f.toLower();
    const bool sc = chain.contains(QString::fromLatin1(platform::textfont::kFamily).toLower());
    const bool jp = chain.contains(QString::fromLatin1(platform::textfont::kFamilyJP).toLower());
    if (!sc && !jp) GTEST_SKIP() << "the application's font has Chinese of its own here";
    const QString face = QLatin1String(sc ? platform::textfont::kFamily : platform::textfont::kFamilyJP);
    const QString commonFace = QLatin1String(sc ? platform::textfont::kFamilyCommon : platform::textfont::kFamilyJPCommon);
    const QString full = sc ? QStringLiteral("Noto Sans CJK SC") : QStringLiteral("Noto Sans CJK JP");
    // The cut faces, then the full family they came from.
    const qsizetype at = chain.indexOf(face.toLower());
    ASSERT_LT(at + 2, chain.size()) << qPrintable(chain.join(u','));
    EXPECT_EQ(chain.at(at + 1), commonFace.toLower());
    EXPECT_EQ(chain.at(at + 2), full.toLower());

    QStringList tip = familiesDrawing(app, QStringLiteral("外出请佩戴口罩。"));
    tip.sort();
    EXPECT_EQ(tip, (QStringList{face, commonFace})) << qPrintable(tip.join(u','));
    EXPECT_TRUE(familiesDrawing(app, QStringLiteral("王璟")).contains(full));
}

// The CJK families have no emoji: a text face, and the application's font, draw them from the
// colour emoji family, never as empty boxes.
TEST(TextFont, EmojiDrawFromTheColourEmojiFamily) {
    platform::textfont::install();
    if (platform::textfont::emojiFamily().isEmpty())
        GTEST_SKIP() << "no colour emoji font on this machine (fonts-noto-color-emoji)";
    const QString text = QStringLiteral("谢谢医生👍🌸");
    QFont theme(QStringLiteral("Noto Sans CJK SC"));
    theme.setFamilies(platform::textfont::families(QStringLiteral("Noto Sans CJK SC")));
    theme.setPixelSize(15);
    QFont app = QGuiApplication::font();
    app.setPixelSize(15);
    for (const QFont& font : {theme, app}) {
        const QStringList used = familiesDrawing(font, text);
        EXPECT_TRUE(used.contains(platform::textfont::emojiFamily())) << qPrintable(used.join(u','));
        for (const QString& f : used) {
            EXPECT_NE(f, QString()) << "a glyph without a font";
        }
    }
}

} // namespace
