/*
 * Lays out a paged grid of tappable items and turns a tap into a picture message. The constructor
 * builds one item view per entry and wires its touchBlock to mediaItemTouched, which opens the
 * picker for types 0 and 1. A picked image goes to didFinishPickingImage, which scales it off the
 * main thread, then returns there to fill the image cache and call getImageBlock. Both
 * asynchronous steps hold the panel through a QPointer, so it may be destroyed while a pick or a
 * scaling is under way.
 */
#include "chat/KQMessageMediaView.h"

#include "core/session/NimbUser.h"
#include "core/storage/KQImageCache.h"
#include "core/util/KQImageHelpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QUuid>

namespace {

// A type with no case here, such as 2, gives nullopt, and generateMediaItemViewWithType turns that
// into a null view.
std::optional<MediaItem> mediaItemForType(qint64 type) {
    switch (type) {
    case 0: return MediaItem{QStringLiteral("相册"), QStringLiteral("mediaItem_pic"), 0};
    case 1: return MediaItem{QStringLiteral("拍摄"), QStringLiteral("mediaItem_camera"), 1};
    case 3: return MediaItem{QStringLiteral("快捷回复"), QStringLiteral("mediaItem_quicknote"), 3};
    default: return std::nullopt;
    }
}

} // namespace

MediaItemView::MediaItemView(const MediaItem& item, QWidget* parent) : QWidget(parent), m_item(item) {
    setObjectName(QStringLiteral("mediaItem%1").arg(item.itemType));
    resize(60, 80);
    auto* image = new platform::ImageView(this);
    image->setImageNamed(item.itemImage);
    image->setFrame(QRectF(0, 0, 60, 60));
    image->setCornerRadius(4);
    image->setBorderWidth(0.5);
    image->setBorderColor(platform::Color::lightGrayColor());
    auto* title = new platform::Label(item.itemName, this);
    title->setObjectName(QStringLiteral("mediaItemTitle"));
    title->setFont(ThemeFont::ThemeFont13());
    title->setTextColor(platform::Color::lightGrayColor());
    title->setTextAlignment(Qt::AlignHCenter);
    // The top is 80 + 2 - 20 = 62, which is 2 below the image's bottom edge at 60.
    title->setFrame(QRectF(0, 80 + 2 - 20, 60, 20));
    // Created last, so it lies above the image and the title and takes a tap anywhere in the 60 by
    // 80 item.
    auto* button = new platform::Button(platform::Button::ButtonType::Custom, this);
    button->setObjectName(QStringLiteral("mediaItemButton"));
    button->setGeometry(rect());
    button->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { itemButton(); });
}

void MediaItemView::itemButton() {
    if (touchBlock) touchBlock(m_item.itemType);
}

KQMessageMediaView::KQMessageMediaView(const QList<qint64>& mediaItems, QWidget* parent)
    : QWidget(parent), m_mediaItems(mediaItems) {
    setObjectName(QStringLiteral("chatMediaPanel"));
    platform::View::setBackgroundColor(this, Qt::white);
    resize(int(kqtheme::screenWidth()), int(kHeight));
    m_scrollView = new platform::ScrollView(this);
    m_scrollView->setBackgroundColor(QColor(241, 241, 244));
    m_scrollView->setPagingEnabled(true);
    QPointer<KQMessageMediaView> self(this);
    for (qint64 type : m_mediaItems) {
        MediaItemView* view = generateMediaItemViewWithType(type);
        if (view) {
            m_scrollView->addSubview(view);
            view->touchBlock = [self](qint64 t) {
                if (self) self->mediaItemTouched(t);
            };
        }
        // A null view is appended too: index i must mean the same entry in m_itemViews and
        // m_mediaItems, so a type without a view leaves its place in the grid blank.
        m_itemViews << view;
    }
    layoutItems();
}

MediaItemView* KQMessageMediaView::generateMediaItemViewWithType(qint64 type, QWidget* parent) {
    const auto item = mediaItemForType(type);
    return item ? new MediaItemView(*item, parent) : nullptr;
}

// layoutItems uses m_scrollView unchecked. The resize in the constructor comes before that view
// exists, but Qt holds back the resize event of a hidden widget until it is shown.
void KQMessageMediaView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutItems();
}

void KQMessageMediaView::layoutItems() {
    m_scrollView->setGeometry(rect());
    const double w = width();
    m_scrollView->setContentSize(QSizeF((m_mediaItems.size() / 8 + 1) * w, height()));
    for (int i = 0; i < m_itemViews.size(); ++i) {
        MediaItemView* view = m_itemViews[i];
        if (!view) continue;
        // On the first page items 0 to 4 form the upper row and 5 to 7 the lower one. Item 6 gets
        // top 106 and left 1 * 60 + 2 * 16 = 92, right under item 1.
        const double top = i % 8 < 5 ? 13 : 106;
        const double left = (i % 5) * 60 + ((i % 5) + 1) * 16 + (i / 8) * w;
        platform::View::setFrame(view, QRectF(left, top, 60, 80));
    }
}

void KQMessageMediaView::mediaItemTouched(qint64 type) {
    if (type != 0 && type != 1) return;
    auto& picker = platform::PhotoPicker::shared();
    const auto source = type == 0 ? platform::PhotoPicker::SourceType::PhotoLibrary : platform::PhotoPicker::SourceType::Camera;
    // Only the camera is asked for; without one the tap does nothing.
    if (type == 1 && !picker.isSourceTypeAvailable(source)) return;
    QPointer<KQMessageMediaView> self(this);
    picker.pick(source, window(), [self, type](std::optional<QImage> image) {
        // An absent or null image ends the pick without a message.
        if (self && image && !image->isNull()) self->didFinishPickingImage(*image, type == 1);
    });
}

void KQMessageMediaView::didFinishPickingImage(const QImage& image, bool fromCamera) {
    // The album gets the picture at full size, before the scaling below; the outcome is ignored.
    if (fromCamera) platform::PhotoAlbum::saveImage(image, [](bool, const QString&) {});
    const NimbUser& user = NimbUser::sharedInstance();
    const QString senderId = user.userId();
    const QString senderName = user.realName();
    QPointer<KQMessageMediaView> self(this);
    platform::dispatch::async_background([self, image, senderId, senderName] {
        const QByteArray jpeg = KQUtils::scaleImage(image);
        QImage scaled;
        // The picture is decoded from the scaled bytes, so the cache gets an image and data that
        // match.
        scaled.loadFromData(jpeg);
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        KQMessage message;
        message.imageFilePath = key;
        message.contentType = KQMessage::Picture;
        message.senderId = senderId;
        message.senderName = senderName;
        platform::dispatch::async_main([self, message, scaled, jpeg] {
            // Stored before the message is handed over, because the message carries only the cache
            // key and uploadMessageWithMessage reads the picture back by it.
            KQImageCache::sharedImageCache().storeImage(scaled, jpeg, message.imageFilePath);
            if (self && self->getImageBlock) self->getImageBlock(message);
        });
    });
}
