// The message list: pages of ten from the newest end, older pages by send time before the oldest
// shown message, ascending order with time labels, and new arrivals in their place.
#include "chat_fixture.h"
#include "chat/ChatStore.h"

#include "chat/KQMessageBubbleCell.h"
#include "chat/KQMessageBubbleView.h"
#include "core/storage/KQCacheHelper.h"
#include "platform/services/AudioEngine.h"
#include "platform/services/AudioFile.h"
#include "platform/ui/views/Controls.h"

#include <cmath>

namespace {

class ChatListTest : public ChatTest {
protected:
    void TearDown() override {
        list.reset();
        platform::AudioEngines::setPlayerFactory({});
        ChatTest::TearDown();
    }
    ChatTableView* openList(const QString& recordId, qint64 kind = 1) {
        list = std::make_unique<ChatTableView>();
        list->resize(375, 500);
        list->setRecordId(recordId);
        list->setRecordType(kind);
        list->show();
        list->firstFetchMessageFromDataBase();
        return list.get();
    }
    // Scrolls to the top and waits until the older page is in.
    void loadOlder() {
        const auto before = list->cellArray().size();
        list->tableView()->setContentOffset(QPointF(0, 0));
        list->scrollViewDidScroll(*list->tableView());
        ASSERT_TRUE(waitUntil([&] { return list->cellArray().size() > before || !list->isLoadingOlderPage(); }));
        ASSERT_TRUE(waitUntil([&] { return !list->isLoadingOlderPage(); }));
    }
    static QStringList ids(const QString& prefix, int from, int to) {
        QStringList out;
        for (int i = from; i < to; ++i) out << prefix + QString::number(i);
        return out;
    }
    std::unique_ptr<ChatTableView> list;
};

} // namespace

TEST_F(ChatListTest, PagesOfTenFromTheNewestEnd) {
    const struct { int stored; int shown; bool more; int pageNo; } cases[] = {
        {0, 0, false, 1}, {10, 10, false, 1}, {11, 10, true, 2}, {25, 10, true, 2},
    };
    for (const auto& c : cases) {
        const QString session = QStringLiteral("s%1").arg(c.stored);
        storeMessages(session, c.stored, session + "-");
        ChatTableView* l = openList(session);
        EXPECT_EQ(l->cellArray().size(), c.shown) << c.stored;
        EXPECT_EQ(l->hasMoreData(), c.more) << c.stored;
        EXPECT_EQ(l->pageNo(), c.pageNo) << c.stored;
        EXPECT_EQ(shownIds(l), ids(session + "-", c.stored - c.shown, c.stored)) << c.stored;
    }
    // Nothing more to load: a scroll to the top only hides the spinner.
    openList(QStringLiteral("s0"));
    list->tableView()->setContentOffset(QPointF(0, 0));
    list->scrollViewDidScroll(*list->tableView());
    EXPECT_FALSE(list->shouldLoadMoreData());
    EXPECT_TRUE(list->loadMoreIndicatorView()->isHidden());
}

TEST_F(ChatListTest, OlderPagesComeAboveInOrderUntilTheFirstMessage) {
    storeMessages(QStringLiteral("s"), 25);
    openList(QStringLiteral("s"));
    loadOlder();
    EXPECT_EQ(shownIds(list.get()), ids("m", 5, 25));
    EXPECT_TRUE(list->hasMoreData());
    loadOlder();
    EXPECT_EQ(shownIds(list.get()), ids("m", 0, 25));
    EXPECT_FALSE(list->hasMoreData());
    // The earliest message shows its time after the page went in above.
    EXPECT_TRUE(list->cellArray().first()->showTimestamp());
}

TEST_F(ChatListTest, ArrivalsWhileOpenNeitherRepeatNorSkipOlderRows) {
    storeMessages(QStringLiteral("s"), 25);
    openList(QStringLiteral("s"));
    // Three newer messages are stored and shown while the list is open.
    QList<KQMessage> arrived;
    for (int i = 0; i < 3; ++i) arrived << message(QStringLiteral("n%1").arg(i), QStringLiteral("s"), kBase + (30 + i) * 61000);
    ASSERT_TRUE(chatstore::saveMessages(arrived));
    list->insertNewMessageList(arrived);
    ASSERT_TRUE(waitUntil([&] { return list->cellArray().size() == 13; }));
    loadOlder();
    loadOlder();
    EXPECT_EQ(shownIds(list.get()), (ids("m", 0, 25) + QStringList{"n0", "n1", "n2"}));
}

