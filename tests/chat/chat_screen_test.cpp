// The chat screen: input states per kind, layout when embedded, sending text and voice, stored
// arrivals, and the follow-up, free clinic and assistant sessions against the sandbox.
#include "chat_fixture.h"
#include "chat/ChatStore.h"

#include "chat/ChatService.h"
#include "core/model/KQEventModel.h"
#include "chat/KQMessageInputView.h"
#include "chat/voice/VoiceRecordDisplayView.h"
#include "chat/ChatNotifications.h"
#include "platform/ui/screens/KeyboardNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/Paths.h"
#include "platform/services/PhotoPicker.h"
#include "core/model/Store.h"
#include "core/storage/KQImageCache.h"
#include "chat/KQMessageBubbleView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Controls.h"
#include "sandbox/handlers/chat_messages_state.h"
#include "sandbox/handlers/chat_session.h"
#include "support/FakeRecorder.h"
#include "core/route/ChatRoutes.h"

#include <QDir>
#include <QLabel>
#include <QUrlQuery>
#include <QVariantAnimation>

namespace {

// Adds to ChatTest the seeding of sandbox sessions and short readers of the navigation bar and of
// the last request. The tests call the screen's own entry points (handleInputEvent, timerCounter,
// contentViewTouched) instead of real gestures and timers, then wait for the outcome, because
// replies, storage and new cells arrive through the event loop.
class ChatScreenTest : public ChatTest {
protected:
    // Puts a follow-up session for the logged-in user straight into the sandbox's database.
    // Entries of `extra` replace a default of the same key, because QJsonObject::insert
    // overwrites: {"status", 2} is added, while a "userName" would take the place of 李医生. Call it
    // before openChat, since the chat asks for the session's details when it opens.
    void followUp(const QString& id, const QJsonObject& extra) {
        QJsonObject s{{"sessionId", id}, {"sessionKind", "followUp"}, {"userName", "李医生"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) s.insert(it.key(), it.value());
        sandbox::addChatSession(server().db(), user.userId, s);
    }
    static QString navTitle(ChatViewController* chat) { return chat->navigationItem()->title(); }
    // The end button is recognised by the right bar item being there at all, so a different item
    // on that side would count as one too.
    static bool hasEndButton(ChatViewController* chat) { return chat->navigationItem()->rightBarButtonItem() != nullptr; }
    // The query of the latest request for `op`. With no such request it gives an empty query, so a
    // comparison with an expected value fails as a plain expectation instead of calling back() on
    // an empty container.
    QUrlQuery lastQuery(const QString& op) {
        const auto got = server().received(op);
        return got.empty() ? QUrlQuery() : got.back().query;
    }
};

} // namespace

// Walks one chat through open, finished and not started, then repeats opening and closing on a
// chat embedded in a host widget. The heights are compared with each other, so the list has to
// fill whatever the input bar leaves free.
TEST_F(ChatScreenTest, InputStatesAndLayout) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    chat->contentViewTouched();   // the keyboard down
    const int H = chat->view()->height();
    EXPECT_FALSE(chat->messageInputView()->isHidden());
    // QRect::bottom() is y + height - 1, hence the + 1 in these comparisons. In a view 667 high, a
    // 50-high bar at y 617 has bottom() 666, and 666 + 1 is the view's height.
    EXPECT_EQ(chat->messageInputView()->geometry().bottom() + 1, H);
    EXPECT_EQ(chat->contentView()->y(), 64);
    EXPECT_EQ(chat->contentView()->geometry().bottom() + 1, chat->messageInputView()->y());
    // Finishing the chat hides the bar and makes its text view read-only, and the list takes over
    // the strip the bar had: its lower edge moves from the bar's top to H.
    chat->setIsChatFinished(true);
    ASSERT_TRUE(waitUntil([&] { return !chat->isInputOpen(); }));
    EXPECT_TRUE(chat->messageInputView()->isHidden());
    EXPECT_FALSE(chat->messageInputView()->kqtextView()->isEditable());
    EXPECT_EQ(chat->contentView()->geometry().bottom() + 1, H);
    chat->setIsChatNOStarted(true);
    // The notice is absent until the chat is marked as not started, so the test waits for the
    // pointer before reading it. Its width leaves 60 on both sides: 375 - 120 = 255.
    ASSERT_TRUE(waitUntil([&] { return chat->noStartView() != nullptr; }));
    EXPECT_EQ(chat->noStartView()->text(), QStringLiteral("患者未向您发起求助咨询"));
    EXPECT_EQ(chat->noStartView()->geometry(), QRect(60, 5, 375 - 120, 20));

