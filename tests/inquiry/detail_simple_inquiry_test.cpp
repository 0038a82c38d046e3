// The simple inquiry and asthma consultation form: its two faces, the checks before sending, the
// sent parameters and what follows the reply.
#include "detail_fixture.h"

#include "core/session/KQUtilsUser.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/SimpleInquiryViewController.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "sandbox/RecordKinds.h"

#include <QJsonObject>

namespace {

// Names the operation by method and path. The same key scripts a reply and looks up the received
// requests, so both uses must keep the same text.
const QString kSend = QStringLiteral("POST /ks-api/inquiry/form/subsequent");

// Each test opens the form with open(), writes into the remark cell, calls sendFormAction() and
// answers the confirmation alert. What was sent is then read back from the sandbox server.
class SimpleInquiryTest : public InquiryScreenTest {
protected:
    // Opened as the callers open it: through the registry with their properties.
    SimpleInquiryViewController* open(bool asthma, const QString& content = {}) {
        root = new platform::ViewController();
        nav = test::openInNavigation(root);
        auto* screen = qobject_cast<SimpleInquiryViewController*>(
            platform::ScreenRegistry::shared().create(QStringLiteral("SimpleInquiryViewController")));
        // Properties are set by name, as a caller knowing only the registry must do. Qt accepts an
        // undeclared name as a dynamic property without failing here, so a renamed property shows
        // up only in later expectations such as the form id or the title.
        screen->setProperty("inquiryStreamFormId", "form-3");
        screen->setProperty("doctorId", "doc-1");
        screen->setProperty("doctorName", "李明");
        // The content argument counts only for the asthma form; with asthma false it is dropped,
        // even when a test passes a text.
        if (asthma) {
            screen->setProperty("isAsthma", true);
            screen->setProperty("content", content);
        }
        nav->pushViewController(screen, false);
        test::waitUntil([&] { return screen->isVisible(); });
        return screen;
    }
    platform::ViewController* root = nullptr;
    platform::NavigationController* nav = nullptr;
};

TEST_F(SimpleInquiryTest, SimpleAndAsthmaFaces) {
    SimpleInquiryViewController* simple = open(false);
    EXPECT_EQ(simple->title(), "简易问诊");
    EXPECT_EQ(simple->hintHeader(), nullptr);
    EXPECT_TRUE(simple->remarkCell()->textView()->toPlainText().isEmpty());
    EXPECT_EQ(simple->remarkCell()->uploadScence(), 3);
    EXPECT_EQ(simple->remarkCell()->inquiryStreamFormId(), "form-3");
    test::resetUi();

    SimpleInquiryViewController* asthma = open(true, "最近夜间咳嗽");
    EXPECT_EQ(asthma->title(), "咨询目的");
    ASSERT_NE(asthma->hintHeader(), nullptr);
    EXPECT_TRUE(test::visibleTexts(asthma->hintHeader()).contains("请详细填写您的哮喘情况和咨询目的，让医生能够更好地和您沟通。"));
    EXPECT_EQ(asthma->remarkCell()->textView()->toPlainText(), "最近夜间咳嗽");
    test::resetUi();

    // No proposed text: the placeholder stays.
    SimpleInquiryViewController* empty = open(true, "");
    EXPECT_TRUE(empty->remarkCell()->textView()->toPlainText().isEmpty());
    EXPECT_FALSE(empty->remarkCell()->textView()->placeholder().isEmpty());
}

TEST_F(SimpleInquiryTest, NothingWrittenIsRefusedAndDeclineSendsNothing) {
    SimpleInquiryViewController* screen = open(false);
    screen->sendFormAction();
    ASSERT_TRUE(hudShowed("error:请填写问诊内容！"));
    // The refusal comes before the confirmation: with no text the error message is shown and no
    // alert appears.
    EXPECT_FALSE(test::currentAlertTexts().shown);

    screen->remarkCell()->textView()->setText("咳嗽两周");
    screen->sendFormAction();
    const auto alert = test::currentAlertTexts();
    ASSERT_TRUE(alert.shown);
    EXPECT_TRUE(alert.title.isEmpty());
    EXPECT_EQ(alert.message, "请确认是否发送");
    EXPECT_EQ(alert.buttons, (QStringList{"不发送", "发送"}));
    ASSERT_TRUE(test::tapAlertButton("不发送"));
    // Gives a request sent by mistake time to reach the server; without this pause the empty list
    // below would prove little.
    runEventLoop(20);
    EXPECT_TRUE(server().received(kSend).empty());
}

TEST_F(SimpleInquiryTest, SentFormCarriesTheKindAndAnOrderOpensItsConfirmation) {
    // The expected values for each kind: the simple form sends type 13 and is ordered as 问诊咨询, the
    // asthma form sends 14 and is ordered as 哮喘咨询.
    struct Case { bool asthma; qint64 type; const char* service; };
    for (const Case& c : {Case{false, 13, "问诊咨询"}, Case{true, 14, "哮喘咨询"}}) {
        SCOPED_TRACE(c.type);
        // The reply asks for payment and names an order group, which is what leads to the
        // confirmation screen. It is scripted before the form is sent, so the request cannot reach
        // the sandbox's own handler first.
        server().script(kSend, sandbox::Reply::ok(QJsonObject{{"needPay", 1}, {"orderGroupId", "g-9"}, {"price", 20}}));
        SimpleInquiryViewController* screen = open(c.asthma, "哮喘发作");
        // Replaces the text that the asthma form was opened with. The body must then hold 咳嗽两周 and
        // not 哮喘发作, which shows that sending reads the field and not the content property.
        screen->remarkCell()->textView()->setText("咳嗽两周");
        screen->sendFormAction();
        ASSERT_TRUE(test::tapAlertButton("发送"));
        ConfirmOrderViewController* confirm = nullptr;
        // The assignment inside the condition is intended: the cast gives null until the
        // confirmation is on top, and the last value stays in confirm for the checks below.
        ASSERT_TRUE(test::waitUntil([&] { return (confirm = qobject_cast<ConfirmOrderViewController*>(nav->topViewController())); }));
        // The received list is not cleared between the two passes, so the newest entry is the one
        // that belongs to this pass.
        const QJsonObject sent = server().received(kSend).back().json();
        EXPECT_EQ(sent.value("inquiryStreamFormId").toString(), "form-3");
        EXPECT_EQ(sent.value("inquiryType").toInteger(), c.type);
        EXPECT_EQ(sent.value("purpose").toObject(), (QJsonObject{{"backup", "咳嗽两周"}}));
        EXPECT_EQ(confirm->fromType(), 1);
        EXPECT_EQ(confirm->serviceName(), QString::fromUtf8(c.service));
        EXPECT_EQ(confirm->doctorName(), "李明");
        test::resetUi();
    }
}

// A failure says so; a success without data (the form was taken) leads nowhere and says nothing.
TEST_F(SimpleInquiryTest, AFailureSaysSendFailedAndASuccessWithoutDataSaysNothingBothKeepTheText) {
    struct Case { sandbox::Reply reply; bool failed; };
    for (const Case& c : {Case{sandbox::Reply::ok(), false}, Case{sandbox::Reply::fail("-500", "x"), true}}) {
        SCOPED_TRACE(c.failed);
        server().script(kSend, c.reply);
        SimpleInquiryViewController* screen = open(false);
        screen->remarkCell()->textView()->setText("咳嗽两周");
        screen->sendFormAction();
        ASSERT_TRUE(test::tapAlertButton("发送"));
        if (c.failed) {
            ASSERT_TRUE(hudShowed("error:发送失败"));
        } else {
            // A silent success has no message to wait for. The test waits until the request has
            // arrived and the progress display is gone, then runs the event loop a little longer
            // so that a late failure message would still be caught.
            ASSERT_TRUE(test::waitUntil([&] { return server().received(kSend).size() == 1 && !platform::ProgressHUD::isVisible(); }));
            testsupport::runEventLoop(50);
            EXPECT_FALSE(KQUtils::hudHistory().join(' ').contains("发送失败")) << qPrintable(KQUtils::hudHistory().join(' '));
        }
        // The success case expects exactly one received request, so each pass has to leave the
        // list empty for the next.
        server().clearReceived();
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(screen->remarkCell()->textView()->toPlainText(), "咳嗽两周");
        // The send item must be usable again after either outcome, otherwise the user could not
        // send the kept text once more.
        EXPECT_TRUE(screen->sendItem()->isEnabled());
        KQUtils::clearHudHistory();
        test::resetUi();
    }
}

} // namespace

