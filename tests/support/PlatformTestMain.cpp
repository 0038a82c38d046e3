// A minimal test main for the platform tests: an offscreen application and a fresh temporary
// home for every test. The full test support replaces it.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecretStore.h"
#include "platform/services/UrlOpener.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FreshHome : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        m_home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_home->isValid());
        platform::paths::setHome(m_home->path());
        platform::UserDefaults::standard().reload();
        platform::SecretStore::shared().useMemoryOnly();
        platform::SecretStore::shared().clearMemory();
        platform::UrlOpener::shared().clear();
        platform::Clock::reset();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Let deferred deletions and queued blocks of this test finish before its home goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_home.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KESTOVA_SECRET_STORE", "memory");
    qputenv("KESTOVA_URL_OPENER", "record");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
