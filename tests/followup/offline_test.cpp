// Offline consultations: the application's checks, body, invite code and needs cell; the
// acceptance's price checks; the sandbox's rule that only the invited doctor decides; the fee form
// and its order at the agreed fee; the detail's sections and the consulted doctor's opinion entry.
#include "support/ScreenFixture.h"

#include "followup/ApplyConsultationViewController.h"
#include "followup/AcceptOfflineConsultViewController.h"
#include "followup/DoctorConsultationModel.h"
#include "followup/OfflineConsultConfirmViewController.h"
#include "followup/OfflineConsultDetailViewController.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/account_common.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"
#include "ui/route/CKDispatcherCenter.h"
#include "support/HttpClient.h"
#include "support/UiHelpers.h"
#include "ui/theme/KQTheme.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

using Apply = ApplyConsultationViewController;
using Accept = AcceptOfflineConsultViewController;

// Follows consultations from the application to the payment or the doctor's written opinion. Some
// tests call the screens' static checks directly, others drive screens in a navigation controller,
// and others send signed requests to the sandbox for a second account. The flow tests mostly seed
// a record in the sandbox database, act as patient or doctor, and then read back the record or the
// requests received. An offline consultation starts at status 1, is priced once by its invited
// doctor and reaches 4 when its order is paid. Because replies arrive through the event loop, a
// wait has to come before the result of a request is read on a screen.
ConsultationModel filledModel() {
    ConsultationModel m;
    m.consultationId = "7";
    m.consultationType = 2;
    m.status = 1;
    m.invitedExpertId = "2";
    m.invitedExpertName = "王芳";
    m.pubUserName = "演示用户";
    m.expertTime = "2026-12-20";
    m.consultationAddress = "第一人民医院";
    m.recommendDoctorId = "1";
    m.recommendDoctorName = "李明";
    m.otherRequirement = "none";
    return m;
}

TEST(OfflineApplication, ChecksRunInOrderAndTheBodyCarriesTypeButNeverStatus) {
    // Each case damages a complete model through `change`, a plain function pointer, so the
    // lambdas must not capture anything. `needs` tells the check whether the needs text has been
    // entered.
    struct Case { void (*change)(ConsultationModel&); bool needs; const char* message; };
    const Case cases[] = {
        {[](ConsultationModel& m) { m.expertTime.clear(); m.consultationAddress.clear(); }, true, "请填写会诊时间"},
        {[](ConsultationModel& m) { m.consultationAddress = "  "; }, true, "请填写会诊地点"},
        {[](ConsultationModel& m) { m.recommendDoctorId.clear(); }, true, "请填写推荐医生"},
        {[](ConsultationModel&) {}, false, "请填写会诊需求"},
        {[](ConsultationModel&) {}, true, ""},
    };
    // The first failing check decides the message: with both time and address missing, only the
    // time is reported. An address of two spaces counts as missing.
    for (const Case& c : cases) {
        ConsultationModel m = filledModel();
        c.change(m);
        EXPECT_EQ(Apply::validationMessage(m, c.needs), QString::fromUtf8(c.message));
    }
    const QJsonObject purpose{{"backup", "请会诊"}, {"images", QJsonArray()}};
    const QJsonObject body = Apply::applicationParams(filledModel(), purpose);
    // The whole object is compared, so an extra key fails as well. The model's consultationType 2
    // goes out as "type", while its status 1 and otherRequirement are left out.
    EXPECT_EQ(body, (QJsonObject{{"consultationId", "7"}, {"invitedExpertName", "王芳"}, {"invitedExpertId", "2"},
                                 {"pubUserName", "演示用户"}, {"expertTime", "2026-12-20"}, {"consultationAddress", "第一人民医院"},
                                 {"recommendDoctorId", "1"}, {"recommendDoctorName", "李明"}, {"type", 2}, {"purpose", purpose}}));
}