namespace {

// No reply is scripted here, so the sandbox's own handler answers and needs a real doctor and an
// open inquiry in its database.
TEST_F(SimpleInquiryTest, TheSandboxTakesASimpleInquiryOfItsOpenInquiry) {
    QString doctorId;
    // The doctor's id is looked up by name in the seed data, so the test does not depend on how
    // ids are given out there.
    for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
        if (d.value("name").toString() == "李明") doctorId = d.value("doctorId").toString();
    ASSERT_FALSE(doctorId.isEmpty());
    const QString id = server().db().saveRecord(user.userId, sandbox::kind::inquiry,
                                                QJsonObject{{"doctorId", doctorId}, {"state", "open"}}, "inquiryId");
    SimpleInquiryViewController* screen = open(false);
    // open() has set form-3, which is no record of the sandbox. The saved inquiry's id must
    // replace it before sending, so that the handler can find the inquiry and mark it.
    screen->setInquiryStreamFormId(id);
    screen->remarkCell()->textView()->setText("咳嗽两周");
    screen->sendFormAction();
    ASSERT_TRUE(test::tapAlertButton("发送"));
    ASSERT_TRUE(test::waitUntil([&] { return server().db().record(user.userId, sandbox::kind::inquiry, id)->value("formSent").toBool(); }));
    EXPECT_EQ(server().db().record(user.userId, sandbox::kind::inquiry, id)->value("inquiryType").toInt(), 13);
}

} // namespace
