// The sandbox's first-visit form operation: which bodies it takes (adult and children's forms)
// and which it refuses without touching the inquiry.
#include "support/AppFixture.h"
#include "support/HttpClient.h"
#include "sandbox/RecordKinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using testsupport::HttpCall;
using testsupport::signedHeaders;

// Posts first-visit forms over HTTP to the sandbox and reads the inquiry record back from its
// database, so both the reply code and the stored state are checked. openInquiry stores an open
// inquiry and returns the id a form must name; post signs a body, sends it and returns the result
// code as text. The test sends the spoiled bodies before the good one, because an accepted form
// uses its inquiry up. The children's form therefore needs a second inquiry.
class FirstVisitSandboxTest : public AppTest {
protected:
    QString openInquiry(const DemoUser& user) {
        QString freeDoctor;
        // There is no break, so the last doctor priced at zero or below wins. A record without a
        // price reads as 0 and counts as free.
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
            if (d.value(QStringLiteral("price")).toDouble() <= 0) freeDoctor = d.value(QStringLiteral("doctorId")).toString();
        return server().db().saveRecord(user.userId, sandbox::kind::inquiry, QJsonObject{{"doctorId", freeDoctor}, {"state", "open"}},
                                        "inquiryId");
    }
    QString post(const DemoUser& user, const QJsonObject& body) {
        // The body is serialised once, and the same bytes are signed and sent, so the signature
        // matches what the server receives.
        const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
        HttpCall call("POST", server().baseUrl() + "/ks-api/inquiry/form/first", bytes,
                      signedHeaders(bytes, QString(), user.accessToken));
        EXPECT_TRUE(call.wait());
        return call.result();
    }
};

TEST_F(FirstVisitSandboxTest, RefusesMalformedFormsAndTakesAdultAndChildrensFormsOnce) {
    const DemoUser user = demoUser();
    const QString id = openInquiry(user);
    // Valid baseline: "cough" is chosen without an object of its own and "duringTime" is empty,
    // and neither is a reason to refuse.
    const QJsonObject adult{{"inquiryStreamFormId", id},
                            {"symptomName", QJsonArray{"fever", "cough"}},
                            {"fever", QJsonObject{{"temperature", "38.5"}, {"duringTime", ""}}},
                            {"purpose", QJsonObject{{"backup", "咳嗽"}, {"images", QJsonArray{"https://p/a.jpg"}}}},
                            {"inquiryType", "1"}};
    struct Case { const char* what; std::function<void(QJsonObject&)> spoil; };
    const Case bad[] = {
        {"follow-up type", [](QJsonObject& b) { b["inquiryType"] = "3"; }},
        {"no symptoms", [](QJsonObject& b) { b["symptomName"] = QJsonArray{}; }},
        {"unknown symptom", [](QJsonObject& b) { b["symptomName"] = QJsonArray{"fever", "headache"}; }},
        {"symptom twice", [](QJsonObject& b) { b["symptomName"] = QJsonArray{"fever", "fever"}; }},
        {"object not chosen", [](QJsonObject& b) { b["dyspnea"] = QJsonObject{{"reason", "感冒"}}; }},
        {"answer not text", [](QJsonObject& b) { b["fever"] = QJsonObject{{"temperature", 38.5}}; }},
        {"unknown question", [](QJsonObject& b) { b["fever"] = QJsonObject{{"coughTime", "2026-01-01"}}; }},
        {"symptom not an object", [](QJsonObject& b) { b["fever"] = "38.5"; }},
        {"purpose images not texts", [](QJsonObject& b) { b["purpose"] = QJsonObject{{"images", QJsonArray{1}}}; }},
        {"unknown inquiry", [](QJsonObject& b) { b["inquiryStreamFormId"] = "nope"; }},
    };
    for (const Case& c : bad) {
        // Each case spoils a fresh copy, so a refusal comes from that one change.
        QJsonObject body = adult;
        c.spoil(body);
        EXPECT_EQ(post(user, body), "-400") << c.what;
    }
    // Nine of the ten refusals named this inquiry, and it must still be unsent.
    EXPECT_FALSE(server().db().record(user.userId, sandbox::kind::inquiry, id)->value("formSent").toBool());

    EXPECT_EQ(post(user, adult), "1");
    const QJsonObject kept = server().db().record(user.userId, sandbox::kind::inquiry, id)->value("form").toObject();
    EXPECT_EQ(kept.value("fever").toObject().value("temperature").toString(), "38.5");
    EXPECT_EQ(kept.value("inquiryType").toString(), "1");
    // The form keeps the type as the text "1", while the record's own field is a number: toInt()
    // on a JSON string would give 0.
    EXPECT_EQ(server().db().record(user.userId, sandbox::kind::inquiry, id)->value("inquiryType").toInt(), 1);
    EXPECT_EQ(post(user, adult), "-400") << "a form is taken once";

    // The children's form: a numeric type and answers under "c_" keywords.
    const QString childId = openInquiry(user);
    const QJsonObject child{{"inquiryStreamFormId", childId},
                            {"symptomName", QJsonArray{"childrenFever", "childrenVomit"}},
                            {"childrenFever", QJsonObject{{"c_Temperature", "39.0"}}},
                            {"childrenVomit", QJsonObject{}},
                            {"inquiryType", 1}};
    QJsonObject wrongKey = child;
    wrongKey["childrenFever"] = QJsonObject{{"temperature", "39.0"}};
    // The refused body goes first; after an accepted one, -400 would no longer prove that the key
    // was wrong.
    EXPECT_EQ(post(user, wrongKey), "-400");
    EXPECT_EQ(post(user, child), "1");
}

} // namespace
