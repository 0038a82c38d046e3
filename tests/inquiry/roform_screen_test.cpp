// The inquiry form screen: the incremental detail request, the stored copy and what a failed or
// unusable reply leaves, the ended inquiry's bar with the conversation and a new inquiry, the unread
// badge, and keyboard mode's spacer section.
#include "support/ScreenFixture.h"
#include "chat/ChatStore.h"

#include "chat/ChatViewController.h"
#include "core/model/KQEventModel.h"
#include "core/model/KQMessage.h"
#include "chat/NoticeCenterViewController.h"
#include "core/session/NimbUser.h"
#include "ui/forms/SubsequentVisitFormModel.h"
#include "inquiry/InquiryFormViewController.h"
#include "inquiry/InquiryResultViewController.h"
#include "inquiry/InquiryStatusBanner.h"
#include "platform/ui/screens/KeyboardNotifications.h"
#include "platform/ui/views/Label.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/chat_messages_state.h"
#include "support/UiHelpers.h"
#include "ui/badges/KQBadgeView.h"
#include "ui/buttons/BlockButton.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The conversation the screen embeds.
ChatViewController* conversation(platform::ViewController* chat) { return qobject_cast<ChatViewController*>(chat); }

// Method and path together form the key, used both to script the reply and to look up the requests
// that arrived.
const QString kPath = QStringLiteral("GET /ks-api/inquiry/form");

// A small record whose doctor id, doc-rec, differs from the doc-caller that open() passes in, so a
// test can tell which source the screen used. It has no pastSurgical, which lets a test see
// whether an old value survives a new reply.
QJsonObject detail(const QString& id, qint64 status) {
    return QJsonObject{
        {"inquiryStreamFormId", id},
        {"status", status},
        {"inquiryType", 12},
        {"doctorDTO", QJsonObject{{"id", "doc-rec"}, {"name", "记录医生"}, {"hospitalName", "协和"}}},
        {"additionalInfo", QJsonObject{{"word", "夜间咳嗽加重"}}},
        {"asthmaAct", QJsonObject{{"pointSum", 16}, {"breathTrouble", "每天1次"}}},
    };
}

// Runs the screen against the scripted sandbox server. Most tests script a reply, call open() and
// then wait for a visible effect, because replies arrive through the event loop.
class RoFormScreenTest : public ScreenTest {
protected:
    void TearDown() override {
        kqtheme::setScreenSizeOverride(QSizeF());
        ScreenTest::TearDown();
    }
    // The screen pushed over an opener, as the message centre pushes it.
    InquiryFormViewController* open(const QString& id, const QString& doctorName = QStringLiteral("问诊详情")) {
        // The opener sits below the screen, so a pop has somewhere to land and leaves a stack of
        // one.
        opener = new platform::ViewController();
        nav = test::openInNavigation(opener);
        screen = new InquiryFormViewController();
        screen->setInquiryStreamFormId(id);
        // The caller's doctor id is deliberately not the record's.
        screen->setDoctorMap({{"doctorName", doctorName}, {"doctorId", "doc-caller"}});
        // Set before the push, because a stored copy can complete while the screen is still being
        // opened. The count runs on over several open() calls in one test.
        screen->queryCompletionBlock = [this](const SubsequentVisitFormModel&) { ++completions; };
        nav->pushViewController(screen, false);
        waitUntil([&] { return nav->topViewController() == screen; });
        return screen;
    }
    // n counts requests since the start of the test, not since the last open(), so a second visit
    // has to wait for 2.
    bool requested(size_t n = 1) { return waitUntil([&] { return server().received(kPath).size() >= n; }); }
    // Puts a record in the local store as an earlier visit would have left it. The user id is not
    // part of the reply and is set here, so that the row belongs to the signed-in user. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void storeDetail(const QJsonObject& d) {
        auto record = KQInquiryDetailModel::fromReply(d);
        ASSERT_TRUE(record);
        record->currentUserId = demoUser().userId;
        ASSERT_TRUE(record->save());
    }
    // A finished text message from the record's doctor to the demo user. It counts as read unless
    // the caller says otherwise, so that tests about other things raise no unread count.
    KQMessage message(const QString& id, const QString& recordId, qint64 sendDate, bool read = true) {
        KQMessage m;
        m.messageId = id;
        m.recordId = recordId;
        m.currentUserId = demoUser().userId;
        m.senderId = QStringLiteral("doc-rec");
        m.recieverId = demoUser().userId;
        m.content = QStringLiteral("你好");
        m.contentType = KQMessage::Text;
        m.recordType = 1;
        m.sendDate = sendDate;
        m.isRead = read ? 1 : 0;
        m.sendStatus = KQMessage::StatusDone;
        return m;
    }
    // These point at what the last open() made and are replaced by the next call; they are not
    // owners.
    platform::ViewController* opener = nullptr;
    platform::NavigationController* nav = nullptr;
    InquiryFormViewController* screen = nullptr;
    int completions = 0;
};

