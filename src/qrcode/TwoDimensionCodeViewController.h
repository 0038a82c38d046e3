#pragma once
// The QR scanner: the camera's frames are read in the background (one frame at a time) until a
// code carries a string; a picture from the album or a typed code does the same. The code goes to
// the server's code look-up, and what the server says it names is opened: a prepaid plan card
// (the plan's service page), a doctor (followed, then the doctor's page) or a web page (http or
// https only; the page screen gives the bridge only to the platform's hosts). The code itself
// travels only as a request parameter.
#include "core/model/ScanTarget.h"
#include "platform/ui/screens/ViewController.h"
#include <QImage>
#include <QJsonValue>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace platform { class NavigationController; }

class TwoDimensionCodeViewController : public platform::ViewController {
    Q_OBJECT
public:
    using ScanCompleteBlock = std::function<void(bool ok, const QJsonValue& data)>;
    static constexpr int kMaxCodeLength = 2048;

    explicit TwoDimensionCodeViewController(QObject* parent = nullptr);
    ~TwoDimensionCodeViewController() override;

    // Runs the barcode and QR reader over the picture in the background and calls the block on
    // the main queue: true when at least one recognised code carries a decoded string.
    static void hasQRInImage(const QImage& image, std::function<void(bool)> completeBlock);
    // Reads the picture; on the main queue shows "未在图片中发现二维码！" as an error when no code
    // carries a string, else hands the first decoded string to scanCompleteWithStringValue.
    static void longPressImageResultWithImage(const QImage& image);
    // Asks the server what the code names and opens it (an unknown target shows an error); the
    // block (optional) gets whether the server answered and the reply's data. An empty or overlong
    // code is refused before any request.
    static void scanCompleteWithStringValue(const QString& value, ScanCompleteBlock completeBlock = {});

    // The reader itself: every decoded string in the picture, in the reader's order (synchronous;
    // safe on any thread).
    static QStringList decodedStrings(const QImage& image);

    // What a look-up reply names.
    using ScanTarget = ::ScanTarget;
    static ScanTarget targetForReply(const QJsonValue& data);
    // Opens the target on `nav` (the displayed stack when null); false for an unknown one.
    static bool openTarget(const ScanTarget& target, platform::NavigationController* nav);

    // The screen's own paths (also what its buttons do).
    void chooseFromAlbum();
    // A picture without a code: the message stays on the scanner in a light box, readable on its
    // black ground (the passing progress message alone is not).
    void showNoCodeFound();
    void inputCode();
    // A camera frame: read in the background unless one is being read or a code was found.
    void handleFrame(const QImage& frame);
    bool isScanning() const { return m_camera != nullptr && !m_found; }
    platform::Label* hintLabel() const { return m_hint; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startCamera();
    void stopCamera();
    void codeFound(const QString& value);
    QPointer<QObject> m_camera;
    QPointer<platform::ImageView> m_preview;
    QPointer<platform::Label> m_hint;
    bool m_noCodeShown = false;
    bool m_reading = false;
    bool m_found = false;
};
