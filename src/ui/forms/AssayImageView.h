#pragma once
// A photo tile of the forms: the add tile, a picture already on the server (shown from its
// address) or a picture taken in the app (shown from the image cache, uploaded to object storage
// by the tile itself, with a spinner, a retry badge after a failure and a delete badge). The owner
// gives it a tap block and a delete block, lays it out, and reads uploadSuccess() and the model's
// `image` when it builds its request.
#include "core/model/AssayImageModel.h"

#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class BlockButton;
class KQNetWorkApi;
namespace platform { class ActivityIndicator; class ImageView; }

// Scene numbers of pictures ("scence").
namespace AssayImageScene {
inline constexpr qint64 kLabSheet = 2;
inline constexpr qint64 kRemark = 3;
inline constexpr qint64 kInquiryConclusion = 4;
inline constexpr qint64 kConsultationApply = 7;
inline constexpr qint64 kConsultationOpinion = 8;
inline constexpr qint64 kHealthImage = 9;
}

class AssayImageView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Add, Server, Local };
    AssayImageView(const AssayImageModel& model, bool upload, QWidget* parent = nullptr);
    // What the tile uploaded stays in object storage, sent or not.
    ~AssayImageView() override;

    static QSizeF viewSize() { return {65, 65}; }
    // Full-quality JPEG bytes of a picture.
    static QByteArray jpegData(const QImage& image);
    // A picture on the server is told by its scheme: http or https.
    static bool isServerAddress(const QString& address) { return AssayImageModel::isServerAddress(address); }

    Kind kind() const { return m_kind; }
    bool uploadSuccess() const { return m_uploadSuccess; }
    void setUploadSuccess(bool ok) { m_uploadSuccess = ok; }
    AssayImageModel& assayImageModel() { return m_model; }
    const AssayImageModel& assayImageModel() const { return m_model; }
    platform::ImageView* imageView() const { return m_imageView; }
    BlockButton* mainButton() const { return m_button; }
    BlockButton* deleteButton() const { return m_deleteButton; }
    BlockButton* retryButton() const { return m_retryButton; }
    platform::ActivityIndicator* spinner() const { return m_spinner; }
    bool isUploading() const;

    std::function<void(AssayImageModel&, AssayImageView*)> buttonActionBlock;
    std::function<void(AssayImageView*)> deleteBlock;
    // A request an owner may hand over for undoUploadImage (no owner of the forms sets one).
    std::shared_ptr<KQNetWorkApi> uploadImageApi;

    // Uploads the cached picture at full JPEG quality as an image; success puts the address into
    // the model's `image`. A picture missing from the cache uploads nothing.
    void uploadImage();
    // Withdraws the picture: from the server when an upload request was handed over, and from
    // object storage when this tile uploaded it (also once an upload still running has finished).
    void undoUploadImage();
    // The owner is sending (or sent) the picture's address.
    // False again after the sending failed.
    void markUploadSent(bool sent = true);
    bool uploadSent() const { return m_own && m_own->sent; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    // The object the tile's last upload stored; shared with the upload's completion, which may
    // arrive after the tile is gone.
    struct OwnUpload {
        bool pending = true;
        bool sent = false;
        bool withdrawn = false;
        QString address;
    };
    void finishUpload(bool ok, const QString& address);
    void withdrawOwnUpload();
    std::shared_ptr<OwnUpload> m_own;

    AssayImageModel m_model;
    Kind m_kind = Kind::Local;
    bool m_uploadSuccess = true;
    platform::ImageView* m_imageView = nullptr;
    BlockButton* m_button = nullptr;
    BlockButton* m_deleteButton = nullptr;
    BlockButton* m_retryButton = nullptr;
    platform::ActivityIndicator* m_spinner = nullptr;
};
