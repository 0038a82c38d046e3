// qobject_cast and findChild<T*> decide by the meta-object of T: for a class without its own
// Q_OBJECT that is the base's, so the cast matches any object of the base (a watcher taken for a
// widget, a state found as any child). Every class the program's code or its tests cast to or look
// for that way has its own Q_OBJECT.
#include "support/SourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using testsupport::sourceDir;

// A class with a base: its name (perhaps nested, "A::B") and what its body begins with.
const QRegularExpression kClassWithBase(QStringLiteral(R"(\b(?:class|struct)\s+((?:\w+::)*\w+)\s*(?:final\s*)?:[^{;()]*\{\s*(\w*))"));
const QRegularExpression kCast(
    QStringLiteral(R"(\b(qobject_cast|findChild|findChildren)\s*<\s*(?:const\s+)?((?:\w+::)*\w+)\s*\*\s*>)"));

QString lastPart(const QString& name) {
    return name.section(QStringLiteral("::"), -1);
}

TEST(MetaObjectCasts, EveryClassCastToHasItsOwnMetaObject) {
    const QDir root(sourceDir());
    ASSERT_TRUE(root.exists(QStringLiteral("src/platform"))) << qPrintable(root.path());
    QHash<QString, QString> texts;   // file -> text without comments
    for (const char* folder : {"src", "tests", "bench", "sandbox"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
            texts.insert(root.relativeFilePath(f.fileName()), testsupport::withoutComments(QString::fromUtf8(f.readAll())));
        }
    }
    // Classes of the tree, and those among them with a Q_OBJECT of their own.
    QSet<QString> defined, withMetaObject;
    for (const QString& text : std::as_const(texts)) {
        for (auto m = kClassWithBase.globalMatch(text); m.hasNext();) {
            const auto c = m.next();
            const QString name = lastPart(c.captured(1));
            defined.insert(name);
            if (c.captured(2) == QLatin1String("Q_OBJECT"))
                withMetaObject.insert(name);
        }
    }
    ASSERT_TRUE(withMetaObject.contains(QStringLiteral("ViewController")));
    int casts = 0;
    for (auto file = texts.cbegin(); file != texts.cend(); ++file) {
        for (auto m = kCast.globalMatch(file.value()); m.hasNext();) {
            const auto c = m.next();
            const QString name = lastPart(c.captured(2));
            ++casts;
            // A class of Qt's, or one of ours with its own meta-object.
            if (!defined.contains(name) || withMetaObject.contains(name))
                continue;
            ADD_FAILURE() << qPrintable(file.key()) << ": " << qPrintable(c.captured(1)) << "<" << qPrintable(c.captured(2))
                          << "*> names a class without its own Q_OBJECT";
        }
    }
    EXPECT_GT(casts, 100);
}

} // namespace
