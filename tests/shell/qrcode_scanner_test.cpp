// The scanner: what the code look-up's answers open (a prepaid plan card, a followed doctor, a web
// page of any host but with the bridge only on the platform's), an unknown code, and the three ways
// a code comes in (camera frame, album picture, typed text).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <qrencode.h>

#include "ui/web/CommonWebViewController.h"
#include "doctor/DoctorDetailedViewController.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "plan/HealthPlanDetailViewController.h"
#include "qrcode/TwoDimensionCodeViewController.h"
#include "support/FakePhotoPicker.h"
#include "support/ScreenFixture.h"

namespace {

// Method and path together form the key that received() is asked with. If the look-up moves to
// another path, this has to move too, or the counts of look-ups below stay at zero.
const QString kLookUp = QStringLiteral("POST /ks-api/sci/qrcode_input");

// Draws text as a QR code, scale pixels to a module, and gives a null image when encoding fails.
// The text goes in as UTF-8 bytes with its case kept, in the smallest symbol that fits. "KSDOC-1"
// takes 21 modules, so at scale 6 the picture is 21 * 6 + 2 * 24 = 174 pixels wide.
QImage codePicture(const QString& text, int scale = 6) {
    QRcode* code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return QImage();
    // Four modules of white on each side are the quiet zone a QR reader needs to find the symbol.
    const int margin = 4 * scale;
    QImage img(code->width * scale + 2 * margin, code->width * scale + 2 * margin, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The library stores one byte per module, row after row. Only the lowest bit says dark or
    // light; the others describe the module's role, so the byte has to be masked.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) p.fillRect(margin + x * scale, margin + y * scale, scale, scale, Qt::black);
    // The caller owns the encoded symbol, and its data must not be read after this.
    QRcode_free(code);
    return img;
}

class ScannerTest : public ScreenTest {
protected:
    // Asks the server anew on each call, so it can be polled inside waitUntil. An index into the
    // result is the order in which the codes were looked up.
    std::vector<sandbox::Request> lookUps() { return server().received(kLookUp); }
};

TEST(QrImage, EightBitCodesReadBack) {
    for (const QString& text : {QStringLiteral("KSCARD-88"), QStringLiteral("https://kestova.com/d/1?a=b&c=扫码"),
                                QString(300, QLatin1Char('x'))}) {
        // Comparing with a one-element list also fails when a code is missed or reported twice.
        EXPECT_EQ(TwoDimensionCodeViewController::decodedStrings(codePicture(text, 4)), QStringList{text});
    }
}

// The three codes share one navigation stack and one request list. Each part pops back to home, so
// that the next wait can't be met by the page before it, and the order of the scans fixes the
// indexes used at the end.
TEST_F(ScannerTest, LookUpAnswersOpenCardDoctorOrPage) {
    auto* home = new platform::ViewController;
    auto* nav = test::openInNavigation(home);

    TwoDimensionCodeViewController::scanCompleteWithStringValue(QStringLiteral("KSCARD-88"));
    // The page is pushed only after the answer arrives, and until then the cast gives null. The
    // assertion must stop the test on a timeout, because the next lines dereference the page.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HealthPlanDetailViewController*>(nav->topViewController()) != nullptr; }));
    auto* plan = qobject_cast<HealthPlanDetailViewController*>(nav->topViewController());
    EXPECT_EQ(plan->healthAsthmaPrepaidCardModel().value("asthmaPrepaidCardId").toString(), "88");
    // The scanned text holds 88 but no doctor, so this id shows that the answer's own data reached
    // the page.
    EXPECT_EQ(plan->doctorId(), "1");
    nav->popToRootViewControllerAnimated(false);

    TwoDimensionCodeViewController::scanCompleteWithStringValue(QStringLiteral("KSDOC-2"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DoctorDetailedViewController*>(nav->topViewController()) != nullptr; }));
    EXPECT_EQ(qobject_cast<DoctorDetailedViewController*>(nav->topViewController())->doctorId(), "2");
    // Following is a request of its own, so it gets its own wait instead of being taken as done
    // once the page is on top.
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("POST /ks-api/attention")).empty(); }));
    EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/attention")).front().json().value("doctorId").toString(), "2");
    // The page loads the doctor once he is followed, and shows him so.
    auto* doctorPage = qobject_cast<DoctorDetailedViewController*>(nav->topViewController());
    ASSERT_TRUE(waitUntil([&] { return doctorPage->doctor().has_value(); }));
    EXPECT_TRUE(doctorPage->doctor()->attention);
    nav->popToRootViewControllerAnimated(false);

    // A page of another origin opens, without the bridge.
    QUrl other(server().baseUrl());
    // Only the host changes; scheme and port stay, so the address still leads to the test server's
    // port. It is another origin only as long as baseUrl() itself does not use localhost.
    other.setHost(QStringLiteral("localhost"));
    const QString page = other.toString() + QStringLiteral("/pages/knowledge_article.html");
    TwoDimensionCodeViewController::scanCompleteWithStringValue(page);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CommonWebViewController*>(nav->topViewController()) != nullptr; }));
    auto* web = qobject_cast<CommonWebViewController*>(nav->topViewController());
    EXPECT_EQ(web->webUrl(), page);
    EXPECT_FALSE(web->bridgeAllowedFor(QUrl(web->loadedAddress())));
    nav->popToRootViewControllerAnimated(false);

    // The code went as a parameter, exactly as read.
    ASSERT_EQ(lookUps().size(), 3u);
    EXPECT_EQ(lookUps()[2].json().value("qrcode").toString(), page);
}

