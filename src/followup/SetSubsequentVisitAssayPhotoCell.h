#pragma once
// The follow-up form's row of lab-sheet photographs: a title bar and one row of 65-point tiles
// ending in the add tile. Each new picture uploads itself at once; a tap on a picture opens the
// photo browser; the form reads the tiles when it is sent.
#include "ui/forms/AssayImageRowCell.h"

namespace platform { class Label; }

class SetSubsequentVisitAssayPhotoCell : public AssayImageRowCell {
    Q_OBJECT
public:
    explicit SetSubsequentVisitAssayPhotoCell(QWidget* parent = nullptr);
    static double cellHeight() { return 135; }
    // Left edge of tile i on a screen `screenWidth` wide: four tiles with five equal gaps.
    static double tileLeft(qsizetype i, double screenWidth);

    platform::Label* titleLabel() const { return m_titleLabel; }
    void setTitle(const QString& title);
    QString title() const;
    qint64 uploadScence() const { return m_uploadScence; }
    void setUploadScence(qint64 s) { m_uploadScence = s; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& id) { m_inquiryStreamFormId = id; }
    qint64 formPhotoType() const { return m_formPhotoType; }
    void setFormPhotoType(qint64 t) { m_formPhotoType = t; }
    QList<AssayImageView*>& photoViewList() { return tileList(); }
    const QList<AssayImageView*>& photoViewList() const { return tileList(); }
    QWidget* topView() const { return m_topView; }
    QWidget* photoView() const { return m_photoView; }

    void refreshAssayImageView();

protected:
    QWidget* tileParent() override { return m_photoView; }
    void layoutTiles() override { refreshAssayImageView(); }
    AssayImageModel newPictureModel() const override;

private:
    platform::Label* m_titleLabel = nullptr;
    qint64 m_uploadScence = AssayImageScene::kLabSheet;
    QString m_inquiryStreamFormId;
    qint64 m_formPhotoType = 0;
    QWidget* m_topView = nullptr;
    QWidget* m_photoView = nullptr;
};
