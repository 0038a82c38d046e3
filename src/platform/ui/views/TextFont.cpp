#include "platform/ui/views/TextFont.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <atomic>
#include <iterator>
#include <fontconfig/fontconfig.h>

namespace platform::textfont {

namespace {
std::atomic<bool> g_installed{false};
std::atomic<bool> g_emoji{false};
// The full family the face was cut from.
const QString& sourceFamily() {
    static const QString s = QStringLiteral("Noto Sans CJK SC");
    return s;
}
// The family that draws Chinese characters in a font of `family` that lacks them, asked of
// fontconfig the way Qt's font fallback asks it (the family, the user's language, the
// configuration's substitutions, sorted): the first font of the sorted list that has the glyph.
// Nothing is loaded for it: fontconfig is in the process already, and no face is opened.
QString hanFallback(const QString& family) {
    QLibrary fc(QStringLiteral("fontconfig"), 1);
    if (!fc.load()) return {};
    auto patternCreate = reinterpret_cast<decltype(&FcPatternCreate)>(fc.resolve("FcPatternCreate"));
    auto patternDestroy = reinterpret_cast<decltype(&FcPatternDestroy)>(fc.resolve("FcPatternDestroy"));
    auto addString = reinterpret_cast<decltype(&FcPatternAddString)>(fc.resolve("FcPatternAddString"));
    auto addInteger = reinterpret_cast<decltype(&FcPatternAddInteger)>(fc.resolve("FcPatternAddInteger"));
    auto getString = reinterpret_cast<decltype(&FcPatternGetString)>(fc.resolve("FcPatternGetString"));
    auto getCharSet = reinterpret_cast<decltype(&FcPatternGetCharSet)>(fc.resolve("FcPatternGetCharSet"));
    auto hasChar = reinterpret_cast<decltype(&FcCharSetHasChar)>(fc.resolve("FcCharSetHasChar"));
    auto defaultSubstitute = reinterpret_cast<decltype(&FcDefaultSubstitute)>(fc.resolve("FcDefaultSubstitute"));
    auto configSubstitute = reinterpret_cast<decltype(&FcConfigSubstitute)>(fc.resolve("FcConfigSubstitute"));
    auto fontSort = reinterpret_cast<decltype(&FcFontSort)>(fc.resolve("FcFontSort"));
    auto setDestroy = reinterpret_cast<decltype(&FcFontSetDestroy)>(fc.resolve("FcFontSetDestroy"));
    if (!patternCreate || !patternDestroy || !addString || !addInteger || !getString || !getCharSet || !hasChar
        || !defaultSubstitute || !configSubstitute || !fontSort || !setDestroy)
        return {};
    FcPattern* pattern = patternCreate();
    if (!pattern) return {};
    const QByteArray name = family.toUtf8();
    addString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    addInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (FcPattern* dummy = patternCreate()) {   // the user's language, as Qt adds it for Chinese text
        defaultSubstitute(dummy);
        FcChar8* lang = nullptr;
        if (getString(dummy, FC_LANG, 0, &lang) == FcResultMatch) addString(pattern, FC_LANG, lang);
        patternDestroy(dummy);
    }
    configSubstitute(nullptr, pattern, FcMatchPattern);
    defaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    FcFontSet* sorted = fontSort(nullptr, pattern, FcFalse, nullptr, &result);
    patternDestroy(pattern);
    QString found;
    if (!sorted) return found;
    for (int i = 0; i < sorted->nfont && found.isEmpty(); ++i) {
        FcCharSet* chars = nullptr;
        FcChar8* value = nullptr;
        if (getCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch && chars && hasChar(chars, 0x9996)
            && getString(sorted->fonts[i], FC_FAMILY, 0, &value) == FcResultMatch)
            found = QString::fromUtf8(reinterpret_cast<const char*>(value));
    }
    setDestroy(sorted);
    return found;
}

// Puts the text face cut from the family that draws Chinese in the application's font in front of
// that family, so that widgets in the application's font draw their Chinese from it too, with the
// same glyphs as before.
// Answers the faces and the family they were cut from (empty when no cut face matches).
QStringList facesFor(const QString& family) {
    const QString han = hanFallback(family);
    if (han == QLatin1String("Noto Sans CJK SC"))
        return {QString::fromLatin1(kFamily), QString::fromLatin1(kFamilyCommon), han};
    if (han == QLatin1String("Noto Sans CJK JP"))
        return {QString::fromLatin1(kFamilyJP), QString::fromLatin1(kFamilyJPCommon), han};
    return {};
}

// The application's font names an alias ("Sans Serif") and some screens name the phone's UI family
// ("Lantinghei SC"); this system has neither, and Qt draws such text in the family the name resolves
// to, with Chinese from fontconfig's fallback. The text face cut from that fallback goes right after
// the resolved family (as a substitution, which Qt tries in that order), so the same glyphs come
// from the small face and every metric stays the resolved family's. Its common face and the full
// family they were cut from follow: a glyph the faces lack comes straight from there, without
// trying the other language's cut faces (the same characters) or fontconfig's fallback list first.
QStringList uiFamilyNames() { return {QGuiApplication::font().family(), QStringLiteral("Lantinghei SC")}; }

void putInFrontOfTheMissingFamilies() {
    const QStringList names = uiFamilyNames();
    for (const QString& name : names) {
        if (name.isEmpty() || !QFont::substitutes(name).isEmpty()) continue;
        const QString resolved = QFontInfo(QFont(name)).family();
        if (resolved.isEmpty() || resolved.compare(name, Qt::CaseInsensitive) == 0) continue;   // a family of its own
        const QStringList faces = facesFor(name);
        if (faces.isEmpty()) continue;
        QFont::insertSubstitutions(name, QStringList{resolved} + faces);
    }
}
} // namespace

namespace {
// Emoji come from the colour emoji family after the families a font names: the application's
// font and the phone's UI family take it as their last substitution (families() adds it to the
// theme's fonts).
bool installEmojiFallback() {
    const QString emoji = QString::fromLatin1(kEmojiFamily);
    if (!QFontDatabase::hasFamily(emoji)) return false;
    for (const QString& name : uiFamilyNames()) {
        if (name.isEmpty() || QFont::substitutes(name).contains(emoji)) continue;
        QStringList list = QFont::substitutes(name);
        if (list.isEmpty()) {
            // A name with a family of its own keeps it first.
            const QString resolved = QFontInfo(QFont(name)).family();
            if (!resolved.isEmpty() && resolved.compare(name, Qt::CaseInsensitive) != 0) list << resolved;
        }
        list << emoji;
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, list);
    }
    return true;
}
} // namespace