TEST_F(ScannerTest, TheAppsOwnShareLinkOfADoctorOpensHisPageAndOtherLinksStayPages) {
    auto* home = new platform::ViewController;
    auto* nav = test::openInNavigation(home);
    TwoDimensionCodeViewController::scanCompleteWithStringValue(server().baseUrl() + QStringLiteral("/nimb/docDetail.html?docId=2"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DoctorDetailedViewController*>(nav->topViewController()) != nullptr; }))
        << qPrintable(nav->topViewController()->metaObject()->className());
    EXPECT_EQ(qobject_cast<DoctorDetailedViewController*>(nav->topViewController())->doctorId(), "2");
    nav->popToRootViewControllerAnimated(false);

    // The same page under another origin is that origin's page; a team's share link is its page.
    QUrl other(server().baseUrl());
    other.setHost(QStringLiteral("localhost"));
    // One address has the doctor path on a foreign host, the other the platform's host with a
    // different path. Neither the path nor the host alone may therefore lead to the doctor page.
    for (const QString& page : {other.toString() + QStringLiteral("/nimb/docDetail.html?docId=2"),
                                server().baseUrl() + QStringLiteral("/nimb/teamDetail.html?teamId=team-1")}) {
        TwoDimensionCodeViewController::scanCompleteWithStringValue(page);
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<CommonWebViewController*>(nav->topViewController()) != nullptr; }))
            << qPrintable(page);
        EXPECT_EQ(qobject_cast<CommonWebViewController*>(nav->topViewController())->webUrl(), page);
        nav->popToRootViewControllerAnimated(false);
    }

    // A share link of a doctor the platform does not know opens nothing.
    std::vector<bool> answered;
    // A list tells "not answered yet" from "answered with false", which a single bool could not.
    // The callback holds it by reference, so the wait below also keeps it alive until the answer
    // is in.
    TwoDimensionCodeViewController::scanCompleteWithStringValue(server().baseUrl() + QStringLiteral("/nimb/docDetail.html?docId=9999"),
                                                                [&](bool ok, const QJsonValue&) { answered.push_back(ok); });
    ASSERT_TRUE(waitUntil([&] { return answered.size() == 1; }));
    EXPECT_FALSE(answered[0]);
    EXPECT_EQ(nav->topViewController(), home);
}

TEST_F(ScannerTest, UnknownCodesAndUnusableAnswersOpenNothing) {
    auto* home = new platform::ViewController;
    auto* nav = test::openInNavigation(home);
    std::vector<bool> answered;
    TwoDimensionCodeViewController::scanCompleteWithStringValue(QStringLiteral("no such code"),
                                                                [&](bool ok, const QJsonValue&) { answered.push_back(ok); });
    ASSERT_TRUE(waitUntil([&] { return answered.size() == 1; }));
    EXPECT_FALSE(answered[0]);
    // The history is joined and searched for the words, since an entry can carry a prefix, as
    // "success:" does further down.
    ASSERT_TRUE(waitUntil([] { return KQUtils::hudHistory().join(' ').contains(QStringLiteral("无法识别的二维码")); }));

    // Answers the app cannot use: a page that is not http(s), a doctor without an id.
    for (const QJsonObject& reply : {QJsonObject{{"type", "webPage"}, {"url", "javascript:alert(1)"}},
                                     QJsonObject{{"type", "webPage"}, {"url", "file:///etc/passwd"}},
                                     QJsonObject{{"type", "doctor"}, {"doctorId", 5}},
                                     QJsonObject{{"type", "prepaidCard"}, {"asthmaPrepaidCardVO", "x"}}}) {
        // These replies go straight to the parser without a request. A bare number under doctorId
        // and a card that is text instead of an object count as unusable, just like the two
        // addresses.
        EXPECT_EQ(TwoDimensionCodeViewController::targetForReply(reply).kind, TwoDimensionCodeViewController::ScanTarget::Unknown);
        EXPECT_FALSE(TwoDimensionCodeViewController::openTarget(TwoDimensionCodeViewController::targetForReply(reply), nav));
    }
    // An empty code never reaches the server.
    TwoDimensionCodeViewController::scanCompleteWithStringValue(QStringLiteral("   "));
    // Gives a request sent by mistake the chance to go out before the count. The one look-up
    // expected is that of "no such code".
    test::processEvents();
    EXPECT_EQ(lookUps().size(), 1u);
    EXPECT_EQ(nav->topViewController(), home);
}

