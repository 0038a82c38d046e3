// The chat road: a start with nobody signed in, a login through the login screen, the chat with a
// doctor from the message centre (a text and a picture sent, the picture shown whole), the doctor's
// replies arriving live as his bubbles, unread while the chat is closed, and nothing pushed after
// the logout. A machine without sound input says why a voice message cannot be recorded.
#include "RoadFixture.h"
#include "chat/ChatStore.h"

#include "sandbox/Db.h"
#include "support/FakePhotoPicker.h"
#include "support/FakeRecorder.h"
#include "support/HttpClient.h"

#include "account/MyInfoDetailViewController.h"
#include "ui/buttons/BlockButton.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageBubbleCell.h"
#include "chat/KQMessageBubbleView.h"
#include "chat/KQMessageInputView.h"
#include "chat/NoticeCenterViewController.h"
#include "ui/voice/VoiceRecorder.h"
#include "core/session/KQUtilsUser.h"
#include "home/NimbHomeNavigationBar.h"
#include "platform/services/outside/PushOutlet.h"
#include "platform/ui/views/ImageView.h"

#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QPushButton>
#include <QUrlQuery>

namespace {

// What the album hands back: a square code-like picture with a red mark in each corner.
constexpr int kSide = 400, kMark = 40;
QImage codeLikePicture() {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const QPoint c : {QPoint(0, 0), QPoint(kSide - kMark, 0), QPoint(0, kSide - kMark), QPoint(kSide - kMark, kSide - kMark)})
        for (int y = 0; y < kMark; ++y)
            for (int x = 0; x < kMark; ++x) image.setPixel(c + QPoint(x, y), qRgb(255, 0, 0));
    return image;
}

class ChatRoad : public RoadTest {
protected:
    void TearDown() override {
        platform::PushOutlet::shared().stop();
        RoadTest::TearDown();
    }

    static KQMessageBubbleCell* cellShowing(const QString& content) {
        ChatViewController* c = chatOnTop();
        if (!c) return nullptr;
        for (KQMessageBubbleCell* cell : c->chatTableView()->cellArray())
            if (cell->kqMessage().content == content) return cell;
        return nullptr;
    }
    // The doctor of the demo user's follow-up writes, through the sandbox's debug page.
    QString doctorWrites(const QString& userId, const QString& text) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("mobile"), QStringLiteral("13800000000"));
        q.addQueryItem(QStringLiteral("sessionId"), QStringLiteral("fu-") + userId);
        q.addQueryItem(QStringLiteral("content"), text);
        const auto write = testsupport::debugPage(server(), QStringLiteral("doctor_write"), q);
        EXPECT_TRUE(write->isFinished());
        EXPECT_EQ(write->result(), QStringLiteral("1")) << write->body().constData();
        return write->json().value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString();
    }
    int queuedPushes(const QString& pushId) {
        return server().db().scalar(QStringLiteral("SELECT count(*) FROM chat_push_queue WHERE push_id = ?"), {pushId}).toInt();
    }
    static QString pushToken() { return platform::UserDefaults::standard().stringForKey(QStringLiteral("pushDeviceToken")); }

    testsupport::FakePhotoPicker m_picker{codeLikePicture()};
};

} // namespace

