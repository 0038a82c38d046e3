/*
 * Shows one picture or the add symbol, and for a local picture runs its upload from start to
 * retry. The constructor settles the kind once; only a local tile gets a delete button and may
 * upload. Each upload has its own OwnUpload record, shared by the tile and the completion
 * callbacks, so an answer that comes after deletion, destruction or a newer upload is recognised
 * by its withdrawn flag and dropped. Answers reach finishUpload through the main queue, which
 * stores the address or offers the retry button.
 */
#include "ui/forms/AssayImageView.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/forms/KQRemarkHooks.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QBuffer>
#include <QJsonArray>
#include <QUrl>
#include <utility>

// Encodes in memory through a QBuffer writing into `bytes`; 100 is the top of Qt's quality range.
// A null image cannot be saved and gives an empty array.
QByteArray AssayImageView::jpegData(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

AssayImageView::AssayImageView(const AssayImageModel& model, bool upload, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("assayImageView"));
    platform::View::setBackgroundColor(this, Qt::white);
    platform::View::setFrame(this, QRectF(QPointF(0, 0), viewSize()));

    m_imageView = new platform::ImageView(this);
    // The photo browser finds a tile's picture through this name.
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_imageView->show();

    m_button = new BlockButton(this);
    m_button->setObjectName(QStringLiteral("assayImageButton"));
    QPointer<AssayImageView> self(this);
    m_button->setActionBlock([self](platform::Button*) {
        // The block gets the tile's own model by reference, so a change the owner makes there
        // stays in the tile.
        if (self && self->buttonActionBlock) self->buttonActionBlock(self->m_model, self);
    });
    m_button->show();

    // The kind is decided in this order: imageType 1 is the add tile, an http or https thumbnail
    // is a server picture, and the rest is taken as a cache key. The first two return early, so
    // they have no delete button and keep m_uploadSuccess at its initial true.
    if (m_model.imageType == 1) {
        m_kind = Kind::Add;
        m_imageView->setImage(kqtheme::imageNamed(QStringLiteral("AssayImageViewAdd")));
        return;
    }
    m_imageView->setClipsToBounds(true);
    KQUtils::applyCornerAndBorderToView(m_imageView);
    if (isServerAddress(m_model.thumbnailUrl)) {
        m_kind = Kind::Server;
        m_imageView->setImageWithURL(QUrl(m_model.thumbnailUrl));
        return;
    }
    m_kind = Kind::Local;
    const QImage cached = KQImageCache::sharedImageCache().imageFromCache(m_model.thumbnailUrl);
    if (!cached.isNull()) m_imageView->setImage(QPixmap::fromImage(cached));
    m_deleteButton = new BlockButton(this);
    m_deleteButton->setObjectName(QStringLiteral("assayImageDelete"));
    m_deleteButton->setImage(kqtheme::imageNamed(QStringLiteral("remarkRecordDelete")));
    m_deleteButton->setActionBlock([self](platform::Button*) {
        if (!self) return;
        // The upload is withdrawn before the owner hears of the deletion, so a late answer cannot
        // change a tile that is on its way out. The pointer is checked again because the
        // withdrawal may run code outside this class.
        self->undoUploadImage();
        if (self && self->deleteBlock) self->deleteBlock(self);
    });
    m_deleteButton->show();
    // The delete button did not exist at any earlier layout, so it is placed by hand here; the
    // handler ignores its event argument, which makes nullptr fine.
    resizeEvent(nullptr);
    if (upload) uploadImage();
}

AssayImageView::~AssayImageView() { withdrawOwnUpload(); }

bool AssayImageView::isUploading() const { return m_spinner && m_spinner->isAnimating(); }

// The order of the raise() calls matters: the main button covers the whole tile, so the delete
// button, spinner and retry button must come above it to be seen and tapped. On a 65 × 65 tile the
// delete button starts at x = 40 and the retry button at 22.5, 22.5.
void AssayImageView::resizeEvent(QResizeEvent*) {
    const double w = width(), h = height();
    platform::View::setFrame(m_imageView, QRectF(0, 0, w, h));
    platform::View::setFrame(m_button, QRectF(0, 0, w, h));
    m_button->raise();
    if (m_deleteButton) {
        platform::View::setFrame(m_deleteButton, QRectF(w - 25, 0, 25, 25));
        m_deleteButton->raise();
    }
    if (m_spinner) {
        m_spinner->setFrame(QRectF(w / 2 - 25, h / 2 - 25, 50, 50));
        m_spinner->raise();
    }
    if (m_retryButton) {
        platform::View::setFrame(m_retryButton, QRectF(w / 2 - 10, h / 2 - 10, 20, 20));
        m_retryButton->raise();
    }
}