TEST(OfflineApplication, DoctorConsultationRecordMapsItsIdFromIdAndSurvivesWrongTypes) {
    // The record's id comes from "id", with the number 42 turned into text, and a "consultationId"
    // key in the same object must not override it. The text status "2" is read as a number.
    // "consultaionedDoctorId" is the key as the server spells it.
    const auto m = model::fromJson<DoctorConsultationModel>(QJsonObject{
        {"id", 42}, {"consultationId", "ignored"}, {"consultaionedDoctorId", "d-3"}, {"status", "2"},
        {"userRemarks", QJsonObject{{"backup", "喘"}}}, {"doctorRemarks", QJsonObject{{"backup", "复查"}}}});
    EXPECT_EQ(m.consultationId, "42");
    EXPECT_EQ(m.consultaionedDoctorId, "d-3");
    EXPECT_EQ(m.status, 2);
    EXPECT_EQ(m.userRemarks.value("backup").toString(), "喘");
    EXPECT_EQ(m.doctorRemarks.value("backup").toString(), "复查");
    EXPECT_EQ(model::toJson(m).value("id").toString(), "42");

    // A text where an object is expected gives an empty object, and an array where a number is
    // expected gives 0.
    const auto odd = model::fromJson<DoctorConsultationModel>(QJsonObject{{"userRemarks", "x"}, {"status", QJsonArray{}}});
    EXPECT_TRUE(odd.consultationId.isEmpty());
    EXPECT_TRUE(odd.userRemarks.isEmpty());
    EXPECT_EQ(odd.status, 0);
}

TEST(OfflineApplication, InviteCodesAndAcceptancePrices) {
    struct Code { const char* text; bool code; };
    // A code is six digits once surrounding spaces are trimmed. "+10000" has six characters and
    // would convert to a number, so the check has to look at the digits themselves.
    const Code codes[] = {{"100001", true}, {" 100001 ", true}, {"10000", false}, {"10000a", false}, {"1000011", false}, {"+10000", false}};
    for (const Code& c : codes) EXPECT_EQ(SetOfflineConsultBaseInfoTableViewCell::isInviteCode(c.text), c.code) << c.text;

    struct Prices { const char* date; const char* low; const char* high; const char* message; };
    // The checks run in the order date, lowest price, expected price, comparison. "1a" gets the
    // same message as an empty price, 100 against 99 is refused, and equal prices pass.
    const Prices prices[] = {
        {" ", "100", "200", "请选择日期"},
        {"2026/12/20", "", "200", "请填写最低价格"},
        {"2026/12/20", "1a", "200", "请填写最低价格"},
        {"2026/12/20", "100", "", "请填写期望价格"},
        {"2026/12/20", "100", "99", "最低价格必须小于期望价格"},
        {"2026/12/20", "100", "100", ""},
    };
    for (const Prices& p : prices)
        EXPECT_EQ(Accept::validationMessage(p.date, p.low, p.high), QString::fromUtf8(p.message)) << p.low << "/" << p.high;
    // The date's slashes become dashes and the price texts become numbers. "expertedPrice" is the
    // spelling the request uses.
    EXPECT_EQ(Accept::acceptParams("7", "2026/12/20", "100", "150"),
              (QJsonObject{{"consultationId", "7"}, {"accept", true}, {"finalDate", "2026-12-20"}, {"bottomPrice", 100},
                           {"expertedPrice", 150}}));

    Accept screen;
    platform::TextField field;
    field.setText("12");
    // The arguments after the field are position, replaced length and new text. Adding "a" after
    // "12" is refused and "3" is accepted.
    EXPECT_FALSE(screen.shouldChangeCharactersInRange(field, 2, 0, "a"));
    EXPECT_TRUE(screen.shouldChangeCharactersInRange(field, 2, 0, "3"));
    EXPECT_TRUE(screen.shouldChangeCharactersInRange(field, 1, 1, "")) << "deletions pass";
}

