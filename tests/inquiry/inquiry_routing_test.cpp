// Starting an inquiry from a doctor (the create statuses and the confirmation of a new inquiry),
// routing the reply of a sent form (order, conversation, prompt), and the visit-type choice.
#include "core/request/KQNetWorkApi.h"
#include "chat/ChatStore.h"
#include "support/ScreenFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/model/KQEventModel.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/model/Doctor.h"
#include "followup/SelectSubsequentVisitViewController.h"
#include "followup/SetSubsequentVisitFormAgent.h"
#include "followup/SetSubsequentVisitFormSender.h"
#include "inquiry/KQInquiryHelper.h"
#include "inquiry/SelectVisitTypeViewController.h"
#include "core/model/PayModels.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "sandbox/RecordKinds.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Key for the create operation. The confirmation of a new inquiry goes to it as well, so script()
// sets the answer for whichever of the two requests comes next, and received() lists both.
const QString kCreate = QStringLiteral("POST /ks-api/inquiry");

// Adds to ScreenTest a navigation stack over a plain root page and a ready follow-up form. The
// tests read the outcome from the stack, the alert, the HUD and the requests the sandbox received.
class InquiryRoutingTest : public ScreenTest {
protected:
    platform::NavigationController* openRoot() {
        // The root is a bare controller, so a stack of size 1 means that nothing was opened.
        // Calling this again, as a loop over statuses does, replaces the remembered root.
        root = new platform::ViewController();
        return test::openInNavigation(root);
    }
    // Polls the stack until its top page is a T. A top page of another type casts to null and the
    // polling goes on; if the wait runs out, null is returned, so callers assert on the result
    // before using it.
    template <class T>
    T* waitForTop(platform::NavigationController* nav) {
        T* top = nullptr;
        test::waitUntil([&] { return (top = qobject_cast<T*>(nav->topViewController())) != nullptr; });
        return top;
    }
    // A follow-up form for 慢阻肺 with a written purpose, of an open inquiry with 李明.
    std::shared_ptr<SetSubsequentVisitFormModel> filledFollowUpForm(QString* inquiryIdOut = nullptr) {
        const QString doctorId = seededDoctorId(QStringLiteral("李明"));
        // The inquiry is stored straight in the sandbox, open and without a paid mark, so that a
        // form sent for it finds an inquiry of this user with this doctor.
        const QString inquiryId = server().db().saveRecord(user.userId, sandbox::kind::inquiry,
            QJsonObject{{"doctorId", doctorId}, {"state", "open"}}, "inquiryId");
        // Without a form model for the disease the result is null and inquiryIdOut stays
        // untouched; callers assert on the form first.
        auto form = SetSubsequentVisitFormAgent::getSetSubsequentVisitFormModelWithDisease("慢阻肺");
        if (!form) return nullptr;
        form->setInquiryStreamFormId(inquiryId);
        // Sections of type 4 hold the written purpose, and their first cell must be a remark
        // model, since the cast is unchecked. The text set here goes out as purpose.backup in the
        // request body.
        for (const auto& section : form->sectionModelList())
            if (section->sectionType() == 4)
                static_cast<SetSubsequentVisitRemarkModel*>(section->cellModelList().first().get())->setText("复查");
        if (inquiryIdOut) *inquiryIdOut = inquiryId;
        return form;
    }
    // The page under the stack of the latest openRoot(), kept so that tests can tell by identity
    // that the root survived. It stays null in tests that open their own first page.
    platform::ViewController* root = nullptr;
};

