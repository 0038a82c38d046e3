// The helper's entry points that reach a doctor: the contact-doctor statuses the sandbox computes
// for the plan task and for the asthma consultation, a failed contact that frees its button, the
// help request's order, the add-on booking and the offline consultation; and the price-list rows.
#include "support/ScreenFixture.h"

#include "core/model/Doctor.h"
#include "core/model/HealthActionModel.h"
#include "inquiry/KQInquiryHelper.h"
#include "inquiry/ServicePriceRows.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "support/HttpClient.h"
#include "support/UiHelpers.h"
#include "core/session/NimbUser.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/inquiry_common.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

// The key for scripting a reply to the app's status request. The helper status() writes the same
// path out itself, because it calls the sandbox directly; the two must stay in step.
const QString kStatusOp = QStringLiteral("GET /ks-api/recovery/contact_doctor/status");

// The tests work at two levels: status() asks the sandbox directly for its answer, while the
// others call KQInquiryHelper and watch the screen stack, the button and the received requests.
// Records written to the sandbox's database for the logged-in user decide the status.
class EntryServiceTest : public ScreenTest {
protected:
    // Makes a fresh stack with a plain root screen, so that whatever the helper opens is found on
    // top of it.
    platform::NavigationController* openStack() {
        root = new platform::ViewController();
        return test::openInNavigation(root);
    }
    // The sandbox's answer to a status request with these parameters.
    QJsonObject status(const QJsonObject& params) {
        // The values have to be strings: QJsonValue::toString() gives an empty text for a number,
        // which would then be sent as an empty parameter.
        QUrlQuery q;
        for (auto it = params.begin(); it != params.end(); ++it) q.addQueryItem(it.key(), it.value().toString());
        // Goes past the app's own client but is signed with the logged-in user's token, so the
        // answer is computed from the records saved under user.userId.
        auto call = testsupport::http("GET", server().baseUrl() + "/ks-api/recovery/contact_doctor/status?" + q.toString(QUrl::FullyEncoded),
                                      {}, testsupport::signedHeaders({}, {}, user.accessToken));
        return call->json();
    }
    platform::ViewController* root = nullptr;
};

TEST_F(EntryServiceTest, SandboxAnswersTheStatusByTheParametersSent) {
    sandbox::Db& db = server().db();
    // The records are added one at a time to walk through the statuses: none gives 0, one with a
    // doctorTeamId gives 1, and a later one with a doctorId gives 2.
    const QJsonObject plan{{"recoveryPlanStreamFormId", "form-1"}, {"userActionId", "act-1"}};
    EXPECT_EQ(status(plan)["data"].toObject()["status"].toInt(), 0) << "no plan: the trial choice";
    db.saveRecord(user.userId, sandbox::kind::rehabilitation, QJsonObject{{"doctorTeamId", "t-1"}}, "orderId");
    EXPECT_EQ(status(plan)["data"].toObject()["status"].toInt(), 1) << "a team plan this client cannot contact";
    db.saveRecord(user.userId, sandbox::kind::rehabilitation, QJsonObject{{"doctorId", "1"}}, "orderId");
    EXPECT_EQ(status(plan)["data"].toObject()["status"].toInt(), 2);

    // The asthma reader: a consultation to write (7, the same one until it is sent), then waiting
    // (5) and answered (6), always naming that consultation.
    const QJsonObject asthma{{"recoveryPlanStreamFormId", "form-1"}, {"doctorId", "1"}, {"pefId", "p-1"}};
    const QJsonObject first = status(asthma)["data"].toObject();
    ASSERT_EQ(first["status"].toInt(), 7);
    const QString id = first["inquiryId"].toString();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_FALSE(first["content"].toString().isEmpty()) << "a PEF reading pre-fills the purpose";
    struct Step { const char* mark; int expected; };
    // The order of the steps matters. The first changes nothing and shows that asking again
    // returns the same consultation; then formSent turns 7 into 5, and answered, set after it,
    // turns 5 into 6.
    const Step steps[] = {{nullptr, 7}, {"formSent", 5}, {"answered", 6}};
    for (const Step& s : steps) {
        if (s.mark) db.updateRecord(user.userId, sandbox::kind::inquiry, id, QJsonObject{{QString::fromLatin1(s.mark), true}});
        const QJsonObject d = status(asthma)["data"].toObject();
        EXPECT_EQ(d["status"].toInt(), s.expected) << (s.mark ? s.mark : "again");
        EXPECT_EQ(d["inquiryId"].toString(), id);
    }
    // A doctor the sandbox does not know gives the result code -400, not a status in the data.
    EXPECT_EQ(status(QJsonObject{{"doctorId", "999"}})["result"].toString(), "-400");
}