// Adds to the screen fixture what a flow with several people needs: requests sent for another
// account, accounts for doctors and a ready consultation of the signed-in patient.
class OfflineFlowTest : public ScreenTest {
protected:
    // A request of another account straight to the sandbox.
    QJsonObject put(const QString& path, const QJsonObject& body, const QString& token) {
        // The body is serialised once, so the headers are signed over exactly the bytes that are
        // sent.
        const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return testsupport::http("PUT", server().baseUrl() + path, text, testsupport::signedHeaders(text, {}, token))->json();
    }
    // A doctor's account acting for the doctor record `doctorId`.
    QString doctorToken(const QString& mobile, const QString& doctorId) {
        // The account is tied to a doctor record by doctorId in its profile. The sandbox goes by
        // that link, not by the account's own id, when it asks who the invited or consulted doctor
        // is.
        const QString id = server().createUser(mobile, "doctor123", QJsonObject{{"doctorId", doctorId}});
        return server().issueToken(id);
    }
    // Seeds a consultation that has been applied for and returns its id. It is saved under an
    // empty user, with the patient in ownerUserId, so later reads and updates must pass an empty
    // user too. Doctor 2 is invited and doctor 1 only recommended, which lets a test tell the two
    // roles apart.
    QString applied() {
        sandbox::Db& db = server().db();
        return db.saveRecord(QString(), sandbox::kind::offlineConsultation, QJsonObject{
            {"ownerUserId", patient.userId}, {"invitedExpertId", "2"}, {"invitedExpertName", "王芳"}, {"pubUserName", "演示用户"},
            {"type", 2}, {"status", 1}, {"applied", true}, {"expertTime", "2026-12-20"}, {"consultationAddress", "第一人民医院"},
            {"recommendDoctorId", "1"}, {"recommendDoctorName", "李明"}, {"userRemarks", QJsonObject{{"backup", "请会诊"}}}},
            "consultationId");
    }
    // A reference instead of a copy, so it shows what the base fixture puts into `user` even if
    // that happens after construction.
    const DemoUser& patient = user;   // the signed-in demo user
};

TEST_F(OfflineFlowTest, ApplicationLooksUpTheDoctorAndDropsHimWhenTheCodeChanges) {
    auto* screen = new Apply();
    screen->setConsultationId("7");
    screen->setInvitedExpertName("王芳");
    test::openInNavigation(screen);
    SetOfflineConsultBaseInfoTableViewCell* cell = screen->baseInfoCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->invitedDoctorNameLabel()->text(), "王芳");

    // typeText() adds to what the field holds. These five digits and the "1" below make " 100001",
    // which is sent as 100001 without the space.
    test::typeText(cell->kesiCodeField(), " 10000");
    runEventLoop(20);
    // The loop has run by now, so a request started by the five digits would have been recorded.
    EXPECT_TRUE(server().received("QueryDoctorByCode").empty()) << "five digits look nothing up";
    test::typeText(cell->kesiCodeField(), "1");
    // The sixth digit starts the look-up by itself; no button is pressed.
    KS_TRY_VERIFY(screen->consultationModel()->recommendDoctorId == "1");
    EXPECT_EQ(server().received("QueryDoctorByCode").back().json(), (QJsonObject{{"kesiCode", "100001"}}));
    // The found doctor's name replaces the code in the same field, so from here on the field's
    // text is no longer a code.
    EXPECT_EQ(cell->kesiCodeField()->text(), "李明");

    // Editing the field again: nobody is recommended until a new look-up succeeds; an unknown code
    // empties the field.
    test::typeText(cell->kesiCodeField(), "x");
    // Checked without a wait: the edit itself has to drop the doctor. Otherwise an application
    // could still name him while the field shows something else.
    EXPECT_TRUE(screen->consultationModel()->recommendDoctorId.isEmpty());
    // Emptied first, because the new digits would otherwise follow the old name and never form a
    // code.
    cell->kesiCodeField()->clear();
    test::typeText(cell->kesiCodeField(), "999999");
    // 999999 has the form of a code, so it is looked up, and only the server's answer shows that
    // nobody has it.
    KS_TRY_VERIFY(cell->kesiCodeField()->placeholder() == "无对应医生，请确认号码");
    EXPECT_TRUE(cell->kesiCodeField()->text().isEmpty());
    EXPECT_TRUE(screen->consultationModel()->recommendDoctorName.isEmpty());

    // The time is still unset and is checked before anything else, so its message appears although
    // the doctor is missing too.
    screen->sendAction();
    EXPECT_TRUE(KQUtils::hudHistory().contains("error:请填写会诊时间"));
    EXPECT_TRUE(server().received("POST /ks-api/offline_consultation/form").empty());
}

