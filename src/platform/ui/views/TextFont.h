#pragma once
// The app's text faces: the glyphs of the program's own strings cut out of the CJK family at build
// time ("fonts" beside the program or one folder up). Put in front of the full family, it lets a
// screen whose texts are all the program's own draw without mapping the 20 MB system font; a glyph
// it lacks comes from the full family, so what is drawn is the same either way.
#include <QString>
#include <QStringList>

namespace platform::textfont {

inline constexpr const char* kFamily = "Kestova Text SC";     // cut from Noto Sans CJK SC
// The common characters of server text (GB2312 level 1 and the sample data's) less the program's
// own, cut from the same family: it goes right after the own face, so that a name or a tip from the
// server maps a few pages of it instead of the full family.
inline constexpr const char* kFamilyCommon = "Kestova Text SC Common";

// Registers the text faces' files with the font database once, and puts them right after the
// family that the application's font and the phone's UI family resolve to, so that Chinese in those
// fonts draws in its simplified Chinese forms from the same faces; true when they were found and
// taken. Without them, fonts ask for the full family alone. Either way the
// colour emoji family, where the system has one, comes after them.
bool install();

// The families a font of `family` asks for, in order: the text face and its common face first
// where they are installed and cut from `family`, then `family`, then the colour emoji family where
// the system has one
// (the CJK families have no emoji: "👍" draws from it instead of as an empty box).
QStringList families(const QString& family);

inline constexpr const char* kEmojiFamily = "Noto Color Emoji";
// The colour emoji family when the font database has it (after install()), else empty.
QString emojiFamily();

} // namespace platform::textfont
