// A blood pressure saved while the network loses the server's answer: stored once, the form
// leaves as after any save, and an answer that never comes is said as it is. Through a fault proxy
// on loopback between the screen and the sandbox.
#include "records_fixture.h"

#include "core/request/KQNetWorkApi.h"
#include "healthdata/records/BloodPressAddViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "sandbox/RecordKinds.h"
#include "support/LostAnswerNetwork.h"
#include "ui/buttons/KQBarButtons.h"

namespace {

using testsupport::FaultProxy;

// Each test logs in, routes the app's traffic through a proxy, and saves a filled blood pressure
// form pushed over an opener screen while replies are being broken. The result is then read from
// separate places: the navigation stack and message history in the app, the request count in the
// proxy, and the rows in the sandbox database. Login comes first in the setup because rows are
// counted under that user's id.
class RecordLostAnswerTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        m_userId = logIn().userId;
        m_proxy = testsupport::startLostAnswerNetwork(server().port());
        ASSERT_TRUE(m_proxy);
    }
    // The network setup is ended while the proxy object still exists; the object itself is
    // released last, after the base TearDown has run.
    void TearDown() override {
        testsupport::endLostAnswerNetwork();
        RecordsTest::TearDown();
        m_proxy.reset();
    }
    std::size_t stored() { return server().db().listRecords(m_userId, sandbox::kind::healthRecord).size(); }
    // A filled blood pressure form pushed over a screen that stands for its opener.
    BloodPressAddViewController* openFilledForm(platform::ViewController** opener) {
        *opener = new platform::ViewController();
        platform::NavigationController* nav = test::openInNavigation(*opener);
        auto* form = new BloodPressAddViewController();
        nav->pushViewController(form, false);
        EXPECT_TRUE(waitUntil([&] { return form->rightBarButton() != nullptr; }));
        form->chooseDate(at(2016, 5, 1, 8, 5));
        form->sbpSelected(120);
        form->dbpSelected(80);
        return form;
    }
    QString m_userId;
    std::unique_ptr<FaultProxy> m_proxy;
};

TEST_F(RecordLostAnswerTest, SaveWhoseAnswerIsLostIsStoredOnceAndTheFormLeaves) {
    // The database is not emptied between cases, so the count is carried along: from n it must
    // reach n+1 after the first case and n+2 after the second. Every case saves the same values
    // for the same minute, so a repeated request must be told apart from a new save with equal
    // content.
    std::size_t expected = stored();
    for (const auto& c : FaultProxy::kLostAnswers) {
        SCOPED_TRACE(c.name);
        const int sentBefore = m_proxy->forwarded(QStringLiteral("POST"), QStringLiteral("/ks-api/api/"));
        KQUtils::clearHudHistory();
        m_proxy->fault(QStringLiteral("POST"), QStringLiteral("/ks-api/api/"), c.mode);
        platform::ViewController* opener = nullptr;
        BloodPressAddViewController* form = openFilledForm(&opener);
        form->saveAction();
        EXPECT_TRUE(waitUntil([&] { return opener->navigationController()->topViewController() == opener; }, 15000));
        EXPECT_TRUE(KQUtils::hudHistory().isEmpty()) << KQUtils::hudHistory().join('|').toStdString();
        EXPECT_EQ(stored(), ++expected);
        // Two forwarded requests with one new row show that the repeat reached the server and was
        // not stored again.
        EXPECT_GE(m_proxy->forwarded(QStringLiteral("POST"), QStringLiteral("/ks-api/api/")) - sentBefore, 2) << "the server saw it again";
        test::resetUi();
    }
}

TEST_F(RecordLostAnswerTest, SecondSaveAfterAnUnansweredOneStoresNothingNew) {
    m_proxy->fault(QStringLiteral("POST"), QStringLiteral("/ks-api/api/"), FaultProxy::Half, FaultProxy::kEvery);
    platform::ViewController* opener = nullptr;
    BloodPressAddViewController* form = openFilledForm(&opener);
    form->saveAction();
    ASSERT_TRUE(waitUntil([] { return KQUtils::hudHistory().join(QLatin1Char('|')).contains(KQNetWorkApi::kAnswerLostMessage); }, 15000))
        << KQUtils::hudHistory().join('|').toStdString() << " seen " << m_proxy->seen("POST", "/ks-api/api/");
    EXPECT_EQ(opener->navigationController()->topViewController(), form) << "the form stays, its values kept";
    EXPECT_TRUE(form->rightBarButton()->isEnabled());
    // The row exists although the form reported a lost answer, so the next save starts from one
    // stored record, not from none.
    EXPECT_EQ(stored(), 1u);

    m_proxy->clearFaults();
    form->saveAction();
    EXPECT_TRUE(waitUntil([&] { return opener->navigationController()->topViewController() == opener; }));
    // The same form object saves again with unchanged values, and the count must stay at one.
    EXPECT_EQ(stored(), 1u);
}

} // namespace
