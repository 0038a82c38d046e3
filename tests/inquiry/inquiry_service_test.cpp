// The inquiry service against the sandbox, as the seed's plan member (two finished inquiries, a
// running plan): each operation hands back the records of what the sandbox holds, and a reply of
// the wrong shape is a failure.
#include "support/SignedInFixture.h"

#include "core/session/KQUtilsUser.h"
#include "inquiry/HealthAskForHelpViewController.h"
#include "inquiry/InquiryService.h"
#include "inquiry/TodayFreeInquiryViewController.h"
#include "support/TestHelpers.h"

#include <QJsonArray>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>

namespace svc = inquiry::service;

namespace {

using Outcome = std::function<void(const QString&)>;
using Operation = std::function<void(const Outcome&)>;

// Builds the failure callback for an operation: whatever error value arrives, the outcome is the
// text "failed". `done` is copied into the lambda because the reply comes after this function has
// returned.
auto failed(const Outcome& done) {
    return [done](const QJsonValue&) { done(QStringLiteral("failed")); };
}

// Runs each service operation as the seed's plan member. The operations have different result
// types, so the tests turn every answer into a short string and compare strings.
class InquiryServiceTest : public SignedInTest {
protected:
    // Starts signed out, so that SetUp can sign in the plan member instead of the base fixture's
    // own user.
    InquiryServiceTest() : SignedInTest(Start::SignedOut) {}
    void SetUp() override {
        // The base set-up has to come first: looking up the member and logging in both build on
        // what it prepares.
        SignedInTest::SetUp();
        user = userOfMobile(QStringLiteral("13800000003"));
        testsupport::logInOnSession(user);
    }
    // Starts an operation and waits until it reports an outcome. If none arrives in time, the
    // expectation fails and an empty string is returned, which matches no expected value in the
    // tables below.
    QString run(const Operation& op) {
        // Shared with the callback, so a reply that comes after the wait has given up still finds
        // a valid place to write to.
        auto got = std::make_shared<std::optional<QString>>();
        // The first outcome counts; a second call of the callback changes nothing.
        op([got](const QString& s) { if (!*got) *got = s; });
        EXPECT_TRUE(testsupport::waitUntil([&] { return got->has_value(); }));
        return got->value_or(QString());
    }
    // The member's records, by doctor name.
    QList<CaseModel> records() {
        // Stays empty if the query fails, because the failure path reports its text without
        // touching the list.
        QList<CaseModel> out;
        run([&](const Outcome& d) {
            svc::queryRecords(std::nullopt, 1, 20, QStringLiteral("全部"), [&, d](const QList<CaseModel>& l) { out = l; d("ok"); },
                              failed(d));
        });
        // Sorted so that tests can use fixed positions whatever order the sandbox returns. Names
        // compare by UTF-16 code unit: 王 (738B) comes before 陈 (9648), so 王芳 is at 0 and 陈静 at 1.
        std::sort(out.begin(), out.end(), [](const CaseModel& a, const CaseModel& b) { return a.doctorName < b.doctorName; });
        return out;
    }
};

} // namespace

