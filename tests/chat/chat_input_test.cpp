// The chat input bar: event codes of the hold-to-talk gesture, the return key, text and voice
// modes, the growing height and the prepared texts of the quick-note notification.
#include "support/UiFixture.h"

#include "chat/KQMessageInputView.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/Animation.h"

#include <QTest>
#include <QVariantAnimation>
#include <memory>
#include <vector>

namespace {

class ChatInputBarTest : public UiAppTest {
protected:
    void SetUp() override {
        UiAppTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(375, 667);
        bar = new KQMessageInputView(host.get());
        bar->setGeometry(0, 667 - 50, 375, 50);
        bar->inputViewEventStateChangedBlock = [this](KQMessageInputView*, int e) { events.push_back(e); };
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override {
        host.reset();
        UiAppTest::TearDown();
    }
    // Presses the hold-to-talk button and walks the finger through `path` ('o' out, 'i' in),
    // lifting it where it ends.
    void holdToTalk(const std::string& path) {
        bar->showVoiceButton(true);
        events.clear();
        QWidget* b = bar->pressRecordButton();
        const QPoint inside = b->rect().center();
        const QPoint outside(inside.x(), -60);
        QTest::mousePress(b, Qt::LeftButton, {}, inside);
        QPoint at = inside;
        for (char c : path) {
            at = c == 'o' ? outside : inside;
            QTest::mouseMove(b, at);
        }
        QTest::mouseRelease(b, Qt::LeftButton, {}, at);
    }

    std::unique_ptr<QWidget> host;
    KQMessageInputView* bar = nullptr;
    std::vector<int> events;
};

} // namespace

TEST_F(ChatInputBarTest, HoldToTalkGesturesGiveTheirEventSequences) {
    const struct {
        std::string path;
        std::vector<int> events;
    } cases[] = {
        {"", {3, 4}},                 // lift inside: sent
        {"o", {3, 5, 7}},             // slide out and lift there: discarded
        {"oi", {3, 5, 6, 4}},         // out and back in: sent
        {"oio", {3, 5, 6, 5, 7}},
    };
    for (const auto& c : cases) {
        holdToTalk(c.path);
        EXPECT_EQ(events, c.events) << "path '" << c.path << "'";
    }
    // A touch cancelled while held (the button goes away) is discarded.
    events.clear();
    QWidget* b = bar->pressRecordButton();
    QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
    bar->showVoiceButton(false);
    EXPECT_EQ(events, (std::vector<int>{3, 7, 9}));
}

TEST_F(ChatInputBarTest, ReturnSendsAndNeverInsertsALineBreak) {
    KQMessageTextView* text = bar->kqtextView();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("hello"));
    events.clear();
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(events, std::vector<int>{0});
    EXPECT_EQ(text->text(), QStringLiteral("hello"));   // the screen empties it when it sends
    EXPECT_EQ(bar->currentHeight(), 50);
}

TEST_F(ChatInputBarTest, HeightGrowsWithTheTextUpToOneHundred) {
    KQMessageTextView* text = bar->kqtextView();
    EXPECT_EQ(bar->height(), 50);
    text->setText(QStringLiteral("one line"));
    bar->textChanged();
    EXPECT_EQ(bar->height(), 50);
    const int bottom = bar->geometry().bottom();
    text->setText(QStringLiteral("a\nb\nc"));
    bar->textChanged();
    EXPECT_GT(bar->height(), 50);
    EXPECT_LT(bar->height(), 100);
    EXPECT_EQ(bar->geometry().bottom(), bottom);   // grows upwards
    text->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    bar->textChanged();
    EXPECT_EQ(bar->height(), 100);
    // Voice mode shrinks the bar; text mode brings the text's height back.
    bar->showVoiceButton(true);
    EXPECT_EQ(bar->height(), 50);
    EXPECT_TRUE(bar->kqtextView()->isHidden());
    EXPECT_FALSE(bar->pressRecordButton()->isHidden());
    bar->showVoiceButton(false);
    EXPECT_EQ(bar->height(), 100);
}

// As a user sees it: the bar grows to the text's height over 0.2 s, its bottom edge in place.
TEST_F(ChatInputBarTest, HeightChangesAreAnimated) {
    platform::Animation::setInstant(false);
    const int bottom = bar->geometry().bottom();
    bar->kqtextView()->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    bar->textChanged();
    EXPECT_EQ(bar->currentHeight(), 100);
    EXPECT_LT(bar->height(), 100) << "it grows, it does not jump";
    QList<int> runs;
    for (auto* a : bar->findChildren<QVariantAnimation*>()) runs << a->duration();
    EXPECT_TRUE(runs.contains(200)) << runs.size();
    EXPECT_TRUE(waitUntil([&] { return bar->height() == 100; }));
    EXPECT_EQ(bar->geometry().bottom(), bottom);
    platform::Animation::setInstant(true);
}

TEST_F(ChatInputBarTest, ModesAndMediaToggleRaiseTheirEvents) {
    events.clear();
    bar->recordButtonPressed();      // to voice mode
    bar->recordButtonPressed();      // back to text, keyboard up
    const auto voice = std::find(events.begin(), events.end(), 8);
    const auto text = std::find(events.begin(), events.end(), 9);
    ASSERT_NE(voice, events.end());
    ASSERT_NE(text, events.end());
    EXPECT_LT(voice, text);
    bar->kqtextView()->clearFocus();
    events.clear();
    bar->addButtonPressed();
    EXPECT_EQ(bar->mediaState(), 1);
    bar->addButtonPressed();
    EXPECT_EQ(bar->mediaState(), 0);
    EXPECT_EQ(events, (std::vector<int>{10, 11}));
}

TEST_F(ChatInputBarTest, QuickNoteFillsTheTextOnlyWithAnObject) {
    notify::post(QuickNoteSelected{});
    EXPECT_TRUE(bar->kqtextView()->text().isEmpty());
    notify::post(QuickNoteSelected{QStringLiteral("我想咨询\n用药\n问题")});
    EXPECT_EQ(bar->kqtextView()->text(), QStringLiteral("我想咨询\n用药\n问题"));
    EXPECT_GT(bar->height(), 50);
    EXPECT_TRUE(waitUntil([&] { return bar->kqtextView()->hasFocus(); }));
}
