#include "qrcode/TwoDimensionCodeViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "ui/photo/KQPhotoQRReading.h"

#include <QJsonObject>
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {
// The photo browser reads codes in pictures through this reader.
const bool kReaderInstalled = [] {
    KQPhotoQRReading::install(&TwoDimensionCodeViewController::hasQRInImage,
                              &TwoDimensionCodeViewController::longPressImageResultWithImage);
    return true;
}();
} // namespace

TwoDimensionCodeViewController::TwoDimensionCodeViewController(QObject* parent) : platform::ViewController(parent) {}

QStringList TwoDimensionCodeViewController::decodedStrings(const QImage& image) {
    QStringList out;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return out;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                          int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid()) continue;
        const QString text = QString::fromStdString(r.text());
        if (!text.isEmpty()) out.append(text);
    }
    return out;
}

void TwoDimensionCodeViewController::hasQRInImage(const QImage& image, std::function<void(bool)> completeBlock) {
    platform::dispatch::background_then_main<bool>([image] { return !decodedStrings(image).isEmpty(); },
                                                   [completeBlock](bool found) {
                                                       if (completeBlock) completeBlock(found);
                                                   });
}

void TwoDimensionCodeViewController::longPressImageResultWithImage(const QImage& image) {
    platform::dispatch::background_then_main<QStringList>([image] { return decodedStrings(image); },
                                                          [](QStringList found) {
                                                              if (found.isEmpty()) {
                                                                  platform::ProgressHUD::showError(
                                                                      QStringLiteral("未在图片中发现二维码！"));
                                                                  return;
                                                              }
                                                              scanCompleteWithStringValue(found.first());
                                                          });
}

void TwoDimensionCodeViewController::scanCompleteWithStringValue(const QString& value, ScanCompleteBlock completeBlock) {
    // Minimal path until the QR subsystem lands: the code goes to the server's code look-up and
    // the reply goes to the block; opening what the code names (a prepaid plan card, a doctor,
    // a web page) is completed with the scanner screen.
    auto api = KQNetWorkApi::create(QJsonObject{{QStringLiteral("qrcode"), value}},
                                    KQWebHost::querySciQrcodeInputUrl(), QStringLiteral("querySciQrcodeInput"));
    api->requestWithSuccessBlock(
        [completeBlock](const QJsonValue& data) {
            if (completeBlock) completeBlock(true, data);
        },
        [completeBlock](const QJsonValue& reply) {
            if (completeBlock) completeBlock(false, reply);
        });
}