TEST_F(InquiryServiceTest, EachOperationHandsBackWhatTheSandboxHolds) {
    const QList<CaseModel> mine = records();
    QStringList doctors;
    for (const CaseModel& c : mine) doctors << c.doctorName;
    // Stops the test if the seed differs, since the next line takes position 1 and would otherwise
    // read the wrong record or run past the end.
    ASSERT_EQ(doctors.join(','), QStringLiteral("王芳,陈静"));
    const QString finished = mine.at(1).formId;   // with 陈静, waiting for its evaluation
    ASSERT_FALSE(finished.isEmpty());
    const QJsonObject byId{{"inquiryStreamFormId", finished}};

    // The cases run from top to bottom against one sandbox, so what an earlier one changes is
    // there for the later ones. Fields of an answer are joined with '|', and "none" marks a reply
    // that arrived but held no record.
    const struct {
        const char* name;
        Operation op;
        QString expected;
    } cases[] = {
        {"an inquiry's detail", [finished](const Outcome& d) {
             // The detail operation takes the id under "InquiryId", whereas the form operation
             // below takes the same id under "inquiryStreamFormId"; the two parameter names are
             // not interchangeable.
             svc::inquiryDetail({{"InquiryId", finished}}, [d](const std::optional<InquiryAdviceModel>& x) {
                 d(x ? x->backup + '|' + QString::number(x->inquiryType) : QStringLiteral("none")); }, failed(d)); },
         QStringLiteral("夜间喘息，想调整用药|13")},
        {"an inquiry's form", [byId, finished](const Outcome& d) {
             // The id differs from run to run, so it is reduced to "same" or "other" and can be
             // compared with a fixed text.
             svc::inquiryForm(byId, [d, finished](const std::optional<KQInquiryDetailModel>& x) {
                 d(x ? (x->inquiryStreamFormId == finished ? "same" : "other") + QStringLiteral("|") + QString::number(x->inquiryType)
                     : QStringLiteral("none")); }, failed(d)); },
         QStringLiteral("same|13")},
        {"records of one type", [](const Outcome& d) {
             // No record has type 99. An empty list is a success with 0 rows and must not be
             // reported as a failure.
             svc::queryRecords(qint64(99), 1, 20, QStringLiteral("其他"), [d](const QList<CaseModel>& l) { d(QString::number(l.size())); },
                               failed(d)); },
         QStringLiteral("0")},
        {"today's free clinics", [](const Outcome& d) {
             // The names are joined in the order received, so the order of the clinics is checked
             // too.
             svc::queryFreeClinics(1, 20, [d](const QList<FreeInquiryDoctor>& l) {
                 QStringList out;
                 for (const auto& f : l) out << f.doctorName;
                 d(out.join(',')); }, failed(d)); },
         QStringLiteral("李明,王芳,张伟,陈静")},
        {"a doctor's inquiry services", [](const Outcome& d) {
             // first() needs a non-empty list, hence "none" for a doctor without such a service.
             svc::doctorServices("1", InquiryServiceModel::kClassInquiry, [d](const QList<InquiryServiceModel>& l) {
                 d(l.isEmpty() ? QStringLiteral("none") : l.first().serviceName + '|' + QString::number(l.first().price)); }, failed(d)); },
         QStringLiteral("在线咨询|30")},
        {"member add-on places", [](const Outcome& d) {
             svc::memberPlaces("1", [d](qint64 n) { d(QString::number(n)); }, failed(d)); },
         QStringLiteral("0")},   // not a member of his
        {"contacting the plan's doctor", [](const Outcome& d) {
             svc::contactStatus({}, [d](const ContactDoctorStatus& s) { d(QString::number(s.status)); }, failed(d)); },
         QStringLiteral("2")},   // the running plan's conversation
        {"a free-clinic place", [](const Outcome& d) {
             // The record id is made by the sandbox, so the check is that there is one, not which
             // one.
             svc::takeFreeClinic("1", QStringLiteral("李明"), QStringLiteral("计划用户"), [d](const std::optional<svc::FreeClinicPlace>& p) {
                 d(p ? QString::number(p->status) + '|' + (p->recordId.isEmpty() ? "no record" : "record") : QStringLiteral("none")); },
                 failed(d)); },
         QStringLiteral("1|record")},
        {"an offline consultation", [](const Outcome& d) {
             svc::createOfflineConsultation("1", QStringLiteral("计划用户"), QStringLiteral("李明"),
                                            [d](const QString& id) { d(id.isEmpty() ? "no id" : "id"); }, failed(d)); },
         QStringLiteral("id")},
        {"following and no longer following", [](const Outcome& d) {
             // Unfollowing starts from the success callback of following, so "done" means that
             // both worked, and a failure of either gives "failed".
             svc::follow("3", QString(), QString(), [d] { svc::unfollow("3", QString(), [d] { d("done"); }, failed(d)); }, failed(d)); },
         QStringLiteral("done")},
        {"ending an inquiry of no one", [](const Outcome& d) { svc::finishInquiry("999999", [d] { d("done"); }, failed(d)); },
         QStringLiteral("failed")},
        {"reminding about an inquiry that ended", [finished](const Outcome& d) { svc::remind(finished, [d] { d("done"); }, failed(d)); },
         QStringLiteral("failed")},
        {"a refund of no order", [](const Outcome& d) { svc::refund("999999", 0, [d] { d("done"); }, failed(d)); },
         QStringLiteral("failed")},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the name tells which row went
    // wrong.
    for (const auto& c : cases) EXPECT_EQ(run(c.op), c.expected) << c.name;
}

// Replies here succeed as requests but carry data of an unexpected type or with fields absent.
// Each must reach a definite outcome, without a crash and without an invented record.
TEST_F(InquiryServiceTest, AReplyOfTheWrongShapeIsAClearFailure) {
    const struct {
        const char* name;
        // The operation whose answer is replaced, in the form the sandbox lists it: usually method
        // and path, for the member places a bare name.
        const char* operation;
        sandbox::Reply reply;
        Operation op;
        // "failed" comes through the failure callback, as for a list that is not an array. "none"
        // and "-1" come through the success callback: a record that cannot be read is an empty
        // optional, and a number that cannot be read is -1.
        QString expected;
    } cases[] = {
        {"records as an object", "GET /ks-api/user/records/list", sandbox::Reply::ok(QJsonObject{{"id", "1"}}),
         [](const Outcome& d) { svc::queryRecords(std::nullopt, 1, 20, "全部", [d](const QList<CaseModel>&) { d("rows"); }, failed(d)); },
         QStringLiteral("failed")},
        {"free clinics as text", "GET /ks-api/free_clinic/list", sandbox::Reply::ok(QJsonValue("list")),
         [](const Outcome& d) { svc::queryFreeClinics(1, 20, [d](const QList<FreeInquiryDoctor>&) { d("rows"); }, failed(d)); },
         QStringLiteral("failed")},
        {"a detail that is a list", "GET /ks-api/inquiry/detail", sandbox::Reply::ok(QJsonArray{1}),
         [](const Outcome& d) { svc::inquiryDetail({}, [d](const std::optional<InquiryAdviceModel>& x) { d(x ? "record" : "none"); }, failed(d)); },
         QStringLiteral("none")},
        {"a help request that is empty", "GET /ks-api/recovery/inquiry/user/detail", sandbox::Reply::ok(QJsonObject{}),
         [](const Outcome& d) {
             // An empty object yields neither part, yet the success callback still runs; callers
             // have to test the record and the state separately.
             svc::queryHelpDetail({}, [d](const svc::HelpDetail& h) {
                 d(QString(h.record ? "record" : "none") + '|' + (h.state.state ? "state" : "no state")); }, failed(d)); },
         QStringLiteral("none|no state")},
        {"a help state that is text", "GET /ks-api/recovery/inquiry/user/detail",
         sandbox::Reply::ok(QJsonObject{{"recordId", "7"}, {"surplusTimes", "soon"}}),
         [](const Outcome& d) {
             // The two parts are read independently: the text "soon" in surplusTimes costs the
             // state, while the record with id 7 is kept.
             svc::queryHelpDetail({}, [d](const svc::HelpDetail& h) {
                 d(QString(h.record ? h.record->recordId : "none") + '|' + (h.state.state ? "state" : "no state")); }, failed(d)); },
         QStringLiteral("7|no state")},
        {"a booking without an order", "POST /ks-api/order/order_booking", sandbox::Reply::ok(QJsonObject{}),
         [](const Outcome& d) { svc::orderBooking("1", {}, [d](const std::optional<ConfirmOrderModel>& o) { d(o ? "order" : "none"); }, failed(d)); },
         QStringLiteral("none")},
        {"a form answered by a number", "POST /ks-api/inquiry/form/subsequent", sandbox::Reply::ok(QJsonValue(3)),
         [](const Outcome& d) { svc::subsequentForm({}, [d](const std::optional<CreateOrderModel>& o) { d(o ? "order" : "none"); }, failed(d)); },
         QStringLiteral("none")},
        {"a free clinic answered by a list", "POST /ks-api/free_clinic", sandbox::Reply::ok(QJsonArray{}),
         [](const Outcome& d) {
             // An empty array is not an object either, so no place is reported even though the
             // request itself succeeded.
             svc::takeFreeClinic("1", "李明", "x", [d](const std::optional<svc::FreeClinicPlace>& p) { d(p ? "place" : "none"); }, failed(d)); },
         QStringLiteral("none")},
        {"a contact status without a number", "GET /ks-api/recovery/contact_doctor/status",
         sandbox::Reply::ok(QJsonObject{{"status", "open"}}),
         [](const Outcome& d) { svc::contactStatus({}, [d](const ContactDoctorStatus& s) { d(QString::number(s.status)); }, failed(d)); },
         QStringLiteral("-1")},
        {"member places as an object", "QueryMemberPlusRemainingNumber", sandbox::Reply::ok(QJsonObject{{"n", 2}}),
         [](const Outcome& d) { svc::memberPlaces("1", [d](qint64 n) { d(QString::number(n)); }, failed(d)); }, QStringLiteral("-1")},
    };
    for (const auto& c : cases) {
        // Two cases answer the same help-detail path differently, so each reply is set right
        // before its own operation runs.
        server().script(QString::fromLatin1(c.operation), c.reply);
        EXPECT_EQ(run(c.op), c.expected) << c.name;
    }
}