TEST_F(RoFormScreenTest, AsksForEverythingFirstAndOnlyNewerMessagesLater) {
    server().script(kPath, sandbox::Reply::ok(detail("inq-1", 2)));
    open("inq-1");
    ASSERT_TRUE(requested());
    QJsonObject sent = server().received(kPath).back().json();
    EXPECT_EQ(sent.value("inquiryStreamFormId").toString(), "inq-1");
    EXPECT_EQ(sent.value("all").toString(), "1");
    EXPECT_FALSE(sent.contains("lastModifyTime"));
    // Waits until the reply has been handled, not merely requested, before the first screen is
    // taken down.
    KS_TRY_VERIFY(completions == 1);
    test::resetUi();

    const qint64 newest = 1700000123456;
    // m2 is the newest message of inq-1. m3 is 5 ms later but belongs to another record, so a
    // query over all messages would send a time ending in 461 instead of 456.
    ASSERT_TRUE(chatstore::saveMessages({message("m1", "inq-1", newest - 60000), message("m2", "inq-1", newest),
                                         message("m3", "other", newest + 5)}));
    server().script(kPath, sandbox::Reply::ok(detail("inq-1", 2)));
    open("inq-1");
    ASSERT_TRUE(requested(2));
    sent = server().received(kPath).back().json();
    // Both parameters travel as strings: toString() on a JSON number would give an empty string
    // and fail here.
    EXPECT_EQ(sent.value("all").toString(), "0");
    EXPECT_EQ(sent.value("lastModifyTime").toString(), QString::number(newest));
}

TEST_F(RoFormScreenTest, FailureWithoutAStoredFormPopsAndWithOneKeepsIt) {
    server().script(kPath, sandbox::Reply::fail("-500", "busy"));
    open("inq-2");
    ASSERT_TRUE(requested());
    // Back to the opener alone: with nothing stored there is no form to show, so the screen
    // removes itself.
    KS_TRY_VERIFY(nav->viewControllers().size() == 1);
    EXPECT_TRUE(KQUtils::hudHistory().contains("error:加载失败"));
    test::resetUi();
    // Without this the wait for the second error message would be met at once by the first one.
    KQUtils::clearHudHistory();

    storeDetail(detail("inq-2", 3));
    server().script(kPath, sandbox::Reply::fail("-500", "busy"));
    open("inq-2");
    // Checked before waiting for the request, because the stored copy must not depend on the
    // server.
    ASSERT_NE(screen->formModel(), nullptr) << "the stored copy shows at once";
    // One in total, so the failed first visit did not call the block.
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(requested(2));
    KS_TRY_VERIFY(KQUtils::hudHistory().contains("error:加载失败"));
    // Lets events still in the queue run, so that a late pop would show up in the next check.
    test::processEvents();
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_NE(screen->bottomButtonView(), nullptr) << "the stored status's bar stays";
}