bool install() {
    static const bool done = [] {
        if (!QGuiApplication::instance()) return false;
        const QDir here(QGuiApplication::applicationDirPath());
        for (const QString& dir : {here.filePath(QStringLiteral("fonts")), here.filePath(QStringLiteral("../fonts"))}) {
            static const char* const kFiles[] = {"KestovaText-Regular.otf",         "KestovaText-Bold.otf",
                                                 "KestovaTextJP-Regular.otf",       "KestovaTextJP-Bold.otf",
                                                 "KestovaTextCommon-Regular.otf",   "KestovaTextCommon-Bold.otf",
                                                 "KestovaTextJPCommon-Regular.otf", "KestovaTextJPCommon-Bold.otf"};
            bool all = true;
            for (const char* file : kFiles) all = all && QFileInfo::exists(QDir(dir).filePath(QLatin1String(file)));
            if (!all) continue;
            // Registered by path: the font database maps a file when a glyph is drawn, it does not
            // read it in.
            QList<int> ids;
            QStringList names;
            for (const char* file : kFiles) {
                const int id = QFontDatabase::addApplicationFont(QDir(dir).filePath(QLatin1String(file)));
                if (id >= 0) {
                    ids << id;
                    names << QFontDatabase::applicationFontFamilies(id);
                }
            }
            bool named = true;
            for (const char* family : {kFamily, kFamilyJP, kFamilyCommon, kFamilyJPCommon})
                named = named && names.contains(QLatin1String(family));
            if (ids.size() != int(std::size(kFiles)) || !named) {
                for (int id : ids) QFontDatabase::removeApplicationFont(id);
                qWarning("fonts: the text faces in %s cannot be read; the full family is used", qPrintable(dir));
                return false;
            }
            putInFrontOfTheMissingFamilies();
            return true;
        }
        return false;
    }();
    g_installed.store(done, std::memory_order_release);
    // After the text faces: they stay in front of the emoji.
    static const bool emoji = QGuiApplication::instance() && installEmojiFallback();
    g_emoji.store(emoji, std::memory_order_release);
    return done;
}

QStringList families(const QString& family) {
    QStringList out;
    if (g_installed.load(std::memory_order_acquire) && family.compare(sourceFamily(), Qt::CaseInsensitive) == 0)
        out << QString::fromLatin1(kFamily) << QString::fromLatin1(kFamilyCommon);
    out << family;
    if (g_emoji.load(std::memory_order_acquire) && family.compare(QLatin1String(kEmojiFamily), Qt::CaseInsensitive) != 0)
        out << QString::fromLatin1(kEmojiFamily);
    return out;
}

QString emojiFamily() { return g_emoji.load(std::memory_order_acquire) ? QString::fromLatin1(kEmojiFamily) : QString(); }

} // namespace platform::textfont