TEST_F(EntryServiceTest, ConsultAndContactDoctorOpenTheEventsOwnScreenNotTheMessageCentre) {
    sandbox::Db& db = server().db();
    // A consultation with the plan doctor, sent and waiting in the message centre.
    const QString id = db.saveRecord(user.userId, sandbox::kind::inquiry,
                                     QJsonObject{{"doctorId", "1"}, {"state", "open"}, {"asthma", true}, {"formSent", true},
                                                 {"paid", true}, {"inquiryType", 14}, {"createTime", "2026-12-17 09:30"}},
                                     "inquiryId");
    // The context is built by hand so that the message centre's event can be opened without a
    // request. The record is read back and dereferenced at once, so the save above has to come
    // first.
    sandbox::Context ctx{server(), db, user.userId};
    sandbox::inquiry_common::openInquiryEvent(ctx, user.userId, id, *db.record(user.userId, sandbox::kind::inquiry, id));
    // NimbUser is a shared instance that outlives the test. The doctor id set here is therefore
    // emptied again at the end, so that later tests do not start with a plan doctor.
    NimbUser::sharedInstance().setHealthPlanDoctorId("1");
    NimbUser::sharedInstance().setHealthPlanDoctorName("李明");
    // Gives an empty name while the stack has no top screen, so polling it never dereferences
    // null.
    auto onTop = [](platform::NavigationController* nav) { return nav->topViewController() ? nav->topViewController()->className() : QString(); };
    // The first pass sets formSent on a record that already has it, which leaves the status at
    // waiting; the second adds the answer. Both must lead to the same advice screen with the
    // consultation's id.
    for (const char* mark : {"formSent", "answered"}) {   // 5 waiting, 6 answered
        SCOPED_TRACE(mark);
        db.updateRecord(user.userId, sandbox::kind::inquiry, id, QJsonObject{{QString::fromLatin1(mark), true}});
        platform::NavigationController* nav = openStack();
        // The helper keeps working with this button after the call returns, so the button has to
        // live until the wait below has seen the new screen.
        platform::Button button;
        KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId("form-1", "1", "李明", "", "", "p-1", "", nullptr, nullptr, false,
                                                                   &button, nav);
        KS_TRY_VERIFY(onTop(nav) == "InquiryAdviceViewController");
        EXPECT_EQ(nav->topViewController()->property("recordId").toString(), id);
        EXPECT_TRUE(button.isEnabled());
        test::resetUi();
    }

    // The plan's contact-doctor opens the plan's conversation, keyed by the plan's form id.
    db.saveRecord(user.userId, sandbox::kind::rehabilitation, QJsonObject{{"doctorId", "1"}}, "orderId");
    platform::NavigationController* nav = openStack();
    int done = 0;
    KQInquiryHelper::healthPlanContactDoctor("form-1", "act-1", "", [&] { ++done; }, nullptr, nullptr, nav);
    KS_TRY_VERIFY(onTop(nav) == "HealthAskForHelpViewController");
    EXPECT_EQ(nav->topViewController()->property("recordId").toString(), "form-1");
    EXPECT_EQ(done, 1);
    // Walks the whole stack and not just its top, because a message centre left underneath would
    // appear when the user goes back.
    for (platform::ViewController* vc : nav->viewControllers()) EXPECT_NE(vc->className(), "NoticeCenterViewController");
    NimbUser::sharedInstance().setHealthPlanDoctorId("");
}