TEST_F(OfflineFlowTest, ApplicationNeedsComeFromTheRemarkCell) {
    // Stored with applied false: the patient has yet to send the application that this test fills
    // in.
    const QString id = server().db().saveRecord(QString(), sandbox::kind::offlineConsultation, QJsonObject{
        {"ownerUserId", patient.userId}, {"invitedExpertId", "2"}, {"invitedExpertName", "王芳"},
        {"type", 2}, {"status", 1}, {"applied", false}}, "consultationId");
    // A plain screen lies beneath, so the application closing after it is sent can be seen as a
    // return to it.
    auto* root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    auto* screen = new Apply();
    screen->setConsultationId(id);
    screen->setInvitedExpertName("王芳");
    screen->setInvitedExpertId("2");
    nav->pushViewController(screen, false);
    SetSubsequentVisitRemarkCell* needs = screen->remarkCell();
    ASSERT_NE(needs, nullptr);
    EXPECT_EQ(needs->submitButton(), nullptr) << "the application sends the needs";
    EXPECT_EQ(needs->remarkType(), SetSubsequentVisitRemarkCell::ConsultationApply);
    EXPECT_EQ(needs->uploadScence(), 7);
    EXPECT_EQ(needs->inquiryStreamFormId(), id);
    auto* table = screen->view()->findChild<platform::TableView*>();
    ASSERT_NE(table, nullptr);
    // The row takes its height from the cell, so the table gives the needs as much room as the
    // cell asks for.
    EXPECT_DOUBLE_EQ(screen->heightForRow(*table, {1, 0}), needs->height());

    SetOfflineConsultBaseInfoTableViewCell* cell = screen->baseInfoCell();
    // Two days after the app's current time, so the chosen date lies in the future whenever the
    // test runs.
    cell->dateChosen(platform::Clock::now().addDays(2));
    cell->expectAddressField()->setText("第一人民医院");
    // The text was set from code, so the handler is called by hand to carry it into the model.
    cell->addressChanged();
    test::typeText(cell->kesiCodeField(), "100001");
    // The recommended doctor is checked before the needs. Sending before the look-up is done would
    // stop at his message and the count of needs messages below would be wrong.
    KS_TRY_VERIFY(screen->consultationModel()->recommendDoctorId == "1");

    // No needs, then blank needs: both count as none; nothing is sent.
    screen->sendAction();
    needs->textView()->setText("   ");
    screen->sendAction();
    EXPECT_EQ(KQUtils::hudHistory().count("error:请填写会诊需求"), 2);
    EXPECT_TRUE(server().received("POST /ks-api/offline_consultation/form").empty());

    needs->textView()->setText("请会诊哮喘控制方案");
    screen->sendAction();
    // A successful send closes the screen, so neither `screen` nor `needs` may be used after this
    // point.
    KS_TRY_VERIFY(nav->topViewController() == root);
    const QJsonObject body = server().received("POST /ks-api/offline_consultation/form").back().json();
    // With no pictures added, the purpose holds the text alone and no empty image list.
    EXPECT_EQ(body["purpose"].toObject(), (QJsonObject{{"backup", "请会诊哮喘控制方案"}}));
    EXPECT_EQ(body["type"].toInt(), 2);
    EXPECT_FALSE(body.contains("status"));
    // What is sent as "purpose" is stored as "userRemarks", the name under which the other records
    // here keep the patient's text.
    EXPECT_EQ(server().db().record(QString(), sandbox::kind::offlineConsultation, id)->value("userRemarks").toObject()["backup"].toString(),
              "请会诊哮喘控制方案");
}

