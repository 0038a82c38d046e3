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
#include <string>
#include <utility>

namespace {

QImage drawn(const QFont& font, const QString& text) {
    QImage image(460, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 420, 60), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

using test::familiesDrawing;

// A font of `full` that asks for the text faces first, and the same font asking for `full` alone.
std::pair<QFont, QFont> smallAndFull(const QString& full, bool bold) {
    QFont small(full);
    small.setFamilies(platform::textfont::families(full));
    small.setPixelSize(17);
    small.setBold(bold);
    QFont plain(full);
    plain.setPixelSize(17);
    plain.setBold(bold);
    return {small, plain};
}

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
        const auto [small, plain] = smallAndFull(full, bold);
        EXPECT_EQ(familiesDrawing(small, own), QStringList{"Kestova Text SC"});
        QStringList drawing = familiesDrawing(small, common);
        drawing.sort();
        EXPECT_EQ(drawing, (QStringList{"Kestova Text SC", "Kestova Text SC Common"}));
        EXPECT_TRUE(familiesDrawing(small, rare).contains(full));
        for (const QString& text : {own, common, rare}) EXPECT_EQ(drawn(small, text), drawn(plain, text)) << qPrintable(text);
    }
}

// Every character of each text face, in lines with punctuation and kerned Latin between, draws
// exactly as in the full family: the own face keeps only the features applied by default, the
// common face carries no layout tables and its glyphs in an order of its own.
TEST(TextFont, EachFaceDrawsEachOfItsCharactersAsTheFullFamily) {
    if (!platform::textfont::install()) GTEST_SKIP() << "the text faces were not built (python3-fonttools)";
    const QString full = QStringLiteral("Noto Sans CJK SC");
    for (const char* family : {platform::textfont::kFamily, platform::textfont::kFamilyCommon}) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(family) + (bold ? " bold" : " regular"));
            QFont faceFont(QString::fromLatin1(family));
            faceFont.setBold(bold);
            const QRawFont face = QRawFont::fromFont(faceFont);
            ASSERT_TRUE(face.isValid());
            ASSERT_EQ(face.familyName(), QLatin1String(family));
            QString all;
            for (char32_t c = 0x2000; c < 0xFFF0; ++c)
                if (face.supportsCharacter(c)) all += QChar(c);
            ASSERT_GT(all.size(), 1000);
            const auto [small, plain] = smallAndFull(full, bold);
            int differing = 0;
            for (qsizetype at = 0; at < all.size(); at += 20) {
                const QString line = all.mid(at, 20) + QStringLiteral("，。AVAT Ty F1");
                if (drawn(small, line) != drawn(plain, line) && ++differing <= 3)
                    ADD_FAILURE() << "drawn otherwise: " << qPrintable(line);
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

// Text in the application's font takes its Chinese from the simplified Chinese cut faces, whatever
// family fontconfig would give it (under most languages the Japanese one, with Japanese forms), and
// what they lack from the full simplified Chinese family.
TEST(TextFont, ApplicationFontDrawsCommonCharactersFromTheCutFaces) {
    if (!platform::textfont::install()) GTEST_SKIP() << "the text faces were not built (python3-fonttools)";
    QFont app = QGuiApplication::font();
    app.setPixelSize(15);
    QStringList chain = QFont::substitutes(app.family());   // kept in lower case
    for (QString& f : chain) f = f.toLower();
    if (chain.isEmpty()) GTEST_SKIP() << "the application's font is a family of its own here";
    const QString face = QLatin1String(platform::textfont::kFamily);
    const QString commonFace = QLatin1String(platform::textfont::kFamilyCommon);
    const QString full = QStringLiteral("Noto Sans CJK SC");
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
