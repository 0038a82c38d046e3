#pragma once
// A form row that holds a strip of photo tiles ending in the add tile: the add tile offers the
// camera or the album, each new picture is stored in the image cache and becomes a tile that
// uploads itself at once, a tap on a picture opens the photo browser, and a tile's delete badge
// removes it. The row decides where its tiles go (layoutTiles) and what a new picture's record
// holds (newPictureModel).
#include "ui/forms/AssayImageView.h"
#include "platform/ui/views/TableView.h"
#include "ui/photo/PZPhotoBrowser.h"

#include <QImage>
#include <QList>

class AssayImageRowCell : public platform::TableViewCell, public PZPhotoDelegate {
    Q_OBJECT
public:
    explicit AssayImageRowCell(QWidget* parent = nullptr);

    // The tiles in display order; the add tile is always the last one.
    QList<AssayImageView*>& tileList() { return m_tiles; }
    const QList<AssayImageView*>& tileList() const { return m_tiles; }
    // The tiles without the add tile.
    QList<AssayImageView*> pictureTiles() const;
    // How many more pictures the album may give: 5 − the tiles, the add tile counted.
    int albumLimit() const { return 5 - int(m_tiles.size()); }

    // Builds the tile (uploading at once), puts it before the add tile and lays the row out again.
    AssayImageView* addAssayImageView(const AssayImageModel& model);
    // The action sheet "选择照片源" with "相机" and "相册".
    void choosePhotoSource();
    // The camera (nothing without one) or the album (nothing once the row is full).
    void choosePhoto(bool camera);
    // Stores the picture in the image cache under a new key ending ".jpg" and adds its tile.
    void generateImageViewWithImage(const QImage& image);
    // Opens the photo browser on the pictures at `tile`; its pager, or nullptr when none opened.
    PZMainScrollView* selectPhotoWithImageView(AssayImageView* tile);
    void photoViwerWilldealloc(qint64) override {}
    // The owner is sending (or sent) the pictures; false again after the sending failed. Pictures
    // the row uploaded stay in object storage, sent or not, deleted or not.
    virtual void markUploadsSent(bool sent = true);

protected:
    virtual QWidget* tileParent() = 0;
    virtual void layoutTiles() = 0;
    // The record of a new picture stored under `key` (its addresses are set by the caller).
    virtual AssayImageModel newPictureModel() const = 0;
    // Before a tap on any tile is handled.
    virtual void willTapTile() {}

private:
    QList<AssayImageView*> m_tiles;
};