TEST_F(RoFormScreenTest, UnusableReplyNeverReplacesTheStoredRecord) {
    // Status 4 together with pastSurgical marks the stored row; none of the replies below carries
    // this pair, so an overwrite would be seen.
    QJsonObject stored = detail("inq-3", 4);
    stored.insert("pastSurgical", "阑尾切除");
    storeDetail(stored);
    // A string, an array, and a well-formed record for a different inquiry. The last one parses,
    // so it can only be turned down by comparing its id with the one asked for.
    const QJsonValue replies[] = {QJsonValue("oops"), QJsonArray{1, 2}, QJsonValue(detail("someone-else", 3))};
    size_t n = 0;
    for (const QJsonValue& reply : replies) {
        server().script(kPath, sandbox::Reply::ok(reply));
        open("inq-3");
        ASSERT_TRUE(requested(++n));
        KS_TRY_VERIFY(KQUtils::hudHistory().contains("error:加载失败"));
        // Cleared on each pass, so that the next reply has to raise its own error.
        KQUtils::clearHudHistory();
        EXPECT_EQ(nav->topViewController(), screen) << "the stored form stays";
        auto row = KQInquiryDetailModel::queryStored("inq-3");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->pastSurgical, "阑尾切除");
        EXPECT_EQ(row->status, 4);
        test::resetUi();
    }
    EXPECT_FALSE(KQInquiryDetailModel::queryStored("someone-else")) << "another inquiry's reply is not stored";

    // A good reply replaces the row whole.
    server().script(kPath, sandbox::Reply::ok(detail("inq-3", 3)));
    open("inq-3");
    // Reads the row through the optional directly, which relies on the stored record still being
    // there after the loop. The status goes from 4 to 3.
    KS_TRY_VERIFY(KQInquiryDetailModel::queryStored("inq-3")->status == 3);
    // The new reply has no pastSurgical, so an empty field shows that old values are not merged
    // in.
    EXPECT_TRUE(KQInquiryDetailModel::queryStored("inq-3")->pastSurgical.isEmpty());
}

TEST_F(RoFormScreenTest, EndedInquiryBarOpensFinishedChatAndReInquiresWithTheRecordsDoctor) {
    struct Case { qint64 status; bool bar; };
    // Status 3 comes last on purpose: its screen is left open for the rest of the test, while the
    // others are reset inside the loop.
    for (const Case c : {Case{2, false}, Case{4, false}, Case{5, false}, Case{3, true}}) {
        server().script(kPath, sandbox::Reply::ok(detail("inq-4", c.status)));
        open("inq-4");
        // Waiting for the exact status keeps the checks from running on a form stored by the
        // previous pass, as all four share one id.
        KS_TRY_VERIFY(screen->formModel() && screen->formModel()->inquiryDetailModel.status == c.status);
        EXPECT_EQ(screen->bottomButtonView() != nullptr, c.bar) << c.status;
        const double listBottom = screen->tableView()->geometry().bottom() + 1;
        // QRect::bottom() is one less than the true lower edge, hence the added 1 above. The list
        // gives up 48 when the bar is there and otherwise reaches the bottom of the view.
        EXPECT_EQ(listBottom, screen->view()->height() - (c.bar ? 48 : 0)) << c.status;
        if (!c.bar) test::resetUi();
    }
    EXPECT_EQ(screen->title(), "问诊详情");
    QWidget* chatTile = screen->chatDetailView();
    QWidget* againTile = screen->reInquiryView();
    ASSERT_TRUE(chatTile && againTile);
    EXPECT_LT(chatTile->x(), againTile->x());

    // The button is found by its object name, so renaming it in the bar breaks this test.
    ASSERT_TRUE(test::tap(screen->bottomButtonView()->findChild<BlockButton*>("chatDetailButton")));
    KS_TRY_VERIFY(nav->topViewController() != screen);
    platform::ViewController* chat = nav->topViewController();
    EXPECT_STREQ(chat->metaObject()->className(), "ChatViewController");
    // Read through Qt's property system: an unknown property name compiles and yields an empty
    // value, so these names must match the declared ones.
    EXPECT_EQ(chat->property("recordId").toString(), "inq-4");
    EXPECT_EQ(chat->property("recordType").toLongLong(), 1);
    EXPECT_TRUE(chat->property("isChatFinished").toBool());
    EXPECT_EQ(chat->title(), "问诊详情");
    // The new inquiry button belongs to the form's bar, so the form has to be on top again before
    // it is tapped.
    nav->popViewControllerAnimated(false);
    KS_TRY_VERIFY(nav->topViewController() == screen);

    ASSERT_TRUE(test::tap(screen->bottomButtonView()->findChild<BlockButton*>("reInquiryButton")));
    ASSERT_TRUE(waitUntil([&] { return !server().received("POST /ks-api/inquiry").empty(); }));
    EXPECT_EQ(server().received("POST /ks-api/inquiry").back().json().value("doctorId").toString(), "doc-rec")
        << "the record's doctor, not the caller's";
}

