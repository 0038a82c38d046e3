// Roads of what arrives from doctors while the user looks: an open inquiry whose header turns from
// "等待回复" to the running time when the doctor answers (the input bar staying in place when the
// field is clicked, no empty time box beside a failed message, emoji drawn in colour); a help
// request that raises the home badge and its row's count; an add-on appointment that reaches the
// open system-message screen and reads there in full; the second account's 会诊 rows opening the
// consultations they name, and saying so when one cannot load.
#include "RoadFixture.h"

#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageBubbleCell.h"
#include "chat/KQMessageBubbleView.h"
#include "chat/KQMessageInputView.h"
#include "chat/NoticeCenterViewController.h"
#include "chat/SystemMessageViewController.h"
#include "core/session/KQUtilsUser.h"
#include "inquiry/InquiryAdviceViewController.h"
#include "platform/services/outside/PushOutlet.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextFont.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/inquiry_common.h"
#include "support/HttpClient.h"

#include <QDate>
#include <QFontDatabase>
#include <QTimeZone>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRawFont>
#include <QTextLayout>
#include <QUrlQuery>

namespace {

class ChatEventsRoad : public RoadTest {
protected:
    void TearDown() override {
        platform::PushOutlet::shared().stop();
        RoadTest::TearDown();
    }

    // An inquiry the user sent to the doctor (and paid), waiting for his first answer.
    QString sentInquiry(const QString& userId, const QString& doctorId) {
        sandbox::Db& db = server().db();
        const QString id = db.saveRecord(
            userId, sandbox::kind::inquiry,
            QJsonObject{{QStringLiteral("doctorId"), doctorId}, {QStringLiteral("state"), QStringLiteral("open")},
                        {QStringLiteral("formSent"), true}, {QStringLiteral("paid"), true}, {QStringLiteral("inquiryType"), 12},
                        {QStringLiteral("createTime"), QStringLiteral("2026-12-17 09:30")},
                        {QStringLiteral("form"), QJsonObject{{QStringLiteral("purpose"), QJsonObject{{QStringLiteral("backup"), QStringLiteral("夜里喘")}}}}}},
            QStringLiteral("inquiryId"));
        sandbox::Context ctx{server(), db, userId};
        sandbox::inquiry_common::openInquiryEvent(ctx, userId, id, *db.record(userId, sandbox::kind::inquiry, id));
        return id;
    }
    // Starts the program with the seeded user of that mobile signed in on this device.
    void startSignedInAs(const QString& mobile) {
        KQUtils::clearHudHistory();
        DemoUser u;
        u.mobile = mobile;
        u.userId = server().db().userIdForMobile(mobile);
        ASSERT_FALSE(u.userId.isEmpty());
        const auto tokens = server().db().issueTokens(u.userId);
        u.accessToken = tokens.accessToken;
        u.refreshToken = tokens.refreshToken;
        testsupport::logInOnSession(u);
        NimbUser::sharedInstance().setMobilNumber(mobile);
        startApp();
    }
    // The message centre from the home bar's message button.
    bool openMessageCentre() {
        const QString kPull = QStringLiteral("GET /ks-api/message_center/list");
        const auto pulls = receivedCount(kPull);
        if (!tapTab(QStringLiteral("首页")) || !tapHomeMessageButton()) return false;
        if (!waitForScreen(QStringLiteral("NoticeCenterViewController"))) return false;
        test::waitUntil([&] { return receivedCount(kPull) > pulls; });
        settle(200);
        return true;
    }
    // Taps the message-centre row showing `rowText` until another screen opens (a row the list
    // moved under the finger opens nothing: the user taps again).
    static bool openRow(const QString& rowText) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!tapWhenResting(rowText)) return false;
            if (test::waitUntil([] { return topClass() != QLatin1String("NoticeCenterViewController"); }, 3000)) return true;
        }
        return false;
    }
    static DoctorBacklogCell* rowFor(const QString& eventId) {
        for (auto* row : platform::Window::shared()->widget()->findChildren<DoctorBacklogCell*>())
            if (row->isVisible() && row->eventModel().eventId == eventId) return row;
        return nullptr;
    }
    static qint64 homeBadge() {
        auto* tabs = MainTabBarViewController::hasSharedInstance() ? MainTabBarViewController::sharedInstance() : nullptr;
        return tabs ? tabs->homeBadge().toLongLong() : -1;
    }
};

} // namespace

