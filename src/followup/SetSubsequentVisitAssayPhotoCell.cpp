/*
 * Stacks a 40-point title bar on a 95-point strip and sets the photo tiles in that strip. The base
 * class keeps the tiles and reaches this cell through tileParent, layoutTiles and newPictureModel,
 * which supply the strip, the positions and the data of a new picture.
 */
#include "followup/SetSubsequentVisitAssayPhotoCell.h"

#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

double SetSubsequentVisitAssayPhotoCell::tileLeft(qsizetype i, double screenWidth) {
    // With a width of 375 each gap is 23: tile 0 starts at 23, tile 1 at 111, and tile 3 at 287,
    // ending at 352. A fifth tile would start at 375, just off the screen.
    return double(i) * 65 + (screenWidth - 260) / 5 * double(i + 1);
}

SetSubsequentVisitAssayPhotoCell::SetSubsequentVisitAssayPhotoCell(QWidget* parent) : AssayImageRowCell(parent) {
    setObjectName(QStringLiteral("assayPhotoCell"));
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, cellHeight()));
    m_topView = new QWidget(contentView());
    platform::View::setFrame(m_topView, QRectF(0, 0, W, 40));
    platform::View::setBackgroundColor(m_topView, kqtheme::rgb(224, 234, 238));
    KQUtils::addBottomLineForView(m_topView);
    m_titleLabel = new platform::Label(m_topView);
    m_titleLabel->setObjectName(QStringLiteral("assayPhotoTitle"));
    m_titleLabel->setFrame(QRectF(20, 0, 200, 40));
    m_titleLabel->setTextColor(QColor::fromRgbF(0, 0.263f, 0.361f));
    m_titleLabel->setFont(ThemeFont::ThemeFont17());
    m_photoView = new QWidget(contentView());
    platform::View::setFrame(m_photoView, QRectF(0, 40, W, 95));
    for (QWidget* w : {m_topView, static_cast<QWidget*>(m_titleLabel), m_photoView}) w->show();
    // The row starts with its add tile. It has to follow the creation of m_photoView, which
    // tileParent returns as the tiles' parent.
    AssayImageModel add;
    add.imageType = 1;
    addAssayImageView(add);
}

void SetSubsequentVisitAssayPhotoCell::setTitle(const QString& title) { m_titleLabel->setText(title); }
QString SetSubsequentVisitAssayPhotoCell::title() const { return m_titleLabel->text(); }

// Copies the cell's settings as they are at this moment, so title, scene, inquiry id and photo
// type must be set before a picture is added.
AssayImageModel SetSubsequentVisitAssayPhotoCell::newPictureModel() const {
    AssayImageModel m;
    m.scence = m_uploadScence;
    m.inquiryId = m_inquiryStreamFormId;
    m.name = title();
    m.formPhotoType = m_formPhotoType;
    return m;
}

void SetSubsequentVisitAssayPhotoCell::refreshAssayImageView() {
    const double W = kqtheme::screenWidth();
    const auto& tiles = tileList();
    for (qsizetype i = 0; i < tiles.size(); ++i)
        platform::View::setFrame(tiles[i], QRectF(tileLeft(i, W), 15, 65, 65));
}
