/*
 * Both rows are table cells that also serve as the delegate of the photo browser they open, and
 * both keep their tiles in a photo panel inside the cell. The remark row takes its whole content
 * at construction, while the laboratory row starts without photos and is filled through its
 * setter. In both, the order of the tile list decides the place of each tile and the order in the
 * browser.
 */
#pragma once
// The read-only rows with pictures: a remark (text, voice and photos) and one named group of
// laboratory-sheet photos.
#include "ui/forms/AssayImageView.h"
#include "core/model/SubsequentVisitRemarkModel.h"
#include "platform/ui/views/TableView.h"
#include "ui/photo/PZPhotoBrowser.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace platform { class Label; }
class KQPasteLabel;
class VoiceButton;

// Parts are made only for content the remark has: wordLabel(), voiceButton() and photoView()
// return null when the text, the voice or the pictures are absent.
class SubsequentVisitUserRemarkCell : public platform::TableViewCell, public PZPhotoDelegate {
    Q_OBJECT
public:
    explicit SubsequentVisitUserRemarkCell(const SubsequentVisitRemarkModel& remark, QWidget* parent = nullptr);
    QWidget* photoView() const { return m_photoView; }
    const QList<AssayImageView*>& assayImageList() const { return m_tiles; }
    KQPasteLabel* wordLabel() const { return m_word; }
    VoiceButton* voiceButton() const { return m_voice; }

    void addImageWithRemarkImageModel(const AssayImageModel& m);
    void refreshRemarkImageView();
    void selectPhotoWithImageView(AssayImageView* tile);
    // Empty because the row keeps no state about the browser that would need resetting.
    void photoViwerWilldealloc(qint64) override {}

private:
    QWidget* m_photoView = nullptr;
    QList<AssayImageView*> m_tiles;
    KQPasteLabel* m_word = nullptr;
    VoiceButton* m_voice = nullptr;
};

class SubsequentVisitAssayPhotoCell : public platform::TableViewCell, public PZPhotoDelegate {
    Q_OBJECT
public:
    explicit SubsequentVisitAssayPhotoCell(QWidget* parent = nullptr);
    void setAssayImageModelList(const QList<AssayImageModel>& list);
    // The list last given to the setter, including models without a full-size address, which the
    // browser leaves out.
    const QList<AssayImageModel>& assayImageModelList() const { return m_models; }
    // The row sets the label's font and colour but no text; its creator has to supply the title
    // here.
    platform::Label* titleLabel() const { return m_title; }
    QWidget* topView() const { return m_topView; }
    QWidget* photoView() const { return m_photoView; }
    const QList<AssayImageView*>& photoViewList() const { return m_tiles; }

    void addAssayImageView(const AssayImageModel& m);
    void refreshAssayImageView();
    void selectPhotoWithImageView(AssayImageView* tile);
    void photoViwerWilldealloc(qint64) override {}

private:
    QList<AssayImageModel> m_models;
    platform::Label* m_title = nullptr;
    QWidget* m_topView = nullptr;
    QWidget* m_photoView = nullptr;
    QList<AssayImageView*> m_tiles;
};

namespace roform {
// The photo browser over the tiles that have a full-size address, opened at the tapped one.
void openTiles(const QList<AssayImageView*>& tiles, AssayImageView* tapped, PZPhotoDelegate* delegate);
}
