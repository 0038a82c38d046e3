/*
 * Fills two kinds of read-only table rows with photo tiles and opens a photo browser when a tile
 * is tapped. A tap runs the callback set by makeTile, which calls selectPhotoWithImageView of the
 * owning row, and that hands the row's tile list to roform::openTiles. The remark row is built
 * completely in its constructor and takes its height from the parts that are present. The
 * laboratory row has a fixed height and gets its tiles later through setAssayImageModelList.
 */
#include "ui/forms/SubsequentVisitRemarkCells.h"

#include "core/util/KQUtils.h"
#include "ui/forms/RemarkVoiceViews.h"
#include "ui/forms/SubsequentVisitReadOnlyCells.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/categories/KQLabels.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <QPointer>
#include <cmath>

namespace {
constexpr int kColumns = 4;
// Four 65-wide tiles take 260; the rest is split into five equal gaps, one before each tile and
// one after the last. A width of 375 gives (375 - 260) / 5 = 23.
double tileGap() { return (kqtheme::screenWidth() - 260) / 5; }

// A read-only photo tile (a server picture only shows itself) whose tap opens the owner's browser.
template <class Cell>
AssayImageView* makeTile(const AssayImageModel& m, QWidget* parent, Cell* owner) {
    auto* tile = new AssayImageView(m, true, parent);
    KQUtils::applyCornerAndBorderToView(tile);
    // The callback lives in the tile, so it holds the row through a QPointer, which turns null
    // when the row is destroyed.
    QPointer<Cell> self(owner);
    tile->buttonActionBlock = [self](AssayImageModel&, AssayImageView* t) {
        if (self) self->selectPhotoWithImageView(t);
    };
    tile->show();
    return tile;
}
} // namespace

void roform::openTiles(const QList<AssayImageView*>& tiles, AssayImageView* tapped, PZPhotoDelegate* delegate) {
    if (!tapped || tapped->assayImageModel().originalUrl.isEmpty()) return;
    QList<QWidget*> views;
    QStringList urls;
    for (AssayImageView* t : tiles) {
        // Skipping here keeps views and urls in step: the same index means the same photo in both.
        // With tiles A, B and C where B has no address, both lists hold A and C. The tapped tile
        // has passed the same test above, so it is among the views if it came from the given list.
        if (t->assayImageModel().originalUrl.isEmpty()) continue;
        views.append(t);
        urls.append(t->assayImageModel().originalUrl);
    }
    auto viewer = PZPhotoManeger::maneger();
    viewer->setDelegate(delegate);
    viewer->showNetworkPhotoViewer(views, urls, tapped);
}

// ---- remark -----------------------------------------------------------------------------------

SubsequentVisitUserRemarkCell::SubsequentVisitUserRemarkCell(const SubsequentVisitRemarkModel& remark, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, roform::kFormCellIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    roform::addTopSeparator(contentView());
    // y is the top of the next part and finally the row height. Text and voice each add their
    // height plus 15: a text 23 high and a voice button give 15 + 23 + 15 = 53, then 53 + 39 + 15
    // = 107.
    double y = 15;
    if (!remark.word.isEmpty()) {
        m_word = new KQPasteLabel(contentView());
        m_word->setFont(ThemeFont::ThemeFont15());
        m_word->setTextColor(kqtheme::darkText());
        m_word->setNumberOfLines(0);
        m_word->setText(remark.word);
        const QSizeF s = KQUtils::sizeForText(remark.word, W - 30, ThemeFont::ThemeFont15());
        // Rounding up keeps the label from being smaller than the measured text.
        const double h = std::ceil(s.height()) + 5;
        m_word->setFrame(QRectF(15, 15, std::ceil(s.width()), h));
        y = 15 + h + 15;
    }
    if (remark.hasAudio) {
        m_voice = new VoiceButton(QRectF(15, y, 100, 39), contentView());
        RemarkVoiceModel voice;
        voice.voiceFilePath = remark.audio;
        voice.voiceLength = remark.audioLen;
        m_voice->setVoiceModel(voice);
        y += 39 + 15;
    }
    if (!remark.picture.isEmpty()) {
        // The photo panel has its own top margin of 15, so without text or voice it starts at 0;
        // otherwise 30 would stay empty above the tiles.
        if (y == 15) y = 0;
        const qint64 n = remark.picture.size();
        // Rounds up to whole rows; n is at least 1 here. Five photos give (5 - 1) / 4 + 1 = 2 rows
        // and a height of 3 * 15 + 2 * 65 = 175.
        const qint64 rows = (n - 1) / kColumns + 1;
        const double h = (rows + 1) * 15 + rows * 65;
        m_photoView = new QWidget(contentView());
        m_photoView->setObjectName(QStringLiteral("remarkPhotoView"));
        platform::View::setFrame(m_photoView, QRectF(0, y, W, h));
        for (const AssayImageModel& p : remark.picture) addImageWithRemarkImageModel(p);
        refreshRemarkImageView();
        y += h;
    }
    platform::View::setFrame(this, QRectF(0, 0, W, y));
}