// Statuses 1 and 4 must end alike: the id comes from the reply, while the doctor's id and name
// come from the Doctor the caller passed in.
TEST_F(InquiryRoutingTest, OpenAndReusedStatusesLeadToTheVisitTypeChoiceWithTheReplyIdAndDoctor) {
    for (int status : {1, 4}) {
        SCOPED_TRACE(status);
        platform::NavigationController* nav = openRoot();
        // Scripted before the call because creating the inquiry sends the request at once.
        server().script(kCreate, sandbox::Reply::ok(QJsonObject{{"status", status}, {"id", "form-7"}}));
        // The button lives on this pass's stack, so the pass waits for the reply to be handled
        // before it leaves the scope.
        platform::Button button;
        KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId("doc-3", "李明"), &button);
        // Read with no wait in between: the button has to be disabled inside the call itself, or a
        // second tap could slip in before the reply.
        EXPECT_FALSE(button.isEnabled()) << "one tap, one request";
        auto* choice = waitForTop<SelectVisitTypeViewController>(nav);
        ASSERT_NE(choice, nullptr);
        EXPECT_TRUE(button.isEnabled());
        EXPECT_EQ(choice->inquiryStreamFormId(), "form-7");
        EXPECT_EQ(choice->doctorId(), "doc-3");
        EXPECT_EQ(choice->doctorName(), "李明");
        EXPECT_TRUE(choice->hidesBottomBarWhenPushed());
        // back() takes the newest create request, which belongs to this pass even if the earlier
        // one is still listed.
        const QJsonObject sent = server().received(kCreate).back().json();
        EXPECT_EQ(sent.value("doctorId").toString(), "doc-3");
        EXPECT_EQ(sent.value("userName").toString(), KQUtils::currentUserName());
        // Clears the screens of this pass so that the next status starts without the choice page
        // already showing.
        test::resetUi();
    }
}

// Status 2 has an alert of its own; an unknown status, a missing status and a failed request share
// one error message. In none of these cases may the stack grow beyond its root.
TEST_F(InquiryRoutingTest, UnansweredUnknownAndFailedCreationsOpenNoChoice) {
    platform::NavigationController* nav = openRoot();
    server().script(kCreate, sandbox::Reply::ok(QJsonObject{{"status", 2}, {"id", "form-2"}}));
    // The button is optional: null stands for a caller that has none to disable.
    KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId("doc-3", "李明"), nullptr);
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    const auto alert = test::currentAlertTexts();
    EXPECT_TRUE(alert.title.isEmpty());
    EXPECT_EQ(alert.message, "医生暂未回复问诊意见，请耐心等待！");
    // The order of the buttons is part of the check, since the two lists are compared element by
    // element.
    EXPECT_EQ(alert.buttons, (QStringList{"取消", "查看详情"}));
    test::tapAlertButton("取消");
    KS_TRY_VERIFY(!test::currentAlertTexts().shown);
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // Three ways to get no usable status: a number without a meaning here (9), no status field at
    // all, and a refusal by the server. The id "x" in the first two shows that an id alone is not
    // enough to open the choice.
    for (const sandbox::Reply& reply : {sandbox::Reply::ok(QJsonObject{{"status", 9}, {"id", "x"}}),
                                        sandbox::Reply::ok(QJsonObject{{"id", "x"}}),
                                        sandbox::Reply::fail("-500", "服务器忙")}) {
        // Each pass expects the same error text, so the history is emptied first; otherwise the
        // message of the pass before would satisfy the check.
        KQUtils::clearHudHistory();
        server().script(kCreate, reply);
        platform::Button button;
        KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId("doc-3", "李明"), &button);
        ASSERT_TRUE(hudShowed("error:创建失败"));
        // The button must come back after a failure too, or the user could not try again. It is
        // polled because it may be enabled a moment after the message appears.
        KS_TRY_VERIFY(button.isEnabled());
        EXPECT_EQ(nav->viewControllers().size(), 1);
    }
}