// The request list runs through the whole test and resetUi() does not empty it, so the counts rise
// from 1 to 3 and each part reads the next index.
TEST_F(ScannerTest, CodesComeFromFramesAlbumAndTyping) {
    auto* scanner = new TwoDimensionCodeViewController;
    test::openInNavigation(scanner);

    // Camera frames: read until one carries a code, then no more look-ups.
    QImage blank(1280, 720, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    scanner->handleFrame(blank);
    QImage frame = blank;
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the frame is handed over.
    QPainter(&frame).drawImage(400, 100, codePicture(QStringLiteral("KSDOC-1")));
    // The frame is fed again on each poll, as a camera would keep delivering it, until the look-up
    // shows up at the server.
    ASSERT_TRUE(waitUntil([&] {
        scanner->handleFrame(frame);
        return lookUps().size() == 1;
    }));
    // A second look-up from this frame would take index 1 and make the album check below fail.
    scanner->handleFrame(frame);
    test::processEvents();
    EXPECT_EQ(lookUps()[0].json().value("qrcode").toString(), "KSDOC-1");
    // The code's doctor is followed first: its toast comes before the album's part, not over it.
    waitUntil([] { return KQUtils::hudHistory().contains(QStringLiteral("success:已收藏")); });
    test::resetUi();

    testsupport::FakePhotoPicker album(codePicture(QStringLiteral("KSCARD-5")));
    scanner = new TwoDimensionCodeViewController;
    test::openInNavigation(scanner);
    scanner->chooseFromAlbum();
    ASSERT_TRUE(waitUntil([&] { return lookUps().size() == 2; }));
    EXPECT_EQ(lookUps()[1].json().value("qrcode").toString(), "KSCARD-5");
    test::resetUi();

    // A picture without a code: the message stays on the scanner, dark on a light box.
    QImage plain(200, 200, QImage::Format_RGB32);
    plain.fill(Qt::white);
    // The same fake picker serves both album parts; only its picture is swapped before the next
    // choice.
    album.picture = plain;
    scanner = new TwoDimensionCodeViewController;
    test::openInNavigation(scanner);
    scanner->chooseFromAlbum();
    ASSERT_TRUE(waitUntil([&] { return scanner->hintLabel()->text() == QStringLiteral("未在图片中发现二维码！"); }));
    const QImage shot = scanner->hintLabel()->grab().toImage();
    // The sample lies two pixels from the left edge at half height, aimed at the box and not the
    // letters. Grey runs from 0 to 255, so above 200 is clearly light.
    EXPECT_GT(qGray(shot.pixel(2, shot.height() / 2)), 200) << "a light box on the black scanner";
    EXPECT_TRUE(test::hudText().isEmpty()) << "said once, not again in a toast: " << qPrintable(test::hudText());
    // A picture without a code sends nothing, so the count stays where the album code left it.
    EXPECT_EQ(lookUps().size(), 2u);
    test::resetUi();

    scanner = new TwoDimensionCodeViewController;
    test::openInNavigation(scanner);
    ASSERT_TRUE(test::tap(QStringLiteral("scanInputButton")));
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    auto* alert = platform::AlertController::current();
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->textFields().size(), 1);
    // The spaces around the code are deliberate: the look-up below must carry it trimmed.
    test::typeText(alert->textFields().front(), QStringLiteral(" KSDOC-3 "));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(waitUntil([&] { return lookUps().size() == 3; }));
    EXPECT_EQ(lookUps()[2].json().value("qrcode").toString(), "KSDOC-3");
}

} // namespace