TEST_F(ChatRoad, LoginChatWithTheDoctorLiveRepliesThenNothingAfterLogout) {
    startApp();
    // Nobody is signed in: the start keeps no push registration.
    const QString registration = platform::PushClient::shared().registrationID();
    ASSERT_FALSE(registration.isEmpty());
    EXPECT_TRUE(pushToken().isEmpty());

    // The message button asks for a login first.
    ASSERT_TRUE(tapHomeMessageButton());
    ASSERT_TRUE(waitForScreen(QStringLiteral("LoginViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("手机号"), QStringLiteral("13800000000")));
    ASSERT_TRUE(typeInto(QStringLiteral("密码"), QStringLiteral("kestova123")));
    ASSERT_TRUE(tapText(QStringLiteral("loginButton")));
    ASSERT_TRUE(test::waitUntil([] { return !KQUtils::currentUserId().isEmpty(); }));
    const QString userId = KQUtils::currentUserId();
    EXPECT_EQ(userId, server().db().userIdForMobile(QStringLiteral("13800000000")));
    // The login reports this device's push registration for the user.
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(QStringLiteral("ModifyPushToken")).empty(); }));
    EXPECT_EQ(pushToken(), registration);
    EXPECT_EQ(server().received(QStringLiteral("ModifyPushToken")).back().header(QStringLiteral("pushToken")), registration);
    ASSERT_TRUE(test::waitUntil([] { return topScreen() && topScreen()->className() != QLatin1String("LoginViewController"); }));
    settle(200);

    // The message centre lists the follow-up with the seeded doctor; a tap opens the chat.
    ASSERT_TRUE(tapHomeMessageButton());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController")));
    // The doctor's greeting is his: on the left, not counted as the patient's.
    ASSERT_TRUE(test::waitUntil([&] { return cellShowing(QStringLiteral("您好，最近症状如何？")) != nullptr; }));
    const double W = platform::Window::shared()->widget()->width();
    EXPECT_EQ(cellShowing(QStringLiteral("您好，最近症状如何？"))->bubbleView()->x(), 60);

    // A text, then a picture from the album.
    typeAndSend(QStringLiteral("最近晚上有点喘"));
    ASSERT_TRUE(test::waitUntil([&] { return server().received(QStringLiteral("POST /ks-api/message")).size() == 1; }));
    KQMessageBubbleCell* mine = cellShowing(QStringLiteral("最近晚上有点喘"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->bubbleView()->geometry().right() + 1, W - 60);   // own bubble on the right
    ASSERT_TRUE(tapText(QStringLiteral("chatAddButton")));
    ASSERT_TRUE(waitForText(QStringLiteral("相册")));
    QWidget* album = shown(QStringLiteral("mediaItem0"));
    ASSERT_NE(album, nullptr);
    QWidget* albumButton = album->findChild<QWidget*>(QStringLiteral("mediaItemButton"));
    ASSERT_NE(albumButton, nullptr);
    QTest::mouseClick(albumButton, Qt::LeftButton, Qt::NoModifier, albumButton->rect().center());
    settle();
    ASSERT_TRUE(test::waitUntil([&] { return server().received(QStringLiteral("POST /ks-api/message")).size() == 2; }));
    const QJsonObject sentPicture = QJsonDocument::fromJson(server().received(QStringLiteral("POST /ks-api/message")).back().body).object();
    EXPECT_EQ(sentPicture.value(QStringLiteral("contentType")).toInt(), KQMessage::Picture);
    // The picture is shown whole: all four corner marks inside the bubble.
    KQMessageBubbleCell* pictureCell = nullptr;
    for (KQMessageBubbleCell* c : chatOnTop()->chatTableView()->cellArray())
        if (c->kqMessage().contentType == KQMessage::Picture) pictureCell = c;
    ASSERT_NE(pictureCell, nullptr);
    platform::ImageView* photo = pictureCell->bubbleView()->photoImageView();
    ASSERT_TRUE(test::waitUntil([&] { return photo->isVisible(); }));
    const QImage shown = photo->grab().toImage().scaled(photo->size());
    const double side = std::min(photo->width(), photo->height());
    const QRectF at((photo->width() - side) / 2, (photo->height() - side) / 2, side, side);
    const double in = side * kMark / kSide / 2;
    for (const QPointF p : {at.topLeft() + QPointF(in, in), at.topRight() + QPointF(-in, in), at.bottomLeft() + QPointF(in, -in),
                            at.bottomRight() + QPointF(-in, -in)})
    {
        const QColor px = shown.pixelColor(p.toPoint());
        EXPECT_TRUE(px.red() > 200 && px.green() < 80 && px.blue() < 80) << p.x() << "," << p.y();
    }

    // The doctor answers while the chat is open: live, on the left, read at once.
    const QString answer = QStringLiteral("晚上喘多久了？");
    doctorWrites(userId, answer);
    ASSERT_TRUE(test::waitUntil([&] { return cellShowing(answer) != nullptr; }));
    EXPECT_EQ(cellShowing(answer)->bubbleView()->x(), 60);
    EXPECT_FALSE(chatstore::isMyMessage(cellShowing(answer)->kqMessage()));
    ASSERT_TRUE(test::waitUntil([&] { return cellShowing(answer)->isVisible(); }));

    // Back in the message centre, the next message counts as unread on the row and the badges.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    settle(200);
    const QString reminder = doctorWrites(userId, QStringLiteral("记得带上峰流速记录"));
    ASSERT_TRUE(test::waitUntil([&] { return chatstore::existMessageWithId(reminder); }));
    EXPECT_EQ(chatstore::queryMessageWithId(reminder)->isRead, 0);
    EXPECT_GE(chatstore::queryUnreadMessagesCountWithRecordId(QStringLiteral("fu-") + userId), 1);
    ASSERT_TRUE(test::waitUntil([] {
        auto* tabs = MainTabBarViewController::hasSharedInstance() ? MainTabBarViewController::sharedInstance() : nullptr;
        return tabs && tabs->homeBadge().toLongLong() >= 1;
    }));
    // The doctor's row carries the unread count as its badge.
    EXPECT_TRUE(test::waitUntil([] {
        for (auto* row : platform::Window::shared()->widget()->findChildren<DoctorBacklogCell*>())
            if (row->isVisible() && row->titleLabel()->text() == QStringLiteral("李明") && row->badgeValue() >= 1) return true;
        return false;
    }));

    // Logging out forgets the registration; the doctor's next message is pushed nowhere.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(waitForText(QStringLiteral("演示用户")));
    ASSERT_NO_FATAL_FAILURE(logOut());
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(QStringLiteral("Logout")).empty(); }));
    EXPECT_TRUE(pushToken().isEmpty());
    const int delivered = platform::PushOutlet::shared().deliveredCount();
    const QString unsent = doctorWrites(userId, QStringLiteral("退出后的消息"));
    EXPECT_EQ(queuedPushes(registration), 0);
    settle(100);
    EXPECT_EQ(platform::PushOutlet::shared().deliveredCount(), delivered);
    EXPECT_EQ(server().db().scalar(QStringLiteral("SELECT delivered FROM chat_messages WHERE message_id = ?"), {unsent}).toInt(), 0);
}

TEST_F(ChatRoad, VoiceWithoutSoundInputSaysWhy) {
    testsupport::FakeRecorder recorder;
    recorder.input = testsupport::FakeRecorder::Input::NoMicrophone;
    const DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(tapHomeMessageButton());
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("chatVoiceSwitch")));
    QWidget* hold = shown(QStringLiteral("chatHoldToTalk"));
    ASSERT_NE(hold, nullptr);
    QTest::mousePress(hold, Qt::LeftButton, Qt::NoModifier, hold->rect().center());
    settle();
    EXPECT_TRUE(test::waitUntil([] { return platform::ProgressHUD::currentText() == VoiceRecorder::noSoundInputText(); }));
    EXPECT_TRUE(chatOnTop()->voiceRecordDisplayView()->isHidden());
    QTest::mouseRelease(hold, Qt::LeftButton, Qt::NoModifier, hold->rect().center());
    settle(100);
    EXPECT_TRUE(server().received(QStringLiteral("POST /ks-api/message")).empty());
    EXPECT_FALSE(u.userId.isEmpty());
}
