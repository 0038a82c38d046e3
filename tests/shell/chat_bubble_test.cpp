// Bubble cells and their content: geometry by side and kind, voice widths, tips and the final
// opinion, send states of own messages, avatars, links and copying.
#include "chat/chat_fixture.h"
#include "chat/ChatStore.h"

#include "chat/KQMessageBubbleView.h"
#include "chat/KQQuickNoteCells.h"
#include "core/storage/KQImageCache.h"
#include "platform/ui/views/ImageView.h"
#include "ui/categories/KQLabels.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Controls.h"
#include "ui/theme/KQTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

namespace {

// Cells from this helper have no parent and belong to the returned pointer, so one built as a
// temporary is gone at the end of its statement. Tests that follow a tap into navigation build
// their views with a parent instead.
class ChatBubbleTest : public ChatTest {
protected:
    std::unique_ptr<KQMessageBubbleCell> cell(const KQMessage& m) { return std::make_unique<KQMessageBubbleCell>(m); }
};

} // namespace

// The width is 86 up to 5 seconds, grows by 86/60 for each second past 5, and is a flat 172 above
// 60. So 6 s gives about 87.43 and 60 s gives 86 + 55 * 86 / 60, about 164.83, which leaves a
// small jump to 172 at 61 s. The label rounds ties to the even second: 2.5 reads 2 while 3.5 reads
// 4, so a plain round-half-up would fail here.
TEST_F(ChatBubbleTest, VoiceWidthFollowsTheLengthAndTheLabelReadsWholeSeconds) {
    const struct { double length, width; const char* label; } cases[] = {
        {0, 86, "0''"}, {5, 86, "5''"}, {6, 86 + 86.0 / 60, "6''"}, {60, 86 + 55 * 86.0 / 60, "60''"},
        {61, 172, "61''"}, {300, 172, "300''"}, {2.5, 86, "2''"}, {3.5, 86, "4''"},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(KQMessageBubbleCell::voiceWidth(c.length), c.width, 1e-9) << c.length;
        EXPECT_EQ(KQMessageBubbleCell::voiceLengthText(c.length), QString::fromLatin1(c.label)) << c.length;
    }
    KQMessage m = message("v1", "r1", kBase, false, KQMessage::Voice, "http://127.0.0.1:1/v.amr");
    m.voiceLength = 61;
    m.isPlayed = KQMessage::PlayUnplayed;
    auto c = cell(m);
    // A doctor's bubble starts at x = 60, right of the avatar column, and 61 s is past the limit,
    // so it has the full width of 172.
    EXPECT_EQ(c->bubbleView()->geometry(), QRect(60, 25, 172, 50));
    EXPECT_EQ(c->voiceLengthLabel()->text(), QStringLiteral("61''"));
    EXPECT_FALSE(c->voiceUnreadView()->isHidden());
    // The bubble's right edge is at 60 + 172 = 232, so an x of 238 leaves a gap of 6 before the
    // unread dot.
    EXPECT_EQ(c->voiceUnreadView()->geometry(), QRect(172 + 66, 27, 8, 8));
    m.isPlayed = KQMessage::PlayPlayed;
    // The played state is checked on a newly built cell, so this covers what construction does and
    // not the updating of a cell already on screen.
    EXPECT_TRUE(cell(m)->voiceUnreadView()->isHidden());
    // 25 above the bubble, 50 of bubble and 20 below make 95.
    EXPECT_EQ(KQMessageBubbleCell::cellHeightForMessage(m), 95);
}

