/*
 * Shows the user's photo in a table row and carries a newly picked one through cropping, scaling
 * and upload. A tap on the photo opens it when there is an address; otherwise, and for taps on the
 * rest of the row, a sheet offers the sources if editing is allowed. The picture goes from the
 * picker to the crop view, then to a background queue that makes the JPEG, and back to the main
 * queue for preview and upload. The result reaches the owner through m_block. Callbacks hold a
 * QPointer, as the cell may be gone when they run.
 */
#include "account/MyInfoDetailSelectPhotoCell.h"

#include "account/AvatarCropView.h"

#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQViewOwners.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/photo/PZPhotoBrowser.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QBuffer>
#include <QPointer>

namespace {
// The shared photo browser, zooming from the row's picture.
void openPhotoBrowser(platform::ImageView* from, const QString& address) {
    PZPhotoManeger::maneger()->showNetworkPhotoViewer({from}, {address}, from);
}

MyInfoDetailSelectPhotoCell::PhotoViewer& photoViewer() {
    // One viewer is shared by all cells. Being a function static, it is set to the photo browser
    // on first use, and the reference returned lets setPhotoViewer replace it.
    static MyInfoDetailSelectPhotoCell::PhotoViewer viewer = openPhotoBrowser;
    return viewer;
}
QPixmap placeholder() { return platform::ImageView::namedImage(QStringLiteral("nimbPlaceholder")); }
} // namespace

void MyInfoDetailSelectPhotoCell::setPhotoViewer(PhotoViewer viewer) { photoViewer() = viewer ? std::move(viewer) : openPhotoBrowser; }

MyInfoDetailSelectPhotoCell::MyInfoDetailSelectPhotoCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double w = kqtheme::screenWidth();
    resize(qRound(w), qRound(cellHeight()));
    QWidget* c = contentView();
    m_cellButton = new platform::Button(c);
    m_cellButton->setObjectName(QStringLiteral("photoCellButton"));
    m_cellButton->setFrame(QRectF(0, 0, w, cellHeight()));
    kqbutton::addHighlightViewToButton(m_cellButton);
    m_name = new platform::Label(QStringLiteral("头像"), c);
    m_name->setObjectName(QStringLiteral("photoNameLabel"));
    m_name->setTextColor(kqtheme::rgb(153, 153, 153));
    m_name->setFont(ThemeFont::ThemeFont15());
    m_name->setFrame(QRectF(15, (cellHeight() - 20) / 2, 80, 20));
    m_header = new platform::ImageView(c);
    m_header->setObjectName(QStringLiteral("headerImage"));
    m_header->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_header->setClipsToBounds(true);
    m_header->setFrame(QRectF(100, (cellHeight() - 55) / 2, 55, 55));
    m_header->setImage(placeholder());
    // Created after m_cellButton, which covers the whole row, and so stacked above it: taps within
    // the photo's 55 by 55 land here, the others on m_cellButton.
    m_imageButton = new platform::Button(c);
    m_imageButton->setObjectName(QStringLiteral("photoButton"));
    m_imageButton->setFrame(QRectF(m_header->x(), m_header->y(), 55, 55));
    QPointer<MyInfoDetailSelectPhotoCell> self(this);
    m_imageButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->imageButtomAction();
    });
    m_arrow = new platform::ImageView(c);
    m_arrow->hide();
    // The rest of the row, its disclosure indicator included, offers a new photo (the photo itself
    // opens the photo full screen when there is one).
    m_cellButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->imageButton();
    });
    setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

void MyInfoDetailSelectPhotoCell::setPhotoUrl(const QString& url) {
    // The row itself loads the thumbnail address, while m_photoUrl keeps the one given here for
    // the viewer.
    m_photoUrl = url;
    if (url.isEmpty()) m_header->setImage(placeholder());
    else m_header->setImageWithURL(QUrl(KQOssHelper::getThumbnilUrl(url)), placeholder());
}

void MyInfoDetailSelectPhotoCell::setIsHeadViewRound(bool round) {
    // Half the width makes a circle of the square view: 55 / 2.0 = 27.5.
    m_header->setCornerRadius(round ? m_header->width() / 2.0 : 4);
    m_header->setBorderColor(Qt::transparent);
    m_header->setClipsToBounds(true);
}

void MyInfoDetailSelectPhotoCell::reloadViews() {
    if (!KQUtils::currentUserIdentifie()) setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
}

void MyInfoDetailSelectPhotoCell::imageButtomAction() {
    // A photo with an address is opened even when editing is allowed; replacing it then goes
    // through the rest of the row.
    if (!m_photoUrl.isEmpty()) {
        if (photoViewer()) photoViewer()(m_header, m_photoUrl);
        return;
    }
    if (m_canEdit) showSourceSheet();
}

void MyInfoDetailSelectPhotoCell::imageButton() {
    if (m_canEdit) showSourceSheet();
}