// An open inquiry waits for the doctor; his answer arrives while the user looks, and the header
// runs the inquiry's time and offers to end it without the screen being opened again. Clicking the
// text field leaves the input bar at the bottom (no keyboard covers this window).
TEST_F(ChatEventsRoad, InquiryHeaderFollowsTheDoctorsAnswer) {
    const DemoUser u = demoUser();
    const QString doctorId = seededDoctorId(QStringLiteral("李明"));
    ASSERT_FALSE(doctorId.isEmpty());
    const QString inquiryId = sentInquiry(u.userId, doctorId);
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapWhenResting(QStringLiteral("咨询记录")));
    ASSERT_TRUE(tapWhenResting(QStringLiteral("我向李明医生发起了一次问诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("InquiryAdviceViewController")));
    auto* screen = qobject_cast<InquiryAdviceViewController*>(topScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("夜里喘")); }));
    EXPECT_TRUE(waitForText(QStringLiteral("等待回复")));
    EXPECT_EQ(shown(QStringLiteral("结束问诊")), nullptr) << "nothing to end before the doctor answers";

    // A click into the text field: the bar stays where it is, and the list above it keeps its height.
    auto* chat = qobject_cast<ChatViewController*>(screen->chatTableView());
    ASSERT_NE(chat, nullptr);
    QWidget* window = platform::Window::shared()->widget();
    KQMessageInputView* bar = chat->messageInputView();
    ASSERT_TRUE(test::waitUntil([&] { return chat->isInputOpen() && bar->isVisible(); }));
    const int barTop = bar->mapTo(window, QPoint(0, 0)).y();
    EXPECT_EQ(barTop + bar->height(), window->height()) << "the bar sits on the window's bottom";
    const int listHeight = chat->contentView()->height();
    QPlainTextEdit* field = bar->kqtextView();
    QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::NoModifier, field->viewport()->rect().center());
    settle(100);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(bar->mapTo(window, QPoint(0, 0)).y(), barTop) << "clicking the field moved the bar";
    EXPECT_EQ(chat->contentView()->height(), listHeight);
    EXPECT_EQ(chat->inputViewPositionHeight(), 0);

    // The doctor answers: his bubble shows, and so does the running time with the end button.
    const QString answer = QStringLiteral("夜里喘几天了？");
    doctorDoes(QStringLiteral("doctor_write"), QUrlQuery{{QStringLiteral("sessionId"), inquiryId}, {QStringLiteral("content"), answer}});
    ASSERT_TRUE(test::waitUntil([&] {
        for (KQMessageBubbleCell* cell : chat->chatTableView()->cellArray())
            if (cell->kqMessage().content == answer) return true;
        return false;
    }));
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("24小时0分")); }))
        << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(showsTextContaining(QStringLiteral("等待回复")));
    EXPECT_TRUE(waitForText(QStringLiteral("结束问诊")));
    EXPECT_EQ(topScreen(), screen) << "the same screen, not reopened";
    EXPECT_EQ(bar->mapTo(window, QPoint(0, 0)).y(), barTop);

    // The patient thanks him with emoji: drawn from the colour emoji family, not as empty boxes.
    const QString thanks = QStringLiteral("谢谢医生👍🌸");
    QInputMethodEvent typed;
    typed.setCommitString(thanks);
    QCoreApplication::sendEvent(field, &typed);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    KQMessageBubbleCell* mine = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (KQMessageBubbleCell* cell : chat->chatTableView()->cellArray())
            if (cell->kqMessage().content == thanks) mine = cell;
        return mine != nullptr && mine->bubbleView()->plainTextLabel() != nullptr;
    }));
    const QString emoji = QString::fromLatin1(platform::textfont::kEmojiFamily);
    if (QFontDatabase::hasFamily(emoji)) {
        EXPECT_TRUE(test::familiesDrawing(mine->bubbleView()->plainTextLabel()->font(), thanks).contains(emoji))
            << qPrintable(test::familiesDrawing(mine->bubbleView()->plainTextLabel()->font(), thanks).join(u','));
    }
    EXPECT_EQ(bar->mapTo(window, QPoint(0, 0)).y(), barTop) << "sending keeps the bar in place";
}

// A message the server never took shows its resend mark and no empty time box beside it.
TEST_F(ChatEventsRoad, FailedMessageShowsNoEmptyTimeBox) {
    startSignedInAsDemo();
    ASSERT_TRUE(openMessageCentre());
    ASSERT_TRUE(openRow(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController")));
    auto* chat = qobject_cast<ChatViewController*>(topScreen());
    ASSERT_NE(chat, nullptr);
    server().script(QStringLiteral("POST /ks-api/message"), sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("网络繁忙")));
    QPlainTextEdit* field = chat->messageInputView()->kqtextView();
    ASSERT_TRUE(test::waitUntil([&] { return field->isVisible(); }));
    QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::NoModifier, field->viewport()->rect().center());
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("发不出去的消息"));
    QCoreApplication::sendEvent(field, &typed);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    KQMessageBubbleCell* failed = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (KQMessageBubbleCell* cell : chat->chatTableView()->cellArray())
            if (cell->kqMessage().content == QStringLiteral("发不出去的消息") && cell->sendFailureButton()->isVisible()) failed = cell;
        return failed != nullptr;
    }));
    EXPECT_FALSE(failed->timeLabel()->isVisible()) << "an empty time box beside a failed message";
    for (KQMessageBubbleCell* cell : chat->chatTableView()->cellArray()) {
        if (cell->timeLabel()->isVisible()) {
            EXPECT_FALSE(cell->timeLabel()->text().isEmpty()) << qPrintable(cell->kqMessage().content);
        }
    }
}