TEST_F(OfflineFlowTest, OnlyTheInvitedDoctorDecidesAndHisPriceMakesTheFeeForm) {
    const QString id = applied();
    const QJsonObject accept{{"consultationId", id}, {"accept", true}, {"finalDate", "2026-12-21"},
                             {"bottomPrice", 300}, {"expertedPrice", 350}};
    // The patient owns the consultation and still may not decide it.
    EXPECT_EQ(put("/ks-api/event/offline_consultation", accept, patient.accessToken)["result"].toString(), "-403");
    EXPECT_EQ(put("/ks-api/event/offline_consultation", accept, doctorToken("13900000001", "1"))["result"].toString(), "-403")
        << "the recommended doctor is not the invited one";
    // Turning the consultation down is reserved for the invited doctor just as accepting it is.
    EXPECT_EQ(put("/ks-api/event/offline_consultation", QJsonObject{{"consultationId", id}, {"accept", false}},
                  doctorToken("13900000003", "3"))["result"].toString(), "-403");
    const QString invited = doctorToken("13900000002", "2");
    QJsonObject low = accept;
    // 299 lies below the lowest price of 300, so even the right doctor gets -400. The refused
    // attempt must leave the consultation undecided, since the next request is expected to
    // succeed.
    low["expertedPrice"] = 299;
    EXPECT_EQ(put("/ks-api/event/offline_consultation", low, invited)["result"].toString(), "-400");
    EXPECT_EQ(put("/ks-api/event/offline_consultation", accept, invited)["result"].toString(), "1");
    EXPECT_EQ(put("/ks-api/event/offline_consultation", accept, invited)["result"].toString(), "-400") << "decided once";

    // The patient's confirmation shows the agreed fee and orders the doctor's offline service.
    server().script("GET /ks-api/offline_consultation/price_form", [id](const sandbox::Request&, sandbox::Context& ctx) {
        Q_UNUSED(ctx);
        return sandbox::Reply::ok(QJsonObject{{"finalConsultationPrice", 300.4}, {"finalLogisticsPrice", 50.3},
                                              {"invitedExpertId", "2"}, {"invitedExpertName", "王芳"},
                                              {"consultationStreamFormId", "CSF" + id}});
    });
    auto* confirm = new OfflineConsultConfirmViewController();
    confirm->setRecordId(id);
    confirm->setDoctorName("王医生");
    platform::NavigationController* nav = test::openInNavigation(confirm);
    KS_TRY_VERIFY(confirm->aggreeButton() != nullptr);
    EXPECT_DOUBLE_EQ(confirm->sumPrice(), 300.4 + 50.3) << "fees are doubles";
    EXPECT_EQ(confirm->offlineConsultConfirmCell()->inquiryFeeLabel()->text(), "300元");
    // Rounding comes after adding: 300.4 + 50.3 = 350.7 shows as 351, whereas adding the rounded
    // fees would give 350.
    EXPECT_EQ(confirm->offlineConsultConfirmCell()->totleFeeLabel()->text(), "351元");
    EXPECT_EQ(confirm->offlineConsultConfirmCell()->dateLabel()->text(), "待定") << "no time: the laid-out text stays";
    EXPECT_EQ(confirm->aggreeButton()->title(), "同意并支付 351元");
    // agreeButton() is the action that runs on a press, while aggreeButton() returns the button
    // itself.
    confirm->agreeButton();
    KS_TRY_VERIFY(nav->topViewController() != confirm);
    // Agreeing takes two requests: the doctor's service of class 4 is looked up first, then the
    // price id it brings is booked together with the form id from the price form.
    EXPECT_EQ(server().received("QueryDoctorService").back().json()["serviceClass"].toArray(), QJsonArray{4});
    EXPECT_EQ(server().received("POST /ks-api/order/order_booking").back().json(),
              (QJsonObject{{"doctorServicePriceId", "2-4"}, {"consultationStreamFormId", "CSF" + id}}));
    auto* order = qobject_cast<ConfirmOrderViewController*>(nav->topViewController());
    ASSERT_NE(order, nullptr);
    // 350 is the expertedPrice the doctor accepted with. It differs from the scripted 350.7, so
    // the order's price comes from the stored consultation and not from what the confirmation
    // displayed.
    EXPECT_DOUBLE_EQ(order->confirmOrderModel().price, 350) << "the agreed fee, not the service's 0";

    // The offline service is ordered only for the patient's own priced consultation of that doctor.
    const QString unpriced = applied();
    struct Booking { QString priceId, formId, token; const char* result; };
    // Each refused row breaks one condition: no form id, a consultation without a price, another
    // doctor's service, an account that does not own the consultation. The last row meets them all
    // and succeeds although the screen has already booked the same service.
    const Booking bookings[] = {
        {"2-4", QString(), patient.accessToken, "-400"},
        {"2-4", "CSF" + unpriced, patient.accessToken, "-400"},
        {"1-4", "CSF" + id, patient.accessToken, "-400"},
        {"2-4", "CSF" + id, doctorToken("13900000004", "4"), "-400"},
        {"2-4", "CSF" + id, patient.accessToken, "1"},
    };
    QString group;
    for (const Booking& b : bookings) {
        QJsonObject body{{"doctorServicePriceId", b.priceId}};
        // With no form id the key is left out altogether instead of being sent empty.
        if (!b.formId.isEmpty()) body.insert("consultationStreamFormId", b.formId);
        const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
        const QJsonObject reply = testsupport::http("POST", server().baseUrl() + "/ks-api/order/order_booking", text,
                                                    testsupport::signedHeaders(text, {}, b.token))->json();
        EXPECT_EQ(reply["result"].toString(), b.result) << b.priceId.toStdString() << " " << b.formId.toStdString();
        // Only the accepted booking yields an order group. If none did, the group stays empty and
        // the assertion below stops the test before it pays.
        if (QLatin1String(b.result) == QLatin1String("1")) group = reply["data"].toObject()["orderGroupId"].toString();
    }

    // Paying that order makes the consultation paid.
    ASSERT_FALSE(group.isEmpty());
    // The balance has to cover the fee of 350, and a payment password has to be set before the
    // balance payment can accept it.
    server().db().updateProfile(patient.userId, QJsonObject{{"accountBalance", 1000}});
    sandbox::account::setPayPassword(server().db(), patient.userId, "123456");
    const QByteArray pay = QJsonDocument(QJsonObject{{"orderGroupId", group}, {"financePassword", "123456"}}).toJson(QJsonDocument::Compact);
    const QJsonObject paid = testsupport::http("POST", server().baseUrl() + "/ks-api/payment/balance_payment", pay,
                                               testsupport::signedHeaders(pay, {}, patient.accessToken))->json();
    EXPECT_EQ(paid["result"].toString(), "1");
    // The payment names only the order group, so the sandbox must find its way from the order back
    // to the consultation to set 4.
    EXPECT_EQ(server().db().record(QString(), sandbox::kind::offlineConsultation, id)->value("status").toInteger(), 4);
}