TEST_F(ChatListTest, TimeLabelsAfterMoreThanOneMinute) {
    ASSERT_TRUE(chatstore::saveMessages({message("a", "t", kBase), message("b", "t", kBase + 60000),
                                         message("c", "t", kBase + 60000 + 60001)}));
    openList(QStringLiteral("t"));
    ASSERT_EQ(list->cellArray().size(), 3);
    EXPECT_TRUE(list->cellArray()[0]->showTimestamp());
    EXPECT_FALSE(list->cellArray()[1]->showTimestamp());
    EXPECT_TRUE(list->cellArray()[2]->showTimestamp());
}

TEST_F(ChatListTest, ReceivedEarlierMessagesMoveIntoPlaceOwnOnesAreAppended) {
    storeMessages(QStringLiteral("s"), 3);
    openList(QStringLiteral("s"));
    list->addNewMessage(message("late", "s", kBase + 30000));   // between m0 and m1
    ASSERT_TRUE(waitUntil([&] { return list->cellArray().size() == 4; }));
    EXPECT_EQ(shownIds(list.get()), (QStringList{"m0", "late", "m1", "m2"}));
    list->addNewMessage(std::nullopt);
    runEventLoop(10);
    EXPECT_EQ(list->cellArray().size(), 4);
}

TEST_F(ChatListTest, AComposedMessageIsSentByTheListItsCellOnlyShowsIt) {
    KQMessage composed = message(QString(), QStringLiteral("inq-1"), 0, /*mine*/ true);
    composed.content = QStringLiteral("列表发出");
    composed.canSend = true;
    composed.sendStatus = KQMessage::StatusNew;
    {
        // A cell on its own neither stores nor sends what it shows.
        KQMessageBubbleCell alone(composed);
        EXPECT_FALSE(alone.indicatorView()->isAnimating());
        EXPECT_TRUE(alone.kqMessage().messageId.isEmpty());
    }
    EXPECT_TRUE(chatstore::queryMessagePageWithRecordId(QStringLiteral("inq-1"), 0, 10).isEmpty());

    // Sent from the list (to a session the server refuses for this user): the cell shows the
    // failure and the row stays, failed, under the device's id, to be sent again.
    openList(QStringLiteral("inq-1"));
    list->addNewMessage(composed);
    ASSERT_TRUE(waitUntil([&] { return server().received("POST /ks-api/message").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        return list->cellArray().size() == 1 && list->cellArray()[0]->kqMessage().sendStatus == KQMessage::StatusFailed;
    }));
    KQMessageBubbleCell* cell = list->cellArray()[0];
    EXPECT_EQ(server().received("POST /ks-api/message")[0].json().value("content").toString(), composed.content);
    EXPECT_FALSE(cell->indicatorView()->isAnimating());
    EXPECT_TRUE(cell->sendFailureButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] {
        const auto rows = chatstore::queryMessagePageWithRecordId(QStringLiteral("inq-1"), 0, 10);
        return rows.size() == 1 && rows[0].sendStatus == KQMessage::StatusFailed;
    }));
    EXPECT_EQ(chatstore::queryMessagePageWithRecordId(QStringLiteral("inq-1"), 0, 10)[0].messageId, cell->kqMessage().messageId);
}

TEST_F(ChatListTest, AssistantListHoldsEveryAssistantMessage) {
    KQMessage a = message("a1", "xms", kBase);
    a.recordType = 4;
    KQMessage b = message("a2", "other-assistant-session", kBase + 1000);
    b.recordType = 4;
    KQMessage c = message("c1", "xms", kBase + 2000);   // an inquiry message with the same id
    ASSERT_TRUE(chatstore::saveMessages({a, b, c}));
    openList(QStringLiteral("xms"), 4);
    EXPECT_EQ(shownIds(list.get()), (QStringList{"a1", "a2"}));
}

TEST_F(ChatListTest, OneVoicePlaysAtATimeAndPicturesOpenOverAllPictures) {
    KQMessage p1 = message("p1", "s", kBase, false, KQMessage::Picture, QStringLiteral("http://127.0.0.1:1/a.jpg"));
    KQMessage p2 = message("p2", "s", kBase + 1000, false, KQMessage::Picture, QString());
    ASSERT_TRUE(chatstore::saveMessages({p1, p2}));
    openList(QStringLiteral("s"));
    ASSERT_EQ(list->imageMessageArray().size(), 2);
    list->imageMessageArray()[1]->imageSelectBlock(QString());
    EXPECT_EQ(list->lastBrowserAddresses(), (QStringList{"http://127.0.0.1:1/a.jpg", ""}));
    EXPECT_EQ(list->lastBrowserIndex(), 1);
}

