// The endpoint catalogue held against the sandbox and the app: every getter's path is an operation
// the sandbox answers, and every getter is called by the app (a getter nothing calls goes).
#include "support/SourceTree.h"
#include "core/endpoints/KQWebHost.h"
#include "platform/foundation/Paths.h"
#include "sandbox/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using testsupport::sourceDir;
using testsupport::withoutComments;

// What a request to a path of the catalogue carries: the path after the address and the fixed
// query key, if any ("/ks-api/file/batch" and "delete" for "/file/batch?delete").
struct Target {
    QString path;
    QString queryKey;
};

QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

Target splitPath(const QString& path) {
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    return q < 0 ? Target{withoutTrailingSlash(path), {}} : Target{withoutTrailingSlash(path.left(q)), path.mid(q + 1)};
}

Target targetOf(const KQWebHost::PathEntry& e) {
    return splitPath(QLatin1String(KQWebHost::kApiPrefix) + QString::fromUtf8(e.path));
}

// The sandbox's path-style registrations that answer a request to the target by some method, as the
// server matches them: the same path, and a registration's fixed query key carried by the request.
QStringList answering(const Target& target) {
    QStringList out;
    for (const sandbox::Operation& op : sandbox::builtInOperations()) {
        if (!op.action.isEmpty()) continue;
        const Target registered = splitPath(op.path);
        if (registered.path == target.path && (registered.queryKey.isEmpty() || registered.queryKey == target.queryKey))
            out << op.method + QLatin1Char(' ') + op.path;
    }
    return out;
}

TEST(EndpointCatalogueTest, SandboxAnswersEveryPathOfTheCatalogue) {
    QStringList unanswered;
    for (const KQWebHost::PathEntry& e : KQWebHost::pathTable())
        if (answering(targetOf(e)).isEmpty())
            unanswered << QStringLiteral("KQWebHost::%1()  %2%3")
                              .arg(QLatin1String(e.selector), QLatin1String(KQWebHost::kApiPrefix), QString::fromUtf8(e.path));
    EXPECT_TRUE(unanswered.isEmpty()) << "getters whose path the sandbox does not answer (add a sandbox::Registration "
                                         "in sandbox/handlers/):\n  "
                                      << qPrintable(unanswered.join(QStringLiteral("\n  ")));
}

TEST(EndpointCatalogueTest, AnAnswerIsTheSamePathAndItsFixedQueryKey) {
    // A registration with a fixed query key answers only a request that carries it.
    EXPECT_EQ(answering(splitPath(QStringLiteral("/ks-api/file/batch?delete"))),
              QStringList{QStringLiteral("POST /ks-api/file/batch?delete")});
    EXPECT_TRUE(answering(splitPath(QStringLiteral("/ks-api/file/batch"))).isEmpty());
    // Any method registered for the path answers; a trailing slash is the same path.
    EXPECT_TRUE(answering(splitPath(QStringLiteral("/ks-api/attention/"))).contains(QStringLiteral("DELETE /ks-api/attention")));
    EXPECT_TRUE(answering(splitPath(QStringLiteral("/ks-api/attention/none"))).isEmpty());
    EXPECT_TRUE(answering(splitPath(QStringLiteral("/attention"))).isEmpty()) << "the path carries the address prefix";
}

// ---- every getter is called ----


// The names a source text uses as "KQWebHost::<name>" in its code (not its comments), in order.
QStringList catalogueNamesIn(const QString& source) {
    static const QRegularExpression use(QStringLiteral(R"(\bKQWebHost\s*::\s*([A-Za-z_][A-Za-z0-9_]*))"));
    QStringList names;
    for (auto m = use.globalMatch(withoutComments(source)); m.hasNext();) names << m.next().captured(1);
    return names;
}

// The names used as "KQWebHost::<name>" by the files under src/, the catalogue's own files left out;
// *files counts the files read.
QSet<QString> catalogueNamesUsedInSrc(const QString& root, int* files) {
    QSet<QString> used;
    *files = 0;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("/src/core/endpoints/KQWebHost.h")) ||
            path.endsWith(QLatin1String("/src/core/endpoints/KQWebHost.cpp")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        ++*files;
        for (const QString& name : catalogueNamesIn(QString::fromUtf8(f.readAll()))) used.insert(name);
    }
    return used;
}

TEST(EndpointCatalogueTest, EveryGetterIsCalledByTheApp) {
    const QString root = sourceDir();
    ASSERT_TRUE(QFile::exists(root + QStringLiteral("/src/core/endpoints/KQWebHost.h"))) << qPrintable(root);
    int files = 0;
    const QSet<QString> used = catalogueNamesUsedInSrc(root, &files);
    ASSERT_GT(files, 100) << "the app's sources under " << qPrintable(root);
    ASSERT_TRUE(used.contains(QStringLiteral("baseUrl"))) << "the scan finds the getters' calls";

    QStringList uncalled;
    for (const KQWebHost::PathEntry& e : KQWebHost::pathTable())
        if (!used.contains(QLatin1String(e.selector)))
            uncalled << QStringLiteral("KQWebHost::%1()  %2").arg(QLatin1String(e.selector), QString::fromUtf8(e.path));
    EXPECT_TRUE(uncalled.isEmpty()) << "getters that nothing under src/ calls (remove them from KQ_WEBHOST_PATHS):\n  "
                                    << qPrintable(uncalled.join(QStringLiteral("\n  ")));
}

TEST(EndpointCatalogueTest, CommentsAreNoCalls) {
    // A getter named in a comment is not called; a "//" inside a string starts no comment.
    const QString source = QStringLiteral(
        "// KQWebHost::a()\n"
        "/* KQWebHost::b() */\n"
        "f(\"http://x\", KQWebHost::c());\n"
        "g(R\"(// \")\"); KQWebHost::d();\n"
        "char q = '\\''; // KQWebHost::e\n"
        "auto get = &KQWebHost :: f;\n");
    EXPECT_EQ(catalogueNamesIn(source), (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("f")}));
}

} // namespace