// Own bubbles end 60 short of the right screen edge, so their x depends on their width; the
// doctor's start at x = 60 whatever the width. In the table, a zero height with a positive width
// stands for a height that depends on the font and is filled in by the loop. A row of -1 means
// that the row height is not compared there.
TEST_F(ChatBubbleTest, FramesBySideAndKind) {
    const double W = kqtheme::screenWidth();
    const QString unsupported = KQMessageBubbleView::unsupportedText();
    const double unsupportedWidth = KQMessageBubbleCell::labelWidth(unsupported) + 29;
    const struct {
        const char* name;
        bool mine;
        qint64 type;
        QRectF frame;
        double row;
    } cases[] = {
        {"own picture", true, KQMessage::Picture, QRectF(W - 60 - 129, 25, 129, 197), 242},
        {"doctor picture", false, KQMessage::Picture, QRectF(60, 25, 129, 197), 242},
        {"own voice", true, KQMessage::Voice, QRectF(W - 60 - 86, 25, 86, 50), 95},
        {"own video", true, KQMessage::Video, QRectF(W - 60 - unsupportedWidth, 25, unsupportedWidth, 0), 0},
        {"doctor video", false, KQMessage::Video, QRectF(60, 25, unsupportedWidth, 0), 0},
        {"doctor tip", false, KQMessage::Tip, QRectF(60, 25, unsupportedWidth, 0), 0},
        {"own tip", true, KQMessage::Tip, QRectF(0, 0, 0, 0), -1},
    };
    const double unsupportedHeight = KQMessageBubbleCell::lableHeight(unsupported);
    for (const auto& c : cases) {
        // Each kind gets the same text, so a video or a doctor's tip that measured its content
        // instead of the notice would come out with the wrong width.
        KQMessage m = message("x", "r1", kBase, c.mine, c.type, QStringLiteral("提示：请按时用药"));
        QRectF expected = c.frame;
        double row = c.row;
        // The own tip has zero width as well, so it skips this step and keeps its empty frame. For
        // the others the bubble is the text height plus 20, and the row adds 25 above and 10
        // below: a text height of 20 would give a bubble of 40 and a row of 75.
        if (expected.height() == 0 && expected.width() > 0) {
            expected.setHeight(unsupportedHeight + 20);
            row = unsupportedHeight + 55;
        }
        EXPECT_EQ(KQMessageBubbleCell::bubbleFrameForMessage(m), expected) << c.name;
        if (row >= 0) {
            EXPECT_EQ(KQMessageBubbleCell::cellHeightForMessage(m), row) << c.name;
        }
    }
    // Unsupported content shows the notice, never the content.
    auto video = cell(message("x", "r1", kBase, false, KQMessage::Video, QStringLiteral("http://v")));
    EXPECT_EQ(video->bubbleView()->plainTextLabel()->text(), unsupported);
    // An own tip: no avatar, no bubble, a box centred at the top sized to its text.
    auto tip = cell(message("t", "r1", kBase, true, KQMessage::Tip, QStringLiteral("提示：请按时用药")));
    EXPECT_EQ(tip->headerImageView(), nullptr);
    EXPECT_EQ(tip->bubbleView(), nullptr);
    ASSERT_NE(tip->tipBox(), nullptr);
    EXPECT_EQ(tip->tipBox()->y(), 0);
    // QRect has whole-number coordinates, so its centre can be off by a fraction; the tolerance of
    // 1 absorbs that.
    EXPECT_NEAR(tip->tipBox()->geometry().center().x(), W / 2, 1);
    // The box height includes 20 of padding, and the row is the bare text height plus 30. A box 40
    // high therefore needs a row of 50.
    EXPECT_EQ(KQMessageBubbleCell::cellHeightForMessage(tip->kqMessage()), tip->tipBox()->height() - 20 + 30);
}

