// The main of every test executable: an offscreen application, stand-ins for the desktop services,
// no proxy (tests talk to 127.0.0.1 only), what the program links registered (its entry points,
// lowest first) and a fresh environment per test (TestEnvironment.h).
#include "support/TestEnvironment.h"

#include "platform/foundation/Paths.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <gtest/gtest.h>

// Defined per test program (tests/CMakeLists.txt generates it): the start of the layers and the
// entry points of exactly the features the program links.
void registerLinkedFeatures();

namespace {

class FreshEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { testsupport::beginTest(); }
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::endTest(); }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KESTOVA_SECRET_STORE", "memory");
    qputenv("KESTOVA_URL_OPENER", "record");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // The machine's real home of the app is never read or written by a test: the user's data
    // folder (where the default home lies) and the home itself point into a temporary folder
    // before anything starts; each test then gets a fresh home of its own.
    QTemporaryDir programHome(QDir::tempPath() + QStringLiteral("/kestova-program-XXXXXX"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(programHome.filePath(QStringLiteral("data"))));
    platform::paths::setHome(programHome.filePath(QStringLiteral("home")));
    QApplication app(argc, argv);
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    registerLinkedFeatures();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironment);
    return RUN_ALL_TESTS();
}