TEST_F(RoFormScreenTest, UnreadBadgeOnTheConversationTile) {
    server().script(kPath, sandbox::Reply::ok(detail("inq-5", 3)));
    open("inq-5");
    KS_TRY_VERIFY(screen->chatDetailView() != nullptr);
    // The search starts at the conversation tile, so the same icon name elsewhere on the bar would
    // not be picked up.
    auto* icon = screen->chatDetailView()->findChild<platform::ImageView*>("reInquiryTileIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(UIView::kq_badgeModel(icon), nullptr) << "no unread message, no badge";

    QList<KQMessage> unread;
    // Distinct ids and rising send dates make 120 separate unread messages.
    for (int i = 0; i < 120; ++i) unread << message(QStringLiteral("u%1").arg(i), "inq-5", 1700000000000 + i, false);
    // The second pass saves the first five again under the same ids, so the count must reach 120
    // and not 125.
    for (const int count : {5, 120}) {
        ASSERT_TRUE(chatstore::saveMessages(unread.mid(0, count)));
        // The test posts the stored-messages notice itself, and the badge is expected to follow it
        // while the screen stays open.
        notify::post(MessagesStored{});
        KS_TRY_VERIFY(UIView::kq_badgeModel(icon) && UIView::kq_badgeModel(icon)->badgeNumber == count);
    }
    // The model keeps the real number, 120; the cut to "99+" is made in the text alone.
    EXPECT_EQ(UIView::kq_badgeText(*UIView::kq_badgeModel(icon)), "99+");
}

TEST_F(RoFormScreenTest, KeyboardModeAddsOneSpacerSectionAndTakesItAway) {
    // The three figures fit the screen height less 429, held at zero: 568 gives 139, 667 gives
    // 238, and 400 would give -29 but yields 0.
    const std::pair<QSizeF, double> heights[] = {{{320, 568}, 139}, {{375, 667}, 238}, {{375, 400}, 0}};
    for (const auto& [size, h] : heights) {
        kqtheme::setScreenSizeOverride(size);
        EXPECT_DOUBLE_EQ(InquiryFormViewController::spacerRowHeight(), h) << size.height();
    }
    // The override is lifted before the screen opens, so its layout is not made for the last size
    // of the loop.
    kqtheme::setScreenSizeOverride(QSizeF());

    server().script(kPath, sandbox::Reply::ok(detail("inq-6", 2)));
    open("inq-6");
    KS_TRY_VERIFY(screen->formModel() && screen->formModel()->inquiryDetailModel.status == 2);
    // Taken before keyboard mode; the spacer goes after the form's own sections, so this number is
    // also its section index.
    const int sections = int(screen->formModel()->sectionModelList.size());
    platform::TableView* table = screen->tableView();
    ASSERT_EQ(table->numberOfSections(), sections);

    // An embedding container's pager stops paging and grows over the container's top bar.
    auto* container = new platform::ViewController();
    // Only the pager is handed to the screen. The container is not pushed anywhere, which is why
    // the test deletes it at the end.
    auto* pager = new KQSegmentView({"症状详情", "会话"}, QRectF(0, 64, 375, 600), container->view());
    screen->setSegmentView(pager);
    const QRectF before = platform::View::frame(pager);

    const platform::KeyboardInfo info{0, 0.25, {}};
    notify::post(platform::KeyboardWillShow{info});
    notify::post(platform::KeyboardWillShow{info});
    EXPECT_EQ(table->numberOfSections(), sections + 1) << "two will-shows, one spacer";
    EXPECT_EQ(table->numberOfRowsInSection(sections), 1);
    EXPECT_DOUBLE_EQ(table->rectForRow({sections, 0}).height(), InquiryFormViewController::spacerRowHeight());
    EXPECT_FALSE(pager->scrollView()->isScrollEnabled());
    // Only the top edge moves up by 44 while the bottom stays: a top of 64 and height of 600
    // become 20 and 644. A second shift from the repeated will-show would give 88 and fail.
    EXPECT_EQ(platform::View::frame(pager), before.adjusted(0, -44, 0, 0));

    // The flag that lets scrolling close the keyboard is on after did-show and off again after the
    // did-hide below.
    notify::post(platform::KeyboardDidShow{info});
    EXPECT_TRUE(screen->canResignFirstResponsder());
    EXPECT_EQ(screen->remarkCell(), nullptr) << "the read-only form has no remark row to close";
    screen->scrollViewDidScroll(*table);   // nothing to resign, nothing happens

    notify::post(platform::KeyboardWillHide{info});
    // The repeat must neither remove one of the form's own sections nor push the pager down
    // another 44.
    notify::post(platform::KeyboardWillHide{info});
    EXPECT_EQ(table->numberOfSections(), sections);
    EXPECT_EQ(table->contentInset(), platform::EdgeInsets());
    EXPECT_TRUE(pager->scrollView()->isScrollEnabled());
    EXPECT_EQ(platform::View::frame(pager), before) << "a second will-hide changes nothing";
    notify::post(platform::KeyboardDidHide{info});
    EXPECT_FALSE(screen->canResignFirstResponsder());
    delete container;
}

TEST_F(RoFormScreenTest, WaitingInquiryPartsArePlacedAndARefreshTakesThemAway) {
    server().script(kPath, sandbox::Reply::ok(detail("inq-7", 1)));
    open("inq-7");
    KS_TRY_VERIFY(screen->formModel() && screen->formModel()->inquiryDetailModel.status == 1);
    EXPECT_EQ(screen->bottomButtonView(), nullptr);

    // The waiting parts are added by calling the methods directly, so their placement is tested
    // apart from whatever decides to show them.
    screen->addStatusView();
    // The banner is the table's header view, so it scrolls with the list and takes no space from
    // the table's frame.
    auto* banner = qobject_cast<InquiryStatusBanner*>(screen->tableView()->tableHeaderView());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->label()->text(), "等待医生回复");

    screen->addRemindButton(false);
    ASSERT_NE(screen->remindView(), nullptr);
    const double h = screen->view()->height();
    EXPECT_EQ(screen->remindView()->geometry().bottom() + 1, h);
    // The list ends above the remind view by the view's own constant, so a change to that inset
    // needs no new number here.
    EXPECT_EQ(screen->tableView()->geometry().bottom() + 1, h - InquiryRemindView::kListBottomInset);
    EXPECT_TRUE(screen->remindView()->isVisible());
    EXPECT_NE(screen->navigationItem()->rightBarButtonItem(), nullptr);

    // A refresh has to undo three things together: the remind view, the shortened list and the
    // navigation bar's button.
    screen->refreshFormTableView();
    EXPECT_EQ(screen->remindView(), nullptr);
    EXPECT_EQ(screen->tableView()->geometry().bottom() + 1, h) << "the list reaches the bottom again";
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
}