// A picture of another shape than the bubble (a QR code, a landscape photo) is shown whole: the
// marks in its four corners are all inside the bubble, on either side.
TEST_F(ChatBubbleTest, PicturesAreShownWholeInsideTheBubble) {
    const struct { const char* name; QSize size; bool mine; } cases[] = {
        {"square code", QSize(300, 300), true}, {"landscape photo", QSize(600, 200), false}, {"tall strip", QSize(200, 800), true},
    };
    for (const auto& c : cases) {
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The mark is a tenth of the shorter side: 30 pixels for the square, 20 for the other two.
        // It has to stay large enough to be found again after the picture is scaled down.
        const int mark = std::max(4, std::min(c.size.width(), c.size.height()) / 10);
        for (const QPoint corner : {QPoint(0, 0), QPoint(c.size.width() - mark, 0), QPoint(0, c.size.height() - mark),
                                    QPoint(c.size.width() - mark, c.size.height() - mark)})
            for (int y = 0; y < mark; ++y)
                for (int x = 0; x < mark; ++x) picture.setPixel(corner + QPoint(x, y), qRgb(255, 0, 0));
        const QString key = QStringLiteral("bubble-%1").arg(QString::fromLatin1(c.name));
        // The picture has to be in the cache before the cell is built, because the test looks at
        // the photo view straight after construction. The message has no content and names the
        // picture only through the cache key in imageFilePath.
        KQImageCache::sharedImageCache().storeImage(picture, {}, key, false);
        KQMessage m = message("p", "r1", kBase, c.mine, KQMessage::Picture, QString());
        m.imageFilePath = key;
        auto bubble = cell(m);
        platform::ImageView* photo = bubble->bubbleView()->photoImageView();
        ASSERT_FALSE(photo->isHidden()) << c.name;
        // On a high-density screen grab() returns more pixels than the view has logical units.
        // Scaling back to the view's size lets the points computed below be used directly as pixel
        // positions.
        const QImage shown = photo->grab().toImage().scaled(photo->size());
        // Where the whole picture lands when fitted into the bubble, centred.
        const QSizeF fitted = QSizeF(c.size).scaled(QSizeF(photo->size()), Qt::KeepAspectRatio);
        const QRectF at(QPointF((photo->width() - fitted.width()) / 2, (photo->height() - fitted.height()) / 2), fitted);
        // This is half a mark at the displayed scale, so each sample falls in the middle of a
        // mark. In a view 129 by 197 the square picture would be fitted to 129 by 129, its marks
        // would be 12.9 wide and the inset 6.45. The floor of 1.5 keeps samples off the blended
        // edge when marks get very small.
        const double inset = std::max(1.5, mark * fitted.width() / c.size.width() / 2);
        for (const QPointF p : {at.topLeft() + QPointF(inset, inset), at.topRight() + QPointF(-inset, inset),
                                at.bottomLeft() + QPointF(inset, -inset), at.bottomRight() + QPointF(-inset, -inset)}) {
            const QColor px = shown.pixelColor(p.toPoint());
            // The limits leave room for colours blended by scaling, yet still tell a red mark from
            // the blue fill. A picture cropped to fill the view would lose its corners and show
            // blue at some of these points.
            EXPECT_TRUE(px.red() > 200 && px.blue() < 80) << c.name << " at " << p.x() << "," << p.y();
        }
    }
}

TEST_F(ChatBubbleTest, TextBubblesHaveAFloorAndWrapBeforeTheAvatar) {
    const double W = kqtheme::screenWidth();
    for (const QString& text : {QString(), QStringLiteral("好")}) {
        const QRectF f = KQMessageBubbleCell::bubbleFrameForMessage(message("a", "r1", kBase, true, KQMessage::Text, text));
        // Missing text and a single character both end at the minimum size, so a bubble never
        // shrinks to its text alone. The row is then 25 + 50 + 10 = 85.
        EXPECT_EQ(f.size(), QSizeF(59, 50)) << text.toStdString();
        EXPECT_EQ(KQMessageBubbleCell::cellHeightForMessage(message("a", "r1", kBase, true, KQMessage::Text, text)), 85);
    }
    // The run has no spaces, so wrapping cannot depend on word breaks. A height above 100, twice
    // the minimum bubble, shows that the text really took several lines.
    const QString longText = QString(300, QChar(0x54C8));
    const QRectF f = KQMessageBubbleCell::bubbleFrameForMessage(message("a", "r1", kBase, false, KQMessage::Text, longText));
    EXPECT_LE(f.width(), W - 101);
    EXPECT_GT(f.height(), 100);
    // One line is centred in its bubble; more lines are left-aligned.
    auto oneLine = cell(message("a", "r1", kBase, false, KQMessage::Text, QStringLiteral("  早上好  ")));
    EXPECT_TRUE(oneLine->bubbleView()->plainTextLabel()->alignment() & Qt::AlignHCenter);
    auto lines = cell(message("b", "r1", kBase, false, KQMessage::Text, longText));
    EXPECT_TRUE(lines->bubbleView()->plainTextLabel()->alignment() & Qt::AlignLeft);
}

