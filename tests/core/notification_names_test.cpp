// Notifications are declared once, typed, in a *Notifications.h header of the layer that owns them;
// every poster and observer names the declaration, never the text, and no name is kept in a
// constant of its own. Nothing is called or subscribed by a method's name.
#include "support/SourceTree.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testsupport::sourceDir;

struct SourceFile {
    QString path;   // relative to the source tree
    QString text;
};

QList<SourceFile> sources(const QStringList& folders) {
    QList<SourceFile> out;
    const QDir root(sourceDir());
    for (const QString& folder : folders) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            out.append({root.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll())});
        }
    }
    return out;
}

bool isDeclaringHeader(const QString& path) {
    return path.startsWith(QLatin1String("src/")) && path.endsWith(QLatin1String("Notifications.h"));
}

// name -> the headers that declare it
QHash<QString, QStringList> declaredNames(const QList<SourceFile>& files) {
    static const QRegularExpression kName(QStringLiteral(R"re(static\s+constexpr\s+const\s+char\s*\*\s*kName\s*=\s*"([^"]+)")re"));
    QHash<QString, QStringList> names;
    for (const SourceFile& f : files) {
        if (!isDeclaringHeader(f.path)) continue;
        for (auto m = kName.globalMatch(f.text); m.hasNext();) names[m.next().captured(1)].append(f.path);
    }
    return names;
}

const QString kThisFile = QStringLiteral("tests/core/notification_names_test.cpp");

} // namespace

TEST(NotificationNames, EachIsDeclaredOnceAndNamedNowhereElse) {
    const QList<SourceFile> files = sources({QStringLiteral("src"), QStringLiteral("tests"), QStringLiteral("bench"),
                                             QStringLiteral("sandbox")});
    ASSERT_GT(files.size(), 100) << "the source tree was not found at " << sourceDir().toStdString();
    const QHash<QString, QStringList> names = declaredNames(files);
    // The session's, the chat's and the home screen's at least.
    for (const char* known : {"kNotificationLoginSuccess", "kNotificationTypeIMIntoDb", "kNotificationRefreshNimbHome"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(known))) << known;
    for (auto it = names.begin(); it != names.end(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " is declared in " << it.value().join(", ").toStdString();

    // A notification's text, or anything spelled like one, written as a literal outside its header.
    static const QRegularExpression kLiteral(QStringLiteral(R"re("((?:k|K)Notification\w*)")re"));
    static const QRegularExpression kAnyLiteral(QStringLiteral(R"re("([^"\\\n]+)")re"));
    QStringList found;
    for (const SourceFile& f : files) {
        if (isDeclaringHeader(f.path) || f.path == kThisFile) continue;
        for (auto m = kLiteral.globalMatch(f.text); m.hasNext();) found << f.path + QStringLiteral(": ") + m.next().captured(1);
        for (auto m = kAnyLiteral.globalMatch(f.text); m.hasNext();) {
            const QString literal = m.next().captured(1);
            if (names.contains(literal) && !kLiteral.match(QLatin1Char('"') + literal + QLatin1Char('"')).hasMatch())

                found << f.path + QStringLiteral(": ") + literal;
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();

    // A name kept in a constant of its own ("inline constexpr const char* kFooNotification = ...",
    // "static constexpr ... k...", "inline const QString k... = QStringLiteral(...)") outside the
    // declaring headers: a notification spelled as a plain string.
    static const QRegularExpression kConstant(QStringLiteral(
        R"re(\b(?:constexpr|const)\b[^;={}()]*?\b(k\w+)\s*=\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*)?"([^"\\\n]*)")re"));
    QStringList constants;
    for (const SourceFile& f : files) {
        if (isDeclaringHeader(f.path) || f.path == kThisFile) continue;
        for (auto m = kConstant.globalMatch(f.text); m.hasNext();) {
            const auto match = m.next();
            const QString name = match.captured(1), value = match.captured(2);
            if (name.contains(QLatin1String("Notification")) || value.endsWith(QLatin1String("Notification")) ||
                names.contains(value))
                constants << f.path + QStringLiteral(": ") + name + QStringLiteral(" = \"") + value + QLatin1Char('"');
        }
    }
    EXPECT_TRUE(constants.isEmpty()) << constants.join(QLatin1Char('\n')).toStdString();
}

TEST(NotificationNames, PostedAndObservedOnlyThroughTheirDeclarations) {
    // The program posts and observes through notify::post / notify::observe, which name the
    // declaration; the notification centre itself is used directly only to stop observing.
    const QList<SourceFile> files = sources({QStringLiteral("src")});
    ASSERT_GT(files.size(), 100) << "the source tree was not found at " << sourceDir().toStdString();
    static const QRegularExpression kDirect(QStringLiteral(R"re(defaultCenter\s*\(\s*\)(?!\s*\.\s*removeObserver\s*\())re"));
    QStringList found;
    for (const SourceFile& f : files) {
        if (f.path.startsWith(QLatin1String("src/platform/foundation/NotificationCenter.")) ||
            f.path == QLatin1String("src/platform/foundation/Notify.h"))
            continue;
        for (auto m = kDirect.globalMatch(f.text); m.hasNext();) {
            const auto match = m.next();
            const qsizetype line = f.text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
            found << QStringLiteral("%1:%2").arg(f.path).arg(line);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << "posted or observed by a plain name:\n" << found.join(QLatin1Char('\n')).toStdString();
}

TEST(NotificationNames, EachIsPostedAndObservedByTheProgram) {
    // A notification nobody posts leaves its observers waiting for nothing; one nobody observes is
    // sent for nothing. Either is removed, not kept.
    const QList<SourceFile> files = sources({QStringLiteral("src")});
    ASSERT_GT(files.size(), 100) << "the source tree was not found at " << sourceDir().toStdString();
    static const QRegularExpression kStruct(QStringLiteral(
        R"re(struct\s+(\w+)\s*(?::[^{]*)?\{\s*static\s+constexpr\s+const\s+char\s*\*\s*kName\b)re"));
    QStringList declared;
    QString code;
    for (const SourceFile& f : files) {
        if (isDeclaringHeader(f.path)) {
            for (auto m = kStruct.globalMatch(f.text); m.hasNext();) declared << m.next().captured(1);
        } else {
            code += f.text;
        }
    }
    ASSERT_GT(declared.size(), 20);
    QStringList unposted, unobserved;
    for (const QString& name : declared) {
        const QString n = QRegularExpression::escape(name), scope = QStringLiteral(R"re((?:\w+::)*)re");
        // notify::post(Name{...}), or a handle that posts and observes it (HistoryChangedNotification::of<Name>).
        const QRegularExpression posted(QStringLiteral(R"re(\bpost\s*\(\s*%1%2\s*\{|\bof\s*<\s*%1%2\s*>)re").arg(scope, n));
        const QRegularExpression observed(QStringLiteral(R"re(\b(?:observe|of)\s*<\s*%1%2\s*>)re").arg(scope, n));
        if (!posted.match(code).hasMatch()) unposted << name;
        if (!observed.match(code).hasMatch()) unobserved << name;
    }
    EXPECT_TRUE(unposted.isEmpty()) << "posted by nothing: " << unposted.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(unobserved.isEmpty()) << "observed by nothing: " << unobserved.join(QStringLiteral(", ")).toStdString();
}

TEST(NotificationNames, NothingIsCalledOrSubscribedByAMethodsName) {
    const QList<SourceFile> files = sources({QStringLiteral("src")});
    ASSERT_GT(files.size(), 100) << "the source tree was not found at " << sourceDir().toStdString();
    // invokeMethod(object, "name", ...), the string-based connect, and looking a method up by name
    // (by its index, or by walking the methods of a meta-object and calling the one of that name).
    static const QRegularExpression kByName(QStringLiteral(
        R"re(invokeMethod\s*\([^,;()]*(?:\([^()]*\))?[^,;()]*,\s*"|\bSIGNAL\s*\(|\bSLOT\s*\(|metaObject\(\)\s*->\s*indexOf(?:Method|Signal|Slot)\s*\(|\bQMetaMethod\b|\bmethodCount\s*\()re"));
    QStringList found;
    for (const SourceFile& f : files) {
        for (auto m = kByName.globalMatch(f.text); m.hasNext();) {
            const auto match = m.next();
            const qsizetype line = f.text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
            found << QStringLiteral("%1:%2: %3").arg(f.path).arg(line).arg(match.captured(0));
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
