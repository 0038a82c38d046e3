// A symptom saved while the network loses the server's answer: stored once, and the user is told
// what is known. The screen talks to the sandbox through a fault proxy on loopback.
#include "symptoms_fixture.h"

#include "core/request/KQNetWorkApi.h"
#include "platform/ui/screens/NavigationController.h"
#include "sandbox/RecordKinds.h"
#include "support/LostAnswerNetwork.h"
#include "symptoms/AddSymptomViewController.h"

namespace {

using testsupport::FaultProxy;

class SymptomLostAnswerTest : public SymptomsTest {
protected:
    void SetUp() override {
        SymptomsTest::SetUp();
        m_userId = logIn().userId;
        m_proxy = testsupport::startLostAnswerNetwork(server().port());
        ASSERT_TRUE(m_proxy);
    }
    void TearDown() override {
        testsupport::endLostAnswerNetwork();
        SymptomsTest::TearDown();
        m_proxy.reset();
    }
    std::size_t stored() { return server().db().listRecords(m_userId, sandbox::kind::symptom).size(); }
    static bool hudShows(const QString& text) { return KQUtils::hudHistory().join(QLatin1Char('|')).contains(text); }
    // The entry with wheezing chosen, open on its own stack.
    AddSymptomViewController* openFilledEntry() {
        auto* entry = new AddSymptomViewController();
        test::openInNavigation(entry);
        EXPECT_TRUE(waitUntil([&] { return entry->symptomRecordModel().has_value(); }));
        entry->applySymptomSelection({QStringLiteral("喘息")});
        return entry;
    }
    QString m_userId;
    std::unique_ptr<FaultProxy> m_proxy;
};

TEST_F(SymptomLostAnswerTest, SaveWhoseAnswerIsLostIsStoredOnceAndShownAsSaved) {
    std::size_t expected = stored();
    for (const auto& c : FaultProxy::kLostAnswers) {
        SCOPED_TRACE(c.name);
        const int sentBefore = m_proxy->forwarded(QStringLiteral("PUT"), QStringLiteral("/ks-api/asthma/symptom"));
        KQUtils::clearHudHistory();
        m_proxy->fault(QStringLiteral("PUT"), QStringLiteral("/ks-api/asthma/symptom"), c.mode);
        AddSymptomViewController* entry = openFilledEntry();
        entry->addButtonAction(nullptr);
        EXPECT_TRUE(waitUntil([] { return hudShows(QStringLiteral("添加症状成功")); }, 15000)) << KQUtils::hudHistory().join('|').toStdString();
        EXPECT_FALSE(hudShows(QStringLiteral("添加症状失败")));
        EXPECT_EQ(stored(), ++expected);
        EXPECT_GE(m_proxy->forwarded(QStringLiteral("PUT"), QStringLiteral("/ks-api/asthma/symptom")) - sentBefore, 2) << "the server saw it again";
        test::resetUi();
    }
}

// No answer at all: the user hears that the record may be stored, not that it failed, and the
// second tap on 完成 stores nothing new and is told it was saved.
TEST_F(SymptomLostAnswerTest, SecondTapAfterAnUnansweredSaveStoresNothingNew) {
    m_proxy->fault(QStringLiteral("PUT"), QStringLiteral("/ks-api/asthma/symptom"), FaultProxy::Stall, FaultProxy::kEvery);
    AddSymptomViewController* entry = openFilledEntry();
    entry->addButtonAction(nullptr);
    ASSERT_TRUE(waitUntil([] { return hudShows(KQNetWorkApi::kAnswerLostMessage); }, 15000)) << KQUtils::hudHistory().join('|').toStdString();
    EXPECT_FALSE(hudShows(QStringLiteral("添加症状失败")));
    EXPECT_EQ(stored(), 1u);

    m_proxy->clearFaults();
    entry->addButtonAction(nullptr);
    EXPECT_TRUE(waitUntil([] { return hudShows(QStringLiteral("添加症状成功")); }));
    EXPECT_EQ(stored(), 1u);
}

} // namespace