TEST_F(OfflineFlowTest, DetailSectionsFollowTheStatusAndTheOpenersText) {
    struct Case { const char* stateText; int status; QStringList sections; const char* shown; };
    // The opener's text wins over the status: status 3 shows that text if there is one and "已超时"
    // if not. Status 9 has no text of its own but keeps the section with an empty line. Status 4
    // drops the section, and the null `shown` skips the text check.
    const Case cases[] = {
        {"医生已同意", 3, {"订单状态", "申请信息", "咨询目的"}, "医生已同意"},
        {"", 3, {"订单状态", "申请信息", "咨询目的"}, "已超时"},
        {"", 9, {"订单状态", "申请信息", "咨询目的"}, ""},
        {"", 4, {"申请信息", "咨询目的"}, nullptr},
    };
    for (const Case& c : cases) {
        const QString id = applied();
        // The status is written straight into the database, which gives 3, 4 and even 9 without
        // playing through the steps before them.
        server().db().updateRecord(QString(), sandbox::kind::offlineConsultation, id, QJsonObject{{"status", c.status}});
        auto* detail = new OfflineConsultDetailViewController();
        detail->setEventType(4);
        detail->setRecordId(id);
        detail->setStateText(QString::fromUtf8(c.stateText));
        detail->setUserName("王芳");
        test::openInNavigation(detail);
        KS_TRY_VERIFY(!detail->sectionTitles().isEmpty());
        EXPECT_EQ(detail->sectionTitles(), c.sections) << c.status;
        if (c.shown) {
            // The unchecked cast holds only while the order state is the first section, which is
            // the case for each row with a `shown` text.
            EXPECT_EQ(static_cast<PlainTextTableViewCell*>(detail->cellArray().front())->plainText(), QString::fromUtf8(c.shown));
        }
        test::resetUi();
    }
    // Each screen's receipt goes on its own: the last may still be on its way.
    KS_TRY_COMPARE(server().received("ConfirmMessageReceive").size(), 4u);

    // A reply that maps to no consultation closes the screen, as a failed request does.
    for (const sandbox::Reply& reply : {sandbox::Reply::ok(QJsonObject{}), sandbox::Reply::ok(QJsonArray{1}),
                                        sandbox::Reply::fail("-500", "busy")}) {
        server().script("GET /ks-api/offline_consultation/detail", reply);
        // The detail needs a screen beneath it, or there would be nothing to return to when it
        // closes itself.
        auto* root = new platform::ViewController();
        platform::NavigationController* nav = test::openInNavigation(root);
        auto* detail = new OfflineConsultDetailViewController();
        detail->setEventType(4);
        detail->setRecordId("1");
        nav->pushViewController(detail, false);
        KS_TRY_VERIFY(nav->topViewController() == root);
        test::resetUi();
    }

    // A long text is measured in the font it is shown in: its label holds every line.
    PlainTextTableViewCell cell;
    // Two hundred wide characters without a space or line break force the text to wrap over
    // several lines.
    const QString text = QString(200, QChar(0x4F1A));
    cell.setPlainText(text);
    // The text is measured at the screen width less 30, in the label's own font. A different font
    // would give another number of lines and cut the text off.
    const QSizeF needed = kqtheme::sizeForText(text, kqtheme::screenWidth() - 30, cell.plainTextLabel()->font());
    // Half a unit of tolerance lets the label's height be rounded slightly below the measured one.
    EXPECT_GE(cell.plainTextLabel()->height() + 0.5, needed.height());
    EXPECT_DOUBLE_EQ(cell.cellHeight(), cell.height());
}

