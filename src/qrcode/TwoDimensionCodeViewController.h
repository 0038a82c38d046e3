#pragma once
// The QR-code reader of pictures. For now only the class methods other screens call are here
// (the photo browser's long press); the scanner screen itself comes with the rest of the QR
// subsystem.
#include "platform/ui/screens/ViewController.h"
#include <QImage>
#include <QJsonValue>
#include <QStringList>
#include <functional>

class TwoDimensionCodeViewController : public platform::ViewController {
    Q_OBJECT
public:
    using ScanCompleteBlock = std::function<void(bool ok, const QJsonValue& data)>;

    explicit TwoDimensionCodeViewController(QObject* parent = nullptr);

    // Runs the barcode and QR reader over the picture in the background and calls the block on
    // the main queue: true when at least one recognised code carries a decoded string.
    static void hasQRInImage(const QImage& image, std::function<void(bool)> completeBlock);
    // Reads the picture; on the main queue shows "未在图片中发现二维码！" as an error when no code
    // carries a string, else hands the first decoded string to scanCompleteWithStringValue.
    static void longPressImageResultWithImage(const QImage& image);
    // Asks the server what the code names. The block (optional) gets the reply's data.
    static void scanCompleteWithStringValue(const QString& value, ScanCompleteBlock completeBlock = {});

    // The reader itself: every decoded string in the picture, in the reader's order (synchronous;
    // safe on any thread).
    static QStringList decodedStrings(const QImage& image);
};