TEST_F(ChatBubbleTest, OnlyTheNewestFinalOpinionCarriesTheNotice) {
    KQMessage older = message("c1", "r9", kBase, false, KQMessage::Text, QStringLiteral("初步意见"));
    older.messageType = 3;
    KQMessage newest = message("c2", "r9", kBase + 1000, false, KQMessage::Text, QStringLiteral("最终意见"));
    newest.messageType = 3;
    // Both opinions must be stored before anything is measured. The height function receives a
    // single message, so it can tell whether a newer opinion exists in the same record only from
    // the store.
    ASSERT_TRUE(chatstore::saveMessages({older, newest}));
    const double plain = KQMessageBubbleCell::lableHeight(QStringLiteral("最终意见")) + 55;
    // The notice adds 60 to the ordinary text row. Row height and cell content have to agree on
    // which message is the newest, otherwise the label would be cut off or leave a gap; the label
    // checks below cover the other half.
    EXPECT_EQ(KQMessageBubbleCell::cellHeightForMessage(newest), plain + 60);
    EXPECT_EQ(KQMessageBubbleCell::cellHeightForMessage(older), KQMessageBubbleCell::lableHeight(QStringLiteral("初步意见")) + 55);
    auto c = cell(newest);
    ASSERT_NE(c->conclusionLabel(), nullptr);
    EXPECT_EQ(c->conclusionLabel()->text(), QStringLiteral("医生已给出最终咨询意见，感谢您的咨询"));
    EXPECT_EQ(cell(older)->conclusionLabel(), nullptr);
}

TEST_F(ChatBubbleTest, StoredOwnMessagesThatNeverWentOutCanBeResent) {
    const struct { qint64 status; bool resend; } cases[] = {
        {KQMessage::StatusNew, true}, {KQMessage::StatusSending, true}, {KQMessage::StatusFailed, true},
        {KQMessage::StatusDone, false},
    };
    for (const auto& c : cases) {
        KQMessage m = message("s", "r1", kBase, true);
        m.sendStatus = c.status;
        // With canSend off, the cell must not show a message as being sent. Even StatusSending, as
        // left by an interrupted send, gets the resend button and no spinner.
        m.canSend = false;
        auto built = cell(m);
        EXPECT_EQ(!built->sendFailureButton()->isHidden(), c.resend) << c.status;
        EXPECT_TRUE(built->indicatorView()->isHidden()) << c.status;
        if (c.resend) {
            // The message held by the cell is changed to StatusFailed too, whichever unsent status
            // it came with, so its data matches the button on show.
            EXPECT_EQ(built->kqMessage().sendStatus, KQMessage::StatusFailed) << c.status;
        }
    }
    // The doctor's messages never show send controls.
    KQMessage theirs = message("d", "r1", kBase);
    theirs.sendStatus = KQMessage::StatusSending;
    EXPECT_TRUE(cell(theirs)->sendFailureButton()->isHidden());
}

TEST_F(ChatBubbleTest, AvatarsOpenTheSendersPageOutsideAssistantSessions) {
    KQMessage doctor = message("d", "r1", kBase);
    auto c = cell(doctor);
    ASSERT_NE(c->avatarButton(), nullptr);
    EXPECT_EQ(c->headerImageView()->geometry(), QRect(5, 25, 50, 50));
    doctor.recordType = 4;
    EXPECT_EQ(cell(doctor)->avatarButton(), nullptr);
    auto own = cell(message("o", "r1", kBase, true));
    EXPECT_EQ(own->avatarButton(), nullptr);
    // The own avatar mirrors the doctor's: 50 wide with a margin of 5, so its x is the screen
    // width less 55, or 320 on a screen 375 wide.
    EXPECT_EQ(own->headerImageView()->geometry(), QRect(int(kqtheme::screenWidth()) - 55, 25, 50, 50));

    // In a stack: a doctor's avatar opens the profile, a team message's the team page.
    auto* host = new platform::ViewController;
    test::openInNavigation(host);
    auto* nav = host->navigationController();
    // The type was set to 4 above, which gives a cell without an avatar button, so it has to be
    // changed back before the click below.
    doctor.recordType = 1;
    auto* row = new KQMessageBubbleCell(doctor, host->view());
    row->avatarButton()->click();
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != host; }));
    EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("DoctorProfileViewController"));
    EXPECT_EQ(nav->topViewController()->property("doctorId").toString(), QStringLiteral("doctor-1"));
}