// Nothing is scripted here, so the sandbox answers from its own records. Control runs through two
// alerts: the first create reply raises the choice between details and a new inquiry, the second
// alert asks for confirmation, and its 确定 sends the create request again with the old inquiry's
// id.
TEST_F(InquiryRoutingTest, ANewInquiryOverAnUnevaluatedOneClosesItAndOpensTheChoiceWithTheNewId) {
    platform::NavigationController* nav = openRoot();
    const QString doctorId = seededDoctorId(QStringLiteral("李明"));
    ASSERT_FALSE(doctorId.isEmpty());
    // The first inquiry was answered and waits for its evaluation.
    const QString oldId = server().db().saveRecord(user.userId, sandbox::kind::inquiry,
        QJsonObject{{"doctorId", doctorId}, {"state", "finished"}}, "inquiryId");

    // Uses the seeded doctor's real id, the same one as in the stored inquiry, because the sandbox
    // has to connect the two.
    KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId(doctorId, "李明"), nullptr);
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().message, "您有一份正在进行的问诊未评价");
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"查看详情", "创建新问诊"}));
    test::tapAlertButton("创建新问诊");
    // Waits for the title and not just for an alert to be shown: the first alert is up already and
    // could satisfy the weaker condition before the second one replaces it.
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().title == "重要提醒"; }));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"取消", "确定"}));
    test::tapAlertButton("确定");

    auto* choice = waitForTop<SelectVisitTypeViewController>(nav);
    ASSERT_NE(choice, nullptr);
    const auto sent = server().received(kCreate);
    // Exactly two requests: the first attempt and the confirmed one. Moving from one alert to the
    // next sends no create request.
    ASSERT_EQ(sent.size(), 2u);
    // The old id in the second request is what tells the server which inquiry the new one
    // replaces.
    EXPECT_EQ(sent.back().json().value("inquiryStreamFormId").toString(), oldId);
    EXPECT_EQ(sent.back().json().value("doctorName").toString(), "李明");
    EXPECT_FALSE(choice->inquiryStreamFormId().isEmpty());
    EXPECT_NE(choice->inquiryStreamFormId(), oldId) << "the confirmation's id, not the first reply's";
    EXPECT_EQ(choice->doctorId(), doctorId);
}

// Status 3 leads to the same two alerts as an unevaluated inquiry. The confirmation is then
// answered with a status but no id, which must end in the error message and not in a choice page
// with an empty id.
TEST_F(InquiryRoutingTest, AConfirmationWithoutAnIdFailsAloud) {
    platform::NavigationController* nav = openRoot();
    server().script(kCreate, sandbox::Reply::ok(QJsonObject{{"status", 3}, {"id", "old-1"}}));
    KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId("doc-3", "李明"), nullptr);
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    test::tapAlertButton("创建新问诊");
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().title == "重要提醒"; }));
    // Set between the two alerts, after the first create was answered, so that it serves the
    // confirmation. Status 1 would open the choice if an id came with it, so the missing id is the
    // one reason for the failure.
    server().script(kCreate, sandbox::Reply::ok(QJsonObject{{"status", 1}}));
    test::tapAlertButton("确定");
    ASSERT_TRUE(hudShowed("error:创建失败"));
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// ---- routing the reply of a sent form ----

TEST_F(InquiryRoutingTest, AnOrderToPayOpensTheConfirmationOnTheDisplayedStack) {
    // The stack is not handed over below: the last argument is null, and the helper has to find
    // the displayed stack by itself.
    platform::NavigationController* nav = openRoot();
    CreateOrderModel order;
    // needPay decides the route. With 1 the reply leads to the order confirmation; the
    // default-made models of the next two tests take the conversation route.
    order.needPay = 1;
    order.orderGroupId = "g-1";
    order.price = 30;
    // The origin type passed is 7, yet the confirmation page must report 1, so the helper sets its
    // own value and does not pass the caller's through.
    KQInquiryHelper::submitInquiryFormWithRecordId("form-5", order, 7, "问诊咨询", "李明", "prompt", nullptr, nullptr);
    auto* confirm = waitForTop<ConfirmOrderViewController>(nav);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->fromType(), 1) << "whatever the caller's origin type";
    EXPECT_EQ(confirm->serviceName(), "问诊咨询");
    EXPECT_EQ(confirm->doctorName(), "李明");
    EXPECT_EQ(confirm->confirmOrderModel().orderGroupId, "g-1");
    // The sent form's record id is wrapped as the single entry of the business data, which ties
    // the order back to the inquiry it pays for.
    EXPECT_EQ(confirm->confirmOrderModel().businessDatas,
              (QJsonArray{QJsonObject{{"businessDataId", "form-5"}}}));
}