TEST_F(EntryServiceTest, FailedContactRequestFreesTheButtonWhateverTheCallerDoes) {
    openStack();
    server().script(kStatusOp, sandbox::Reply::fail("-500", "busy"));
    platform::Button button;
    int failures = 0;
    // No navigation controller is passed, since the failing path opens no screen. The failure
    // callback only counts, so freeing the button is left to the helper itself.
    KQInquiryHelper::healthPlanContactDoctor("form-1", "act-1", "", nullptr, [&](const QJsonValue&) { ++failures; }, &button, nullptr);
    // Checked before the event loop runs again: the button is locked as soon as the request
    // starts. The wait for the failure callback follows, and after it the button must be free.
    EXPECT_FALSE(button.isEnabled());
    KS_TRY_VERIFY(failures == 1);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(KQUtils::hudHistory().contains("error:加载失败！"));
}

TEST_F(EntryServiceTest, HelpRequestOrdersTheFirstInquiryEntryOrSaysThereIsNone) {
    platform::NavigationController* nav = openStack();
    Doctor doctor = Doctor::initWithDoctorId("1", "李明");
    HealthActionModel action;
    // The action id marks the request as coming from a plan task; the confirmation below is
    // expected to carry fromType 5 for it.
    action.actionId = "act-7";
    // This call takes no navigation controller, yet the confirmation must appear on the stack
    // opened above.
    KQInquiryHelper::askForHelpWithDoctor(doctor, "rec-9", action);
    KS_TRY_VERIFY(qobject_cast<ConfirmOrderViewController*>(nav->topViewController()) != nullptr);
    const auto query = server().received("QueryDoctorService");
    // Has to be an ASSERT, because back() on an empty list is undefined. The count also shows that
    // the price list is asked for once.
    ASSERT_EQ(query.size(), 1u);
    // Comparing the whole object also fails on an additional field, not just on a wrong or absent
    // one.
    EXPECT_EQ(query.back().json(), (QJsonObject{{"doctorId", "1"}, {"serviceClass", QJsonArray{0}}, {"loadDetails", 0}}));
    EXPECT_EQ(server().received("POST /ks-api/order/order_booking").back().json(),
              (QJsonObject{{"doctorServicePriceId", "1-0"}, {"inquiryId", "rec-9"}}));
    auto* confirm = qobject_cast<ConfirmOrderViewController*>(nav->topViewController());
    EXPECT_EQ(confirm->fromType(), 5) << "a plan task's action";
    EXPECT_EQ(confirm->serviceName(), "问诊咨询");

    // Doctor 3 has no online inquiry: no order is booked.
    server().clearReceived();
    KQInquiryHelper::askForHelpWithDoctor(Doctor::initWithDoctorId("3", "张伟"), "rec-9", HealthActionModel());
    KS_TRY_VERIFY(KQUtils::hudHistory().contains("error:该医生未提供问诊服务"));
    EXPECT_TRUE(server().received("POST /ks-api/order/order_booking").empty());
}

TEST_F(EntryServiceTest, AddOnAndOfflineConsultationEntries) {
    platform::NavigationController* nav = openStack();
    const Doctor doctor = Doctor::initWithDoctorId("2", "王芳");
    platform::Button button;
    // The button starts disabled, so finding it enabled proves that the helper released it. The
    // same is done before the failing request.
    button.setEnabled(false);
    // The reply's data is a bare number: 0 add-on places left. The button must be released for
    // this answer too.
    server().script("QueryMemberPlusRemainingNumber", sandbox::Reply::ok(0));
    KQInquiryHelper::appointPlusWithDoctor(doctor, &button);
    KS_TRY_VERIFY(button.isEnabled());
    EXPECT_EQ(server().received("QueryMemberPlusRemainingNumber").back().json(), (QJsonObject{{"doctorId", "2"}}));
    server().script("QueryMemberPlusRemainingNumber", sandbox::Reply::fail("-500", "busy"));
    button.setEnabled(false);
    KQInquiryHelper::appointPlusWithDoctor(doctor, &button);
    KS_TRY_VERIFY(KQUtils::hudHistory().contains("error:请求失败"));
    EXPECT_TRUE(button.isEnabled());

    // The offline consultation is created on the server and its application opens for it.
    KQInquiryHelper::offlineConsultationWithDoctor(doctor, &button);
    KS_TRY_VERIFY(nav->topViewController()->className() == "ApplyConsultationViewController");
    platform::ViewController* apply = nav->topViewController();
    EXPECT_EQ(apply->className(), "ApplyConsultationViewController");
    const QJsonObject created = server().received("POST /ks-api/offline_consultation").back().json();
    EXPECT_EQ(created["doctorId"].toString(), "2");
    EXPECT_EQ(created["doctorName"].toString(), "王芳");
    // The id comes from the created record, so only its presence is checked; the invited expert is
    // the doctor passed in.
    EXPECT_FALSE(apply->property("consultationId").toString().isEmpty());
    EXPECT_EQ(apply->property("invitedExpertId").toString(), "2");
    EXPECT_EQ(apply->property("consultationType").toLongLong(), 2);

    server().script("POST /ks-api/offline_consultation", sandbox::Reply::fail("-500", "busy"));
    KQInquiryHelper::offlineConsultationWithDoctor(doctor, &button);
    KS_TRY_VERIFY(KQUtils::hudHistory().contains("error:创建表格失败"));
    EXPECT_TRUE(button.isEnabled());
}

