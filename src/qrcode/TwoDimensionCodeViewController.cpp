/*
 * Reads two-dimensional codes from camera frames, album pictures, long-pressed images or typed
 * text, and opens what they name. Images are decoded in the background and the results handled on
 * the main thread. Every source then meets in scanCompleteWithStringValue, which has the code
 * looked up on the server and passes the resulting target to openTarget. That path is static, so
 * it works without a scanner on screen. For the camera, m_reading and m_found decide which frames
 * get decoded, and viewDidAppear clears m_found before it starts the camera again.
 */
#include "qrcode/TwoDimensionCodeViewController.h"
#include "qrcode/QrcodeService.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/route/PlanRoutes.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/Camera.h"
#include "platform/services/CodeReader.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/photo/KQPhotoQRReading.h"
#include "ui/theme/ThemeFont.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QUrl>

TwoDimensionCodeViewController::TwoDimensionCodeViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

TwoDimensionCodeViewController::~TwoDimensionCodeViewController() { stopCamera(); }

QStringList TwoDimensionCodeViewController::decodedStrings(const QImage& image) {
    return platform::CodeReader::read(image);
}

void TwoDimensionCodeViewController::hasQRInImage(const QImage& image, std::function<void(bool)> completeBlock) {
    // The lambda holds its own QImage, which shares the pixels by reference count, so the picture
    // outlives the caller's reference.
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
                                                              // A picture may hold several codes; only the first
                                                              // one read is looked up.
                                                              scanCompleteWithStringValue(found.first());
                                                          });
}

TwoDimensionCodeViewController::ScanTarget TwoDimensionCodeViewController::targetForReply(const QJsonValue& data) {
    return qrcode::service::targetForReply(data);
}

// Returns false when there is no navigation stack, no page for the target or an unknown kind, and
// the caller then shows the error. Without a given stack it uses the one on display.
bool TwoDimensionCodeViewController::openTarget(const ScanTarget& target, platform::NavigationController* nav) {
    if (!nav) nav = KQUtils::displayedNavigationController();
    if (!nav) return false;
    platform::ViewController* next = nullptr;
    switch (target.kind) {
    case ScanTarget::PrepaidCard:
        next = route::make(HealthPlanDetailRoute{.doctorId = target.card.doctorId,
                                                 .doctorName = target.card.doctorName,
                                                 .prepaidCard = target.card});
        if (!next) return false;
        break;
    case ScanTarget::Doctor: {
        // A scanned doctor is followed (its own message reports that). The page opens when the
        // follow has been answered, so that it loads the doctor as followed; a failed follow
        // opens it all the same.
        if (!route::has<DoctorDetailRoute>()) return false;
        // The follow is answered later, and the stack may be gone by then.
        QPointer<platform::NavigationController> stack(nav);
        const QString doctorId = target.doctorId;
        auto open = [stack, doctorId] {
            if (!stack) return;
            route::push(stack.data(), route::make(DoctorDetailRoute{doctorId}));
        };
        KQInquiryHelper::attentionDoctorWithId(doctorId, QString(), true, QStringLiteral("qrcode"), open, open);
        // True here means that the follow was started; the page itself is pushed later by the open
        // callback.
        return true;
    }
    case ScanTarget::WebPage:
        // A scanned code is outside input: what its page asks to store waits for the user.
        next = route::make(WebPageRoute{.url = target.url, .openedFromOutside = true});
        if (!next) return false;
        break;
    case ScanTarget::Unknown:
        return false;
    }
    // Reached by the card and web page cases; a doctor has returned above.
    next->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(next, true);
    return true;
}