// With nothing to pay, the helper looks for a stored conversation whose event id equals the form's
// record id. If there is one, the pages used to fill in the form are dropped and the chat is put
// directly on the root.
TEST_F(InquiryRoutingTest, AFreeFormOpensItsConversationOnARootAndTopStack) {
    platform::NavigationController* nav = openRoot();
    KQEventModel event;
    event.eventId = "form-6";
    event.eventType = 3;
    event.currentUserId = KQUtils::currentUserId();
    ASSERT_TRUE(chatstore::saveEvent(event));
    // Confirms that the conversation can be found before routing starts, so a later failure points
    // at the routing and not at the store.
    ASSERT_TRUE(chatstore::queryEventWithEventId("form-6").has_value());
    // The visit-type choice and a form page sit on the stack when the form is sent.
    nav->pushViewController(new SelectVisitTypeViewController(), false);
    // The stack is now three deep: root, choice and form page. Ending with two pages therefore
    // proves that both inner pages went away and one chat page came.
    nav->pushViewController(new platform::ViewController(), false);
    CreateOrderModel free;
    KQInquiryHelper::submitInquiryFormWithRecordId("form-6", free, 1, "问诊咨询", "李明", "prompt", nullptr, nav);
    // Checked right after the call, so the loading message has to be shown before the helper
    // returns.
    EXPECT_EQ(test::hudText(), "加载中...");
    // The chat page is recognised by its class name, without its header. Wrapping the name in a
    // QByteArray compares the characters; two plain char pointers would be compared by address.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2 && nav->viewControllers().back()->metaObject()->className() ==
                                                              QByteArray("ChatViewController"));
    EXPECT_EQ(nav->viewControllers().front(), root);
    // The loading message must go away by itself once the chat is open.
    KS_TRY_VERIFY(test::hudText().isEmpty());
}

// No event is stored for "form-none", so there is no chat to open. The caller's prompt is shown as
// the alert's title, and confirming it takes the user back past the choice and the form page.
TEST_F(InquiryRoutingTest, AFreeFormWithoutAConversationPromptsThenReturnsToTheRoot) {
    platform::NavigationController* nav = openRoot();
    nav->pushViewController(new SelectVisitTypeViewController(), false);
    nav->pushViewController(new platform::ViewController(), false);
    KQInquiryHelper::submitInquiryFormWithRecordId("form-none", CreateOrderModel(), 1, "问诊咨询", "李明",
                                                   "已发送给医生", nullptr, nav);
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "已发送给医生");
    EXPECT_EQ(test::currentAlertTexts().buttons, QStringList{"确定"});
    test::tapAlertButton("确定");
    // Compares the whole stack by pointer: one page is left, and it is the original root, not a
    // new page in its place.
    KS_TRY_VERIFY(nav->viewControllers() == QList<platform::ViewController*>{root});
}

// ---- a follow-up form sent to the sandbox ----