// Appends a tile without placing it, so refreshRemarkImageView has to follow. The panel and row
// heights stay as the constructor set them, and a remark built without pictures has no panel, so
// the call is ignored.
void SubsequentVisitUserRemarkCell::addImageWithRemarkImageModel(const AssayImageModel& m) {
    if (!m_photoView) return;
    m_tiles.append(makeTile(m, m_photoView, this));
}

void SubsequentVisitUserRemarkCell::refreshRemarkImageView() {
    const double gap = tileGap();
    const QSizeF size = AssayImageView::viewSize();
    for (int i = 0; i < m_tiles.size(); ++i) {
        // For i = 5 this is column 1, row 1: at a width of 375, x = 65 + 23 * 2 = 111 and y = 65 +
        // 2 * 15 = 95.
        const int c = i % kColumns, r = i / kColumns;
        platform::View::setFrame(m_tiles[i], QRectF(c * 65 + gap * (c + 1), r * 65 + (r + 1) * 15, size.width(), size.height()));
    }
}

void SubsequentVisitUserRemarkCell::selectPhotoWithImageView(AssayImageView* tile) { roform::openTiles(m_tiles, tile, this); }

// ---- laboratory sheet -------------------------------------------------------------------------

SubsequentVisitAssayPhotoCell::SubsequentVisitAssayPhotoCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, roform::kFormCellIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_topView = new QWidget(contentView());
    platform::View::setBackgroundColor(m_topView, Qt::white);
    platform::View::setFrame(m_topView, QRectF(0, 0, W, 40));
    roform::addTopSeparator(m_topView);
    m_title = new platform::Label(m_topView);
    m_title->setFont(ThemeFont::ThemeFont17());
    m_title->setTextColor(kqtheme::darkText());
    m_title->setFrame(QRectF(20, 0, 200, 40));
    m_photoView = new QWidget(contentView());
    m_photoView->setObjectName(QStringLiteral("assayPhotoView"));
    platform::View::setFrame(m_photoView, QRectF(0, 40, W, 95));
    // 40 for the title band plus 95 for the panel, which is one line of tiles with 15 above and
    // below.
    platform::View::setFrame(this, QRectF(0, 0, W, 135));
}

// Replaces the whole group. The list is cleared right after the old widgets are deleted, because
// addAssayImageView lays out everything in m_tiles and must not meet a deleted tile.
void SubsequentVisitAssayPhotoCell::setAssayImageModelList(const QList<AssayImageModel>& list) {
    m_models = list;
    for (AssayImageView* t : m_tiles) delete t;
    m_tiles.clear();
    for (const AssayImageModel& m : list) addAssayImageView(m);
}

// Places the whole line again after each tile, unlike the remark row. m_models is left alone, so a
// photo added directly is shown but not listed by assayImageModelList().
void SubsequentVisitAssayPhotoCell::addAssayImageView(const AssayImageModel& m) {
    m_tiles.append(makeTile(m, m_photoView, this));
    refreshAssayImageView();
}

void SubsequentVisitAssayPhotoCell::refreshAssayImageView() {
    const double gap = tileGap();
    const QSizeF size = AssayImageView::viewSize();
    for (int i = 0; i < m_tiles.size(); ++i)
        platform::View::setFrame(m_tiles[i], QRectF(i * 65 + gap * (i + 1), 15, size.width(), size.height()));
}

void SubsequentVisitAssayPhotoCell::selectPhotoWithImageView(AssayImageView* tile) { roform::openTiles(m_tiles, tile, this); }
