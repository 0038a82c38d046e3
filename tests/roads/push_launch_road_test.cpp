// Road of a tapped notification: the program started with a push (`kestova --push FILE`, as a tap on
// a notification starts it) opens what the notification names: the assistant's chat, the follow-up
// conversation, the system messages, a page. A push handed to the running program arrives in front:
// a conversation's opens nothing there, a medication reminder offers its banner.
#include "RoadFixture.h"

#include "chat/ChatViewController.h"
#include "platform/ui/screens/MessageBar.h"
#include "shell/app/KQInstanceChannel.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

class PushLaunchRoad : public RoadTest {
protected:
    // The request a start with `--push` makes of a notification of `type`.
    QJsonObject pushRequest(const QJsonObject& type) {
        const QString file = m_dir.filePath(QStringLiteral("push.json"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("aps"), QJsonObject{{QStringLiteral("alert"), QStringLiteral("您有一条新消息")}}},
                                          {QStringLiteral("type"), QString::fromUtf8(QJsonDocument(type).toJson(QJsonDocument::Compact))}})
                    .toJson());
        f.close();
        QString error;
        const QJsonObject request = KQInstanceChannel::makeRequest(QString(), QString(), QString(), file, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return request;
    }
    // Closes the program and starts it again as the tap on the notification does.
    void launchByTapping(const QJsonObject& type) {
        QJsonObject request = pushRequest(type);
        const QVariantMap options = KQInstanceChannel::takeLaunchOptions(request);
        EXPECT_TRUE(request.isEmpty()) << "the push is the launch's, not handed on as well";
        closeApp();
        test::showPhoneWindow();
        startApp(options);
    }
    QTemporaryDir m_dir;
};

TEST_F(PushLaunchRoad, ATappedNotificationOpensWhatItNames) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    // An earlier run stored the message centre's conversations.
    ASSERT_TRUE(tapHomeMessageButton());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("zezu")));

    launchByTapping({{"type", "xms"}, {"sessionId", ""}});
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController"))) << qPrintable(topClass());
    EXPECT_EQ(qobject_cast<ChatViewController*>(topScreen())->recordId(), QStringLiteral("xms-") + u.userId);

    launchByTapping({{"type", "session"}, {"sessionId", QStringLiteral("fu-") + u.userId}});
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController"))) << qPrintable(topClass());
    EXPECT_EQ(qobject_cast<ChatViewController*>(topScreen())->recordId(), QStringLiteral("fu-") + u.userId);

    launchByTapping({{"type", "system"}, {"sessionId", ""}});
    ASSERT_TRUE(waitForScreen(QStringLiteral("SystemMessageViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("系统消息")));

    const QString page = server().baseUrl() + QStringLiteral("/pages/article.html");
    launchByTapping({{"type", "dynamic"}, {"sessionId", ""}, {"url", page}});
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController"))) << qPrintable(topClass());
    EXPECT_EQ(shownPage()->webUrl(), page);
}

TEST_F(PushLaunchRoad, APushHandedToTheRunningProgramArrivesInFront) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    struct Front {
        ~Front() {
            AppDelegate::setApplicationFrontForTesting(std::nullopt);
            platform::MessageBar::resetForTests();
        }
    } front;
    // The window is not the active one when the second start hands the push over.
    AppDelegate::setApplicationFrontForTesting(false);
    KQInstanceChannel::handleRequest(pushRequest({{"type", "session"}, {"sessionId", QStringLiteral("fu-") + u.userId}}));
    settle(100);
    EXPECT_EQ(topClass(), QStringLiteral("NimbHomeViewController"));
    KQInstanceChannel::handleRequest(pushRequest({{"type", "tokenMedicine"}, {"sessionId", ""}}));
    ASSERT_TRUE(test::waitUntil([] { return platform::MessageBar::current() != nullptr; }));
    EXPECT_TRUE(waitForText(QStringLiteral("该吃药啦！")));
    EXPECT_EQ(topClass(), QStringLiteral("NimbHomeViewController"));
}

} // namespace