    // Embedded under a host's header (as a host makes it, by its route): the list starts at the top
    // of the screen's view, and the host closes and opens the input through the service.
    platform::ViewController* made = route::make(ChatRoute{.recordId = QStringLiteral("help-1"), .recordType = 7, .topViewHeight = 96});
    // The route hands back the base type. The cast proves that it is a chat and gives access to
    // its state, while the service calls below take `made`, which is all that a host holding just
    // the route's result would have.
    auto* embedded = qobject_cast<ChatViewController*>(made);
    ASSERT_NE(embedded, nullptr);
    EXPECT_FALSE(embedded->cellSelectBlock) << "a tap on a cell opens nothing unless the host asks for the tip's health file";
    auto host = std::make_unique<QWidget>();
    host->resize(375, 667);
    embedded->view()->setParent(host.get());
    embedded->view()->setGeometry(0, 96, 375, 571);
    host->show();
    ASSERT_TRUE(waitUntil([&] { return embedded->isInputOpen(); }));
    // Embedded, the list begins at 0, whereas the chat in a navigation stack above began at 64.
    // The host has already placed the view below its 96-high header, so an offset inside the view
    // would leave a second gap.
    EXPECT_EQ(embedded->contentView()->y(), 0);
    chat::service::setChatFinished(made, true);
    ASSERT_TRUE(waitUntil([&] { return !embedded->isInputOpen(); }));
    chat::service::setChatFinished(made, false);
    ASSERT_TRUE(waitUntil([&] { return embedded->isInputOpen(); }));
    platform::ViewController other;
    chat::service::setChatFinished(&other, true);   // no conversation: left alone
    chat::service::setChatFinished(nullptr, true);
    // The test owns the controller the route made. Its view is a child of `host`, and a QWidget
    // deletes its children, so the controller is deleted here while `host` still exists and not
    // after the view has gone with it.
    delete embedded;
}

// The bar moves with the keyboard, over the keyboard's own time, and the list ends on its top.
TEST_F(ChatScreenTest, TheBarMovesWithTheKeyboard) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    chat->contentViewTouched();
    const int H = chat->view()->height();
    // With instant animations the bar would already be at its end position when the call returns,
    // and the check that it is still below 216 would fail.
    platform::Animation::setInstant(false);
    // Stands for the keyboard's own notice: height 216, duration 0.25 s and its frame at the
    // bottom of the view. The duration must turn up below as an animation of 250 ms, and the bar
    // must come to rest with its lower edge at H - 216.
    notify::post(platform::KeyboardWillShow{{216.0, 0.25, QRectF(0, H - 216, 375, 216)}});
    // Two values are told apart here: the raise the bar is heading for, which is 216 at once, and
    // the raise shown at this moment, which is still on its way there.
    EXPECT_EQ(chat->inputViewPositionHeight(), 216);
    EXPECT_LT(chat->inputViewShownRaise(), 216) << "it moves, it does not jump";
    QList<int> runs;
    for (auto* a : chat->findChildren<QVariantAnimation*>()) runs << a->duration();
    EXPECT_TRUE(runs.contains(250)) << runs.size();
    EXPECT_TRUE(waitUntil([&] { return chat->messageInputView()->geometry().bottom() + 1 == H - 216; }));
    EXPECT_EQ(chat->contentView()->geometry().bottom() + 1, chat->messageInputView()->y());
    notify::post(platform::KeyboardWillHide{});
    EXPECT_TRUE(waitUntil([&] { return chat->messageInputView()->geometry().bottom() + 1 == H; }));
    // The switch is static and outlives the test. It has to go back to instant because other
    // tests, such as the media panel's, read positions directly after a call without waiting.
    platform::Animation::setInstant(true);
}

// The media panel takes the keyboard's place: it raises the bar by 215 and its own top meets the
// bar's lower edge at H - 215. Touching the content undoes all of it together: the raise, the
// panel's position (back to H, just below the view) and the bar's media state. If the media state
// stayed at 1, the next press of the add button would close a panel that is not shown.
TEST_F(ChatScreenTest, MediaPanelRaisesTheBarAndDraggingCloses) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    const int H = chat->view()->height();
    chat->messageInputView()->addButtonPressed();
    EXPECT_TRUE(chat->isMediaShown());
    EXPECT_EQ(chat->inputViewPositionHeight(), 215);
    EXPECT_EQ(chat->messageInputView()->geometry().bottom() + 1, H - 215);
    EXPECT_EQ(chat->messageMediaView()->y(), H - 215);
    chat->contentViewTouched();
    EXPECT_FALSE(chat->isMediaShown());
    EXPECT_EQ(chat->inputViewPositionHeight(), 0);
    EXPECT_EQ(chat->messageInputView()->mediaState(), 0);
    EXPECT_EQ(chat->messageMediaView()->y(), H);
}