// Trims the value, refuses a blank or overlong one without a request, and otherwise looks it up.
// The optional block is called once on each path: after a refusal, a reply or a failure.
void TwoDimensionCodeViewController::scanCompleteWithStringValue(const QString& value, ScanCompleteBlock completeBlock) {
    const QString code = value.trimmed();
    // The length is measured after trimming, so spaces around a code do not count towards the
    // limit.
    if (code.isEmpty() || code.size() > kMaxCodeLength) {
        platform::ProgressHUD::showError(QStringLiteral("无法识别该二维码"));
        if (completeBlock) completeBlock(false, QJsonValue());
        return;
    }
    platform::ProgressHUD::show(QStringLiteral("识别中..."));
    qrcode::service::qrcodeLookup(
        code,
        [completeBlock](const ScanTarget& target, const QJsonValue& data) {
            // Dismissed before the target is opened, so that the error shown for a target that
            // fails to open is not taken down with the progress display.
            platform::ProgressHUD::dismiss();
            if (!openTarget(target, nullptr)) platform::ProgressHUD::showError(QStringLiteral("无法识别该二维码"));
            // True says that the look-up was answered, even if nothing could be opened for it.
            if (completeBlock) completeBlock(true, data);
        },
        [completeBlock](const QJsonValue& reply) {
            // The server's message follows from the request itself.
            platform::ProgressHUD::dismiss();
            if (completeBlock) completeBlock(false, reply);
        });
}

// ---- the scanner screen ---------------------------------------------------------------------------

void TwoDimensionCodeViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(0, 0, 0));
    // A title set before the view loads is kept.
    if (title().isEmpty()) setTitle(QStringLiteral("扫一扫"));
    QPointer<TwoDimensionCodeViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(QStringLiteral("相册"), [self] {
        if (self) self->chooseFromAlbum();
    }, this));
    m_preview = new platform::ImageView(view());
    m_preview->setObjectName(QStringLiteral("scanPreview"));
    // Fills the whole view without distorting the frame; what overhangs is cut off by the clipping
    // set next.
    m_preview->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_preview->setClipsToBounds(true);
    m_preview->show();
    m_hint = new platform::Label(view());
    m_hint->setObjectName(QStringLiteral("scanHint"));
    m_hint->setFont(ThemeFont::ThemeFont14());
    m_hint->setTextColor(Qt::white);
    m_hint->setTextAlignment(Qt::AlignHCenter);
    m_hint->setText(QStringLiteral("将二维码放入框内，即可自动扫描"));
    m_hint->show();
    auto* input = new platform::Button(view());
    input->setObjectName(QStringLiteral("scanInputButton"));
    input->setTitle(QStringLiteral("输入编码"));
    input->setTitleColor(Qt::white);
    input->setTitleFont(ThemeFont::ThemeFont15());
    input->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->inputCode(); });
    input->show();
}

void TwoDimensionCodeViewController::viewDidLayoutSubviews() {
    // The subviews are made in viewDidLoad, so there is nothing to place before that.
    if (!m_preview) return;
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_preview, QRectF(0, 0, W, H));
    // The no-code notice has a background and gets a taller, narrower bar: 36 high and inset by
    // 40, against 20 and 15 for the plain hint.
    m_hint->setFrame(m_noCodeShown ? QRectF(40, H - 140, W - 80, 36) : QRectF(15, H - 130, W - 30, 20));
    // The button has no member of its own and is found by object name, so this string must match
    // the one set in viewDidLoad.
    if (auto* input = view()->findChild<platform::Button*>(QStringLiteral("scanInputButton")))
        platform::View::setFrame(input, QRectF(W / 2 - 60, H - 90, 120, 40));
}

void TwoDimensionCodeViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // Cleared on each appearance, so that coming back from an opened page allows a new scan; while
    // it is set, frames are shown but not decoded.
    m_found = false;
    startCamera();
}

void TwoDimensionCodeViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    stopCamera();
}

// Runs one camera at a time: a second call while one is alive does nothing. If none can be
// started, the hint points to the album and typed input instead.
void TwoDimensionCodeViewController::startCamera() {
    if (m_camera) return;
    QPointer<TwoDimensionCodeViewController> self(this);
    m_camera = platform::Camera::startFrames(this, [self](const QImage& frame) { if (self) self->handleFrame(frame); });
    if (!m_camera && m_hint) m_hint->setText(QStringLiteral("未检测到摄像头，请从相册选择或输入编码"));
}

void TwoDimensionCodeViewController::stopCamera() {
    // Deleting the object ends the frames. m_camera is a guarded pointer and turns null with it,
    // so a repeated stop is harmless and a later startCamera makes a new one.
    if (m_camera) delete m_camera.data();
}

