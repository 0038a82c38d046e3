#include "followup/SetSubsequentVisitAssayPhotoCell.h"

#include "core/storage/KQImageCache.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQViewHelpers.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/Alert.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QBuffer>
#include <QUuid>

namespace {
QByteArray labPhotoJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}
} // namespace

double SetSubsequentVisitAssayPhotoCell::tileLeft(qsizetype i, double screenWidth) {
    return double(i) * 65 + (screenWidth - 260) / 5 * double(i + 1);
}

SetSubsequentVisitAssayPhotoCell::SetSubsequentVisitAssayPhotoCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    setObjectName(QStringLiteral("assayPhotoCell"));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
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
    AssayImageModel add;
    add.imageType = 1;
    addAssayImageView(add);
}

void SetSubsequentVisitAssayPhotoCell::setTitle(const QString& title) { m_titleLabel->setText(title); }
QString SetSubsequentVisitAssayPhotoCell::title() const { return m_titleLabel->text(); }

AssayImageView* SetSubsequentVisitAssayPhotoCell::addAssayImageView(const AssayImageModel& model) {
    auto* tile = new AssayImageView(model, true, m_photoView);
    QPointer<SetSubsequentVisitAssayPhotoCell> self(this);
    tile->deleteBlock = [self](AssayImageView* t) {
        if (!self) return;
        self->m_tiles.removeAll(t);
        t->hide();
        t->deleteLater();
        self->refreshAssayImageView();
    };
    tile->buttonActionBlock = [self](AssayImageModel& m, AssayImageView* t) {
        if (!self) return;
        if (m.imageType == 1) self->choosePhotoSource();
        else self->selectPhotoWithImageView(t);
    };
    tile->show();
    if (m_tiles.isEmpty()) m_tiles.append(tile);
    else m_tiles.insert(m_tiles.size() - 1, tile);
    refreshAssayImageView();
    return tile;
}

void SetSubsequentVisitAssayPhotoCell::refreshAssayImageView() {
    const double W = kqtheme::screenWidth();
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        platform::View::setFrame(m_tiles[i], QRectF(tileLeft(i, W), 15, 65, 65));
}

void SetSubsequentVisitAssayPhotoCell::choosePhotoSource() {
    QPointer<SetSubsequentVisitAssayPhotoCell> self(this);
    platform::AlertController::showActionSheet(QStringLiteral("选择照片源"), QStringLiteral("取消"), QString(),
        {QStringLiteral("相机"), QStringLiteral("相册")}, [self](int index) {
            if (self && (index == 0 || index == 1)) self->choosePhoto(index == 0);
        });
}

void SetSubsequentVisitAssayPhotoCell::choosePhoto(bool camera) {
    auto& picker = platform::PhotoPicker::shared();
    const auto source = camera ? platform::PhotoPicker::SourceType::Camera : platform::PhotoPicker::SourceType::PhotoLibrary;
    if (camera && !picker.isSourceTypeAvailable(source)) return;
    if (!camera && albumLimit() <= 0) return;
    QPointer<SetSubsequentVisitAssayPhotoCell> self(this);
    picker.pick(source, this, [self](std::optional<QImage> image) {
        if (self && image && !image->isNull()) self->generateImageViewWithImage(*image);
    });
}

void SetSubsequentVisitAssayPhotoCell::generateImageViewWithImage(const QImage& image) {
    if (image.isNull()) return;
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    KQImageCache::sharedImageCache().storeImage(image, labPhotoJpeg(image), key);
    QPointer<SetSubsequentVisitAssayPhotoCell> self(this);
    KQUtils::executeMainQueue([self, key] {
        if (!self) return;
        AssayImageModel m;
        m.scence = self->m_uploadScence;
        m.inquiryId = self->m_inquiryStreamFormId;
        m.name = self->title();
        m.originalUrl = key;
        m.thumbnailUrl = key;
        m.formPhotoType = self->m_formPhotoType;
        self->addAssayImageView(m);
    });
}

void SetSubsequentVisitAssayPhotoCell::selectPhotoWithImageView(AssayImageView* tile) {
    QList<QWidget*> views;
    QStringList urls;
    for (qsizetype i = 0; i + 1 < m_tiles.size(); ++i) {
        AssayImageView* t = m_tiles[i];
        if (t->assayImageModel().originalUrl.isEmpty()) continue;
        views << t;
        urls << t->assayImageModel().originalUrl;
    }
    if (views.isEmpty() || !tile) return;
    auto manager = PZPhotoManeger::maneger();
    manager->setDelegate(this);
    manager->showNetworkPhotoViewer(views, urls, tile);
}
