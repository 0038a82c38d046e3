/*
 * Builds one screen with two modes, fixed in viewDidLoad by whether a record was handed over
 * beforehand: entering new photographs, or viewing a stored record that can only be deleted as a
 * whole. Photos are tile widgets in a grid that serves as the table's footer, and a tile's upload
 * state decides what finishing may do. Finishing starts the uploads, and each tile reports back to
 * tileUploadFinished, which waits until no tile is uploading before it registers the addresses.
 * The m_sending flag spans that whole path and holds off a second send, a deletion and tile
 * changes. Type, member and record have to be set before the view loads.
 */
#include "healthdata/records/UserHealthImageAddViewController.h"

#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "healthdata/HealthdataService.h"
#include "platform/foundation/Clock.h"
#include "healthdata/HealthdataNotifications.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/photo/KQPhotoSource.h"
#include "ui/photo/PZPhotoBrowser.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <algorithm>
#include <QUrl>
#include <cmath>

namespace {
// Three tiles of this side share the screen width, and the rest is split into four equal gaps. On
// a width of 375 that gives (375 - 270) / 4 = 26.25, so the columns start at 26.25, 142.5 and
// 258.75.
constexpr double kTileSide = 90;
// A row is the 90 of the tile plus 30 of space: tiles start 15 below the row's top, which leaves
// 15 under them.
constexpr double kRowHeight = 120;
} // namespace

// Sets both addresses together so they can't drift apart. A remote address gets a derived
// thumbnail address, while a cache key is used unchanged for both, since the picture is then read
// from the local cache.
void HealthImageTileModel::setOriginalUrl(const QString& url) {
    originalUrl = url;
    thumbnailUrl = healthrecords::isRemoteAddress(url) ? KQOssHelper::getThumbnilUrl(url) : url;
}

// Chooses one of three forms from the model, once, at construction: the add tile, a stored photo
// loaded by address, or a local photo read from the image cache. Only the local form gets a delete
// badge, so m_delete stays null for the other two and has to be tested before use.
HealthImageTileView::HealthImageTileView(const HealthImageTileModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("photoTile"));
    platform::View::setBackgroundColor(this, Qt::white);
    m_image = new platform::ImageView(this);
    m_image->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_image->setClipsToBounds(true);
    m_image->setCornerRadius(4);
    m_image->setBorderWidth(0.5);
    m_tapArea = new platform::Button(this);
    m_tapArea->setObjectName(QStringLiteral("tileButton"));
    connect(m_tapArea, &QAbstractButton::clicked, this, [this] { if (buttonActionBlock) buttonActionBlock(this); });
    if (m_model.imageType == 1) {
        m_image->setImage(kqtheme::imageNamed(QStringLiteral("AssayImageViewAdd")));
        m_tapArea->setObjectName(QStringLiteral("addPhotoTile"));
    } else if (healthrecords::isRemoteAddress(m_model.thumbnailUrl)) {
        m_image->setImageWithURL(QUrl(m_model.thumbnailUrl), kqtheme::imageNamed(QStringLiteral("placeholederImage")));
    } else {
        m_image->setImage(QPixmap::fromImage(KQImageCache::sharedImageCache().imageFromCache(m_model.originalUrl)));
        m_delete = new platform::Button(this);
        m_delete->setObjectName(QStringLiteral("deletePhotoBadge"));
        m_delete->setImage(kqtheme::imageNamed(QStringLiteral("remarkRecordDelete")));
        connect(m_delete, &QAbstractButton::clicked, this, [this] { if (deleteBlock) deleteBlock(this); });
    }
    m_spinner = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Gray, this);
    m_spinner->setHidesWhenStopped(true);
    m_spinner->hide();
    m_retry = new platform::Button(this);
    m_retry->setObjectName(QStringLiteral("retryUploadBadge"));
    m_retry->setImage(kqtheme::imageNamed(QStringLiteral("sendFailure")));
    m_retry->hide();
    // Works because uploadImage turns away only the Uploading and Uploaded states, so a Failed
    // tile may start again. Outside a running send the new upload just stores its address;
    // registering still waits for the user to finish.
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        m_retry->hide();
        uploadImage();
    });
    for (QWidget* w : {static_cast<QWidget*>(m_image), static_cast<QWidget*>(m_tapArea)}) w->show();
    if (m_delete) m_delete->show();
}

