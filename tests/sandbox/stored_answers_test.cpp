// Answers the sandbox gives from what was stored: the control-test history, the user's own doctor
// teams and a team's patients, an inquiry's final opinion, a doctor's weekly assessment, the consulted
// doctors beside the finished inquiries, scanned codes, and a priced inquiry form sent again after its payment was
// cancelled.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUrlQuery>

using testsupport::http;
using testsupport::signedHeaders;

namespace {

// Plays the app against the sandbox server: a test takes a token from newUser or from a seeded
// account, sends signed HTTP requests, and compares the JSON answers with the stored data.
// Requests go through send, which returns the whole envelope, or through data, which also expects
// result "1" and unwraps the payload; a refusal is therefore checked with send. Where a state
// would need steps outside the test, such as a payment, the record is written straight into
// server().db(). Tests about ordering or lapsing orders fix the clock first, so time moves just
// when they advance it.
class SandboxStoredAnswersTest : public AppTest {
public:
    // One signed request as the app sends it (GET parameters in the query, others as JSON); the envelope.
    QJsonObject send(const QString& method, const QString& path, const QJsonObject& params, const QString& token) {
        QString url = server().baseUrl() + path;
        const QByteArray json = QJsonDocument(params).toJson(QJsonDocument::Compact);
        if (method == QLatin1String("GET")) {
            QUrlQuery q;
            for (auto it = params.begin(); it != params.end(); ++it)
                q.addQueryItem(it.key(), it.value().isString() ? it.value().toString() : QString::number(it.value().toDouble()));
            if (!params.isEmpty()) url += QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
        }
        // The signature is computed over the same bytes that are sent: nothing for GET, the
        // compact JSON otherwise. Change both arguments together, or headers and body no longer
        // match. An empty token makes the request one without a signed-in user.
        const auto reply = http(method, url, method == QLatin1String("GET") ? QByteArray() : json,
                                signedHeaders(method == QLatin1String("GET") ? QByteArray() : json, {}, token));
        return reply->json();
    }
    // The check on the result does not stop the test, because ASSERT macros cannot be used in a
    // function that returns a value. After a refusal without data the caller gets an undefined
    // value, whose toObject or toArray is empty, and its own checks go on from there.
    QJsonValue data(const QString& method, const QString& path, const QJsonObject& params, const QString& token) {
        const QJsonObject r = send(method, path, params, token);
        EXPECT_EQ(r.value("result").toString(), "1") << path.toStdString() << ' ' << QJsonDocument(r).toJson().toStdString();
        return r.value("data");
    }
    // Returns the token, not the user id. A test that needs the id to reach the user's records
    // asks userIdForMobile with the same mobile number. The profile can carry a doctorId, which
    // ties the account to a doctor.
    QString newUser(const QString& mobile, const QJsonObject& profile = {}) {
        const QString id = server().createUser(mobile, QStringLiteral("kestova123"), profile);
        EXPECT_FALSE(id.isEmpty());
        return server().issueToken(id);
    }
    // Takes the first doctor record with a price above zero whose inquiries are open, so the tests
    // depend on no particular seed id. If there is none it records a failure and returns an empty
    // object, which leaves the caller with an empty doctorId.
    QJsonObject pricedDoctor() {
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
            if (d.value("price").toDouble() > 0 && d.value("inquiryOpen").toInt() == 1) return d;
        ADD_FAILURE() << "no priced doctor in the seed";
        return {};
    }
    // Pages count from 1. The default size of 20 is larger than the number of tests taken here, so
    // a call without paging arguments shows the whole history.
    QJsonArray actHistory(const QString& token, int page = 1, int size = 20) {
        return data("GET", "/ks-api/disease_self_test/actHistory", {{"pageNo", page}, {"pageSize", size}}, token).toArray();
    }
    void selfTest(const QString& token, const QString& test, const QString& mark) {
        data("POST", "/ks-api/disease_self_test/user", {{"selfExamInfoId", test}, {"examMark", mark}, {"questionList", QJsonArray()}}, token);
    }
};

TEST_F(SandboxStoredAnswersTest, ActHistoryListsTheUsersOwnControlTestsNewestFirstWithTheirStoredVerdicts) {
    // With the clock fixed, the time read just before a submission equals the time stored with it,
    // which lets examTime be compared exactly further down.
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    const QString me = newUser("13900000101"), other = newUser("13900000102");
    EXPECT_TRUE(actHistory(me).isEmpty());   // no test taken: nothing invented

    // Kept as a double because JSON numbers are read back as doubles; milliseconds since the epoch
    // are small enough to be held exactly, so plain equality works.
    const double firstAt = double(server().now().toMSecsSinceEpoch());
    selfTest(me, "1", "19");
    advanceClock(3600);
    const double secondAt = double(server().now().toMSecsSinceEpoch());
    selfTest(me, "1", "25");
    advanceClock(60);
    selfTest(me, "1", "22");
    selfTest(me, "2", "12");      // another self-test is not a control test
    selfTest(other, "1", "8");    // nor is somebody else's

    const QJsonArray all = actHistory(me);
    ASSERT_EQ(all.size(), 3);
    // Newest first gives 22, 25, 19. The marks were chosen so that this differs from the order of
    // submission (19, 25, 22) and from both orders by mark (19, 22, 25 and 25, 22, 19); an answer
    // sorted by the wrong key fails. The three marks also call for three different verdicts.
    const struct { int mark; const char* verdict; } expected[] = {{22, "良好控制"}, {25, "完全控制"}, {19, "未控制"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject t = all.at(i).toObject();
        EXPECT_EQ(t.value("examMark").toInt(), expected[i].mark) << i;
        EXPECT_EQ(t.value("ctrlType").toString(), QString::fromUtf8(expected[i].verdict)) << i;
        EXPECT_TRUE(t.value("finished").toBool()) << i;
    }
    // Index 1 is the test marked 25, taken after the first advance of the clock, and index 2 the
    // one marked 19, taken before it. A time stamped when the history is read, and not when the
    // test was taken, would fail here.
    EXPECT_EQ(all.at(1).toObject().value("examTime").toDouble(), secondAt);
    EXPECT_EQ(all.at(2).toObject().value("examTime").toDouble(), firstAt);

    // Paged: the second page of one holds the second newest; past the end nothing.
    const QJsonArray second = actHistory(me, 2, 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.at(0).toObject().value("examMark").toInt(), 25);
    // Three tests at one per page fill pages 1 to 3, so page 4 is the first one past the end. It
    // answers successfully with an empty list, not with an error, since actHistory goes through
    // data.
    EXPECT_TRUE(actHistory(me, 4, 1).isEmpty());
    ASSERT_EQ(actHistory(other).size(), 1);
    EXPECT_EQ(actHistory(other).at(0).toObject().value("ctrlType").toString(), QStringLiteral("未控制"));
}

TEST_F(SandboxStoredAnswersTest, MyDoctorTeamsAreTheTeamsTheUserFollowsOrBoughtAPlanOf) {
    const QString me = newUser("13900000103");
    // Entries in extra are laid over the paging parameters, and insert replaces a key already
    // present, so a caller can add a keyword or override the page. An answer without the list
    // comes out as an empty array.
    const auto teams = [&](const QJsonObject& extra = {}) {
        QJsonObject p{{"pageNo", 1}, {"pageSize", 20}};
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return data("GET", "/ks-api/doctor_team/my_doctor_team", p, me).toObject().value("doctorTeamSearchs").toArray();
    };
    EXPECT_TRUE(teams().isEmpty());
    data("POST", "/ks-api/attention", {{"doctorTeamId", "team-2"}}, me);
    const QJsonArray mine = teams();
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine.at(0).toObject().value("id").toString(), "team-2");
    EXPECT_EQ(mine.at(0).toObject().value("name").toString(), QStringLiteral("儿童呼吸团队"));
    // The keyword narrows the user's own teams: the followed team's name does not contain it, so
    // nothing is left, although the same request without a keyword returns that team.
    EXPECT_TRUE(teams({{"keyWord", QStringLiteral("哮喘")}}).isEmpty());
    // Asked with an empty token, the list is refused with -8. This call uses send because data
    // would count the refusal as a failure.
    EXPECT_EQ(send("GET", "/ks-api/doctor_team/my_doctor_team", {{"pageNo", 1}, {"pageSize", 20}}, QString()).value("result").toString(), "-8");
}

TEST_F(SandboxStoredAnswersTest, ATeamServesThePatientsWhosePlanIsTheTeams) {
    const QString me = newUser("13900000108");
    // A count that is missing or not a whole number is read as -1, so the check for at least 0
    // tells a real zero from an absent field.
    const auto served = [&] {
        return data("GET", "/ks-api/doctor_team/get_doctor_team_info/user", {{"doctorTeamId", "team-1"}}, me)
            .toObject().value("servicePatientCount").toInteger(-1);
    };
    // The seed may already give this team patients, so the test compares with the count taken
    // beforehand and not with a fixed number.
    const qint64 before = served();
    EXPECT_GE(before, 0);
    const QString uid = server().db().userIdForMobile("13900000108");
    // Both plans belong to the same user and team and differ in serviceClass. Counting plans would
    // give before + 2; counting distinct patients gives before + 1.
    server().db().saveRecord(uid, sandbox::kind::rehabilitation, QJsonObject{{"doctorTeamId", "team-1"}, {"serviceClass", 14}}, "orderId");
    server().db().saveRecord(uid, sandbox::kind::rehabilitation, QJsonObject{{"doctorTeamId", "team-1"}, {"serviceClass", 15}}, "orderId");
    EXPECT_EQ(served(), before + 1) << "one patient, however many plans";
}

TEST_F(SandboxStoredAnswersTest, ScannedCodesNameWhatIsStored) {
    const QString me = newUser("13900000109");
    // Returns the envelope, not the data, because the same lookup serves codes that are recognised
    // and codes that must be refused.
    const auto lookUp = [&](const QString& code) { return send("POST", "/ks-api/sci/qrcode_input", {{"qrcode", code}}, me); };
    // A card the platform issued, with its doctor as his record has him.
    const QJsonObject card = lookUp("KSCARD-88").value("data").toObject().value("asthmaPrepaidCardVO").toObject();
    // The digits after the dash are the card's id: KSCARD-88 leads to card 88. The doctor's name,
    // title, hospital and city are expected in the same answer, so the app needs no second request
    // to show them.
    EXPECT_EQ(card.value("asthmaPrepaidCardId").toString(), "88");
    EXPECT_EQ(card.value("doctorId").toString(), "1");
    EXPECT_EQ(card.value("doctorName").toString(), QStringLiteral("李明"));
    EXPECT_EQ(card.value("clinicLevel").toString(), QStringLiteral("主任医师"));
    EXPECT_EQ(card.value("hosName").toString(), QStringLiteral("第一人民医院"));
    EXPECT_EQ(card.value("hosCity").toString(), QStringLiteral("北京市"));
    // The platform's own share link of a doctor is that doctor; elsewhere it is a page.
    const QJsonObject doctor = lookUp(server().baseUrl() + "/nimb/docDetail.html?docId=2").value("data").toObject();
    EXPECT_EQ(doctor.value("type").toString(), "doctor");
    EXPECT_EQ(doctor.value("doctorId").toString(), "2");
    EXPECT_EQ(lookUp("https://example.org/nimb/docDetail.html?docId=2").value("data").toObject().value("type").toString(), "webPage");
    // Three ways to name nothing stored: an unknown card number, a doctor link with an unknown id,
    // and a doctor link with no id. The two links on the server's own address must be refused with
    // -400 and not fall back to "webPage", which is the answer for a foreign address.
    for (const QString& unknown : {QStringLiteral("KSCARD-99"), server().baseUrl() + "/nimb/docDetail.html?docId=77",
                                   server().baseUrl() + "/nimb/docDetail.html"})
        EXPECT_EQ(lookUp(unknown).value("result").toString(), "-400") << unknown.toStdString();
}

TEST_F(SandboxStoredAnswersTest, AnInquirysFinalOpinionComesFromItsOwnDoctorOnceAndReachesThePatient) {
    const QJsonObject doctor = pricedDoctor();
    const QString doctorId = doctor.value("doctorId").toString();
    const QString patient = newUser("13900000104");
    const QString id = data("POST", "/ks-api/inquiry", {{"doctorId", doctorId}}, patient).toObject().value("id").toString();
    ASSERT_FALSE(id.isEmpty());
    // The two doctor accounts are created alike except for the mobile number and the doctorId in
    // the profile. Only the second carries the inquiry's doctorId, so the difference in their
    // answers comes from that link.
    const QString other = newUser("13900000105", {{"doctorId", QStringLiteral("no-such-doctor")}});
    const QString own = newUser("13900000106", {{"doctorId", doctorId}});
    const QJsonObject opinion{{"inquiryStreamFormId", id}, {"conclusion", QJsonObject{{"backup", QStringLiteral("按时吸入激素")}}}};

    // The rows run in order against one inquiry, so their order matters. The first four must be
    // refused without storing anything, otherwise the fifth, the valid opinion, would be turned
    // down as a repeat. The fourth shows that a text of nothing but spaces counts as empty.
    const struct { QString token; QJsonObject body; const char* result; } cases[] = {
        {patient, opinion, "-403"},   // the patient gives no opinion on his own inquiry
        {other, opinion, "-403"},     // nor does another doctor
        {own, {{"inquiryStreamFormId", QStringLiteral("999999")}, {"conclusion", opinion.value("conclusion")}}, "-400"},
        {own, {{"inquiryStreamFormId", id}, {"conclusion", QJsonObject{{"backup", "  "}}}}, "-400"},
        {own, opinion, "1"},
        {own, opinion, "-400"},       // once
    };
    for (const auto& c : cases)
        EXPECT_EQ(send("POST", "/ks-api/inquiry/form/conclusion", c.body, c.token).value("result").toString(), QString::fromLatin1(c.result))
            << QJsonDocument(c.body).toJson().toStdString();
    // Read with the patient's token, not the doctor's, to show that the stored opinion reaches the
    // person it was written for, and that the refused attempts did not alter its text.
    const QJsonObject form = data("GET", "/ks-api/inquiry/form", {{"inquiryStreamFormId", id}}, patient).toObject();
    EXPECT_EQ(form.value("conclusion").toObject().value("backup").toString(), QStringLiteral("按时吸入激素"));
}

TEST_F(SandboxStoredAnswersTest, APricedFormSentAgainAfterACancelledPaymentGetsItsOrderStillToPay) {
    // The first two sends happen at the same clock reading, so the order cannot lapse between
    // them, however slowly the test runs.
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    const QJsonObject doctor = pricedDoctor();
    const QString me = newUser("13900000107");
    const QString id = data("POST", "/ks-api/inquiry", {{"doctorId", doctor.value("doctorId").toString()}}, me).toObject().value("id").toString();
    ASSERT_FALSE(id.isEmpty());
    // The text is a parameter so that a later send can differ from the first: a changed form must
    // still lead to the same order. The envelope is returned because the last send is expected to
    // be refused.
    const auto sendForm = [&](const QString& text) {
        return send("POST", "/ks-api/inquiry/form/subsequent",
                    {{"inquiryStreamFormId", id}, {"inquiryType", 13}, {"purpose", QJsonObject{{"backup", text}}}}, me);
    };
    const QJsonObject first = sendForm("咳嗽").value("data").toObject();
    EXPECT_EQ(first.value("needPay").toInt(), 1);
    const QString group = first.value("orderGroupId").toString();
    ASSERT_FALSE(group.isEmpty());

    // The payment was cancelled: the form goes again and the same order comes back to be paid.
    const QJsonObject again = sendForm("夜里咳嗽").value("data").toObject();
    EXPECT_EQ(again.value("needPay").toInt(), 1);
    EXPECT_EQ(again.value("orderGroupId").toString(), group);
    EXPECT_EQ(again.value("price").toDouble(), doctor.value("price").toDouble());
    // Matching group ids alone would not rule out a second order booked into the same group.
    // Counting the orders whose line names this inquiry shows that sending the form again added
    // none.
    EXPECT_EQ(server().db().scalar("SELECT count(*) FROM pay_orders WHERE json_extract(line, '$.businessDataId') = ?", {id}).toInt(), 1);

    // Left unpaid past the limit, the order lapses and a new one is booked.
    advanceClock(16 * 60);
    const QString renewed = sendForm("夜里咳嗽").value("data").toObject().value("orderGroupId").toString();
    EXPECT_FALSE(renewed.isEmpty());
    EXPECT_NE(renewed, group);

    // Once paid, the form is not taken again.
    const QString uid = server().db().userIdForMobile("13900000107");
    // The paid mark is set directly on the stored inquiry, with no payment request. It must come
    // after the renewal above, because from here on the form is refused.
    ASSERT_TRUE(server().db().updateRecord(uid, sandbox::kind::inquiry, id, QJsonObject{{"paid", true}}));
    const QJsonObject refused = sendForm("再次");
    EXPECT_EQ(refused.value("result").toString(), "-400");
    EXPECT_EQ(refused.value("message").toString(), QStringLiteral("问诊表格已提交"));
}

// Every doctor a seed row names is a seeded doctor (whose page and lists can show him), and the
// message centre of the second seed user names its doctors as the doctors' records do.
TEST_F(SandboxStoredAnswersTest, EveryDoctorTheSeedNamesIsSeeded) {
    // Reads the records of all users and kinds except the doctors themselves, which are what the
    // references are checked against.
    const auto rows = server().db().queryMaps(QStringLiteral("SELECT user_id, kind, json FROM records WHERE kind != ?"),
                                              {sandbox::kind::doctor});
    // Without rows the loop below would check nothing and still pass. The count in named guards
    // against the same thing when rows exist but the listed keys no longer appear in them.
    ASSERT_FALSE(rows.empty());
    int named = 0;
    for (const QVariantMap& row : rows) {
        const QJsonObject o = QJsonDocument::fromJson(row.value("json").toString().toUtf8()).object();
        const QString kind = row.value("kind").toString();
        QStringList keys{"doctorId", "invitedExpertId", "recommendDoctorId", "serviceDoctorId"};
        // A senderId is taken for a doctor's id only in these sessions; in rows of other kinds it
        // is left unchecked.
        if (kind == sandbox::kind::chatCentreSession) keys << "senderId";
        for (const QString& key : keys) {
            // Going through a variant lets an id stored as a number and one stored as a string
            // both be looked up: 3 and "3" each give "3". An absent or null key gives an empty
            // string and is skipped.
            const QString id = o.value(key).toVariant().toString();
            if (id.isEmpty()) continue;
            ++named;
            const auto doctor = server().db().record(QString(), sandbox::kind::doctor, id);
            EXPECT_TRUE(doctor.has_value()) << qPrintable(kind) << ' ' << qPrintable(key) << " names " << qPrintable(id);
            // The failed expectation above does not stop the loop, so the optional is tested again
            // before it is dereferenced. The session keeps its own copy of the doctor's name,
            // which is why it can differ from the record and has to be compared.
            if (doctor && kind == sandbox::kind::chatCentreSession && key == QLatin1String("senderId")) {
                EXPECT_EQ(o.value("senderName").toString(), doctor->value("name").toString()) << qPrintable(o.value("sessionId").toString());
            }
        }
    }
    EXPECT_GT(named, 5);

    // The second user's closed inquiry is with 钱文华: the consulted doctors and his page show him.
    const QString review = server().issueToken(server().db().userIdForMobile("13800000002"));
    QStringList inCentre;
    for (const QJsonValue& v : data("GET", "/ks-api/message_center/list", {{"all", "true"}}, review).toArray())
        if (v.toObject().value("sessionType").toInt() == 1) inCentre << v.toObject().value("senderName").toString();
    EXPECT_EQ(inCentre, QStringList{QStringLiteral("钱文华")});
    const QByteArray body = "{}";
    // This address serves operations chosen by name, and the name travels through signedHeaders.
    // The send helper leaves that argument empty, so the request is built by hand, with one body
    // variable used for both signing and sending.
    const auto reply = http("POST", server().baseUrl() + "/ks-api/api/", body, signedHeaders(body, "QueryUserDoctor", review));
    const QJsonArray consulted = reply->json().value("data").toArray();
    ASSERT_EQ(consulted.size(), 1);
    EXPECT_EQ(consulted.at(0).toObject().value("name").toString(), QStringLiteral("钱文华"));
    // The id comes from the consulted list itself, so this follows the path from the list to the
    // doctor's page. The name is under "name" in the list but under "doctorName" on the page.
    const QJsonObject page = data("GET", "/ks-api/doctor/detail", {{"doctorId", consulted.at(0).toObject().value("id").toString()}}, review).toObject();
    EXPECT_EQ(page.value("doctorName").toString(), QStringLiteral("钱文华"));
}

// A plan's health target is one: each save replaces it, and the target read back is the last saved.
TEST_F(SandboxStoredAnswersTest, SavingTheHealthTargetReplacesIt) {
    const QString me = newUser("13900000109");
    const QString uid = server().db().userIdForMobile("13900000109");
    // Returns the code of the first option marked as selected in the given list, or an empty
    // string if none is, so a target that was not saved shows up as a mismatch.
    const auto chosen = [&](const char* list) {
        const QJsonObject t = data("GET", "/ks-api/recovery/target", {{"recoveryPlanStreamFormId", "rp-7"}}, me).toObject();
        for (const QJsonValue& v : t.value(QLatin1String(list)).toArray())
            if (v.toObject().value("select").toBool()) return v.toObject().value("code").toString();
        return QString();
    };
    // Each round changes both targets, so a value left over from the round before is noticed. The
    // numbers within a pair differ as well, b1 with s3 for example, so a mix-up between the
    // breathing and the sport target cannot pass.
    for (const auto& [breath, sport] : {std::pair{"b1", "s3"}, std::pair{"b2", "s1"}, std::pair{"b3", "s2"}}) {
        data("PUT", "/ks-api/recovery/target", {{"recoveryPlanStreamFormId", "rp-7"}, {"breathExerciseTarget", breath}, {"sportTarget", sport}}, me);
        EXPECT_EQ(chosen("breathTargetOptionList"), QString::fromLatin1(breath));
        EXPECT_EQ(chosen("sportTargetOptionList"), QString::fromLatin1(sport));
    }
    // Three saves for one plan leave one record. Reading back the right values is not enough to
    // show this, because the newest of several records could be the one returned.
    EXPECT_EQ(server().db().countRecords(uid, sandbox::kind::planHealthTarget), 1);
    // Another plan's target is its own.
    data("PUT", "/ks-api/recovery/target", {{"recoveryPlanStreamFormId", "rp-8"}, {"breathExerciseTarget", "b1"}, {"sportTarget", "s1"}}, me);
    // The save for rp-8 chose b1, while chosen still asks for rp-7, whose last save was b3. Two
    // records now exist, one for each plan.
    EXPECT_EQ(chosen("breathTargetOptionList"), QStringLiteral("b3"));
    EXPECT_EQ(server().db().countRecords(uid, sandbox::kind::planHealthTarget), 2);
}

// Starting an inquiry again with the same doctor: one never paid leads back to itself (status 4)
// while its order can be paid, and is closed once the order lapsed, so a new one starts; only a
// paid one is "with the doctor" (status 2) and counts as running on the doctor's page.
TEST_F(SandboxStoredAnswersTest, AnUnpaidInquiryLeadsBackToItsOrderAndALapsedOneMakesRoomForANewOne) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    const QJsonObject doctor = pricedDoctor();
    const QString doctorId = doctor.value("doctorId").toString();
    const QString me = newUser("13900000108");
    // Each call sends a new start request, so calling it twice in a row also tests that a repeated
    // start changes nothing.
    const auto start = [&] { return data("POST", "/ks-api/inquiry", {{"doctorId", doctorId}}, me).toObject(); };
    const auto running = [&] {
        return data("GET", "/ks-api/doctor/detail", {{"doctorId", doctorId}}, me).toObject().value("doingSingleInquiry").toBool();
    };
    const QJsonObject first = start();
    // Status 1 means that a new inquiry was created. Its id is kept, because the later answers are
    // told apart by whether they return this id or another.
    EXPECT_EQ(first.value("status").toInt(), 1);
    const QString id = first.value("id").toString();
    ASSERT_FALSE(id.isEmpty());
    // Begun, no form yet: the same inquiry goes on.
    EXPECT_EQ(start().value("status").toInt(), 4);
    EXPECT_EQ(start().value("id").toString(), id);
    const QJsonObject order = data("POST", "/ks-api/inquiry/form/subsequent",
                                   {{"inquiryStreamFormId", id}, {"inquiryType", 13}, {"purpose", QJsonObject{{"backup", "咳嗽"}}}}, me).toObject();
    // The rest of the test needs an order waiting to be paid, so it stops here if the form did not
    // produce one.
    ASSERT_EQ(order.value("needPay").toInt(), 1);
    // Its form sent and the payment cancelled: not running, and starting again leads back to it.
    EXPECT_FALSE(running());
    QJsonObject again = start();
    EXPECT_EQ(again.value("status").toInt(), 4);
    EXPECT_EQ(again.value("id").toString(), id);