TEST_F(InquiryRoutingTest, AFollowUpFormToAPricedDoctorWaitsForItsOrderAndIsTakenOnceItIsPaid) {
    // Walks one form through its life against the sandbox's own answers: sent and awaiting
    // payment, sent again unpaid, then refused once paid. The steps build on each other through
    // the same inquiry record and cannot be reordered.
    platform::NavigationController* nav = openRoot();
    QString inquiryId;
    auto form = filledFollowUpForm(&inquiryId);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->canSubmit());

    bool sent = false;
    SetSubsequentVisitFormSender::send(form, "李明", nav, [&](bool ok) { sent = ok; });
    // Read before any waiting, so the sending message has to appear within the call.
    EXPECT_EQ(test::hudText(), "正在发送表格");
    auto* confirm = waitForTop<ConfirmOrderViewController>(nav);
    ASSERT_NE(confirm, nullptr);
    // The callback is not waited for separately, so it must have reported success by the time the
    // confirmation page is found on top.
    EXPECT_TRUE(sent);
    EXPECT_FALSE(confirm->confirmOrderModel().orderGroupId.isEmpty());
    EXPECT_EQ(confirm->confirmOrderModel().businessDatas.first().toObject().value("businessDataId").toString(), inquiryId);
    const QJsonObject body = server().received("POST /ks-api/inquiry/form/subsequent").back().json();
    // The helper form never sets a type, so 8 is what the model itself supplies; type 13 is tried
    // further down.
    EXPECT_EQ(body.value("inquiryType").toInt(), 8);
    EXPECT_EQ(body.value("purpose").toObject().value("backup").toString(), "复查");

    // Sent again while its order is unpaid (the payment was cancelled), the form leads to that
    // same order; once the order is paid the form is refused and the refusal reported.
    const QString group = confirm->confirmOrderModel().orderGroupId;
    nav->popViewControllerAnimated(false);
    // The first confirmation page must be gone before the form is sent again, or waitForTop would
    // return that old page at once and the comparison of order groups would prove nothing.
    ASSERT_TRUE(test::waitUntil([&] { return !qobject_cast<ConfirmOrderViewController*>(nav->topViewController()); }));
    SetSubsequentVisitFormSender::send(form, "李明", nav, [&](bool ok) { sent = ok; });
    auto* again = waitForTop<ConfirmOrderViewController>(nav);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->confirmOrderModel().orderGroupId, group);
    // A second request shows that the order group came from the server again and was not simply
    // remembered by the sender.
    EXPECT_EQ(server().received("POST /ks-api/inquiry/form/subsequent").size(), 2u);
    // Marks the inquiry as paid directly in the sandbox, in place of going through a payment.
    ASSERT_TRUE(server().db().updateRecord(user.userId, sandbox::kind::inquiry, inquiryId, QJsonObject{{"paid", true}}));
    // The refusal must not depend on the inquiry type, so a paid inquiry is tried with both types
    // on the same form.
    for (int type : {8, 13}) {
        KQUtils::clearHudHistory();
        form->setInquiryType(type);
        // `sent` is still false when the second pass starts, so its value alone could not show
        // that the callback ran; `answered` does.
        bool answered = false;
        SetSubsequentVisitFormSender::send(form, "李明", nav, [&](bool ok) { answered = true; sent = ok; });
        ASSERT_TRUE(hudShowed("error:发送失败"));
        KS_TRY_VERIFY(answered);
        EXPECT_FALSE(sent);
    }
}

// A form whose every answer a gateway lost: the user is told it may have reached the doctor, not
// "发送失败", and each send named the form's one identifier.
TEST_F(InquiryRoutingTest, AFollowUpFormWhoseAnswersAreLostIsToldAsNotKnown) {
    platform::NavigationController* nav = openRoot();
    auto form = filledFollowUpForm();
    ASSERT_TRUE(form);
    // An HTML page with status 502 says nothing about whether the form was taken, unlike a refusal
    // in the API's own format. That is why the message here must differ from the plain failure.
    server().script("POST /ks-api/inquiry/form/subsequent", sandbox::Reply::raw("<html>502 Bad Gateway</html>", 502, "text/html"));
    KQUtils::clearHudHistory();
    // `sent` starts as true, so finding it false shows that the callback reported the failure.
    bool answered = false, sent = true;
    SetSubsequentVisitFormSender::send(form, "李明", nav, [&](bool ok) { answered = true; sent = ok; });
    KS_TRY_VERIFY(answered);
    EXPECT_FALSE(sent);
    EXPECT_TRUE(hudShowed(QStringLiteral("error:") + KQNetWorkApi::kAnswerLostMessage));
    EXPECT_FALSE(KQUtils::hudHistory().contains(QStringLiteral("error:发送失败")));
    const auto posts = server().received("POST /ks-api/inquiry/form/subsequent");
    // At least two posts for one send() call mean that the sender repeats the form by itself after
    // a lost answer. The exact number is left open on purpose of the check: it is the shared
    // identifier that counts.
    ASSERT_GE(posts.size(), 2u);
    for (const auto& r : posts)
        EXPECT_EQ(r.header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)),
                  posts.front().header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)));
}

