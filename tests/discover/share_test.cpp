// Sharing a page: the link and picture rules, what the share client gets, and the reward report
// after a successful share (none after a failed one).
#include <gtest/gtest.h>

#include "ui/share/KQShareModel.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/MessageBar.h"
#include "support/ScreenFixture.h"

#include <QBuffer>
#include <QJsonObject>

namespace {

// The model's own choices are checked first without any screen, then two whole shares run through
// a local client that records its calls. The fixture installs client_ as the shared client for the
// length of a test, and shared() returns the content of the recorded shares. A share goes from the
// action sheet, or straight from shareToPlatform, to the client, and after a success on to the
// server and the message bar. These steps finish asynchronously, so the tests wait for a visible
// sign of each before checking it.
class ShareTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        platform::ShareClient::setShared(&client_);
    }
    void TearDown() override {
        // The shared pointer refers to a member of this fixture, so it is cleared before client_
        // is destroyed.
        platform::ShareClient::setShared(nullptr);
        ScreenTest::TearDown();
    }
    QList<QVariantMap> shared() const {
        QList<QVariantMap> out;
        for (const auto& c : client_.calls())
            if (c.method == QLatin1String("share")) out << c.arguments.value(QStringLiteral("content")).toMap();
        return out;
    }
    platform::LocalShareClient client_;
};

TEST(ShareModelRules, LinkAndPictureChoice) {
    KQShareModel m;
    // Line breaks are taken out wherever they stand, inside the address as well as at its end. An
    // address of nothing but blanks and breaks, as set further down, makes shareLink fall back to
    // the home page.
    m.setDetailUrl(QStringLiteral("https://kestova.com/a\n?b=1\r\n"));
    EXPECT_EQ(m.detailUrl(), "https://kestova.com/a?b=1");
    EXPECT_EQ(m.shareLink(), "https://kestova.com/a?b=1");
    m.setDetailUrl(QStringLiteral(" \n "));
    EXPECT_EQ(m.shareLink(), KQShareModel::homePageUrl());

    struct Case { bool image; QString media; KQShareModel::PictureSource source; } cases[] = {
        {true, "http://img.example/a.png", KQShareModel::PictureSource::ModelImage},
        {false, "http://img.example/a.png", KQShareModel::PictureSource::MediaUrl},
        {false, "https://img.example/a.png", KQShareModel::PictureSource::DefaultIcon},
        {false, "img.example/a.png", KQShareModel::PictureSource::DefaultIcon},
        {false, "", KQShareModel::PictureSource::DefaultIcon},
    };
    for (const Case& c : cases) {
        KQShareModel p;
        if (c.image) p.image = QImage(4, 4, QImage::Format_RGB32);
        p.shareMediaUrl = c.media;
        EXPECT_EQ(p.pictureSource(), c.source) << c.media.toStdString();
    }
    EXPECT_EQ(KQShareModel::rewardText(5, 10), QStringLiteral("恭喜您获得5个金币 10经验值"));
    // An amount of zero drops its whole part of the sentence, and two zeros give no text at all.
    EXPECT_EQ(KQShareModel::rewardText(0, 10), QStringLiteral("恭喜您获得10经验值"));
    EXPECT_TRUE(KQShareModel::rewardText(0, 0).isEmpty());
}

TEST_F(ShareTest, ASuccessfulShareIsReportedAndItsRewardShown) {
    server().script(QStringLiteral("POST /ks-api/user/share"),
                    sandbox::Reply::ok(QJsonObject{{"shareTimes", 2}, {"ksCoin", 3}, {"ksExp", 0}}));
    KQShareModel m;
    m.shareTitle = QStringLiteral("标题");
    m.shareDescription = QStringLiteral("说明");
    KQShareModel::shareInformation(m, nullptr);
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().actionSheet; }));
    EXPECT_TRUE(test::currentAlertTexts().buttons.contains(QStringLiteral("新浪微博")));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("新浪微博")));

    // The report is sent only after the client has answered, so once it has arrived the share is
    // already recorded and can be checked without another wait.
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("POST /ks-api/user/share")).empty(); }));
    const QJsonObject report = server().received(QStringLiteral("POST /ks-api/user/share")).front().json();
    EXPECT_EQ(report.value("shareChannel").toString(), "sinaMicroblog");
    EXPECT_EQ(report.value("shareUrl").toString(), KQShareModel::homePageUrl());   // the empty link's stand-in
    ASSERT_EQ(shared().size(), 1);
    EXPECT_EQ(shared().front().value("url").toString(), KQShareModel::homePageUrl());
    EXPECT_FALSE(shared().front().value("image").value<QImage>().isNull());   // the "shareicon" picture
    ASSERT_TRUE(waitUntil([] { return platform::MessageBar::current() != nullptr; }));
    EXPECT_EQ(platform::MessageBar::current()->title(), QStringLiteral("分享奖励"));
    // The coin part carries the space that separates it from the experience part, so with 3 coins
    // and 0 experience the text ends in that space.
    EXPECT_EQ(platform::MessageBar::current()->subtitle(), QStringLiteral("恭喜您获得3个金币 "));
}

TEST_F(ShareTest, APictureAtAnHttpAddressIsFetchedAndAFailedShareIsNotReported) {
    QImage red(8, 8, QImage::Format_RGB32);
    // One solid colour in a lossless format, so any pixel of the fetched picture can be compared
    // exactly.
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    server().script(QStringLiteral("GET /pic/share.png"), sandbox::Reply::raw(png, 200, "image/png"));
    // Has to be set before the share starts; it makes the client answer the next call with a
    // failure.
    client_.setNextResult({500, {}});
    KQShareModel m;
    m.shareMediaUrl = server().baseUrl() + QStringLiteral("/pic/share.png");
    m.setDetailUrl(QStringLiteral("https://kestova.com/p"));
    KQShareModel::shareToPlatform(m, platform::ShareClient::WechatSession);
    ASSERT_TRUE(waitUntil([&] { return shared().size() == 1; }));
    EXPECT_EQ(shared().front().value("image").value<QImage>().pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(shared().front().value("url").toString(), "https://kestova.com/p");
    // The error message marks the end of the failed share. Checking for a report before it appears
    // would pass merely because nothing had been sent yet.
    ASSERT_TRUE(waitUntil([] { return KQUtils::hudHistory().contains(QStringLiteral("error:分享失败")); }));
    EXPECT_TRUE(server().received(QStringLiteral("POST /ks-api/user/share")).empty());
}

} // namespace