TEST_F(OfflineFlowTest, DoctorConsultationAsksForAllMessagesFirstAndOnlyItsDoctorGivesTheOpinion) {
    // "consultationId" and "id" differ on purpose, so the checks below can tell which one the
    // screen hands on.
    server().script("GET /ks-api/consultation/detail",
                    sandbox::Reply::ok(QJsonObject{{"consultationId", "c1"}, {"id", "CS1"}, {"status", 0},
                                                   {"userRemarks", QJsonObject{{"backup", "咳嗽两周"}}},
                                                   {"doctorRemarks", QJsonObject{{"backup", "先做肺功能"}}}}));
    auto* detail = new OfflineConsultDetailViewController();
    // Event type 9 opens a doctor consultation, which has its own detail request; type 4 in the
    // test above opens an offline one.
    detail->setEventType(9);
    detail->setRecordId("c1");
    test::openInNavigation(detail);
    KS_TRY_VERIFY(!detail->sectionTitles().isEmpty());
    EXPECT_EQ(detail->sectionTitles(), (QStringList{"咨询目的", "咨询意见", "咨询意见"})) << "opinion, then its entry";
    SetSubsequentVisitRemarkCell* entry = detail->doctorRemarkCell();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(detail->cellArray().back(), entry);
    EXPECT_NE(entry->submitButton(), nullptr);
    EXPECT_EQ(entry->remarkType(), SetSubsequentVisitRemarkCell::ConsultationOpinion);
    EXPECT_EQ(entry->uploadScence(), 8);
    // The entry is bound to the record the screen was opened with, "c1", and not to the reply's
    // "CS1".
    EXPECT_EQ(entry->inquiryStreamFormId(), "c1");
    ASSERT_NE(detail->noticeView(), nullptr);
    EXPECT_TRUE(test::visibleTexts(detail->noticeView()).join("").contains("48小时"));
    const QJsonObject sent = server().received("GET /ks-api/consultation/detail").back().json();
    // "all" and "lastModifyTime" are alternatives: without stored messages there is no time to
    // continue from, so only "all" is sent.
    EXPECT_EQ(sent["all"].toString(), "1") << "no stored messages yet: the whole history";
    EXPECT_FALSE(sent.contains("lastModifyTime"));
    EXPECT_TRUE(server().received("ConfirmMessageReceive").empty()) << "receipts are for offline consultations";

    // The sandbox takes the opinion from the consulted doctor only, once.
    const QString id = server().db().saveRecord(QString(), sandbox::kind::doctorConsultation, QJsonObject{
        {"ownerUserId", patient.userId}, {"consultaionedDoctorId", "1"}, {"status", 0}}, "consultationId");
    auto post = [&](const QString& token) {
        const QByteArray body = QJsonDocument(QJsonObject{{"consultationId", id}, {"conclusion", QJsonObject{{"backup", "意见"}}}})
                                    .toJson(QJsonDocument::Compact);
        return testsupport::http("POST", server().baseUrl() + "/ks-api/consultation/form/conclusion", body,
                                 testsupport::signedHeaders(body, {}, token))->result();
    };
    // Owning the consultation does not allow giving the opinion, and neither does being some other
    // doctor.
    EXPECT_EQ(post(patient.accessToken), "-403");
    EXPECT_EQ(post(doctorToken("13900000002", "2")), "-403");
    const QString consulted = doctorToken("13900000001", "1");
    EXPECT_EQ(post(consulted), "1");
    // The same doctor with the same body now gets -400 instead of -403: he is allowed, but the
    // opinion has already been given.
    EXPECT_EQ(post(consulted), "-400");
}