TEST_F(ChatScreenTest, TypedTextIsSentAsTheSessionsMessage) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    auto* text = chat->messageInputView()->kqtextView();
    // Text made up of blanks must not become a message. An absence cannot be waited for, so the
    // loop runs for 20 ms to give a wrongly sent message time to appear before the list is
    // checked.
    text->setText(QStringLiteral("   "));
    chat->handleInputEvent(KQInputViewEventStateSendText);
    runEventLoop(20);
    EXPECT_TRUE(chat->chatTableView()->cellArray().isEmpty());
    // Blanks at both ends are cut off before sending, so the cell holds just the words between
    // them. Sending also empties the text view and leaves the bar at its one-line height of 50.
    text->setText(QStringLiteral("  我今天有点喘  "));
    chat->handleInputEvent(KQInputViewEventStateSendText);
    ASSERT_TRUE(waitUntil([&] { return chat->chatTableView()->cellArray().size() == 1; }));
    const KQMessage& sent = chat->chatTableView()->cellArray().first()->kqMessage();
    EXPECT_EQ(sent.content, QStringLiteral("我今天有点喘"));
    EXPECT_EQ(sent.recordId, QStringLiteral("inq-1"));
    EXPECT_EQ(sent.recordType, 1);
    EXPECT_EQ(sent.senderId, user.userId);
    EXPECT_TRUE(sent.canSend);
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_EQ(chat->messageInputView()->height(), 50);
}

// Feeds the screen the event codes the input bar raises for a hold: 3 starts, 5 is the finger
// leaving the button, 6 its return, 4 a lift inside and 7 a lift outside. A message needs both an
// ending with 4 and at least one whole second of sound.
TEST_F(ChatScreenTest, HoldToTalkSendsOnlyWholeSecondsLiftedInside) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    // The microphone records silence.
    testsupport::FakeRecorder recorder;
    recorder.silence = true;
    recorder.power = -30;
    recorder.seconds = 1.9;
    // Every hold leaves no recording behind, whatever became of it.
    auto clips = [] {
        // Counts the recordings left in the caches folder by their file name pattern. Renaming the
        // recorder's files without changing this pattern would make the count 0 whatever is left
        // there.
        return QDir(platform::paths::caches()).entryList({QStringLiteral("audioFile*.caf")}, QDir::Files).size();
    };
    // Plays one hold from start to end. The 100 ms let a message that should not exist reach the
    // list, and the wait then allows for a clip that is removed a little later, such as after a
    // sent one has been taken over.
    auto run = [&](std::initializer_list<int> events) {
        for (int e : events) chat->handleInputEvent(e);
        runEventLoop(100);
        EXPECT_TRUE(waitUntil([&] { return clips() == 0; })) << "a recording stayed in the caches folder";
    };
    run({3, 5, 7});       // slid out and lifted there
    recorder.seconds = 0.9;
    // 0.9 s holds no whole second, so although the finger lifts inside, nothing is sent. The empty
    // list checked next covers this hold and the discarded one before it.
    run({3, 4});          // lifted inside, but shorter than a second
    EXPECT_TRUE(chat->chatTableView()->cellArray().isEmpty());
    recorder.seconds = 1.9;
    run({3, 5, 6, 4});   // out and back in
    ASSERT_TRUE(waitUntil([&] { return chat->chatTableView()->cellArray().size() == 1; }));

    const KQMessage& voice = chat->chatTableView()->cellArray().first()->kqMessage();
    EXPECT_EQ(voice.contentType, KQMessage::Voice);
    // The length is cut down to whole seconds, not rounded: 1.9 s gives 1.
    EXPECT_EQ(voice.voiceLength, 1);
    EXPECT_TRUE(voice.voiceFilePath.endsWith(QStringLiteral(".caf")));
    // One's own recording is stored as already played, unlike a received voice message, which can
    // start out as unplayed.
    EXPECT_EQ(voice.isPlayed, KQMessage::PlayPlayed);
    EXPECT_TRUE(chat->voiceRecordDisplayView()->isHidden());
    // The clip's sending ends (sent or failed) within the test: its end after it would land in the
    // next test's chat.
    KQMessageBubbleCell* sent = chat->chatTableView()->cellArray().first();
    EXPECT_TRUE(waitUntil([&] { return sent->kqMessage().sendStatus == KQMessage::StatusDone || !sent->sendFailureButton()->isHidden(); }));
}