    // The order lapsed: that inquiry is closed and a new one starts.
    advanceClock(16 * 60);
    again = start();
    EXPECT_EQ(again.value("status").toInt(), 1);
    const QString renewed = again.value("id").toString();
    EXPECT_NE(renewed, id);
    const QString uid = server().db().userIdForMobile("13900000108");
    // The lapsed inquiry stays stored under its old id with the state "closed"; it is not deleted
    // or reused for the new one.
    EXPECT_EQ(server().db().record(uid, sandbox::kind::inquiry, id)->value("state").toString(), "closed");

    // Paid, the new one is with the doctor.
    ASSERT_TRUE(server().db().updateRecord(uid, sandbox::kind::inquiry, renewed, QJsonObject{{"formSent", true}, {"paid", true}}));
    EXPECT_TRUE(running());
    EXPECT_EQ(start().value("status").toInt(), 2);
}

TEST_F(SandboxStoredAnswersTest, ADoctorsWeeklyAssessmentOfAPlanMemberIsStoredToldAndAnsweredByItsId) {
    // Seeded accounts are used here because the test needs one user who already has a plan and one
    // who has none; a user from newUser would start without a plan.
    const QString member = server().issueToken(server().db().userIdForMobile("13800000003"));
    const QString demo = server().issueToken(server().db().userIdForMobile("13800000000"));
    ASSERT_FALSE(member.isEmpty());
    const auto announced = [&] {
        return data("GET", "/ks-api/home/user", {}, member).toObject().value("userRecoveryPlan").toObject();
    };
    // No assessment is announced at first, so the id seen on the home page later must come from
    // the one made in this test.
    EXPECT_TRUE(announced().value("planControlInfoId").toString().isEmpty());
    // The demo user has no plan: nobody assesses him.
    EXPECT_EQ(testsupport::debugPage(server(), "doctor_assessment", {{"mobile", "13800000000"}})->result(), "-400");

    // The debug page stands in for the doctor's side, which the app does not send. Its content
    // field comes back to the member as medicationAdvises, while control and subsequent keep their
    // names and are read as strings.
    const auto page = testsupport::debugPage(server(), "doctor_assessment",
                                             {{"mobile", "13800000003"}, {"control", "2"}, {"subsequent", "1"}, {"content", QStringLiteral("加用白三烯受体拮抗剂")}});
    ASSERT_EQ(page->result(), "1") << page->body().toStdString();
    const QString id = page->json().value("data").toObject().value("planControlInfoId").toString();
    ASSERT_FALSE(id.isEmpty());
    const QJsonObject plan = announced();
    // The home page and the debug page must give the same id, since the member's app uses the
    // announced one to open the details.
    EXPECT_EQ(plan.value("planControlInfoId").toString(), id);
    EXPECT_EQ(plan.value("planControlInfoDoctorName").toString(), QStringLiteral("李明"));
    EXPECT_EQ(plan.value("planControlInfoType").toInt(), 1);

    const QJsonObject detail = data("GET", "/ks-api/recovery/appraisal/user/detail", {{"planControlInfoId", id}}, member).toObject();
    EXPECT_EQ(detail.value("control").toString(), "2");
    EXPECT_EQ(detail.value("subsequent").toString(), "1");
    EXPECT_EQ(detail.value("medicationAdvises").toString(), QStringLiteral("加用白三烯受体拮抗剂"));
    EXPECT_EQ(detail.value("planDefineType").toInt(), 2);
    EXPECT_EQ(detail.value("serviceDoctorName").toString(), QStringLiteral("李明"));
    // Only its member reads it; an id nobody stored is no assessment.
    for (const auto& [token, asked] : {std::pair{demo, id}, std::pair{member, QStringLiteral("sys-1")}})
        EXPECT_EQ(send("GET", "/ks-api/recovery/appraisal/user/detail", {{"planControlInfoId", asked}}, token).value("result").toString(), "-400");

    // The message centre tells it as the doctor's assessment.
    bool told = false;
    for (const QJsonValue& v : data("GET", "/ks-api/message_center/list", {{"all", "true"}}, member).toArray())
        if (v.toObject().value("sessionId").toString() == id) {
            told = true;
            EXPECT_EQ(v.toObject().value("sessionType").toInt(), 13);
        }
    EXPECT_TRUE(told);
}