// Shows every frame but decodes one at a time. Frames that arrive during a decode are dropped, not
// queued, so a slow decode cannot build up a backlog: if one takes as long as five frames, those
// five are only shown.
void TwoDimensionCodeViewController::handleFrame(const QImage& frame) {
    if (m_preview) m_preview->setImage(QPixmap::fromImage(frame));
    if (m_reading || m_found || frame.isNull()) return;
    m_reading = true;
    QPointer<TwoDimensionCodeViewController> self(this);
    platform::dispatch::background_then_main<QStringList>([frame] { return decodedStrings(frame); }, [self](QStringList found) {
        if (!self) return;
        // Cleared whether or not a code was read; otherwise no later frame would be decoded.
        self->m_reading = false;
        if (!found.isEmpty() && !self->m_found) self->codeFound(found.first());
    });
}

// Sets m_found before the look-up begins, so that the same code held before the camera is not sent
// again.
void TwoDimensionCodeViewController::codeFound(const QString& value) {
    m_found = true;
    stopCamera();
    scanCompleteWithStringValue(value);
}

// The camera keeps running while the user chooses and stops only once a picture is returned; a
// cancelled choice leaves scanning as it was.
void TwoDimensionCodeViewController::chooseFromAlbum() {
    QPointer<TwoDimensionCodeViewController> self(this);
    platform::PhotoPicker::shared().pick(platform::PhotoPicker::SourceType::PhotoLibrary, view(),
                                         [self](std::optional<QImage> picture) {
                                             if (!self || !picture) return;
                                             self->stopCamera();
                                             const QImage image = *picture;
                                             platform::dispatch::background_then_main<QStringList>(
                                                 [image] { return decodedStrings(image); }, [self](QStringList found) {
                                                     if (found.isEmpty()) {
                                                         // Said once, in the bar that stays on the scanner.
                                                         if (self) self->showNoCodeFound();
                                                         return;
                                                     }
                                                     // Needs no scanner: if the screen closed during the
                                                     // decode, the code is still looked up, while the
                                                     // no-code notice above is skipped.
                                                     scanCompleteWithStringValue(found.first());
                                                 });
                                         });
}

// Turns the hint label into a light bar with dark text. The flag must be set before the layout
// call, which picks the bar's frame from it.
void TwoDimensionCodeViewController::showNoCodeFound() {
    if (!m_hint) return;
    m_hint->setText(QStringLiteral("未在图片中发现二维码！"));
    m_hint->setTextColor(QColor(51, 51, 51));
    m_hint->setBackgroundColor(QColor(255, 255, 255, 235));
    m_hint->setTextAlignment(Qt::AlignCenter);
    m_noCodeShown = true;
    viewDidLayoutSubviews();
    // Brings the bar above the sibling views, so that neither the preview nor the button covers
    // it.
    m_hint->raise();
}

void TwoDimensionCodeViewController::inputCode() {
    auto* alert = new platform::AlertController(QStringLiteral("输入编码"), QString());
    QLineEdit* field = alert->addTextField([](QLineEdit* f) {
        f->setPlaceholderText(QStringLiteral("请输入二维码下方的编码"));
        // The same limit that scanCompleteWithStringValue checks, so typed text cannot be refused
        // for its length.
        f->setMaxLength(kMaxCodeLength);
    });
    // The field belongs to the alert, so the action checks that it still exists before reading it.
    QPointer<QLineEdit> text(field);
    alert->addAction(QStringLiteral("取消"), platform::AlertController::ActionStyle::Cancel);
    QPointer<TwoDimensionCodeViewController> self(this);
    alert->addAction(QStringLiteral("确定"), platform::AlertController::ActionStyle::Default, [text, self](int) {
        // Blank input sends no request and leaves the camera running.
        if (!text || text->text().trimmed().isEmpty()) return;
        // Stopped first, so that a camera frame does not start a second look-up beside the typed
        // code.
        if (self) self->stopCamera();
        scanCompleteWithStringValue(text->text());
    });
    alert->show();
}