// A machine without sound input (or without audio support): holding the button says why nothing
// records, shows no recording overlay, and releasing sends nothing.
TEST_F(ChatScreenTest, HoldToTalkWithoutSoundInputSaysWhy) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    using Input = testsupport::FakeRecorder::Input;
    // The expected texts come from the recorder itself, so a change of wording needs no change
    // here. That is also why each text is checked for being non-empty: an empty one would match a
    // HUD that shows nothing.
    const struct { const char* name; Input input; QString text; } cases[] = {
        {"no sound input", Input::NoMicrophone, VoiceRecorder::noSoundInputText()},
        {"no audio support", Input::NoAudioSupport, VoiceRecorder::noRecorderText()},
    };
    testsupport::FakeRecorder recorder;
    for (const auto& c : cases) {
        // Clears the text of the previous case. Otherwise the second case could pass on a message
        // still showing from the first.
        platform::ProgressHUD::resetForTests();
        recorder.input = c.input;
        chat->handleInputEvent(KQInputViewEventStateRecordStart);
        EXPECT_EQ(platform::ProgressHUD::currentText(), c.text) << c.name;
        EXPECT_FALSE(c.text.isEmpty());
        EXPECT_TRUE(chat->voiceRecordDisplayView()->isHidden()) << c.name;
        // The finger still lifts after a refused start, so the finish event comes without a
        // recording behind it. It must be harmless and add no message.
        chat->handleInputEvent(KQInputViewEventStateRecordFinish);
        runEventLoop(100);
        EXPECT_TRUE(chat->chatTableView()->cellArray().isEmpty()) << c.name;
    }
}

TEST_F(ChatScreenTest, StoredArrivalsOfThisSessionOnly) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    KQMessage mineToo = message("a", "inq-1", kBase + 2000);
    mineToo.canSend = true;   // whatever the row says, a stored message never sends itself
    // The batch mixes sessions and is out of order: "b" belongs to inq-2, and "a" (kBase + 2000)
    // comes before "c" (kBase + 1000). The list must drop "b" and show the others by send time, as
    // c, a.
    const QList<KQMessage> batch{message("b", "inq-2", kBase), mineToo, message("c", "inq-1", kBase + 1000)};
    notify::post(MessagesStored{batch});
    ASSERT_TRUE(waitUntil([&] { return chat->chatTableView()->cellArray().size() == 2; }));
    EXPECT_EQ(shownIds(chat->chatTableView()), (QStringList{"c", "a"}));
    for (KQMessageBubbleCell* c : chat->chatTableView()->cellArray()) {
        EXPECT_FALSE(c->kqMessage().canSend);
        EXPECT_TRUE(c->indicatorView()->isHidden());
    }
}

TEST_F(ChatScreenTest, FollowUpRunningCountsDownTheMinutesTheServerGave) {
    // The server gives the time left in minutes: 90 is shown as 1时30分, and one tick later, at 89,
    // as 1时29分.
    followUp(QStringLiteral("fu-1"), {{"status", 2}, {"surplusTime", 90}});
    ChatViewController* chat = openChat(QStringLiteral("fu-1"), 3);
    ASSERT_TRUE(waitUntil([&] { return navTitle(chat) == QStringLiteral("李医生(剩余1时30分)"); }));
    EXPECT_TRUE(hasEndButton(chat));
    EXPECT_TRUE(chat->isInputOpen());
    EXPECT_TRUE(chat->isCountingDown());
    // No stored messages: the whole history, with the spinner.
    EXPECT_EQ(lastQuery("GET /ks-api/follow_up/detail").queryItemValue("all"), QStringLiteral("1"));
    // One call is one minute of the countdown. Calling it directly spares the test from waiting
    // for the real timer.
    chat->timerCounter();
    ASSERT_TRUE(waitUntil([&] { return navTitle(chat) == QStringLiteral("李医生(剩余1时29分)"); }));
    // Leaving stops the countdown; the title keeps its value.
    chat->viewWillDisappear(false);
    EXPECT_FALSE(chat->isCountingDown());
}