void AssayImageView::uploadImage() {
    if (m_kind != Kind::Local) return;
    // Cleared until finishUpload succeeds, so an owner that reads uploadSuccess() meanwhile sees
    // an unfinished picture, also after a failure.
    m_uploadSuccess = false;
    const QImage picture = KQImageCache::sharedImageCache().imageFromCache(m_model.originalUrl);
    if (!m_spinner) {
        m_spinner = new platform::ActivityIndicator(platform::ActivityIndicator::Style::White, this);
        m_spinner->setObjectName(QStringLiteral("assayImageSpinner"));
    }
    m_spinner->show();
    m_spinner->startAnimating();
    resizeEvent(nullptr);
    // Without a picture there is nothing to send: the storage client reports neither outcome.
    if (picture.isNull()) return;
    QPointer<AssayImageView> self(this);
    // A new upload replaces an earlier one, whose late answer no longer reaches the tile.
    withdrawOwnUpload();
    // The callbacks hold this record by shared_ptr and the tile by QPointer: the record outlives
    // the tile, and a retry gets a new one instead of reviving the old.
    auto own = std::make_shared<OwnUpload>();
    m_own = own;
    KQOssHelper::sharedInstance().uploadData(jpegData(picture), KQOssHelper::Image,
        [self, own](const QString& address) {
            KQUtils::executeMainQueue([self, own, address] {
                own->pending = false;
                own->address = address;
                if (own->withdrawn) return;   // deleted or gone while it uploaded: the object stays stored
                if (self) self->finishUpload(true, address);
            });
        },
        [self, own](const QString&) {
            KQUtils::executeMainQueue([self, own] {
                own->pending = false;
                if (self && !own->withdrawn) self->finishUpload(false, QString());
            });
        });
}

// Runs on the main queue for an upload that was not withdrawn. Success puts the address where the
// owner reads it; failure leaves `image` as it was and shows the retry button, which is built once
// and reused.
void AssayImageView::finishUpload(bool ok, const QString& address) {
    if (m_spinner) m_spinner->stopAnimating();
    if (ok) {
        m_model.image = address;
        m_uploadSuccess = true;
        return;
    }
    if (!m_retryButton) {
        m_retryButton = new BlockButton(this);
        m_retryButton->setObjectName(QStringLiteral("assayImageRetry"));
        m_retryButton->setImage(kqtheme::imageNamed(QStringLiteral("sendFailure")));
        QPointer<AssayImageView> self(this);
        m_retryButton->setActionBlock([self](platform::Button*) {
            if (!self) return;
            // Hidden before the new attempt, because a successful finishUpload does not hide it.
            self->m_retryButton->hide();
            self->uploadImage();
        });
    }
    m_retryButton->show();
    resizeEvent(nullptr);
}

void AssayImageView::markUploadSent(bool sent) {
    // A tile that uploaded nothing has no record, so the call leaves it unchanged.
    if (m_own) m_own->sent = sent;
}

void AssayImageView::withdrawOwnUpload() {
    // The tile lets go of its record in every case, so a second call finds nothing to do and
    // uploadSent() is false afterwards. A record marked sent is not flagged as withdrawn.
    const std::shared_ptr<OwnUpload> own = std::exchange(m_own, nullptr);
    if (!own || own->sent || own->withdrawn) return;
    // The tile no longer waits for it; what was uploaded stays in storage (nothing is removed there).
    own->withdrawn = true;
}

void AssayImageView::undoUploadImage() {
    withdrawOwnUpload();
    if (!uploadImageApi) return;
    // An empty pictureId means there is no stored record to name, so the request is only stopped;
    // otherwise the removal goes through the hooks with the picture's id, scene and type.
    if (m_model.pictureId.isEmpty()) {
        uploadImageApi->stop();
        return;
    }
    KQRemarkHooks::runRemoveFiles(QJsonArray{m_model.pictureId}, m_model.scence, m_model.formPhotoType);
}
