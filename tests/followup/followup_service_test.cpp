// The follow-up operations against the sandbox: each hands the records its reply was read into
// (the values the sandbox holds for the demo user and the seeded doctors); a reply of the wrong
// shape is a clear failure that hands nothing on.
#include "followup/form_fixture.h"

#include "followup/FollowupService.h"
#include "sandbox/RecordKinds.h"

#include "support/ServiceCases.h"

namespace {

namespace svc = followup::service;

using Report = testsupport::ServiceReport;
using Case = testsupport::ServiceCase;
// Wraps a case's report as the failure handler of an operation, so success and failure both end in
// the one string the case compares. The tables below expect "refused" where the sandbox turns the
// request down and "unreadable" where an accepted reply has the wrong shape.
svc::Failed failed(Report r) { return testsupport::reportFailure(std::move(r)); }

class FollowupServiceTest : public FollowupScreenTest {
protected:
    static QString outcome(const Case& c) { return testsupport::outcomeOf(c); }
};

// Each case starts one operation and turns what it hands over into a short string for the loop at
// the end to compare. The rows share one sandbox, so createInquiry has to stay above records and
// historyInquiry, which expect the single row it made.
TEST_F(FollowupServiceTest, EachOperationHandsTheSandboxsRecords) {
    // 李明 gives add-on appointments; the cases run in order (the inquiry made is then listed).
    server().db().updateRecord(QString(), sandbox::kind::doctor, "1", QJsonObject{{"plusService", true}, {"plusPrice", 30}});
    const Case cases[] = {
        {"queryDoctorByCode", [](Report r) {
             // The code asked for and the id handed back differ: "100002" finds the doctor whose
             // id is "2".
             svc::queryDoctorByCode(QStringLiteral("100002"), [r](const Doctor& d) { r(d.doctorId + QLatin1Char(' ') + d.doctorName); },
                                    failed(r));
         }, "2 王芳"},
        {"queryDoctorByCode of no doctor", [](Report r) {
             svc::queryDoctorByCode(QStringLiteral("100099"), [r](const Doctor& d) { r(d.doctorName); }, failed(r));
         }, "refused"},
        {"querySlots", [](Report r) {
             svc::querySlots(QStringLiteral("1"), [r](const svc::AppointmentSlots& s) {
                 // The bool prints as 1 or 0, so "slots:1" says that outpatient slots came back
                 // without tying the case to their number.
                 r(QStringLiteral("%1 slots:%2").arg(s.doctorServicePriceId).arg(!s.outpatients.isEmpty()));
             }, failed(r));
         }, "1-5 slots:1"},
        {"doctorServices", [](Report r) {
             svc::doctorServices(QStringLiteral("2"), InquiryServiceModel::kClassOffline, [r](const QList<InquiryServiceModel>& l) {
                 // first() must not be called on an empty list, so an empty reply prints
                 // "services:0 " and fails the comparison instead of stopping the run.
                 r(QStringLiteral("services:%1 %2").arg(l.size()).arg(l.isEmpty() ? QString() : l.first().doctorServicePriceId));
             }, failed(r));
         }, "services:1 2-4"},
        {"createInquiry", [](Report r) {
             svc::createInquiry(QStringLiteral("1"), QString(), QString(), [r](const CreatedInquiry& c) {
                 // Only the presence of the id is compared, not its value.
                 r(QStringLiteral("status:%1 id:%2").arg(c.status).arg(!c.inquiryId.isEmpty()));
             }, failed(r));
         }, "status:1 id:1"},
        {"records", [](Report r) {
             svc::records(0, 1, 20, [r](const svc::HistoryPage<ConsultModel>& p) {
                 r(QStringLiteral("rows:%1 listed:%2").arg(p.rows.size()).arg(p.listed));
             }, failed(r));
         }, "rows:1 listed:1"},
        {"historyInquiry", [](Report r) {
             svc::historyInquiry(QString(), 1, 20, [r](const svc::HistoryPage<DoctorConsultRecordModel>& p) {
                 r(QStringLiteral("rows:%1 listed:%2").arg(p.rows.size()).arg(p.listed));
             }, failed(r));
         }, "rows:1 listed:1"},
        {"followUpList", [](Report r) {
             svc::followUpList(QStringLiteral("1"), 1, 20, [r](const svc::HistoryPage<DoctorConsultRecordModel>& p) {
                 // An empty page is a success: it arrives through the record handler as "rows:0
                 // listed:0", not through the failure handler.
                 r(QStringLiteral("rows:%1 listed:%2").arg(p.rows.size()).arg(p.listed));
             }, failed(r));
         }, "rows:0 listed:0"},
        {"loadEntitlement", [](Report r) {
             svc::loadEntitlement(1, [r](const OfflineMedicalCareDetailModel& m, bool isCache) {
                 // The handler can be called with a cached copy. That call is passed over, so the
                 // case reports only what is not marked as cache.
                 if (isCache) return;
                 // The doctor's name is optional; the dash in the expected "200 doctor:- left:0"
                 // shows that it was left unset, not read as an empty text.
                 r(QStringLiteral("%1 doctor:%2 left:%3").arg(m.discountPrice).arg(m.doctorName.value_or(QStringLiteral("-")))
                       .arg(m.doctorRemainingNum));
             }, failed(r));
         }, "200 doctor:- left:0"},
        {"priceForm of no consultation", [](Report r) {
             // The handler reports "taken" if a form is handed over at all, so the expected
             // "refused" also proves that nothing was.
             svc::priceForm(QStringLiteral("no-such"), [r](const OfflinePriceForm&) { r(QStringLiteral("taken")); }, failed(r));
         }, "refused"},
        {"offlineDetail of no consultation", [](Report r) {
             svc::offlineDetail(QStringLiteral("no-such"), [r](const ConsultationModel&) { r(QStringLiteral("taken")); }, failed(r));
         }, "refused"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.name;
}

// All four scripted replies are successes as far as the server is concerned, so the failure has to
// come from reading their data. Any record handed on would report "taken" in place of
// "unreadable".
TEST_F(FollowupServiceTest, AReplyOfTheWrongShapeIsAFailureThatHandsNothingOn) {
    server().script("GET /ks-api/offline_consultation/price_form", sandbox::Reply::ok(QJsonArray{1}));
    // An object is the right type here, but an empty one holds no consultation and must not be
    // handed on as a blank record.
    server().script("GET /ks-api/offline_consultation/detail", sandbox::Reply::ok(QJsonObject()));
    server().script("POST /ks-api/order/order_booking", sandbox::Reply::ok(QStringLiteral("no order")));
    server().script("QueryRecords", sandbox::Reply::ok(QJsonObject{{"id", 1}}));
    const Case cases[] = {
        {"priceForm", [](Report r) {
             svc::priceForm(QStringLiteral("1"), [r](const OfflinePriceForm&) { r(QStringLiteral("taken")); }, failed(r));
         }, "unreadable"},
        {"offlineDetail", [](Report r) {
             svc::offlineDetail(QStringLiteral("1"), [r](const ConsultationModel&) { r(QStringLiteral("taken")); }, failed(r));
         }, "unreadable"},
        {"orderBooking", [](Report r) {
             svc::orderBooking(QStringLiteral("2-5"), std::nullopt, QString(), [r](const ConfirmOrderModel&) { r(QStringLiteral("taken")); },
                               failed(r));
         }, "unreadable"},
        {"records", [](Report r) {
             svc::records(0, 1, 20, [r](const svc::HistoryPage<ConsultModel>&) { r(QStringLiteral("taken")); }, failed(r));
         }, "unreadable"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.name;
}

TEST_F(FollowupServiceTest, ThePriceFormIsReadIntoItsFees) {
    // One price is sent as text and the other as a number, since both forms have to be read. The
    // address is left out on purpose for the check below.
    server().script("GET /ks-api/offline_consultation/price_form", sandbox::Reply::ok(QJsonObject{
        {"finalConsultationPrice", "120.5"}, {"finalLogisticsPrice", 30}, {"consultationTime", 20261220},
        {"invitedExpertId", "2"}, {"invitedExpertName", "王芳"}, {"consultationStreamFormId", "cs-1"}}));
    std::optional<OfflinePriceForm> got;
    // With no failure handler given, a failed read would show only as the wait below running out.
    svc::priceForm(QStringLiteral("1"), [&](const OfflinePriceForm& f) { got = f; }, nullptr);
    // The form arrives later, through the event loop. The assertion ends the test if it does not,
    // because the lines below read through the optional.
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    // 120.5 from the text plus 30 from the number gives 150.5; a price that was not read would
    // change the sum.
    EXPECT_DOUBLE_EQ(got->total(), 150.5);
    EXPECT_EQ(got->consultationTime, QStringLiteral("20261220"));   // a number as the server wrote it
    EXPECT_FALSE(got->consultationAddress);                          // left out: the row keeps its placeholder
    EXPECT_EQ(got->invitedExpertName, "王芳");
    EXPECT_EQ(got->consultationStreamFormId, "cs-1");
}

} // namespace