TEST_F(ChatScreenTest, FollowUpEndsWhenItsMinutesRunOut) {
    // Each tick takes one minute off, and the session ends on the tick that reaches zero: 2
    // minutes need two ticks and 1 needs one. With 0 minutes it has to end on opening, without a
    // tick.
    const struct { qint64 minutes; int ticksToEnd; } cases[] = {{2, 2}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        const QString id = QStringLiteral("fu-%1").arg(c.minutes);
        followUp(id, {{"status", 2}, {"surplusTime", c.minutes}});
        ChatViewController* chat = openChat(id, 3);
        ASSERT_TRUE(waitUntil([&] { return !server().received("GET /ks-api/follow_up/detail").empty() && chat->followUpStatus() != 0; }));
        // Before the reply the status is 0 and there is nothing to tick. The test goes on when the
        // session has either ended already (the 0 case) or begun to count down, so that the ticks
        // below act on a running countdown.
        ASSERT_TRUE(waitUntil([&] { return chat->followUpStatus() == 3 || chat->isCountingDown(); }));
        for (int t = 0; t < c.ticksToEnd; ++t) {
            // Checked before each tick, so ending a minute early fails as well: with 2 minutes the
            // session must still run before the first tick and before the second.
            EXPECT_NE(chat->followUpStatus(), 3) << c.minutes << " tick " << t;
            chat->timerCounter();
        }
        ASSERT_TRUE(waitUntil([&] { return !chat->isInputOpen(); })) << c.minutes;
        EXPECT_EQ(chat->followUpStatus(), 3);
        EXPECT_FALSE(hasEndButton(chat));
        EXPECT_EQ(navTitle(chat), QStringLiteral("李医生"));
        // Without this, the next case's wait for a detail request would already be met by the
        // request of this one.
        server().clearReceived();
        test::resetUi();
    }
}

TEST_F(ChatScreenTest, FollowUpWaitingEndedAndSyncedFromTheNewestStoredMessage) {
    followUp(QStringLiteral("fu-w"), {{"status", 1}});
    followUp(QStringLiteral("fu-e"), {{"status", 3}});
    // Stores m0 at kBase and m1 at kBase + 61000. The newest of them sets the lastModifyTime the
    // chat asks with, so the server message at kBase is too old to come back, while the one at
    // kBase + 610000 does.
    storeMessages(QStringLiteral("fu-w"), 2);
    sandbox::addChatMessage(server().db(), user.userId,
                            QJsonObject{{"id", "srv-old"}, {"recordId", "fu-w"}, {"content", "旧"}, {"contentType", 0},
                                        {"senderId", "doctor-1"}, {"receiverId", user.userId}, {"sendDate", double(kBase)}});
    sandbox::addChatMessage(server().db(), user.userId,
                            QJsonObject{{"id", "srv-new"}, {"recordId", "fu-w"}, {"content", "新消息"}, {"contentType", 0},
                                        {"senderId", "doctor-1"}, {"receiverId", user.userId},
                                        {"sendDate", double(kBase + 10 * 61000)}});
    // Opened as finished on purpose: the session's status 1 from the server must win over the flag
    // the caller gave, and open the input.
    ChatViewController* waiting = openChat(QStringLiteral("fu-w"), 3, true);
    ASSERT_TRUE(waitUntil([&] { return waiting->followUpStatus() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return waiting->isInputOpen() && navTitle(waiting) == QStringLiteral("李医生"); }));
    EXPECT_FALSE(hasEndButton(waiting));
    const QUrlQuery q = lastQuery("GET /ks-api/follow_up/detail");
    EXPECT_EQ(q.queryItemValue("all"), QStringLiteral("0"));   // false
    EXPECT_EQ(q.queryItemValue("lastModifyTime"), QString::number(kBase + 61000));
    // Only what is newer than the newest stored message comes, and shows.
    ASSERT_TRUE(waitUntil([&] { return shownIds(waiting->chatTableView()).contains(QStringLiteral("srv-new")); }));
    EXPECT_FALSE(shownIds(waiting->chatTableView()).contains(QStringLiteral("srv-old")));

    test::resetUi();
    ChatViewController* ended = openChat(QStringLiteral("fu-e"), 3);
    ASSERT_TRUE(waitUntil([&] { return ended->followUpStatus() == 3 && !ended->isInputOpen(); }));
}

// Goes through the question twice. Cancelling must send no request and leave the session able to
// be ended later; confirming sends exactly one PUT, closes the input and stops the countdown.
TEST_F(ChatScreenTest, EndingAFollowUpAsksFirst) {
    followUp(QStringLiteral("fu-1"), {{"status", 2}, {"surplusTime", 30}});
    ChatViewController* chat = openChat(QStringLiteral("fu-1"), 3);
    ASSERT_TRUE(waitUntil([&] { return hasEndButton(chat); }));
    chat->finishFollowUpAction();
    ASSERT_TRUE(waitUntil([] { return platform::AlertController::current() != nullptr; }));
    EXPECT_EQ(test::currentAlertTexts().message, QStringLiteral("确定结束随访？"));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    runEventLoop(50);
    EXPECT_TRUE(server().received("PUT /ks-api/follow_up").empty());
    chat->finishFollowUpAction();
    ASSERT_TRUE(waitUntil([] { return platform::AlertController::current() != nullptr; }));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("立即结束")));
    ASSERT_TRUE(waitUntil([&] { return !chat->isInputOpen(); }));
    EXPECT_EQ(server().received("PUT /ks-api/follow_up").size(), 1u);
    EXPECT_FALSE(chat->isCountingDown());
}