// ---- the visit-type choice ----

TEST_F(InquiryRoutingTest, VisitTypeCardsCarryTheInquiryOnAndLookPlainAgainOnReturn) {
    // Stand-ins for the next screens record what they were handed.
    auto& registry = platform::ScreenRegistry::shared();
    // (The simple inquiry form has none: other tests of this program rely on it not being built.)
    const QStringList next{"FirstVisitViewController", "SelectSubsequentVisitViewController", "SimpleInquiryViewController"};
    for (const QString& name : next)
        if (!registry.contains(name))
            registry.registerScreen(name, [name] {
                // The name is captured by value because the factory runs later, when the loop
                // variable is gone.
                auto* vc = new platform::ViewController();
                vc->setObjectName(name);
                return vc;
            });
    // The choice is itself the root of the stack here, so a size of 2 means that one page was
    // opened on it.
    auto* choice = new SelectVisitTypeViewController();
    choice->setInquiryStreamFormId("form-8");
    choice->setDoctorId("doc-3");
    choice->setDoctorName("李明");
    platform::NavigationController* nav = test::openInNavigation(choice);
    ASSERT_TRUE(test::visibleTexts(choice->view()).contains("选择问诊类型"));
    // taps, cards and next share one index: the button that is pressed, the card that shows the
    // selection, and the screen that should open.
    platform::Button* taps[3] = {choice->firstVisitButton(), choice->subsequentVisitButton(), choice->simpleVisitButton()};
    platform::Button* cards[3] = {choice->firstVisitViewButton(), choice->subsequentVisitViewButton(),
                                  choice->simpleVisitViewButton()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(next[i].toStdString());
        ASSERT_TRUE(test::tap(taps[i]));
        KS_TRY_VERIFY(nav->viewControllers().size() == 2);
        platform::ViewController* opened = nav->topViewController();
        EXPECT_EQ(opened->property("inquiryStreamFormId").toString(), "form-8");
        EXPECT_EQ(opened->property("doctorId").toString(), "doc-3");
        EXPECT_EQ(opened->property("doctorName").toString(), "李明");
        EXPECT_TRUE(cards[i]->isSelected());
        nav->popViewControllerAnimated(false);
        KS_TRY_VERIFY(nav->topViewController() == choice);
        // Read once, without polling, so the card must have lost its selection by the time the
        // choice is on top again.
        EXPECT_FALSE(cards[i]->isSelected()) << "the plain choice again";
    }
    EXPECT_TRUE(server().received().empty()) << "the choice asks the server nothing";
}

} // namespace