void MyInfoDetailSelectPhotoCell::showSourceSheet() {
    QPointer<MyInfoDetailSelectPhotoCell> self(this);
    platform::AlertController::showActionSheet(QStringLiteral("选择图片源"), QStringLiteral("取消"), QString(),
                                               {QStringLiteral("相册"), QStringLiteral("相机")}, [self](int index) {
        if (self) self->actionSheetClickedButtonAtIndex(index);
    });
}

void MyInfoDetailSelectPhotoCell::actionSheetClickedButtonAtIndex(int index) {
    if (index != 0 && index != 1) return;
    using Source = platform::PhotoPicker::SourceType;
    const Source source = index == 0 ? Source::PhotoLibrary : Source::Camera;
    platform::PhotoPicker& picker = platform::PhotoPicker::shared();
    if (!picker.isSourceTypeAvailable(source)) {
        KQUtils::showHudError(index == 1 ? QStringLiteral("相机不可用") : QStringLiteral("相册不可用"));
        return;
    }
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    QWidget* over = nav ? nav->view() : window();
    QPointer<MyInfoDetailSelectPhotoCell> self(this);
    picker.pick(source, over, [self, over](std::optional<QImage> image) {
        if (!self) return;
        // No picture, whether from the picker or from the crop view, counts as a cancel.
        // imagePickerControllerDidCancel does nothing, so the present photo stays.
        if (!image || image->isNull()) return self->imagePickerControllerDidCancel();
        // The picker's editing step: the user crops the picture to a square; that one is used.
        QWidget* host = over ? over->window() : self->window();
        AvatarCropView::present(*image, host, [self](std::optional<QImage> edited) {
            if (!self) return;
            if (!edited) return self->imagePickerControllerDidCancel();
            self->imagePickerDidFinishPickingMedia(QStringLiteral("public.image"), *edited);
        });
    });
}

QByteArray MyInfoDetailSelectPhotoCell::scaleImage(const QImage& image) {
    if (image.isNull()) return QByteArray();
    // Only the width is limited and the proportions are kept: 1280 x 960 becomes 640 x 480, while
    // 600 x 2000 is left as it is. Narrower pictures are not enlarged.
    const QImage scaled = image.width() > 640 ? image.scaledToWidth(640, Qt::SmoothTransformation) : image;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    scaled.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 80);
    return bytes;
}

void MyInfoDetailSelectPhotoCell::imagePickerDidFinishPickingMedia(const QString& mediaType, const QImage& image) {
    if (mediaType != QLatin1String("public.image")) return KQUtils::showHudError(QStringLiteral("不能选择视频！"));
    if (image.isNull()) return;
    QPointer<MyInfoDetailSelectPhotoCell> self(this);
    // Scaling and encoding can take a while, so they run off the main queue. scaleImage is static
    // and works on the captured image, so the worker does not touch the cell; self is looked at
    // only back on the main queue, where widgets have to be used.
    KQUtils::executeGlobalQueue([self, image] {
        const QByteArray jpeg = scaleImage(image);
        KQUtils::executeMainQueue([self, jpeg] {
            if (!self || jpeg.isEmpty()) return;
            // Made for the first picture and reused for later ones. It is centred in the 55 wide
            // photo: (55 - 50) / 2.0 = 2.5 on each side.
            if (!self->m_indicator) {
                self->m_indicator = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Gray, self->m_header);
                self->m_indicator->setObjectName(QStringLiteral("photoIndicator"));
                self->m_indicator->setFrame(QRectF((55 - 50) / 2.0, (55 - 50) / 2.0, 50, 50));
            }
            self->m_indicator->show();
            self->m_indicator->startAnimating();
            QPixmap shown;
            // The preview is decoded from the JPEG itself, so the row shows exactly what is being
            // uploaded.
            shown.loadFromData(jpeg, "JPEG");
            self->m_header->setImage(shown);
            self->upload(jpeg);
        });
    });
}

void MyInfoDetailSelectPhotoCell::upload(const QByteArray& jpeg) {
    QPointer<MyInfoDetailSelectPhotoCell> self(this);
    KQOssHelper::sharedInstance().uploadData(jpeg, KQOssHelper::Image,
        [self](const QString& address) {
            KQUtils::executeMainQueue([self, address] {
                if (!self) return;
                // Stored before the block runs, so the owner already gets the new address from
                // photoUrl(). The picture is not loaded again, as the preview is showing.
                self->m_photoUrl = address;
                if (self->m_block) self->m_block(address);   // the owner stops the spinner after its save
            });
        },
        [self](const QString&) {
            KQUtils::executeMainQueue([self] {
                if (!self) return;
                KQUtils::showHudError(QStringLiteral("图片修改失败"));
                self->m_indicator->stopAnimating();
                self->m_indicator->hide();
                // m_photoUrl still holds the address from before the pick, so this replaces the
                // preview with the earlier photo, or with the placeholder if there was none. The
                // empty string passed next tells the owner that the upload failed.
                self->setPhotoUrl(self->m_photoUrl);
                if (self->m_block) self->m_block(QString());
            });
        });
}