TEST_F(ChatBubbleTest, TextLinksAreEscapedAndOpenTheWebPageWithTheBridgeOnlyOnPlatformHosts) {
    const QString html = KQMessageBubbleView::linkedHtml(QStringLiteral("<b>看</b> https://evil.example/a?x=1&y=2 完"), Qt::black);
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;")));
    // The ampersand is escaped inside the address as well, and the closing quote straight after
    // y=2 shows that the link ends at the space and does not take in the text behind it.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://evil.example/a?x=1&amp;y=2\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));

    auto* host = new platform::ViewController;
    test::openInNavigation(host);
    auto* nav = host->navigationController();
    auto* bubble = new KQMessageBubbleView(message("l", "r1", kBase, false, KQMessage::Text, QStringLiteral("看 https://evil.example/x")),
                                           QRectF(60, 25, 200, 50), host->view());
    for (const auto& [link, bridge] : {std::pair{QStringLiteral("https://evil.example/x"), false},
                                       std::pair{QStringLiteral("https://www.kestova.com/page"), true}}) {
        bubble->openLink(link);
        ASSERT_TRUE(waitUntil([&] { return nav->topViewController()->className() == QStringLiteral("CommonWebViewController"); }));
        EXPECT_EQ(nav->topViewController()->property("webUrl").toString(), link);
        EXPECT_EQ(nav->topViewController()->property("allowsBridge").toBool(), bridge) << link.toStdString();
        nav->popViewControllerAnimated(false);
        // The host must be on top again before the next round. Otherwise the wait for a web page
        // would be met at once by the page of the previous link.
        ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == host; }));
    }
    bubble->copyItemClicked();
    // The copy is the message's plain text, not the HTML built for display.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("看 https://evil.example/x"));
}

TEST_F(ChatBubbleTest, QuickReplyRowGrowsWithItsTextAndTheSpinnerRowStartsAndStops) {
    QuickNoteTableViewCell note;
    note.resize(375, 79);
    note.setNoteModel(QuickNoteModel::create(QStringLiteral("好的")));
    EXPECT_EQ(note.label()->geometry().topLeft(), QPoint(20, 15));
    EXPECT_EQ(note.label()->height(), 49);   // one short line still takes 49
    // 15 above the label, its minimum of 49 and 15 below make 79.
    EXPECT_DOUBLE_EQ(note.cellHeight(), 79);
    note.setNoteModel(QuickNoteModel::create(QString(200, QChar(u'药'))));
    EXPECT_GT(note.label()->height(), 49);
    // QRect::right() and bottom() give the last pixel inside the rectangle, hence the + 1 here and
    // in the height check below.
    EXPECT_LE(note.label()->geometry().right() + 1, 375 - 20);
    EXPECT_DOUBLE_EQ(note.cellHeight(), note.label()->geometry().bottom() + 1 + 15);
    EXPECT_EQ(note.baseView()->height(), int(note.cellHeight()));

    KQMessageRefreshCell spinner;
    spinner.resize(375, 44);
    // The spinner runs from construction, without a call to startRefresh().
    EXPECT_TRUE(spinner.indicator()->isAnimating());
    spinner.stopRefresh();
    EXPECT_FALSE(spinner.indicator()->isAnimating());
    EXPECT_TRUE(spinner.indicator()->isHidden());
    spinner.startRefresh();
    EXPECT_TRUE(spinner.indicator()->isAnimating());
    EXPECT_FALSE(spinner.indicator()->isHidden());
    // The cell is never shown, so the layout is run by hand. Integer division puts the 30 by 30
    // spinner at (172, 7).
    spinner.layoutSubviews();
    EXPECT_EQ(spinner.indicator()->geometry(), QRect((375 - 30) / 2, (44 - 30) / 2, 30, 30));
}