namespace {

// Plays until stopped; counts what it was given.
struct PlayerLog {
    int started = 0;
    QByteArray lastData;
};
class SilentPlayer : public platform::AudioPlayerEngine {
public:
    explicit SilentPlayer(PlayerLog& log) : m_log(log) {}
    bool play(const QByteArray& data, double) override {
        ++m_log.started;
        m_log.lastData = data;
        m_playing = true;
        return true;
    }
    void stop() override { m_playing = false; }
    bool isPlaying() const override { return m_playing; }

private:
    PlayerLog& m_log;
    bool m_playing = false;
};

} // namespace

TEST_F(ChatListTest, CachedVoicePlaysOfflineOneAtATimeAndIsMarkedPlayed) {
    PlayerLog log;
    platform::AudioEngines::setPlayerFactory([&log] { return std::make_unique<SilentPlayer>(log); });
    const QByteArray wav = platform::audiofile::makeWav(QByteArray(1600, '\0'));
    KQCacheHelper::sharedInstance().setObject(wav, QStringLiteral("clip-a"));
    KQCacheHelper::sharedInstance().setObject(wav, QStringLiteral("clip-b"));
    QList<KQMessage> voices;
    for (const char* id : {"va", "vb"}) {
        KQMessage v = message(QString::fromLatin1(id), "s", kBase + (id[1] - 'a') * 1000, false, KQMessage::Voice,
                              QStringLiteral("http://127.0.0.1:9/unreachable.amr"));
        v.voiceFilePath = QStringLiteral("clip-") + QChar(id[1]);
        v.voiceLength = 3;
        v.isPlayed = KQMessage::PlayUnplayed;
        voices << v;
    }
    ASSERT_TRUE(chatstore::saveMessages(voices));
    openList(QStringLiteral("s"));
    ASSERT_EQ(list->voiceMessageArray().size(), 2);
    KQMessageBubbleCell* a = list->voiceMessageArray()[0];
    KQMessageBubbleCell* b = list->voiceMessageArray()[1];
    EXPECT_FALSE(a->voiceUnreadView()->isHidden());
    a->bubbleView()->voiceButton();
    ASSERT_TRUE(waitUntil([&] { return a->bubbleView()->isPlaying(); }));
    EXPECT_EQ(log.lastData, wav);
    EXPECT_TRUE(a->voiceUnreadView()->isHidden());
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("va"))->isPlayed, KQMessage::PlayPlayed);
    b->bubbleView()->voiceButton();
    ASSERT_TRUE(waitUntil([&] { return b->bubbleView()->isPlaying(); }));
    EXPECT_FALSE(a->bubbleView()->isPlaying());
    // A tap on the playing one stops it; another tap plays it again from the start.
    b->bubbleView()->voiceButton();
    EXPECT_FALSE(b->bubbleView()->isPlaying());
    b->bubbleView()->voiceButton();
    ASSERT_TRUE(waitUntil([&] { return b->bubbleView()->isPlaying(); }));
    EXPECT_EQ(log.started, 3);
    list->viewWillVanish();
    EXPECT_FALSE(b->bubbleView()->isPlaying());
}

// The list is read before the screen gives it a height: it still shows its last message as soon as
// it has one, and keeps it in view as the height changes until the user drags.
TEST_F(ChatListTest, OpensAtTheLastMessageWhenItGetsItsHeight) {
    storeMessages(QStringLiteral("long"), 10, QStringLiteral("long-"));
    list = std::make_unique<ChatTableView>();
    list->setRecordId(QStringLiteral("long"));
    list->setRecordType(1);
    list->firstFetchMessageFromDataBase();   // no height yet
    platform::TableView* table = list->tableView();
    auto atBottom = [&] {
        return std::abs(table->contentOffset().y() + table->height() - table->contentSize().height()) < 1;
    };
    list->resize(375, 300);
    list->show();
    ASSERT_GT(table->contentSize().height(), table->height());
    EXPECT_TRUE(atBottom());   // at once, not after a timer
    list->resize(375, 200);
    EXPECT_TRUE(atBottom());
    list->scrollViewWillBeginDragging(*table);
    table->setContentOffset(QPointF(0, 40));
    list->resize(375, 250);
    EXPECT_EQ(table->contentOffset().y(), 40);   // the user's place is kept
}