TEST_F(ChatScreenTest, FreeClinicStates) {
    sandbox::addChatSession(server().db(), user.userId,
                            QJsonObject{{"sessionId", "fc-1"}, {"sessionKind", "freeClinic"}, {"status", 1},
                                        {"doctorName", "张医生"}, {"clinicLevel", "主任医师"}});
    sandbox::addChatSession(server().db(), user.userId,
                            QJsonObject{{"sessionId", "fc-3"}, {"sessionKind", "freeClinic"}, {"status", 3},
                                        {"doctorName", "张医生"}, {"clinicLevel", "主任医师"}});
    // Both sessions are opened with a flag that contradicts the server: this one as finished
    // although its status is 1, the next as open although its status is 3. The input has to follow
    // the status each time. The title is the doctor's name and the clinic level with a space
    // between them.
    ChatViewController* running = openChat(QStringLiteral("fc-1"), 6, true);
    ASSERT_TRUE(waitUntil([&] { return running->isInputOpen() && navTitle(running) == QStringLiteral("张医生 主任医师"); }));
    test::resetUi();
    ChatViewController* ended = openChat(QStringLiteral("fc-3"), 6);
    ASSERT_TRUE(waitUntil([&] { return navTitle(ended) == QStringLiteral("张医生 主任医师"); }));
    ASSERT_TRUE(waitUntil([&] { return !ended->isInputOpen(); }));
}

TEST_F(ChatScreenTest, EventsCloseOnlyTheirOwnEndedSession) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    KQEventModel other;
    other.eventId = QStringLiteral("inq-2");
    other.eventStatus = 3;
    KQEventModel running;
    running.eventId = QStringLiteral("inq-1");
    running.eventStatus = 2;
    // Neither event may close this chat: the ended one (status 3) is about inq-2, and the one
    // about inq-1 is still at status 2. Closing needs both the chat's own id and status 3, which
    // the second call supplies.
    chat->recieveEventNotification({other, running});
    runEventLoop(20);
    EXPECT_TRUE(chat->isInputOpen());
    running.eventStatus = 3;
    chat->recieveEventNotification({other, running});
    ASSERT_TRUE(waitUntil([&] { return !chat->isInputOpen(); }));
}

TEST_F(ChatScreenTest, AssistantChatOpensFromTheMeTabEntryAndAddressesTheAssistant) {
    ASSERT_TRUE(route::has<SecretaryChatRoute>());
    auto* root = new platform::ViewController;
    platform::NavigationController* stack = test::openInNavigation(root);
    route::open(stack, SecretaryChatRoute{QStringLiteral("想问一下用药")});
    // The opener may first have to fetch the assistant's session, so the chat is not expected on
    // the stack as soon as open() returns.
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() != root; }));
    auto* chat = qobject_cast<ChatViewController*>(stack->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->recordType(), 4);
    // Opened before any pull stored the assistant's session: the opening waited for it.
    const QString assistant = QStringLiteral("xms-") + user.userId;
    EXPECT_EQ(chat->recordId(), assistant);
    ASSERT_TRUE(waitUntil([&] { return chat->secretaryId() == QStringLiteral("secretary-1"); }));
    // The prepared text is handed to the input bar once.
    ASSERT_TRUE(waitUntil([&] { return chat->messageInputView()->kqtextView()->text() == QStringLiteral("想问一下用药"); }));
    // The prepared text is cleared once handed over. If it were kept, a later hand-over could put
    // it back into the bar after the user had sent or changed it.
    EXPECT_TRUE(chat->quickNoteMessage().isEmpty());
    chat->handleInputEvent(KQInputViewEventStateSendText);
    ASSERT_TRUE(waitUntil([&] {
        return !chat->chatTableView()->cellArray().isEmpty()
               && chat->chatTableView()->cellArray().last()->kqMessage().content == QStringLiteral("想问一下用药");
    }));
    EXPECT_EQ(chat->chatTableView()->cellArray().last()->kqMessage().recieverId, QStringLiteral("secretary-1"));
    ASSERT_TRUE(waitUntil([&] { return server().received("POST /ks-api/message").size() == 1; }));
    // The "id" in the request's body is the session's id, not the message's. The assistant is
    // addressed separately, through the receiver id checked above.
    EXPECT_EQ(server().received("POST /ks-api/message").back().json().value("id").toString(), assistant);

    // Nobody logged in: nothing opens.
    test::resetUi();
    // Logs out while the fixture's `user` keeps its values. The opener must look at the current
    // user, find none and leave the stack at its root.
    NimbUser::sharedInstance().clearNimbUser();
    auto* root2 = new platform::ViewController;
    platform::NavigationController* stack2 = test::openInNavigation(root2);
    route::open(stack2, SecretaryChatRoute{});
    runEventLoop(50);
    EXPECT_EQ(stack2->topViewController(), root2);
}

