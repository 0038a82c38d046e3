// The code look-up against the sandbox: what a code names comes back as its target, and a reply
// that names nothing well is no target.
#include "support/SignedInFixture.h"

#include "qrcode/QrcodeService.h"
#include "support/TestHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class QrcodeServiceTest : public SignedInTest {
protected:
    // The target's kind and what it carries, or "failed".
    QString lookUp(const QString& code) {
        // Both callbacks write to these locals by reference, so the function must not return
        // before one of them has run; the wait below is there for that.
        QString got;
        bool done = false;
        qrcode::service::qrcodeLookup(
            code,
            [&](const ScanTarget& t, const QJsonValue&) {
                // The kind decides which member is read. Its prefix goes into the result, so a
                // wrong kind fails the comparison even if the carried value is right.
                switch (t.kind) {
                case ScanTarget::PrepaidCard: got = "card|" + t.card.doctorName; break;
                case ScanTarget::Doctor: got = "doctor|" + t.doctorId; break;
                case ScanTarget::WebPage: got = "page|" + t.url; break;
                case ScanTarget::Unknown: got = "unknown"; break;
                }
                done = true;
            },
            [&](const QJsonValue&) { got = "failed"; done = true; });
        // googletest's ASSERT macros work only in functions returning void, hence EXPECT here.
        // After a timeout the result is empty and matches no expected text either.
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }));
        return got;
    }
};

} // namespace

TEST_F(QrcodeServiceTest, ACodeComesBackAsWhatItNames) {
    // The same page path gives a doctor on the server's own address and a web page on another
    // host. The last code ends in the failure callback, which is a different outcome from
    // "unknown".
    const struct { QString code; QString expected; } cases[] = {
        {"KSCARD-88", QStringLiteral("card|李明")},
        {server().baseUrl() + "/nimb/docDetail.html?docId=2", "doctor|2"},
        {"https://example.org/nimb/docDetail.html?docId=2", "page|https://example.org/nimb/docDetail.html?docId=2"},
        {"KSCARD-99", "failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(lookUp(c.code), c.expected) << c.code.toStdString();
}

TEST_F(QrcodeServiceTest, AReplyThatNamesNothingWellIsNoTarget) {
    // Each reply lacks something its type needs: a doctorId that is a number or only blanks, a
    // card without content, addresses that are not accepted as pages, and a type with no target.
    const QJsonObject replies[] = {
        {{"type", "doctor"}, {"doctorId", 2}},
        {{"type", "doctor"}, {"doctorId", "  "}},
        {{"type", "prepaidCard"}, {"asthmaPrepaidCardVO", QJsonObject{}}},
        {{"type", "webPage"}, {"url", "javascript:alert(1)"}},
        {{"type", "webPage"}, {"url", "https://user@example.org/"}},
        {{"type", "somethingElse"}},
    };
    for (const QJsonObject& r : replies) {
        // The scripted reply decides the result, not the code: KSCARD-88 gives a card in the test
        // above. The look-up still succeeds here, so the expected answer is "unknown" and not
        // "failed".
        server().script("POST /ks-api/sci/qrcode_input", sandbox::Reply::ok(r));
        EXPECT_EQ(lookUp("KSCARD-88"), "unknown") << QJsonDocument(r).toJson().toStdString();
    }
}
