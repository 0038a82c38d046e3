// The doctor service against the sandbox: each operation hands back the records of what the
// sandbox holds, and a reply of the wrong shape is a failure that stores nothing.
#include "support/SignedInFixture.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "doctor/DoctorService.h"
#include "inquiry/InquiryService.h"
#include "support/TestHelpers.h"

#include <QJsonArray>
#include <QStringList>
#include <memory>
#include <optional>

namespace svc = doctor::service;

namespace {

// One operation's outcome in words: what its records hold, or "failed".
using Outcome = std::function<void(const QString&)>;
using Operation = std::function<void(const Outcome&)>;

// Keeps the list's order, so an expected text such as "李明,王芳" checks the order as well as the
// content. An empty list gives an empty string, which is what the consulted doctors case expects.
QString names(const QList<Doctor>& list) {
    QStringList out;
    for (const Doctor& d : list) out << d.doctorName;
    return out.join(',');
}

// The same for teams. It serves both lists of a DoctorTeamPage, teams and userTeams.
QString names(const QList<DoctorTeamModel>& list) {
    QStringList out;
    for (const DoctorTeamModel& t : list) out << t.name;
    return out.join(',');
}

// Builds the failure callback that the cases hand to the service. The error value is dropped,
// since a case only asks whether the operation failed. done is copied into the lambda because the
// reply may arrive after the operation's own call has returned.
auto failed(const Outcome& done) {
    return [done](const QJsonValue&) { done(QStringLiteral("failed")); };
}

// Turns the service's callbacks into plain return values, so a case can be a row in a table: run()
// starts an operation and waits for its words, and follow() prepares the sandbox before the rows
// run.
class DoctorServiceTest : public SignedInTest {
protected:
    // The first outcome (a page kept from an earlier reply may answer twice).
    QString run(const Operation& op) {
        // The callback shares ownership of the slot, so an answer that comes after run() has
        // returned still finds live memory. The optional keeps "no answer yet" apart from an
        // answer that is an empty string.
        auto got = std::make_shared<std::optional<QString>>();
        op([got](const QString& s) { if (!*got) *got = s; });
        // A timeout is reported here and not through the return value: run() then returns an empty
        // string, which a case expecting QString() would otherwise accept. It has to be an EXPECT,
        // because the ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(testsupport::waitUntil([&] { return got->has_value(); }));
        return got->value_or(QString());
    }
    // Follows a doctor or a team, the caller leaving the other id empty. True means the success
    // callback ran; a failure reply and a timeout both give false, so callers wrap it in
    // ASSERT_TRUE.
    bool follow(const QString& doctorId, const QString& teamId) {
        bool ok = false, done = false;
        inquiry::service::follow(doctorId, teamId, QString(), [&] { ok = done = true; }, [&](const QJsonValue&) { done = true; });
        testsupport::waitUntil([&] { return done; });
        return ok;
    }
};

} // namespace