TEST_F(OfflineFlowTest, TheConsultedDoctorSendsHisOpinionFromTheEntryCell) {
    const QString id = server().db().saveRecord(QString(), sandbox::kind::doctorConsultation, QJsonObject{
        {"ownerUserId", patient.userId}, {"consultaionedDoctorId", "1"}, {"status", 0},
        {"userRemarks", QJsonObject{{"backup", "咳嗽两周"}}}}, "consultationId");
    const QString doctorId = server().createUser("13900000005", "doctor123", QJsonObject{{"doctorId", "1"}});
    // The app's session moves from the patient to this doctor, so the screen's own request carries
    // his token. The sandbox would refuse the opinion from the patient's.
    testsupport::logInOnSession(DemoUser{doctorId, "13900000005", "doctor123", server().issueToken(doctorId), QString()});
    auto* root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    auto* detail = new OfflineConsultDetailViewController();
    detail->setEventType(9);
    detail->setRecordId(id);
    nav->pushViewController(detail, false);
    KS_TRY_VERIFY(detail->doctorRemarkCell() != nullptr);
    EXPECT_EQ(detail->sectionTitles(), (QStringList{"咨询目的", "咨询意见"})) << "no opinion yet: the entry alone";

    detail->doctorRemarkCell()->textView()->setText("先做肺功能检查");
    // Submitting only brings up a question. The opinion is sent once "确定" is tapped, so a missing
    // alert has to stop the test here.
    detail->doctorRemarkCell()->submitAction();
    ASSERT_TRUE(test::tapAlertButton("确定"));
    // The status going from 0 to 1 shows that the sandbox took the opinion, so the stored text can
    // be read right after.
    KS_TRY_VERIFY(server().db().record(QString(), sandbox::kind::doctorConsultation, id)->value("status").toInt() == 1);
    // The request calls the text "conclusion", but it is stored as "doctorRemarks".
    EXPECT_EQ(server().db().record(QString(), sandbox::kind::doctorConsultation, id)->value("doctorRemarks").toObject()["backup"].toString(),
              "先做肺功能检查") << "kept in the remark form the detail reads";
    // The detail closes itself after the opinion is accepted, so `detail` must not be used from
    // here on.
    KS_TRY_VERIFY(nav->topViewController() == root);
}

TEST(OfflineRoutes, LinksSetOnlyWhatTheyMay) {
    // The verification page takes no value from a link; the application only its consultation.
    EXPECT_TRUE(CKDispatcherCenter::isDispatchable("AppointPlusVerificationViewController"));
    EXPECT_TRUE(CKDispatcherCenter::isDispatchable("ApplyConsultationViewController"));
    EXPECT_TRUE(CKDispatcherCenter::isDispatchable("AcceptOfflineConsultViewController"));
    EXPECT_TRUE(CKDispatcherCenter::isDispatchable("FollowupHistoryViewController"));
    // The link names two properties. One that a link may not set is skipped quietly, and the
    // screen is still built with the rest.
    platform::ViewController* apply = CKDispatcherCenter::viewControllerWithParams(QJsonObject{
        {"target", "ApplyConsultationViewController"},
        {"propertyList", QJsonArray{QJsonObject{{"propertyName", "consultationId"}, {"propertyValue", "7"}},
                                    QJsonObject{{"propertyName", "pubUserName"}, {"propertyValue", "冒名"}}}}});
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->property("consultationId").toString(), "7");
    // The applicant's name must not come from a link, or an application could be opened under
    // somebody else's name.
    EXPECT_TRUE(apply->property("pubUserName").toString().isEmpty());
    // The screen was never put into a navigation controller, so the test owns it and has to delete
    // it.
    delete apply;
}

} // namespace
