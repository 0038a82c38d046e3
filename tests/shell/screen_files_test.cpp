// A screen is found by its name: each screen class of the program is declared in a header named
// after it (its helpers and cells may share the file; a second screen may not).
#include "support/SourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testsupport::sourceDir;

// A class named as a screen, or one deriving from a screen class.
const QRegularExpression kScreenClass(
    QStringLiteral(R"(^class\s+(\w+)\s*(?:final\s*)?:\s*public\s+([\w:]+))"), QRegularExpression::MultilineOption);

bool isScreen(const QString& name, const QString& base) {
    return name.endsWith(QLatin1String("ViewController")) || base.endsWith(QLatin1String("ViewController"));
}

TEST(ScreenFiles, EveryScreenHasAHeaderNamedAfterIt) {
    const QDir root(sourceDir());
    ASSERT_TRUE(root.exists(QStringLiteral("src/pay"))) << qPrintable(root.path());
    int screens = 0;
    for (const char* folder : {"src"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
            const QString text = QString::fromUtf8(f.readAll());
            const QString stem = QFileInfo(f.fileName()).completeBaseName();
            for (auto m = kScreenClass.globalMatch(text); m.hasNext();) {
                const auto c = m.next();
                if (!isScreen(c.captured(1), c.captured(2))) continue;
                ++screens;
                EXPECT_EQ(c.captured(1), stem) << "screen declared in " << qPrintable(root.relativeFilePath(f.fileName()));
            }
        }
    }
    EXPECT_GT(screens, 160) << "the scan finds the screens";
}

} // namespace