// The tap area covers the whole tile, so the delete and retry badges are raised above it;
// underneath it they would never receive a click.
void HealthImageTileView::resizeEvent(QResizeEvent*) {
    const double w = width(), h = height();
    platform::View::setFrame(m_image, QRectF(0, 0, w, h));
    platform::View::setFrame(m_tapArea, QRectF(0, 0, w, h));
    if (m_delete) {
        platform::View::setFrame(m_delete, QRectF(w - 25, 0, 25, 25));
        m_delete->raise();
    }
    m_spinner->setFrame(QRectF(w / 2 - 25, h / 2 - 25, 50, 50));
    platform::View::setFrame(m_retry, QRectF(w / 2 - 10, h / 2 - 10, 20, 20));
    m_retry->raise();
}

// Starts at most one upload at a time and keeps a finished one, which lets finishAction call this
// on every photo at each try. The outcome arrives later through finishUpload, on success as well
// as on failure.
void HealthImageTileView::uploadImage() {
    if (m_model.imageType == 1 || m_state == UploadState::Uploading || m_state == UploadState::Uploaded) return;
    const QImage picture = KQImageCache::sharedImageCache().imageFromCache(m_model.originalUrl);
    m_state = UploadState::Uploading;
    m_retry->hide();
    m_spinner->show();
    m_spinner->raise();
    m_spinner->startAnimating();
    QPointer<HealthImageTileView> self(this);
    // A picture no longer in the cache is reported as a failed upload, so the screen still gets
    // its callback and doesn't wait for this tile forever.
    if (picture.isNull()) {
        KQUtils::executeMainQueue([self] { if (self) self->finishUpload(false, QString()); });
        return;
    }
    // The results go through executeMainQueue before they touch the widget. The tile may be
    // deleted while the upload runs, so the guarded pointer is tested inside the queued call, not
    // before it.
    KQOssHelper::sharedInstance().uploadData(KQPhotoSource::jpegData(picture), KQOssHelper::Image,
        [self](const QString& address) {
            KQUtils::executeMainQueue([self, address] { if (self) self->finishUpload(true, address); });
        },
        [self](const QString&) {
            KQUtils::executeMainQueue([self] { if (self) self->finishUpload(false, QString()); });
        });
}

// The state and address are stored before uploadFinished is called, because the screen reads the
// states of its tiles inside that callback. A reported success with an address that isn't remote
// counts as a failure and shows the retry badge.
void HealthImageTileView::finishUpload(bool ok, const QString& address) {
    m_spinner->stopAnimating();
    // Only an address the loader can fetch is a finished upload.
    if (ok && healthrecords::isRemoteAddress(address)) {
        m_model.image = address;
        m_state = UploadState::Uploaded;
    } else {
        m_state = UploadState::Failed;
        m_retry->show();
        m_retry->raise();
    }
    if (uploadFinished) uploadFinished(this);
}

UserHealthImageAddViewController::UserHealthImageAddViewController(QObject* parent) : platform::ViewController(parent) {}

// The numbers match those of UserHealthImageViewController::titleForType except for 化验检验资料, which
// is 5 here and 0 there. That screen converts its type with entryType before it sets ours.
QString UserHealthImageAddViewController::titleForType(qint64 type) {
    switch (type) {
    case 1: return QStringLiteral("影相资料（X片、核磁共振、CT）");
    case 2: return QStringLiteral("腔镜资料");
    case 3: return QStringLiteral("功能检查资料");
    case 4: return QStringLiteral("其他");
    case 5: return QStringLiteral("化验检验资料");
    default: return QString();
    }
}