namespace {

// ---- the disease choice ----

platform::ViewController* standIn(const QString& name) {
    // Registers a plain page under the name unless one is there already. Its object name is set to
    // the same string, which lets a test recognise the page after it was opened.
    auto& registry = platform::ScreenRegistry::shared();
    if (!registry.contains(name))
        registry.registerScreen(name, [name] {
            auto* vc = new platform::ViewController();
            vc->setObjectName(name);
            return vc;
        });
    return nullptr;
}

TEST_F(InquiryRoutingTest, DiseaseTilesFollowTheAgeAndOpenTheirFormForThisInquiry) {
    standIn("SetSubsequentVisitFormViewController");
    struct Case { qint64 age; int tiles; int pneumoniaRows; };
    // The border lies between 14 and 15: a child of 14 gets the shorter list and the shorter
    // pneumonia form, 15 gets the adult ones. Age 0 counts as adult.
    for (const Case& c : {Case{0, 12, 5}, Case{15, 12, 5}, Case{14, 7, 4}}) {
        SCOPED_TRACE(c.age);
        // Set before the page is made, because the tiles are chosen from the user's age.
        NimbUser::sharedInstance().setAge(c.age);
        auto* choice = new SelectSubsequentVisitViewController();
        choice->setInquiryStreamFormId("form-3");
        choice->setDoctorName("李明");
        platform::NavigationController* nav = test::openInNavigation(choice);
        // The count includes the closing 返回初诊 tile, so 12 tiles are 11 others plus that one, and 7
        // are 6 plus that one.
        ASSERT_EQ(choice->tiles().size(), c.tiles);
        EXPECT_EQ(choice->tiles().last()->title(), "返回初诊");
        // Found by its title, since the two age groups have different lists and a fixed position
        // would not fit both.
        platform::Button* pneumonia = nullptr;
        for (platform::Button* t : choice->tiles())
            if (t->title() == "肺炎") pneumonia = t;
        ASSERT_TRUE(pneumonia);
        ASSERT_TRUE(test::tap(pneumonia));
        KS_TRY_VERIFY(nav->viewControllers().size() == 2);
        // The form travels as a shared pointer inside a QVariant. value() must name exactly the
        // stored type; with another type, or without the property, it yields a null pointer and
        // the next line stops the test.
        const auto form = nav->topViewController()->property("formModel").value<std::shared_ptr<SetSubsequentVisitFormModel>>();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->inquiryStreamFormId(), "form-3");
        EXPECT_EQ(form->diseaseName(), "肺炎");
        int rows = 0;
        // Counts the cells in the section of type 0, which is where the two age groups differ: 5
        // for an adult, 4 for a child. Without such a section the count stays 0 and the check
        // fails.
        for (const auto& s : form->sectionModelList())
            if (s->sectionType() == 0) rows = int(s->cellModelList().size());
        EXPECT_EQ(rows, c.pneumoniaRows) << "the adult and the children's forms differ";
        nav->popViewControllerAnimated(false);
        KS_TRY_VERIFY(nav->topViewController() == choice);
        // The chosen tile tapped again forgets the choice and opens nothing.
        EXPECT_TRUE(pneumonia->isSelected());
        ASSERT_TRUE(test::tap(pneumonia));
        EXPECT_FALSE(pneumonia->isSelected());
        EXPECT_TRUE(choice->selectDisease().isEmpty());
        EXPECT_EQ(nav->viewControllers().size(), 1);
        test::resetUi();
    }
    // The age sits in a singleton that outlives this test, so it is put back to 0 for the tests
    // that follow.
    NimbUser::sharedInstance().setAge(0);
}

// Follows the inquiry over three pages: the visit-type choice hands its id and doctor to the
// disease choice, and the last tile there must hand the same values on to the first-visit page.
TEST_F(InquiryRoutingTest, BackToFirstVisitLeavesForTheFirstVisitChoiceOfTheSameInquiry) {
    standIn("FirstVisitViewController");
    auto* visitType = new SelectVisitTypeViewController();
    visitType->setInquiryStreamFormId("form-4");
    visitType->setDoctorId("doc-4");
    visitType->setDoctorName("李明");
    platform::NavigationController* nav = test::openInNavigation(visitType);
    ASSERT_TRUE(test::tap(visitType->subsequentVisitButton()));
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    auto* diseases = qobject_cast<SelectSubsequentVisitViewController*>(nav->topViewController());
    ASSERT_TRUE(diseases);
    ASSERT_TRUE(test::tap(diseases->tiles().last()));
    // The stack has two pages before the tap and after it, because the first-visit page takes the
    // disease choice's place. The size alone would pass at once, so the object name is what shows
    // the change.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2 && nav->topViewController()->objectName() == "FirstVisitViewController");
    EXPECT_EQ(nav->viewControllers().front(), visitType);
    platform::ViewController* first = nav->topViewController();
    EXPECT_EQ(first->property("inquiryStreamFormId").toString(), "form-4");
    EXPECT_EQ(first->property("doctorId").toString(), "doc-4");
    EXPECT_EQ(first->property("doctorName").toString(), "李明");
}

} // namespace