// The session could not be had when the chat opened (the pull failed): the chat opens under the
// placeholder, a message refused meanwhile is resent under the real session once it can be had,
// and the screen goes on under that session.
TEST_F(ChatScreenTest, AssistantMessagesGoUnderTheRealSessionOnceItCanBeHad) {
    // Makes the request that would bring the assistant's session fail until clearScripts is
    // called. The chat then has just the placeholder "xms" to work with, and the send below is
    // refused under it.
    server().script("GET /ks-api/message_center/list", sandbox::Reply::fail(sandbox::codes::kServerError, QStringLiteral("服务器忙")));
    auto* root = new platform::ViewController;
    platform::NavigationController* stack = test::openInNavigation(root);
    ChatViewController::openSecretaryWithContent(QString(), stack);
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() != root; }));
    auto* chat = qobject_cast<ChatViewController*>(stack->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->recordId(), QStringLiteral("xms"));
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));

    chat->messageInputView()->kqtextView()->setText(QStringLiteral("在吗"));
    chat->handleInputEvent(KQInputViewEventStateSendText);
    ASSERT_TRUE(waitUntil([&] { return chat->chatTableView()->cellArray().size() == 1; }));
    KQMessageBubbleCell* cell = chat->chatTableView()->cellArray().first();
    ASSERT_TRUE(waitUntil([&] { return !cell->sendFailureButton()->isHidden(); }));
    // Still no session: the server was asked under the placeholder and refused it.
    ASSERT_EQ(server().received("POST /ks-api/message").size(), 1u);
    EXPECT_EQ(server().received("POST /ks-api/message").back().json().value("id").toString(), QStringLiteral("xms"));

    // From here on the session can be fetched again. The resend has to look it up anew before
    // posting: going out under the cell's old "xms" would be refused a second time.
    server().clearScripts();
    cell->sendFailureButton()->click();
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("发送")));
    const QString assistant = QStringLiteral("xms-") + user.userId;
    ASSERT_TRUE(waitUntil([&] { return cell->kqMessage().sendStatus == KQMessage::StatusDone; }));
    const auto posts = server().received("POST /ks-api/message");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts.back().json().value("id").toString(), assistant);
    // The message itself moves to the real session, and the screen follows. If the screen stayed
    // on the placeholder, later messages would be stored and sent apart from this one.
    EXPECT_EQ(cell->kqMessage().recordId, assistant);
    ASSERT_TRUE(waitUntil([&] { return chat->recordId() == assistant; }));
    // Stored under the session, nothing left under the placeholder.
    const auto rows = model::Store::search<KQMessage>(QStringLiteral("currentUserId = ? AND recordType = 4 AND senderId = ?"),
                                                      {user.userId, user.userId}, QString(), 0, 10);
    // Searched by user, kind and sender but not by session, so a copy left under "xms" would show
    // up as a second row. A single row proves that the resend moved the stored message and did not
    // add another.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().recordId, assistant);

    // The next message goes straight under it.
    chat->messageInputView()->kqtextView()->setText(QStringLiteral("还有一个问题"));
    chat->handleInputEvent(KQInputViewEventStateSendText);
    ASSERT_TRUE(waitUntil([&] { return server().received("POST /ks-api/message").size() == 3; }));
    EXPECT_EQ(server().received("POST /ks-api/message").back().json().value("id").toString(), assistant);
}