// The doctor opens a help request: it counts as unread on the home tab's badge and on its row, as a
// chat message does; its screen shows his words once.
TEST_F(ChatEventsRoad, HelpRequestRaisesBothBadges) {
    startSignedInAsDemo();
    ASSERT_TRUE(openMessageCentre());
    ASSERT_TRUE(tapBack());
    settle(200);
    const qint64 before = homeBadge();
    ASSERT_GE(before, 0);

    const QString words = QStringLiteral("这周夜里咳嗽多吗？");
    const QJsonObject help = doctorDoes(QStringLiteral("doctor_help"), QUrlQuery{{QStringLiteral("content"), words}});
    const QString helpId = help.value(QStringLiteral("sessionId")).toString();
    ASSERT_FALSE(helpId.isEmpty());
    EXPECT_TRUE(test::waitUntil([&] { return homeBadge() == before + 1; })) << homeBadge() << " after " << before;

    ASSERT_TRUE(tapHomeMessageButton());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    ASSERT_TRUE(test::waitUntil([&] { return rowFor(helpId) != nullptr; }));
    EXPECT_TRUE(test::waitUntil([&] { return rowFor(helpId) && rowFor(helpId)->badgeValue() == 1; }))
        << (rowFor(helpId) ? rowFor(helpId)->badgeValue() : -2);
    EXPECT_EQ(rowFor(helpId)->contentLabel()->text(), words);

    ASSERT_TRUE(openRow(words));
    ASSERT_TRUE(waitForScreen(QStringLiteral("HealthAskForHelpViewController")));
    ASSERT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("24小时0分")); }));
    settle(200);
    int shownTimes = 0;
    for (KQMessageBubbleCell* cell : platform::Window::shared()->widget()->findChildren<KQMessageBubbleCell*>()) {
        if (cell->kqMessage().content == words) ++shownTimes;
    }
    EXPECT_EQ(shownTimes, 1) << "the doctor's words, once";
}

// Two notices within one minute: the newer heads the list and is what the message centre's row
// previews; once the list was read, the row's dot is gone (and stays gone after the next pull).
TEST_F(ChatEventsRoad, SystemMessagesOfOneMinuteShowTheNewestFirstAndTheDotGoesOnceRead) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0, 5), QTimeZone("Asia/Shanghai")));
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(openMessageCentre());
    const QString older = doctorDoes(QStringLiteral("doctor_appointment")).value(QStringLiteral("sysMsgContent")).toString();
    advanceClock(0.3);   // within the same second: the texts of their times are the same
    const QString newer = doctorDoes(QStringLiteral("doctor_gift")).value(QStringLiteral("sysMsgContent")).toString();
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    const QString sys = QStringLiteral("sys-") + u.userId;
    ASSERT_TRUE(test::waitUntil([&] { return rowFor(sys) && rowFor(sys)->contentLabel()->text() == newer; }))
        << (rowFor(sys) ? qPrintable(rowFor(sys)->contentLabel()->text()) : "no row");
    EXPECT_TRUE(test::waitUntil([&] { return rowFor(sys)->badgeValue() == 0; })) << "a dot for the unread notices";

    ASSERT_TRUE(openRow(newer));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SystemMessageViewController")));
    ASSERT_TRUE(waitForText(newer));
    ASSERT_TRUE(waitForText(older));
    const auto topOf = [](const QString& text) { QWidget* w = shown(text); return w ? w->mapTo(w->window(), QPoint(0, 0)).y() : -1; };
    EXPECT_LT(topOf(newer), topOf(older)) << "the newer notice first";
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    EXPECT_TRUE(test::waitUntil([&] { return rowFor(sys) && rowFor(sys)->badgeValue() == -1; })) << rowFor(sys)->badgeValue();
    // The next pull of the message centre brings no dot back.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(openMessageCentre());
    settle(200);
    ASSERT_TRUE(test::waitUntil([&] { return rowFor(sys) != nullptr; }));
    EXPECT_EQ(rowFor(sys)->contentLabel()->text(), newer);
    EXPECT_EQ(rowFor(sys)->badgeValue(), -1);
}

