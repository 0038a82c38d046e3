// The QR reading of pictures: detection with and without a code, the error of a picture without
// one, the server look-up of a decoded code, and the photo browser's long-press sheet.
#include <gtest/gtest.h>

#include <QPainter>
#include <qrencode.h>

#include "platform/services/Reachability.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "qrcode/TwoDimensionCodeViewController.h"
#include "support/AppFixture.h"
#include "support/UiFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"
#include "ui/photo/KQPhotoQRReading.h"
#include "ui/photo/PZPhotoBrowser.h"

namespace {

// A picture with a QR code of `text` in the middle of a white page.
QImage qrPicture(const QString& text) {
    QRcode* code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    EXPECT_NE(code, nullptr);
    const int scale = 8, margin = 40;
    QImage img(code->width * scale + 2 * margin, code->width * scale + 2 * margin, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) p.fillRect(margin + x * scale, margin + y * scale, scale, scale, Qt::black);
    QRcode_free(code);
    return img;
}

QImage fixturePicture(const QString& name) {
    return QImage(qEnvironmentVariable("KESTOVA_SOURCE_DIR") + "/tests/fixtures/" + name);
}

class QrTest : public UiAppTest {};

TEST_F(QrTest, DetectsCodesInPicturesWithAndWithoutOne) {
    const QImage withCode = fixturePicture("qr_code.png");
    const QImage without = fixturePicture("no_code.png");
    ASSERT_FALSE(withCode.isNull());
    ASSERT_FALSE(without.isNull());
    EXPECT_EQ(TwoDimensionCodeViewController::decodedStrings(withCode), QStringList{"https://kestova.com/d/1024"});
    EXPECT_TRUE(TwoDimensionCodeViewController::decodedStrings(without).isEmpty());
    EXPECT_EQ(TwoDimensionCodeViewController::decodedStrings(qrPicture("扫码 12")), QStringList{"扫码 12"});
    EXPECT_TRUE(TwoDimensionCodeViewController::decodedStrings(QImage()).isEmpty());

    // The answer comes back on the main queue.
    std::vector<bool> answers;
    TwoDimensionCodeViewController::hasQRInImage(withCode, [&](bool found) { answers.push_back(found); });
    TwoDimensionCodeViewController::hasQRInImage(without, [&](bool found) { answers.push_back(found); });
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(std::count(answers.begin(), answers.end(), true), 1);
}

// Camera frames and photographs come in several pixel layouts; the reader takes the common ones
// as they are. A blue code on an orange ground reads only where red and blue are told apart: with the
// channels swapped it turns into a light code on a dark ground.
TEST_F(QrTest, ReadsCodesInEveryPixelLayoutWithItsChannelsInPlace) {
    const QString text = QStringLiteral("https://kestova.com/d/2048");
    QImage colour = qrPicture(text);
    for (int y = 0; y < colour.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(colour.scanLine(y));
        for (int x = 0; x < colour.width(); ++x)
            line[x] = qRed(line[x]) < 128 ? qRgb(0, 0, 255) : qRgb(255, 160, 0);
    }
    QImage swapped = colour.rgbSwapped();
    ASSERT_TRUE(TwoDimensionCodeViewController::decodedStrings(swapped).isEmpty()) << "the fixture tells no channels apart";

    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGBX8888, QImage::Format_RGBA8888, QImage::Format_RGB888,
                                      QImage::Format_BGR888, QImage::Format_Grayscale8, QImage::Format_RGB16};
    for (QImage::Format f : formats) {
        const QImage picture = colour.convertToFormat(f);
        EXPECT_EQ(TwoDimensionCodeViewController::decodedStrings(picture), QStringList{text}) << "format " << int(f);
        // A picture cut out of a larger one keeps the larger one's line length.
        const QImage wide = colour.copy(-13, 0, colour.width() + 13, colour.height()).convertToFormat(f);
        const QImage inner(wide.constBits() + 13 * (wide.depth() / 8), colour.width(), colour.height(),
                           wide.bytesPerLine(), wide.format());
        EXPECT_EQ(TwoDimensionCodeViewController::decodedStrings(inner), QStringList{text}) << "format " << int(f);
    }
}

TEST_F(QrTest, BrowserLongPressOffersReadingOnlyWhenThePictureHoldsACode) {
    EXPECT_TRUE(KQPhotoQRReading::isInstalled());
    auto* screen = new platform::ViewController;
    test::openInNavigation(screen);
    auto* plain = new platform::ImageView(QPixmap::fromImage(fixturePicture("no_code.png")), screen->view());
    auto* coded = new platform::ImageView(QPixmap::fromImage(fixturePicture("qr_code.png")), screen->view());
    auto manager = PZPhotoManeger::maneger();
    QPointer<PZMainScrollView> pager = manager->showLocalPhotoViewer({plain, coded}, coded);
    ASSERT_TRUE(pager);
    pager->oneScrolArr()[0]->longPressGesture();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"保存图片", "取消"}));
    ASSERT_TRUE(test::tapAlertButton("取消"));

    pager->oneScrolArr()[1]->longPressGesture();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().buttons.size() == 3; }));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"保存图片", "识别图中二维码", "取消"}));
    // Reading the code closes the browser (as a single tap does).
    ASSERT_TRUE(test::tapAlertButton("识别图中二维码"));
    ASSERT_TRUE(test::waitUntil([&] { return pager.isNull(); }));
}

TEST_F(QrTest, LongPressWithoutCodeShowsTheError) {
    TwoDimensionCodeViewController::longPressImageResultWithImage(fixturePicture("no_code.png"));
    ASSERT_TRUE(test::waitUntil([] { return test::hudText() == QStringLiteral("未在图片中发现二维码！"); }));
    EXPECT_EQ(platform::ProgressHUD::currentKind(), platform::ProgressHUD::Kind::Error);
}

TEST_F(QrTest, ADecodedCodeGoesToTheServersCodeLookUp) {
    testsupport::pointServerSwitchAt(server().baseUrl());
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
    server().script(QStringLiteral("POST /ks-api/sci/qrcode_input"),
                    sandbox::Reply::ok(QJsonObject{{"type", "doctor"}, {"id", "1024"}}));
    std::vector<std::pair<bool, QJsonValue>> got;
    TwoDimensionCodeViewController::scanCompleteWithStringValue(
        "https://kestova.com/d/1024", [&](bool ok, const QJsonValue& data) { got.emplace_back(ok, data); });
    ASSERT_TRUE(test::waitUntil([&] { return !got.empty(); }));
    EXPECT_TRUE(got[0].first);
    EXPECT_EQ(got[0].second.toObject().value("id").toString(), "1024");
    const auto sent = server().received(QStringLiteral("POST /ks-api/sci/qrcode_input"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json().value("qrcode").toString(), "https://kestova.com/d/1024");

    // The long press hands the picture's code to the same look-up.
    TwoDimensionCodeViewController::longPressImageResultWithImage(fixturePicture("qr_code.png"));
    ASSERT_TRUE(test::waitUntil([&] { return server().received(QStringLiteral("POST /ks-api/sci/qrcode_input")).size() == 2; }));
    testsupport::runEventLoop(50);
}

} // namespace