TEST_F(SandboxStoredAnswersTest, TheConsultedDoctorsAreTheDoctorsOfTheFinishedInquiriesTheMessageCentreLists) {
    const QString member = server().issueToken(server().db().userIdForMobile("13800000003"));
    QStringList inCentre;
    for (const QJsonValue& v : data("GET", "/ks-api/message_center/list", {{"all", "true"}}, member).toArray()) {
        const QJsonObject e = v.toObject();
        // Only sessions of type 1, the inquiries, are collected. Other entries, such as
        // assessments of type 13, would add senders that the list of consulted doctors is not
        // compared with.
        if (e.value("sessionType").toInt() != 1) continue;
        inCentre << e.value("senderName").toString();
        // The expected status depends on the doctor: 2 for 陈静 and 3 for any other. The exact list
        // checked below leaves 王芳 as the only other one.
        EXPECT_EQ(e.value("sessionStatus").toInt(), e.value("senderName").toString() == QStringLiteral("陈静") ? 2 : 3);
    }
    // Both lists are sorted before they are compared, so the order in which the two answers list
    // their doctors does not matter. The literal list must be in sorted order too: QString
    // compares character codes, which puts 王 before 陈.
    inCentre.sort();
    EXPECT_EQ(inCentre, (QStringList{QStringLiteral("王芳"), QStringLiteral("陈静")}));

    const QByteArray body = "{}";
    const auto reply = http("POST", server().baseUrl() + "/ks-api/api/", body, signedHeaders(body, "QueryUserDoctor", member));
    QStringList consulted;
    for (const QJsonValue& v : reply->json().value("data").toArray()) consulted << v.toObject().value("name").toString();
    consulted.sort();
    // Equal lists also mean equal numbers of entries, so a doctor named twice in one answer and
    // once in the other would fail.
    EXPECT_EQ(consulted, inCentre);
}

} // namespace
