#pragma once
// The photo row of the personal details: shows the user's photo; a tap on it opens the photo full
// screen, or, without a photo and when editing is allowed, offers the album or the camera. A picked
// picture is cropped to a square by the user, scaled, uploaded to the object storage and its address handed to the owner, which
// saves it and stops the row's spinner.
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"

#include <QImage>
#include <functional>

class MyInfoDetailSelectPhotoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MyInfoDetailSelectPhotoCell(const QString& reuseIdentifier = QStringLiteral("MyInfoDetailSelectPhotoCell"),
                                         QWidget* parent = nullptr);

    static double cellHeight() { return 77; }

    platform::Label* nameLabel() const { return m_name; }
    platform::ImageView* headerImage() const { return m_header; }
    platform::Button* cellButton() const { return m_cellButton; }
    platform::ImageView* arrowImage() const { return m_arrow; }
    platform::ActivityIndicator* indicatorView() const { return m_indicator; }
    platform::Button* imageTapButton() const { return m_imageButton; }

    QString photoUrl() const { return m_photoUrl; }
    void setPhotoUrl(const QString& url);
    bool canEdit() const { return m_canEdit; }
    void setCanEdit(bool on) { m_canEdit = on; }
    using SelectBlock = std::function<void(const QString& address)>;   // empty after a failed upload
    void setSelectPhotoSuccessBlock(SelectBlock b) { m_block = std::move(b); }
    void setIsHeadViewRound(bool round);

    // The tap on the photo.
    void imageButtomAction();
    // The source sheet when editing is allowed.
    void imageButton();
    // The sheet's answer: 0 album, 1 camera, anything else cancel.
    void actionSheetClickedButtonAtIndex(int index);
    // The picker's answer: the media type ("public.image" for pictures) and the edited picture.
    void imagePickerDidFinishPickingMedia(const QString& mediaType, const QImage& image);
    void imagePickerControllerDidCancel() {}
    void reloadViews();

    // JPEG at quality 0.8 of the picture scaled down to at most 640 points wide.
    static QByteArray scaleImage(const QImage& image);
    // How a photo is shown full screen: the shared photo browser (an empty viewer restores it).
    using PhotoViewer = std::function<void(platform::ImageView* from, const QString& address)>;
    static void setPhotoViewer(PhotoViewer viewer);

private:
    void showSourceSheet();
    void upload(const QByteArray& jpeg);

    platform::Label* m_name = nullptr;
    platform::ImageView* m_header = nullptr;
    platform::Button* m_cellButton = nullptr;
    platform::ImageView* m_arrow = nullptr;
    platform::Button* m_imageButton = nullptr;
    platform::ActivityIndicator* m_indicator = nullptr;
    QString m_photoUrl;
    bool m_canEdit = false;
    SelectBlock m_block;
};