TEST_F(ChatScreenTest, OwnMessagesSendFromTheirCellAndFailedOnesResendOnlyWhenAsked) {
    // Gives the sandbox an inquiry session for this user. Without it the server refuses messages
    // to inq-1, and the first send, which has to succeed here, would fail.
    sandbox::chatstate::saveSession(server().db(), user.userId,
                                    QJsonObject{{"sessionId", "inq-1"}, {"sessionType", 1}, {"sessionStatus", 2},
                                                {"senderId", "doctor-1"}, {"senderName", "王医生"}});
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    auto send = [&](const QString& text) {
        chat->messageInputView()->kqtextView()->setText(text);
        chat->handleInputEvent(KQInputViewEventStateSendText);
    };
    send(QStringLiteral("第一条"));
    ASSERT_TRUE(waitUntil([&] { return chat->chatTableView()->cellArray().size() == 1; }));
    KQMessageBubbleCell* sent = chat->chatTableView()->cellArray().first();
    ASSERT_TRUE(waitUntil([&] { return sent->indicatorView()->isHidden() && sent->kqMessage().sendStatus == KQMessage::StatusDone; }));
    EXPECT_TRUE(sent->sendFailureButton()->isHidden());
    EXPECT_EQ(server().received("POST /ks-api/message").size(), 1u);

    server().script("POST /ks-api/message", sandbox::Reply::fail(sandbox::codes::kServerError, QStringLiteral("服务器忙")));
    send(QStringLiteral("第二条"));
    ASSERT_TRUE(waitUntil([&] { return chat->chatTableView()->cellArray().size() == 2; }));
    KQMessageBubbleCell* failed = chat->chatTableView()->cellArray().last();
    ASSERT_TRUE(waitUntil([&] { return !failed->sendFailureButton()->isHidden(); }));
    const QString id = failed->kqMessage().messageId;
    // The failed message is read back from the store, not from the cell: its state has to be saved
    // for the reopened chat to show it as failed.
    const auto stored = chatstore::queryMessageWithId(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sendStatus, KQMessage::StatusFailed);
    runEventLoop(100);
    EXPECT_EQ(server().received("POST /ks-api/message").size(), 2u);   // nothing retries by itself

    server().clearScripts();
    failed->sendFailureButton()->click();
    ASSERT_TRUE(waitUntil([] { return platform::AlertController::current() != nullptr; }));
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("重发该消息？"));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("发送")));
    ASSERT_TRUE(waitUntil([&] { return failed->kqMessage().sendStatus == KQMessage::StatusDone && failed->indicatorView()->isHidden(); }));
    EXPECT_TRUE(failed->sendFailureButton()->isHidden());
    const auto posts = server().received("POST /ks-api/message");
    // Three requests in all: the first message, the failed try of the second, and its resend. The
    // last one must carry the second message's text, so the resend repeats the failed message and
    // not the newest input.
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts.back().json().value("content").toString(), QStringLiteral("第二条"));

    // Reopened, nothing sends itself: the stored rows show as they are.
    test::resetUi();
    ChatViewController* again = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return again->chatTableView()->cellArray().size() >= 2; }));
    // Gives the reopened cells time to send something by mistake. The count of three still
    // includes the requests made before the reopening, so an unwanted resend would raise it to
    // four.
    runEventLoop(100);
    EXPECT_EQ(server().received("POST /ks-api/message").size(), 3u);
}

TEST_F(ChatScreenTest, PickedPicturesAreScaledCachedAndShownAtOnce) {
    ChatViewController* chat = openChat(QStringLiteral("inq-1"), 1);
    ASSERT_TRUE(waitUntil([&] { return chat->isInputOpen(); }));
    KQMessageMediaView* panel = chat->messageMediaView();
    ASSERT_EQ(panel->itemViews().size(), 2);
    EXPECT_EQ(panel->itemViews()[0]->mediaItem().itemName, QStringLiteral("相册"));
    EXPECT_EQ(panel->itemViews()[1]->mediaItem().itemName, QStringLiteral("拍摄"));
    EXPECT_EQ(panel->itemViews()[0]->geometry().topLeft(), QPoint(16, 13));
    EXPECT_EQ(panel->itemViews()[1]->geometry().topLeft(), QPoint(92, 13));

    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    // The album folder may already hold files, so the test compares with the count before the
    // picture and expects exactly one more.
    const int albumBefore = int(QDir(platform::PhotoAlbum::directory()).entryList(QDir::Files).size());
    panel->didFinishPickingImage(photo, true);
    ASSERT_TRUE(waitUntil([&] { return chat->chatTableView()->cellArray().size() == 1; }));
    KQMessageBubbleCell* cell = chat->chatTableView()->cellArray().first();
    EXPECT_EQ(cell->kqMessage().contentType, KQMessage::Picture);
    EXPECT_EQ(cell->kqMessage().recordId, QStringLiteral("inq-1"));
    // The message's imageFilePath serves as the key into the image cache, which is how the cell
    // finds the picture without a download.
    const QImage cached = KQImageCache::sharedImageCache().imageFromCache(cell->kqMessage().imageFilePath);
    ASSERT_FALSE(cached.isNull());
    // 1600 x 1200 is scaled by 640 / 1600 = 0.4, which gives 640 x 480 and keeps the proportions.
    EXPECT_EQ(cached.size(), QSize(640, 480));   // at most 640 points wide, one pixel per point
    EXPECT_FALSE(cell->bubbleView()->photoImageView()->isHidden());   // from the cache, no download
    // The copy in the album may be written after the cell is shown, so its arrival is waited for
    // and not checked at once.
    EXPECT_TRUE(waitUntil([&] {
        return int(QDir(platform::PhotoAlbum::directory()).entryList(QDir::Files).size()) == albumBefore + 1;
    }));
}