void UserHealthImageAddViewController::viewDidLoad() {
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    setTitle(titleForType(m_type));
    navigationItem()->setTitle(titleForType(m_type));
    QPointer<UserHealthImageAddViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] { if (self) self->backAction(); }, this, this));
    // Settles the mode for the life of the view. It must come before the button, the notice and
    // the first tile, which all depend on m_canDelete.
    if (m_given) {
        m_canDelete = true;
        m_selectDate = KQDateHelper::dateWithString(m_record.createTime, QString::fromLatin1(healthrecords::kTimeFormat));
    } else {
        m_record = UserHealthModel();
        m_selectDate = platform::Clock::now();
    }
    // One button serves both modes: its title is fixed here, and its action is picked from the
    // same flag at the tap.
    m_right = new KQTitleBarButtonItem([self] {
        if (!self) return;
        if (self->m_canDelete) self->deleteAction();
        else self->finishAction();
    }, m_canDelete ? QStringLiteral("删除") : QStringLiteral("完成"), Qt::white, this);
    navigationItem()->setRightBarButtonItem(m_right);

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("healthImageForm"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    if (m_canDelete) {
        auto* header = new QWidget;
        platform::View::setFrame(header, QRectF(0, 0, kqtheme::screenWidth(), 50));
        auto* notice = new platform::Label(header);
        notice->setObjectName(QStringLiteral("noticeLabel"));
        notice->setNumberOfLines(0);
        notice->setFont(ThemeFont::ThemeFont13());
        notice->setTextColor(QColor(187, 197, 202));
        notice->setText(QStringLiteral("为了保证数据的真实有效，我们只允许进行删除该条记录，暂时无法修改该条记录内容"));
        notice->setFrame(QRectF(15, 10, kqtheme::screenWidth(), 40));
        notice->show();
        m_table->setTableHeaderView(header);
    }
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("photoView"));
    platform::View::setBackgroundColor(m_grid, Qt::white);
    m_table->show();
    // Added in both modes, after the grid and the table exist, since addAssayImageView and the
    // refresh return early without them. In view mode the refresh takes the add tile out again at
    // once, so the stored photos that follow form the whole list.
    HealthImageTileModel add;
    add.imageType = 1;
    addAssayImageView(add);
    setAssayImageModelList();
}

void UserHealthImageAddViewController::viewDidLayoutSubviews() {
    if (m_table) m_table->setFrame(QRectF(0, 0, view()->width(), view()->height()));
}

// Turns the photos of a given record into tiles; in entry mode there is no record and nothing
// happens. The picture addresses are expected to be remote here, which is what gives these tiles
// no delete badge.
void UserHealthImageAddViewController::setAssayImageModelList() {
    if (!m_given) return;
    for (const UserHealthImageModel& image : m_record.userHealthImages) {
        HealthImageTileModel m;
        m.pictureId = image.imageId;
        m.setOriginalUrl(image.originalAddress);
        m.createTime = m_record.createTime;
        m.scence = 9;
        m.formPhotoType = m_type;
        addAssayImageView(m);
    }
}

// Creates the tile, wires its callbacks and keeps the add tile last: with [a, add] a new photo b
// gives [a, b, add]. The grid owns the tile, and m_tiles only holds guarded pointers to it.
void UserHealthImageAddViewController::addAssayImageView(const HealthImageTileModel& model) {
    if (!m_grid) return;
    auto* tile = new HealthImageTileView(model, m_grid);
    QPointer<UserHealthImageAddViewController> self(this);
    tile->deleteBlock = [self](HealthImageTileView* t) {
        // While a send runs the set of photos must stay fixed, because registerUploads collects
        // the addresses from the tiles at its end.
        if (!self || self->m_sending) return;
        self->m_tiles.removeAll(QPointer<HealthImageTileView>(t));
        t->hide();
        // This runs inside the click signal of the tile's own badge, so the tile is destroyed
        // later, once the event loop is back, and not under the running signal.
        t->deleteLater();
        self->refreshAssayImageView();
    };
    tile->buttonActionBlock = [self](HealthImageTileView* t) {
        if (!self) return;
        if (t->model().imageType == 1) self->choosePhotoSource();
        else self->selectPhotoWithImageView(t);
    };
    tile->uploadFinished = [self](HealthImageTileView*) { if (self) self->tileUploadFinished(); };
    tile->show();
    if (!m_tiles.isEmpty() && m_tiles.last() && m_tiles.last()->model().imageType == 1) m_tiles.insert(m_tiles.size() - 1, tile);
    else m_tiles.append(tile);
    refreshAssayImageView();
}