// Stands in for the owner of the list. It keeps the price id and the index path of the last
// choice, so the test can see what the row reported.
struct PickSpy : InquiryPackageTableViewCellDelegate {
    void inquiryPakageSelect(const InquiryServiceModel& m, const platform::IndexPath& ip) override {
        picked = m.doctorServicePriceId;
        at = ip;
    }
    QString picked;
    platform::IndexPath at;
};

TEST(InquiryPackageRow, ShowsPricesStrikesOnceAndLeavesTheChoiceToItsOwner) {
    InquiryPackageTableViewCell cell;
    // With price 30 and discountPrice 25.5 the price label shows the amount to pay, ￥25.50元, and
    // the label called discountLabel shows the struck full price, 30.00元.
    InquiryServiceModel m;
    m.doctorServicePriceId = "p-1";
    m.serviceName = "问诊套餐";
    m.price = 30;
    m.discountPrice = 25.5;
    m.serviceDescription = "含3次问诊";
    cell.setInquiryPackageModel(m);
    // Fills the same cell a second time, as happens when a table reuses it. The strike line must
    // then be replaced and not added to.
    cell.setInquiryPackageModel(m);
    EXPECT_EQ(cell.priceLabel()->text(), "￥25.50元");
    EXPECT_EQ(cell.discountLabel()->text(), "30.00元");
    const auto lines = cell.discountLabel()->findChildren<QWidget*>("centerLine", Qt::FindDirectChildrenOnly);
    int shown = 0;
    for (QWidget* l : lines) shown += l->parent() == cell.discountLabel() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "filling twice replaces the strike line";
    // The struck price has to begin to the right of the end of the service name, so the two never
    // overlap.
    EXPECT_GT(cell.discountLabel()->x(), cell.nameLabel()->x() + cell.nameLabel()->width());

    cell.checkButtonAction();   // no delegate: nothing happens
    PickSpy spy;
    cell.delegate = &spy;
    // The owner sets the index path from outside; the cell hands it back with the choice, and this
    // is how the owner knows which row was meant.
    cell.indexPath = platform::IndexPath::forRow(2, 0);
    cell.checkButtonAction();
    EXPECT_EQ(spy.picked, "p-1");
    EXPECT_EQ(spy.at, platform::IndexPath::forRow(2, 0));
    EXPECT_FALSE(cell.checkButton()->isSelected()) << "the owner sets the check box";

    // The compact row: discount in tenths and the inquiries included; a tap marks it and tells the owner.
    InquiryServiceView row;
    // The compact row shows the discount times ten, so 0.85 becomes 8.5, followed by the 3
    // inquiries included.
    m.discount = 0.85;
    m.inqueryNum = 3;
    row.setServiceModel(m);
    EXPECT_EQ(row.discountLabel()->text(), "8.5元3次");
    InquiryServiceView* tapped = nullptr;
    row.selectBlock = [&](InquiryServiceView* r) { tapped = r; };
    // Unlike the package row above, this one ticks its own box and passes itself to the block, so
    // an owner can tell which row was tapped.
    row.selectButton();
    EXPECT_EQ(tapped, &row);
    EXPECT_TRUE(row.checkBox()->isSelected());
}

} // namespace
