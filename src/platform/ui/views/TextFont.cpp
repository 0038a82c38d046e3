#include "platform/ui/views/TextFont.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <atomic>
#include <iterator>

namespace platform::textfont {

namespace {
std::atomic<bool> g_installed{false};
std::atomic<bool> g_emoji{false};
// The full family the face was cut from.
const QString& sourceFamily() {
    static const QString s = QStringLiteral("Noto Sans CJK SC");
    return s;
}
// The faces put in front of the full simplified Chinese family, which they were cut from.
QStringList cutFaces() {
    return {QString::fromLatin1(kFamily), QString::fromLatin1(kFamilyCommon), sourceFamily()};
}

// The application's font names an alias ("Sans Serif") and some screens name the phone's UI family
// ("Lantinghei SC"); this system has neither, and Qt draws such text in the family the name resolves
// to, with Chinese from fontconfig's fallback, which under most languages is the Japanese family and
// draws Chinese in its Japanese forms. The app's text is Chinese: the text faces cut from the
// simplified Chinese family go right after the resolved family (as a substitution, which Qt tries in
// that order), so its Chinese draws as on the screens that name that family, from the same faces,
// and every other metric stays the resolved family's. The full family they were cut from follows: a
// glyph the faces lack comes straight from there, without fontconfig's fallback list first.
QStringList uiFamilyNames() { return {QGuiApplication::font().family(), QStringLiteral("Lantinghei SC")}; }

void putInFrontOfTheMissingFamilies() {
    const QStringList names = uiFamilyNames();
    for (const QString& name : names) {
        if (name.isEmpty() || !QFont::substitutes(name).isEmpty()) continue;
        const QString resolved = QFontInfo(QFont(name)).family();
        if (resolved.isEmpty() || resolved.compare(name, Qt::CaseInsensitive) == 0) continue;   // a family of its own
        QFont::insertSubstitutions(name, QStringList{resolved} + cutFaces());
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
            static const char* const kFiles[] = {"KestovaText-Regular.otf", "KestovaText-Bold.otf",
                                                 "KestovaTextCommon-Regular.otf", "KestovaTextCommon-Bold.otf"};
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
            for (const char* family : {kFamily, kFamilyCommon})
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