TEST_F(RoFormScreenTest, EmbeddedFormReportsTheStateAndRetitlesItsContainer) {
    server().script(kPath, sandbox::Reply::ok(detail("inq-8", 3)));
    // open() is not used, because the container creates the form itself; the fixture's screen and
    // completions stay untouched.
    auto* root = new platform::ViewController();
    nav = test::openInNavigation(root);
    auto* container = new InquiryResultViewController();
    container->setInquiryStreamFormId("inq-8");
    container->setDoctor(QVariantMap{{"doctorName", "王医生"}, {"doctorId", "doc-rec"}});
    nav->pushViewController(container, false);
    // Both conditions matter: the container can be on top before its embedded form exists.
    KS_TRY_VERIFY(nav->topViewController() == container && container->inquiryFormVc());
    auto* form = qobject_cast<InquiryFormViewController*>(container->inquiryFormVc());
    ASSERT_NE(form, nullptr) << "the container embeds this screen";
    // Form and container share one pager, the one keyboard mode locks and resizes.
    EXPECT_EQ(form->segmentView(), container->segmentView());
    KS_TRY_VERIFY(form->formModel() != nullptr);
    ASSERT_NE(container->chatVc(), nullptr);
    // The ended status arrives with the form's reply and has to travel through the container to
    // the conversation, so it is waited for.
    KS_TRY_VERIFY(conversation(container->chatVc())->isChatFinished()) << "an ended inquiry closes the conversation's input";

    // The keyboard's will-hide names the container after the doctor again.
    container->setTitle(QString());
    // The title was blanked first, so the text found at the end can only have been set after this
    // point.
    notify::post(platform::KeyboardWillShow{});
    EXPECT_TRUE(form->textViewEditing());
    notify::post(platform::KeyboardWillHide{});
    EXPECT_EQ(container->title(), "王医生 咨询");
}