// Lays out the grid again after each change of the tiles. Destroyed tiles are dropped first, since
// the code below dereferences every entry unchecked.
void UserHealthImageAddViewController::refreshAssayImageView() {
    if (!m_grid || !m_table) return;
    m_tiles.removeAll(QPointer<HealthImageTileView>());
    if (m_canDelete) {
        for (const auto& t : m_tiles)
            if (t->model().imageType == 1) t->hide();
        m_tiles.erase(std::remove_if(m_tiles.begin(), m_tiles.end(),
                                     [](const QPointer<HealthImageTileView>& t) { return t->model().imageType == 1; }),
                      m_tiles.end());
    }
    const double W = kqtheme::screenWidth();
    const qsizetype n = m_tiles.size();
    // Rounds up to full rows of three: 3 tiles give 1 row, 4 give 2 and a height of 240. An empty
    // list still keeps the height of one row.
    const qsizetype rows = (n + 2) / 3;
    double height = n == 0 ? kRowHeight : kRowHeight * double(rows);
    // In entry mode the grid stops at three rows, 360 high. With nine photos the add tile is tenth
    // and would start at 15 + 3 * 120 = 375, below the grid's edge, so it drops out of sight
    // exactly when no more photos may be added.
    if (!m_canDelete) height = std::min(height, 3 * kRowHeight);
    const double gap = (W - 3 * kTileSide) / 4;
    for (qsizetype i = 0; i < n; ++i)
        platform::View::setFrame(m_tiles[i], QRectF(gap + double(i % 3) * (kTileSide + gap), 15 + kRowHeight * double(i / 3),
                                                    kTileSide, kTileSide));
    platform::View::setFrame(m_grid, QRectF(0, 0, W, height));
    // The footer is set again after the grid got its new frame, so that the table takes up the
    // changed height.
    m_table->setTableFooterView(m_grid);
}

// The real photos in grid order, without the add tile and without tiles already destroyed.
// Uploading, checking and registering all go through this list, so they agree on what counts as a
// photo.
QList<HealthImageTileView*> UserHealthImageAddViewController::photoTiles() const {
    QList<HealthImageTileView*> out;
    for (const auto& t : m_tiles)
        if (t && t->model().imageType != 1) out << t.data();
    return out;
}

void UserHealthImageAddViewController::choosePhotoSource() {
    if (m_canDelete || m_sending) return;
    if (m_tiles.size() >= 10) return;   // nine photos and the add tile
    QPointer<UserHealthImageAddViewController> self(this);
    KQPhotoSource::choose(view(), [self](const QImage& image) { if (self) self->generateImageViewWithImage(image); });
}

// Stores the picture in the cache and uses the resulting key as both addresses, which makes the
// tile a local one. The tile's later upload reads the picture back under that key.
void UserHealthImageAddViewController::generateImageViewWithImage(const QImage& image) {
    if (image.isNull() || m_canDelete) return;
    const QString key = KQPhotoSource::storeInCache(image);
    HealthImageTileModel m;
    m.imageType = 0;
    m.scence = 9;
    m.inquiryId = KQPhotoSource::newKey();
    m.formPhotoType = m_type;
    m.createTime = KQDateHelper::stringWithDate(m_selectDate, QString::fromLatin1(healthrecords::kTimeFormat));
    m.originalUrl = key;
    m.thumbnailUrl = key;
    QPointer<UserHealthImageAddViewController> self(this);
    KQUtils::executeMainQueue([self, m] { if (self) self->addAssayImageView(m); });
}

// Hands the viewer the image views of all photos that have an address, with the tapped one as the
// view to start from.
void UserHealthImageAddViewController::selectPhotoWithImageView(HealthImageTileView* tile) {
    QList<QWidget*> views;
    for (HealthImageTileView* t : photoTiles())
        if (!t->model().originalUrl.isEmpty()) views << t->imageView();
    if (views.isEmpty() || !tile) return;
    auto viewer = PZPhotoManeger::maneger();
    viewer->showLocalPhotoViewer(views, tile->imageView());
}

// Invalid dates and view mode are ignored. The date is converted to the clock's time zone before
// it is kept, since both the row's text and the time sent to the server are formatted from it.
void UserHealthImageAddViewController::chooseDate(const QDateTime& d) {
    if (!d.isValid() || m_canDelete) return;
    m_selectDate = d.toTimeZone(platform::Clock::timeZone());
    if (m_table) m_table->reloadData();
}

void UserHealthImageAddViewController::setSending(bool sending) {
    m_sending = sending;
    if (!m_right) return;
    m_right->setEnabled(!sending);
    if (sending) m_right->setBarButtonNotEnabled();
    else m_right->setBarButtonEnabled();
}

// Also the success path of registering and deleting. They leave m_sending set, so the button stays
// disabled while the screen goes away. The history notification is posted on a plain return too.
void UserHealthImageAddViewController::backAction() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
    notify::post(HealthImageHistoryChanged{});
}

