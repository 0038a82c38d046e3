/*
 * Turns a tap into a stored picture and its key through a chain of callbacks: sheet, picker,
 * background job, then back to the main thread. Every hop carries the view in a QPointer, so the
 * view may be destroyed between any two steps and its members are then left alone. The store call
 * comes before the key is handed over, and the key goes to whichever block is set at that moment.
 */
#include "ui/photo/SelectPhotoView.h"

#include "core/storage/KQImageCache.h"
#include "core/util/KQImageHelpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/views/ImageView.h"
#include "ui/util/KQViewHelpers.h"

#include <QUuid>

SelectPhotoView::SelectPhotoView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SelectPhotoView"));
    m_photoButton = new platform::Button(this);
    m_photoButton->setObjectName(QStringLiteral("photoButton"));
    m_photoButton->setImage(platform::ImageView::namedImage(QStringLiteral("add_photo")));
    // The standard grey border with rounded corners.
    KQUtils::applyCornerAndBorderToView(m_photoButton);
    QObject::connect(m_photoButton, &QAbstractButton::clicked, this, [this] { photoButtonAction(); });
}

void SelectPhotoView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_photoButton) m_photoButton->setGeometry(rect());
}

void SelectPhotoView::photoButtonAction() {
    QPointer<SelectPhotoView> self(this);
    platform::AlertController::showActionSheet(QStringLiteral("选择图片源"), QStringLiteral("取消"), QString(),
                                               {QStringLiteral("相册"), QStringLiteral("拍照")}, [self](int index) {
                                                   if (self) self->actionSheetDidDismissWithButtonIndex(index);
                                               });
}

void SelectPhotoView::actionSheetDidDismissWithButtonIndex(int index) {
    using Source = platform::PhotoPicker::SourceType;
    auto& picker = platform::PhotoPicker::shared();
    Source source;
    // The numbers follow the order of the titles given to showActionSheet, so reordering that list
    // means changing these branches too.
    if (index == 1) {
        // No camera: nothing happens.
        if (!picker.isSourceTypeAvailable(Source::Camera)) return;
        source = Source::Camera;
    } else if (index == 0) {
        source = Source::PhotoLibrary;
    } else {
        return;
    }
    QPointer<SelectPhotoView> self(this);
    picker.pick(source, window(), [self](std::optional<QImage> image) {
        // An empty optional or a null image ends the chain here, leaving the button's picture as
        // it was.
        if (self && image && !image->isNull()) self->didFinishPickingImage(*image);
    });
}

void SelectPhotoView::didFinishPickingImage(const QImage& image) {
    QPointer<SelectPhotoView> self(this);
    // self is only passed through this job and first tested on the main thread, where widgets may
    // be used.
    platform::dispatch::async_background([self, image] {
        // Each pick gets a new key, so choosing the same picture twice gives two different keys.
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        KQImageCache::sharedImageCache().storeImage(image, QByteArray(), key);
        const QByteArray thumb = KQUtils::scaleThumbnailImage(image);
        platform::dispatch::async_main([self, key, thumb] {
            if (!self) return;
            QPixmap pm;
            pm.loadFromData(thumb, "JPG");
            if (self->m_photoButton) self->m_photoButton->setImage(pm);
            if (self->m_selectBlock) self->m_selectBlock(key);
        });
    });
}
