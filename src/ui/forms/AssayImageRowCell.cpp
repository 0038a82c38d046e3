/*
 * Takes a picture from a tap to a tile in the row: choosePhotoSource asks for the source,
 * choosePhoto runs the picker, generateImageViewWithImage caches the picture under a fresh key,
 * and addAssayImageView builds a tile that finds it by that key. The methods share m_tiles, whose
 * last entry has to be the add tile, so that one must go in first. Callbacks hold the row through
 * a QPointer, since it may be gone when they run.
 */
#include "ui/forms/AssayImageRowCell.h"
#include "ui/forms/FormRowIdentifier.h"

#include "core/storage/KQImageCache.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/AlertController.h"

#include <QPointer>
#include <QUuid>

AssayImageRowCell::AssayImageRowCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString::fromLatin1(kSubsequentVisitRowCellIdentifier), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_tiles.reserve(5);
}

QList<AssayImageView*> AssayImageRowCell::pictureTiles() const {
    QList<AssayImageView*> out;
    for (AssayImageView* t : m_tiles)
        if (t && !t->assayImageModel().isAddTile()) out << t;
    return out;
}

void AssayImageRowCell::markUploadsSent(bool sent) {
    for (AssayImageView* t : pictureTiles())
        if (t) t->markUploadSent(sent);
}

AssayImageView* AssayImageRowCell::addAssayImageView(const AssayImageModel& model) {
    auto* tile = new AssayImageView(model, true, tileParent());
    QPointer<AssayImageRowCell> self(this);
    tile->deleteBlock = [self](AssayImageView* t) {
        if (!self) return;
        // The tile's own delete button makes this call, so the tile must outlive it: deleteLater
        // waits until control is back in the event loop. Taking it out of m_tiles first keeps
        // layoutTiles from placing a dying tile.
        self->m_tiles.removeAll(t);
        t->hide();
        t->deleteLater();
        self->layoutTiles();
    };
    tile->buttonActionBlock = [self](AssayImageModel& m, AssayImageView* t) {
        if (!self) return;
        self->willTapTile();
        if (m.isAddTile()) self->choosePhotoSource();
        else self->selectPhotoWithImageView(t);
    };
    tile->show();
    // The first tile is simply appended; later ones go in before the last. With [P, add] the size
    // is 2, so a new Q lands at index 1 and gives [P, Q, add].
    if (m_tiles.isEmpty()) m_tiles.append(tile);
    else m_tiles.insert(m_tiles.size() - 1, tile);
    layoutTiles();
    return tile;
}

void AssayImageRowCell::choosePhotoSource() {
    QPointer<AssayImageRowCell> self(this);
    platform::AlertController::showActionSheet(QStringLiteral("选择照片源"), QStringLiteral("取消"), QString(),
        {QStringLiteral("相机"), QStringLiteral("相册")}, [self](int index) {
            // The index follows the list above, 0 for the camera and 1 for the album; any other
            // value chooses nothing.
            if (self && (index == 0 || index == 1)) self->choosePhoto(index == 0);
        });
}

void AssayImageRowCell::choosePhoto(bool camera) {
    auto& picker = platform::PhotoPicker::shared();
    const auto source = camera ? platform::PhotoPicker::SourceType::Camera : platform::PhotoPicker::SourceType::PhotoLibrary;
    if (camera && !picker.isSourceTypeAvailable(source)) return;
    // With the add tile and two pictures the limit is 5 − 3 = 2; with four pictures it is 0 and
    // the album stays closed.
    if (!camera && albumLimit() <= 0) return;
    QPointer<AssayImageRowCell> self(this);
    if (!camera) {
        // Several at once, each its own tile, in the order chosen.
        picker.pickFromLibrary(this, albumLimit(), [self](QList<QImage> images) {
            for (const QImage& image : images)
                if (self && !image.isNull()) self->generateImageViewWithImage(image);
        });
        return;
    }
    picker.pick(source, this, [self](std::optional<QImage> image) {
        if (self && image && !image->isNull()) self->generateImageViewWithImage(*image);
    });
}

void AssayImageRowCell::generateImageViewWithImage(const QImage& image) {
    if (image.isNull()) return;
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    // The picture has to be in the cache before the tile is built, because the tile's constructor
    // and its upload both read it from there.
    KQImageCache::sharedImageCache().storeImage(image, AssayImageView::jpegData(image), key);
    QPointer<AssayImageRowCell> self(this);
    KQUtils::executeMainQueue([self, key] {
        if (!self) return;
        AssayImageModel m = self->newPictureModel();
        m.imageType = 0;
        // One key serves both addresses. It has no http or https scheme, so the tile treats the
        // picture as local and uploads it.
        m.originalUrl = key;
        m.thumbnailUrl = key;
        self->addAssayImageView(m);
    });
}

PZMainScrollView* AssayImageRowCell::selectPhotoWithImageView(AssayImageView* tile) {
    // The two lists run in parallel: urls[i] belongs to views[i], so a tile without an original
    // address is left out of both.
    QList<QWidget*> views;
    QStringList urls;
    for (AssayImageView* t : pictureTiles()) {
        if (t->assayImageModel().originalUrl.isEmpty()) continue;
        views << t;
        urls << t->assayImageModel().originalUrl;
    }
    if (views.isEmpty() || !tile) return nullptr;
    auto manager = PZPhotoManeger::maneger();
    manager->setDelegate(this);
    return manager->showNetworkPhotoViewer(views, urls, tile);
}
