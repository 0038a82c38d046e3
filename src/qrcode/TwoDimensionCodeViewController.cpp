#include "qrcode/TwoDimensionCodeViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/CodeReader.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "ui/photo/KQPhotoQRReading.h"

#include <QJsonObject>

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
    return platform::CodeReader::read(image);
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