// Against the sandbox's own inquiry: the stored form, the doctor's messages into the message store,
// and a second visit that asks only for what came after them.
TEST_F(RoFormScreenTest, SandboxInquiryShowsItsFormAndLaterAsksOnlyForNewerMessages) {
    const DemoUser user = demoUser();
    // The record is written into the sandbox's database, and its handler builds the reply from it;
    // no reply is scripted in this test. The state "closed" reaches the screen as status 3.
    const QString id = server().db().saveRecord(
        user.userId, sandbox::kind::inquiry,
        QJsonObject{{"doctorId", "1"}, {"state", "closed"}, {"createTime", "2026-12-17 10:00"},
                    {"form", QJsonObject{{"purpose", QJsonObject{{"backup", "夜咳"}}},
                                         {"asthmaAct", QJsonObject{{"pointSum", 22}, {"breathTrouble", "从不"}}}}}},
        "inquiryId");
    const qint64 sent = 1765936800000;
    sandbox::Context ctx{server(), server().db(), user.userId};
    // Puts the doctor's message into the sandbox's chat state under the same record id, so that
    // the form reply can carry it to the client.
    sandbox::chatstate::storeMessage(ctx, user.userId,
                                     QJsonObject{{"id", "d-1"}, {"recordId", id}, {"senderId", "1"}, {"receiverId", user.userId},
                                                 {"content", "您好"}, {"sendDate", sent}, {"recordType", 1}},
                                     false);
    open(id);
    KS_TRY_VERIFY(screen->formModel() && screen->formModel()->inquiryDetailModel.status == 3);
    QStringList names;
    for (const auto& section : screen->formModel()->sectionModelList) names << section->sectionName();
    // The record holds a doctor, a purpose and ACT answers, and gets exactly those three sections.
    EXPECT_EQ(names, (QStringList{"", "问诊目的", "ACT测评"}));
    EXPECT_NE(screen->bottomButtonView(), nullptr);
    // The message came with the form and is saved to the local store. The second visit takes its
    // time from there, so the test must not go on before it has arrived.
    ASSERT_TRUE(waitUntil([] { return chatstore::queryMessageWithId("d-1").has_value(); }));
    ASSERT_TRUE(KQInquiryDetailModel::queryStored(id).has_value());
    test::resetUi();

    // Reset so that the count of 2 below belongs to the second visit alone.
    completions = 0;
    open(id);
    ASSERT_TRUE(requested(2));
    const QJsonObject again = server().received(kPath).back().json();
    EXPECT_EQ(again.value("all").toString(), "0");
    EXPECT_EQ(again.value("lastModifyTime").toString(), QString::number(sent));
    KS_TRY_VERIFY(completions == 2) << "the stored copy, then the reply";
    // The doctor's message is not newer than the time sent, so the second reply brings no
    // messages.
    EXPECT_TRUE(screen->formModel()->inquiryDetailModel.recordDetailDTOList.isEmpty());
}

TEST_F(RoFormScreenTest, MessageCentreOpensTheFormOfAnEndedInquiry) {
    // Status 3 stands for an ended inquiry, as in the tests above; the event alone has to lead to
    // this screen.
    KQEventModel event;
    event.eventType = 1;
    event.eventStatus = 3;
    event.eventId = QStringLiteral("inq-9");
    event.senderId = QStringLiteral("doc-9");
    event.senderName = QStringLiteral("赵医生");
    // The returned controller is not pushed, so the unique_ptr owns it, and form below merely
    // borrows the pointer.
    std::unique_ptr<platform::ViewController> vc(NoticeCenterViewController::viewControllerForEventModel(event));
    auto* form = qobject_cast<InquiryFormViewController*>(vc.get());
    ASSERT_NE(form, nullptr);
    // The event's id becomes the inquiry id and the sender's name the doctor name, both readable
    // before the view is shown.
    EXPECT_EQ(form->inquiryStreamFormId(), "inq-9");
    EXPECT_EQ(form->doctorName(), "赵医生");
}

} // namespace