// Without photos this is just a way back, and nothing is sent.
void UserHealthImageAddViewController::finishAction() {
    if (m_canDelete || m_sending) return;
    const QList<HealthImageTileView*> photos = photoTiles();
    if (photos.isEmpty()) {
        backAction();
        return;
    }
    setSending(true);
    // Fixed at the start of the send: the date row still reacts during the uploads, and a change
    // made then doesn't affect the record being sent.
    m_recordTime = KQDateHelper::stringWithDate(m_selectDate, QString::fromLatin1(healthrecords::kTimeFormat));
    // Photos already uploaded by an earlier try keep their address; the others go up now.
    for (HealthImageTileView* t : photos) t->uploadImage();
    // Needed when every photo was uploaded by an earlier try: uploadImage then returns at once, no
    // tile reports back, and this call alone moves on to registering.
    tileUploadFinished();
}

// Does nothing outside a send, for instance after a single retry. With states Uploaded, Failed,
// Uploading it returns and waits; when the third ends, the failure unlocks the screen and shows
// the message. Only when every photo is Uploaded does it register them.
void UserHealthImageAddViewController::tileUploadFinished() {
    if (!m_sending) return;
    bool failed = false;
    for (HealthImageTileView* t : photoTiles()) {
        if (t->uploadState() == HealthImageTileView::UploadState::Uploading) return;
        failed = failed || t->uploadState() != HealthImageTileView::UploadState::Uploaded;
    }
    if (failed) {
        setSending(false);
        KQUtils::showHudError(QStringLiteral("图片上传失败，点击图片上的标记或“完成”重试"));
        return;
    }
    registerUploads();
}

// Sends the addresses in grid order as one record with the time fixed by finishAction. On failure
// the screen is unlocked and the tiles stay Uploaded, so the next finish skips the uploads and
// comes straight back here. The same m_entry goes with each try.
void UserHealthImageAddViewController::registerUploads() {
    QStringList addresses;
    for (HealthImageTileView* t : photoTiles()) addresses << t->model().image;
    QPointer<UserHealthImageAddViewController> self(this);
    healthdata::service::createHealthImages(addresses, m_type, m_recordTime, m_memberId,
        [self]() { if (self) self->backAction(); },
        [self](const QJsonValue& reply) {
            if (KQNetWorkApi::isAnswerLost(reply)) KQUtils::showHudError(KQNetWorkApi::kAnswerLostMessage);
            if (self) self->setSending(false);
        }, m_entry);
}

// Collects the ids of all the record's photos, so the record goes as a whole. A failure only
// unlocks the button for another try.
void UserHealthImageAddViewController::deleteAction() {
    if (!m_canDelete || m_sending) return;
    QStringList ids;
    for (const UserHealthImageModel& image : m_record.userHealthImages) ids << image.imageId;
    setSending(true);
    QPointer<UserHealthImageAddViewController> self(this);
    healthdata::service::deleteHealthFiles(ids, m_type,
        [self]() { if (self) self->backAction(); },
        [self](const QJsonValue&) { if (self) self->setSending(false); });
}

QWidget* UserHealthImageAddViewController::viewForHeader(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), m_canDelete ? 0 : 15));
    return v;
}

// Fonts and colours are set once when the cell is made; the texts are set on each call, because a
// reused cell would otherwise still show the date from before chooseDate.
platform::TableViewCell* UserHealthImageAddViewController::cellForRow(platform::TableView& table, platform::IndexPath) {
    auto* cell = table.dequeueReusableCell(QStringLiteral("timeCell"));
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("timeCell"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setTextColor(QColor(139, 141, 143));
        cell->detailTextLabel()->setFont(ThemeFont::ThemeFont15());
        cell->detailTextLabel()->setTextColor(QColor(115, 115, 115));
    }
    cell->textLabel()->setText(QStringLiteral("时间"));
    cell->detailTextLabel()->setText(KQDateHelper::stringWithDate(m_selectDate, QStringLiteral("yyyy年M月d日 HH:mm")));
    return cell;
}

void UserHealthImageAddViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (m_canDelete) return;
    // The guarded pointer turns null when the picker is destroyed. As long as it exists it is
    // shown again, and no second one is created.
    if (m_datePicker) {
        m_datePicker->showActionSheetPicker();
        return;
    }
    QPointer<UserHealthImageAddViewController> self(this);
    m_datePicker = ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择日期"), platform::DatePicker::Mode::DateAndTime,
        m_selectDate, {}, {}, [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->chooseDate(d); }, {},
        m_table);
}