// An add-on appointment arrives while the system messages are open: it shows there at once, in
// full, with the password the patient shows at the hospital; a tap on the card leaves the screen
// as it is.
TEST_F(ChatEventsRoad, LongSystemMessageArrivesAndReadsInFull) {
    startSignedInAsDemo();
    ASSERT_TRUE(openMessageCentre());
    ASSERT_TRUE(openRow(QStringLiteral("系统消息")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SystemMessageViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("欢迎使用消息中心")));
    const auto pulls = receivedCount(QStringLiteral("GET /ks-api/sys_msg/list"));

    const QJsonObject appointment = doctorDoes(QStringLiteral("doctor_appointment"));
    const QString content = appointment.value(QStringLiteral("sysMsgContent")).toString();
    const auto booked = server().db().listRecords(QString(), sandbox::kind::appointSlot, 0, 1);
    ASSERT_FALSE(booked.empty());
    const QString password = booked.front().value(QStringLiteral("orderSummaryInfos")).toArray().at(0).toObject()
                                 .value(QStringLiteral("plusPassword")).toString();
    ASSERT_EQ(password.size(), 6);
    ASSERT_TRUE(content.contains(password));

    // The open screen pulls the new notice by itself.
    ASSERT_TRUE(waitForText(content)) << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    EXPECT_GT(receivedCount(QStringLiteral("GET /ks-api/sys_msg/list")), pulls);
    auto* label = qobject_cast<platform::Label*>(shown(content));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->numberOfLines(), 0);
    const QSizeF needed = label->sizeThatFits(QSizeF(label->width(), 0));
    EXPECT_GT(needed.height(), 2 * label->fontMetrics().height()) << "a long notice takes several lines";
    EXPECT_GE(label->height(), needed.height()) << "every line is shown, none elided";
    // The whole label lies inside its card.
    QWidget* card = label->parentWidget();
    EXPECT_TRUE(card->rect().contains(label->geometry())) << "the text runs out of its card";
    QWidget* row = card->parentWidget();
    EXPECT_LE(card->geometry().bottom(), row->height());

    // Its send time stands centred above the card.
    auto* date = row->findChild<platform::Label*>(QStringLiteral("systemMessageDate"));
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->textAlignment() & Qt::AlignHCenter);

    auto* screen = topScreen();
    tapAt(label);
    settle(100);
    EXPECT_EQ(topScreen(), screen);
    EXPECT_FALSE(test::currentAlertTexts().shown);
    EXPECT_TRUE(shown(content) != nullptr);
}

// The second account's two 会诊 rows open the consultations they name; a consultation that cannot
// be loaded says "加载失败" and leaves.
TEST_F(ChatEventsRoad, SecondAccountsConsultationRowsOpenTheirConsultations) {
    startSignedInAs(QStringLiteral("13800000002"));
    ASSERT_TRUE(openMessageCentre());
    const QString waiting = QStringLiteral("申请已提交，等待审核中");
    const QString refused = QStringLiteral("很抱歉，您发起的会诊申请，审核未能通过，请确认您填写的申请信息是否完整准确，如需帮助，请联系zezu，谢谢！");

    ASSERT_TRUE(openRow(waiting));
    ASSERT_TRUE(waitForScreen(QStringLiteral("OfflineConsultDetailViewController")));
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("推荐医生：赵启明")); }))
        << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(showsTextContaining(QStringLiteral("夜间咳喘加重，想请专家会诊调整用药")));
    EXPECT_TRUE(showsTextContaining(QStringLiteral("会诊地点：第一人民医院")));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    settle(200);

    ASSERT_TRUE(openRow(refused));
    ASSERT_TRUE(waitForScreen(QStringLiteral("OfflineConsultDetailViewController")));
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("肺功能复查结果异常")); }))
        << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(showsTextContaining(QStringLiteral("会诊地点：中心医院")));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    settle(200);

    for (const QString& said : KQUtils::hudHistory()) EXPECT_FALSE(said.startsWith(QLatin1String("error:"))) << qPrintable(said);

    // The server no longer holds it: the user is told, and the screen leaves.
    KQUtils::clearHudHistory();
    server().script(QStringLiteral("GET /ks-api/offline_consultation/detail"),
                    sandbox::Reply::fail(QStringLiteral("-400"), QStringLiteral("会诊不存在")));
    const auto asked = receivedCount(QStringLiteral("GET /ks-api/offline_consultation/detail"));
    ASSERT_TRUE(tapWhenResting(waiting));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("GET /ks-api/offline_consultation/detail")) > asked; }));
    EXPECT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    EXPECT_TRUE(test::waitUntil([] { return KQUtils::hudHistory().contains(QStringLiteral("error:加载失败")); }))
        << qPrintable(KQUtils::hudHistory().join(u'|'));
    // Said on the screen the user is back on, not taken away with the screen that left.
    EXPECT_TRUE(test::waitUntil([] { return !test::hudText().isEmpty(); })) << qPrintable(KQUtils::hudHistory().join(u'|'));
}