// The two follows come first because later rows read them back: doctor 2 appears under followed
// doctors as 王芳, and team-2 appears under followed teams and as "followed" on its own page. If
// either fails, the table would only produce misleading mismatches, hence the ASSERTs.
TEST_F(DoctorServiceTest, EachOperationHandsBackWhatTheSandboxHolds) {
    ASSERT_TRUE(follow(QStringLiteral("2"), QString()));
    ASSERT_TRUE(follow(QString(), QStringLiteral("team-2")));
    const QJsonObject firstPage{{"pageNo", 1}, {"pageSize", 20}};
    // In each row the service callbacks capture d by value, as the row's lambda has usually ended
    // by the time the reply comes. "none" stands for a reply that was accepted but held no record,
    // so it can't be confused with "failed".
    const struct {
        const char* name;
        Operation op;
        QString expected;
    } cases[] = {
        {"recommended doctors", [](const Outcome& d) { svc::recommendDoctors([d](const QList<Doctor>& l) { d(names(l)); }, failed(d)); },
         QStringLiteral("李明,王芳,张伟,陈静")},
        {"a doctor's detail", [](const Outcome& d) {
             svc::queryDoctorDetail("1", [d](const std::optional<Doctor>& x) {
                 d(x ? x->doctorName + '|' + x->hospitalName : QStringLiteral("none")); }, failed(d)); },
         QStringLiteral("李明|第一人民医院")},
        {"a doctor's profile", [](const Outcome& d) {
             svc::doctorProfile("1", [d](const std::optional<DoctorProfileModel>& x) {
                 d(x ? x->name + '|' + x->clinicLevel : QStringLiteral("none")); }, failed(d)); },
         QStringLiteral("李明|主任医师")},
        {"followed doctors", [](const Outcome& d) {
             // Besides the name, this checks that the row carries the signed-in user's id. A
             // record stored without it, or under another id, would read "王芳|other".
             svc::queryAttention(1, 20, [d](const QList<AttentionDoctorModel>& l) {
                 QStringList out;
                 for (const auto& a : l) out << a.name + '|' + (a.currentUserId == KQUtils::currentUserId() ? "mine" : "other");
                 d(out.join(',')); }, failed(d)); },
         QStringLiteral("王芳|mine")},
        {"consulted doctors", [](const Outcome& d) { svc::consultedDoctors([d](const QList<Doctor>& l) { d(names(l)); }, failed(d)); },
         QString()},
        {"the doctor search", [firstPage](const Outcome& d) {
             // Works on a copy, since the captured firstPage is const inside the lambda. The
             // doctor search takes its text under "keyword", while the team search below uses
             // "keyWord" with a capital W; the two keys aren't interchangeable here.
             QJsonObject p = firstPage;
             p.insert("keyword", QStringLiteral("李明"));
             p.insert("searchType", 4);
             // The words join the doctors found with the size of the first entry of kinds, so
             // "李明|1" means one doctor by name and one element in kinds[0].
             svc::search(p, [d](const DoctorSearchPage& x) {
                 d(names(x.doctors) + '|' + QString::number(x.kinds[0].size())); }, failed(d)); },
         QStringLiteral("李明|1")},
        {"the team search", [firstPage](const Outcome& d) {
             QJsonObject p = firstPage;
             p.insert("keyWord", QStringLiteral("儿童"));
             // Both lists of the page are read, so the expected text names the same team twice:
             // once as a match and once among userTeams.
             svc::teamSearch(p, [d](const DoctorTeamPage& x) { d(names(x.teams) + '|' + names(x.userTeams)); }, failed(d)); },
         QStringLiteral("儿童呼吸团队|儿童呼吸团队")},
        {"the user's teams", [firstPage](const Outcome& d) {
             svc::myTeams(firstPage, [d](const DoctorTeamPage& x) { d(names(x.teams)); }, failed(d)); },
         QStringLiteral("儿童呼吸团队")},
        {"followed teams", [firstPage](const Outcome& d) {
             svc::followedTeams(firstPage, [d](const DoctorTeamPage& x) { d(names(x.teams)); }, failed(d)); },
         QStringLiteral("儿童呼吸团队")},
        {"consulted teams", [firstPage](const Outcome& d) {
             svc::consultedTeams(firstPage, [d](const DoctorTeamPage& x) { d(names(x.teams)); }, failed(d)); },
         QString()},
        {"a new notice", [](const Outcome& d) {
             // The query is started inside the success callback of the creation, so it can't
             // overtake the write. If the creation fails, the outer failed(d) answers and no query
             // is made. The time differs from run to run, so the row only checks that one was set.
             svc::createNotice(QStringLiteral("本周六停诊"), [d] {
                 svc::queryNotice([d](const std::optional<DoctorNotice>& n) {
                     d(n ? n->notice + '|' + (n->noticeTime.isEmpty() ? "no time" : "dated") : QStringLiteral("none")); }, failed(d));
             }, failed(d)); },
         QStringLiteral("本周六停诊|dated")},
        {"a doctor's page", [](const Outcome& d) {
             // toString() on a QJsonValue gives an empty string for a number, so "14" is read back
             // only if the page holds the class as a JSON string. The bool argument is ignored; if
             // the callback comes twice, run() keeps the first answer.
             svc::doctorPage("1", 14, [d](const std::optional<DoctorPage>& p, bool) {
                 d(p ? p->doctor.doctorName + '|' + p->selectService.value("selectServiceClass").toString() + '|'
                           + (p->selectService.value("selectServiceOpenSituation").toBool() ? "offered" : "not offered")
                     : QStringLiteral("none")); }, failed(d)); },
         QStringLiteral("李明|14|not offered")},
        {"a team's page", [](const Outcome& d) {
             // Here the class goes through toVariant(), which turns a JSON number into text as
             // well as a string, unlike the doctor's page above. The "followed" part rests on the
             // follow of team-2 at the start of the test.
             svc::teamDetail("team-2", 14, [d](const std::optional<DoctorTeamPageDetail>& p, bool) {
                 d(p ? p->team.name + '|' + (p->team.attention ? "followed" : "not followed") + '|'
                           + p->selectService.value("selectServiceClass").toVariant().toString()
                     : QStringLiteral("none")); }, failed(d)); },
         QStringLiteral("儿童呼吸团队|followed|14")},
        {"the ask-a-doctor home", [](const Outcome& d) {
             svc::consultHome([d](const std::optional<ConsultDoctorModel>& h, bool) {
                 d(h ? QString::number(h->doctorProfileList.size()) : QStringLiteral("none")); }, failed(d)); },
         QStringLiteral("4")},
        {"evaluations of a doctor without any", [](const Outcome& d) {
             // No evaluations is a success with an empty list: the row expects "0", not "failed".
             svc::evaluationList("3", 1, 20, [d](const QList<DoctorEvalute>& l) { d(QString::number(l.size())); }, failed(d)); },
         QStringLiteral("0")},
        {"an evaluation of no inquiry", [](const Outcome& d) {
             // The inquiry id doesn't exist, so the failure callback has to run; "stored" would
             // show that the evaluation had been accepted.
             svc::createEvaluation("no-such-inquiry", 0, 0, QStringLiteral("很好"), [d] { d("stored"); }, failed(d)); },
         QStringLiteral("failed")},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the row's name is printed
    // because the line number is the same for all of them.
    for (const auto& c : cases) EXPECT_EQ(run(c.op), c.expected) << c.name;
}

// The table pins three ways of answering a wrong shape. The paged lists, the search and the
// evaluations call the failure callback; a single detail, profile or notice succeeds with an empty
// optional ("none"); recommended doctors succeed with an empty list ("0"). A change that moves an
// operation from one group to another breaks its row.
TEST_F(DoctorServiceTest, AReplyOfTheWrongShapeFailsAndStoresNothing) {
    const QString me = KQUtils::currentUserId();
    // A row saved beforehand lets the end of the test see a deletion as well as an addition. It
    // carries the current user's id, so it counts among the very records that a followed-doctors
    // reply would refresh.
    AttentionDoctorModel kept;
    kept.doctorId = "9";
    kept.name = QStringLiteral("留着的医生");
    kept.currentUserId = me;
    ASSERT_TRUE(model::Store::save(kept));
    const struct {
        const char* name;
        const char* operation;
        sandbox::Reply reply;
        Operation op;
        QString expected;
    } cases[] = {
        {"followed doctors as an object", "QueryAttention", sandbox::Reply::ok(QJsonObject{{"id", "1"}}),
         [](const Outcome& d) { svc::queryAttention(1, 20, [d](const QList<AttentionDoctorModel>&) { d("rows"); }, failed(d)); },
         QStringLiteral("failed")},
        {"a search answered by a list", "GET /ks-api/search/list", sandbox::Reply::ok(QJsonArray{1, 2}),
         [](const Outcome& d) { svc::search({}, [d](const DoctorSearchPage&) { d("page"); }, failed(d)); }, QStringLiteral("failed")},
        {"a team list answered by text", "GET /ks-api/attention/user/doctor_teams", sandbox::Reply::ok(QJsonValue("teams")),
         [](const Outcome& d) { svc::followedTeams({}, [d](const DoctorTeamPage&) { d("page"); }, failed(d)); }, QStringLiteral("failed")},
        {"evaluations as an object", "GET /ks-api/evaluation/list", sandbox::Reply::ok(QJsonObject{{"content", "x"}}),
         [](const Outcome& d) { svc::evaluationList("1", 1, 20, [d](const QList<DoctorEvalute>&) { d("rows"); }, failed(d)); },
         QStringLiteral("failed")},
        {"a detail that is a number", "QueryDoctorDetail", sandbox::Reply::ok(QJsonValue(7)),
         [](const Outcome& d) { svc::queryDoctorDetail("1", [d](const std::optional<Doctor>& x) { d(x ? "doctor" : "none"); }, failed(d)); },
         QStringLiteral("none")},
        {"a profile that is a list", "GET /ks-api/doctor/improvised_info", sandbox::Reply::ok(QJsonArray{}),
         [](const Outcome& d) {
             svc::doctorProfile("1", [d](const std::optional<DoctorProfileModel>& x) { d(x ? "profile" : "none"); }, failed(d)); },
         QStringLiteral("none")},
        {"a notice that is text", "QueryDoctorNotice", sandbox::Reply::ok(QJsonValue("notice")),
         [](const Outcome& d) { svc::queryNotice([d](const std::optional<DoctorNotice>& n) { d(n ? "notice" : "none"); }, failed(d)); },
         QStringLiteral("none")},
        {"recommended doctors as an object", "QueryRecommendDoctor", sandbox::Reply::ok(QJsonObject{{"name", "x"}}),
         [](const Outcome& d) { svc::recommendDoctors([d](const QList<Doctor>& l) { d(QString::number(l.size())); }, failed(d)); },
         QStringLiteral("0")},
    };
    // Each reply is scripted just before its own operation runs. No two rows script the same
    // operation, so the order of the rows doesn't matter.
    for (const auto& c : cases) {
        server().script(QString::fromLatin1(c.operation), c.reply);
        EXPECT_EQ(run(c.op), c.expected) << c.name;
    }
    // Read after all the rows have run: one record with the old name means that the bad replies
    // added nothing, removed nothing and overwrote nothing. The size is an ASSERT because first()
    // must not be called on an empty list.
    const auto stored = model::Store::search<AttentionDoctorModel>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().name, QStringLiteral("留着的医生"));
}
