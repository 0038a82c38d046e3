/*
 * Builds and runs one medicine row: typed texts stay in the fields, chosen times in two strings,
 * the photograph's address and a saved record's id in the model. After a photograph is chosen, the
 * row reports itself ready only once the upload of the latest choice has succeeded. The entry
 * leaves either through getMedicineParams() or, as a record of its own, through uploadMedicine().
 * The row and its upload callbacks share a PhotoUpload, so an answer that comes after the row is
 * gone still finds valid state.
 */
#include "followup/TakeMedicineCell.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "followup/FollowupService.h"
#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "ui/photo/SelectPhotoView.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QFontMetricsF>
#include <QBuffer>
#include <QJsonArray>
#include <QPointer>

namespace {
// Encodes at quality 100, Qt's least compressed setting. The buffer writes straight into bytes, so
// bytes has to be declared first and outlive it.
QByteArray medicinePhotoJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}
QString trimmedText(const platform::TextField* field) { return field ? field->text().trimmed() : QString(); }
QColor medicineBorderGrey() { return QColor::fromRgbF(0.5, 0.5, 0.5); }
constexpr double kRowH = 32, kLabelW = 70, kMedPad = 15;
} // namespace

TakeMedicineCell::TakeMedicineCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_medicineModel.scence = 1;

    m_backView = new QWidget(contentView());
    platform::View::setBackgroundColor(m_backView, QColor(252, 252, 252));
    m_backView->show();
    auto label = [this](const QString& text) {
        auto* l = new platform::Label(m_backView);
        l->setText(text);
        l->setFont(ThemeFont::ThemeFont14());
        l->setTextColor(kqtheme::rgb(81, 117, 134));
        l->show();
        // The position in m_labels is the row number in layoutSubviews(), so the order of the
        // label() calls sets the order on screen.
        m_labels << l;
    };
    label(QStringLiteral("药品名称"));
    label(QStringLiteral("用药频次"));
    label(QStringLiteral("每次剂量"));
    label(QStringLiteral("服药时间"));
    label(QStringLiteral("药品照片"));
    auto field = [this](const char* name, const QString& placeholder) {
        auto* f = new platform::TextField(m_backView);
        f->setObjectName(QString::fromLatin1(name));
        f->setPlaceholder(placeholder);
        f->setFont(ThemeFont::ThemeFont14());
        f->setBackgroundColor(Qt::white);
        f->show();
        return f;
    };
    m_medicineName = field("medicineName", QStringLiteral("请输入药品名称"));
    m_takeMedicineTimes = field("takeMedicineTimes", QStringLiteral("如：每日两次"));
    m_dosageNumber = field("dosageNumber", QStringLiteral("如：每次一片"));
    auto button = [this](const char* name, const QString& title) {
        auto* b = new platform::Button(m_backView);
        b->setObjectName(QString::fromLatin1(name));
        b->setTitle(title);
        b->setTitleFont(ThemeFont::ThemeFont14());
        b->setTitleColor(kqtheme::rgb(153, 153, 153));
        b->show();
        return b;
    };
    // The handlers hold a QPointer, which turns null when the cell is destroyed, so a late tap or
    // photo choice does nothing.
    QPointer<TakeMedicineCell> self(this);
    m_startTime = button("startTime", QStringLiteral("开始时间"));
    m_startTime->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->startTimeAction(); });
    m_endTime = button("endTime", QStringLiteral("结束时间"));
    m_endTime->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->endTimeAction(); });
    m_deleteButton = button("deleteMedicineButton", QStringLiteral("删除"));
    m_deleteButton->setTitleColor(kqtheme::rgb(255, 82, 2));
    m_deleteButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->deleteButtonAction(); });

    m_takePhotoView = new QWidget(m_backView);
    m_takePhotoView->setWindowOpacity(0);
    m_photoView = new SelectPhotoView(m_backView);
    m_photoView->setObjectName(QStringLiteral("medicinePhotoView"));
    m_photoView->setSelectBlock([self](const QString& key) { if (self) self->photoChosen(key); });
    m_photoView->show();

    for (QWidget* v : QList<QWidget*>{m_backView, m_photoView, m_medicineName, m_takeMedicineTimes, m_dosageNumber,
                                      m_startTime, m_endTime})
        KQUtils::applyCornerAndBorderToView(v, medicineBorderGrey(), 4, 0.5);
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), cellHeight()));
}

TakeMedicineCell::~TakeMedicineCell() { withdrawPhotoUpload(); }

// Concerns the current photograph only. While sent is true, withdrawPhotoUpload() lets go of the
// upload without marking it withdrawn; passing false makes it withdrawable again.
void TakeMedicineCell::markUploadsSent(bool sent) {
    if (m_photoUpload) m_photoUpload->sent = sent;
}

// The exchange empties m_photoUpload on every path, so a second call finds nothing to do. A
// running callback holds its own shared pointer and sees the withdrawn flag there.
void TakeMedicineCell::withdrawPhotoUpload() {
    const std::shared_ptr<PhotoUpload> own = std::exchange(m_photoUpload, nullptr);
    if (!own || own->sent || own->withdrawn) return;
    // The row no longer waits for it; what was uploaded stays in storage (nothing is removed there).
    own->withdrawn = true;
}

void TakeMedicineCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = width();
    platform::View::setFrame(m_backView, QRectF(10, 3, W - 20, cellHeight() - 6));
    // The frames below are relative to m_backView. For a cell 320 wide, inner is 300, x is 15 + 70
    // = 85 and fieldW is 300 - 85 - 15 = 200.
    const double inner = W - 20;
    const double x = kMedPad + kLabelW, fieldW = inner - x - kMedPad;
    // Rows repeat every 40 (32 high, 8 apart): label 3 sits at 10 + 3 * 40 = 130, level with the
    // time buttons. The photo row runs from 170 to 220, inside the back view's 229 - 6 = 223, so
    // another row needs a larger cellHeight().
    for (int i = 0; i < m_labels.size(); ++i)
        platform::View::setFrame(m_labels[i], QRectF(kMedPad, 10 + i * (kRowH + 8), kLabelW, kRowH));
    platform::View::setFrame(m_medicineName, QRectF(x, 10, fieldW - 50, kRowH));
    m_deleteButton->setFrame(QRectF(inner - kMedPad - 44, 10, 44, kRowH));
    platform::View::setFrame(m_takeMedicineTimes, QRectF(x, 10 + (kRowH + 8), fieldW, kRowH));
    platform::View::setFrame(m_dosageNumber, QRectF(x, 10 + 2 * (kRowH + 8), fieldW, kRowH));
    const double half = (fieldW - 10) / 2;
    m_startTime->setFrame(QRectF(x, 10 + 3 * (kRowH + 8), half, kRowH));
    m_endTime->setFrame(QRectF(x + half + 10, 10 + 3 * (kRowH + 8), half, kRowH));
    // The fit depends on the widths just set, so it is redone after each layout.
    fitDateTitle(m_startTime);
    fitDateTitle(m_endTime);
    platform::View::setFrame(m_takePhotoView, QRectF(x, 10 + 4 * (kRowH + 8), 50, 50));
    // The chooser sits on its placeholder, as large as it.
    platform::View::setFrame(m_photoView, m_takePhotoView->geometry());
}

void TakeMedicineCell::setInquiryStreamFormId(const QString& id) {
    m_inquiryStreamFormId = id;
    m_medicineModel.inquiryId = id;
}

std::optional<QJsonObject> TakeMedicineCell::getMedicineParams() const {
    const QString name = trimmedText(m_medicineName);
    const QString photo = m_medicineModel.medPicOriginalAddress.trimmed();
    // Either a name or a photograph is enough. Both are trimmed first, so blanks alone count as
    // empty.
    if (photo.isEmpty() && name.isEmpty()) return std::nullopt;
    QJsonObject p;
    auto put = [&p](const char* key, const QString& value) {
        // A time that was never chosen is null and its key is left out, while the text fields'
        // keys go in even when empty.
        if (!value.isNull()) p.insert(QString::fromLatin1(key), value.trimmed());
    };
    // A field's text is never missing, only empty.
    p.insert(QStringLiteral("medName"), name);
    p.insert(QStringLiteral("medDose"), trimmedText(m_dosageNumber));
    p.insert(QStringLiteral("medFrequency"), trimmedText(m_takeMedicineTimes));
    put("medStartTime", m_startTimeString);
    put("medEndTime", m_endTimeString);
    // Here "medPicUrl" carries the full-size address; the model's keyValues() puts the thumbnail
    // under that key.
    if (!photo.isEmpty()) p.insert(QStringLiteral("medPicUrl"), photo);
    return p;
}

void TakeMedicineCell::endEdit() {
    for (platform::TextField* f : {m_medicineName, m_takeMedicineTimes, m_dosageNumber}) f->resignFirstResponder();
}

void TakeMedicineCell::startTimeAction() { showDatePicker(true); }
void TakeMedicineCell::endTimeAction() { showDatePicker(false); }

void TakeMedicineCell::showDatePicker(bool start) {
    endEdit();
    QPointer<TakeMedicineCell> self(this);
    ActionSheetDatePicker::showPickerWithTitle(
        start ? QStringLiteral("请选择开始服药时间") : QStringLiteral("请选择结束服药时间"), platform::DatePicker::Mode::Date,
        platform::Clock::now(), QDateTime(), QDateTime(),
        [self, start](ActionSheetDatePicker*, const QDateTime& chosen) { if (self) self->chooseDate(start, chosen); }, {},
        this);
}

void TakeMedicineCell::chooseDate(bool start, const QDateTime& date) {
    if (!date.isValid()) return;
    // The picker keeps the time of day it started with; the button shows the whole text that is
    // sent, time of day included.
    const QString text = KQDateHelper::stringFromDate(date);
    platform::Button* button = start ? m_startTime : m_endTime;
    button->setTitle(text);
    button->setTitleColor(Qt::black);
    (start ? m_startTimeString : m_endTimeString) = text;
    // Must follow the assignment above, because fitDateTitle() reads the stored string to tell a
    // chosen time from the placeholder title.
    fitDateTitle(button);
}

// A chosen date and time reads whole in its half of the row: its font steps down from 14 points
// until the text fits.
void TakeMedicineCell::fitDateTitle(platform::Button* button) {
    // A placeholder title keeps 14 points. With no width yet, the loop would shrink the font
    // straight to 9, so fitting waits for layoutSubviews().
    const bool chosen = button == m_startTime ? !m_startTimeString.isNull() : !m_endTimeString.isNull();
    double size = 14;
    // Keeps 4 of the width free: a button 95 wide leaves 91. A text measuring 130 at 14 points, if
    // it shrinks in proportion, takes about 93 at 10 and 88 at 9.5, so 9.5 is used. The size stops
    // at 9 even if the text is still too wide.
    if (chosen && button->width() > 0)
        while (size > 9 && QFontMetricsF(ThemeFont::fontWithSize(size)).horizontalAdvance(button->title()) > button->width() - 4)
            size -= 0.5;
    button->setTitleFont(ThemeFont::fontWithSize(size));
}

// Marks the row not ready first; only the success callback makes it ready again, so after a failed
// upload it stays unready until another photograph succeeds. The generation rises before the
// picture is read, which also outdates an upload still running. If choice 1 answers after choice
// 2, it carries upload 1 against generation 2 and changes nothing.
void TakeMedicineCell::photoChosen(const QString& cacheKey) {
    m_uploadSuccess = false;
    ++m_uploadGeneration;
    endEdit();
    const QImage image = KQImageCache::sharedImageCache().imageFromCache(cacheKey);
    // A picture that cannot be read back stays not ready, as after a failed upload.
    if (image.isNull()) return;
    // Only the latest photograph's upload counts.
    const quint64 upload = m_uploadGeneration;
    withdrawPhotoUpload();
    auto own = std::make_shared<PhotoUpload>();
    m_photoUpload = own;
    QPointer<TakeMedicineCell> self(this);
    KQOssHelper::sharedInstance().uploadData(
        medicinePhotoJpeg(image), KQOssHelper::Image,
        [self, upload, own](const QString& url) {
            KQUtils::executeMainQueue([self, url, upload, own] {
                own->pending = false;
                own->address = url;
                if (own->withdrawn) return;   // replaced, deleted or gone while it uploaded: it stays stored
                // An unreadable new picture raises the generation without withdrawing the earlier
                // upload, so this comparison is what stops that upload's answer from marking the
                // row ready.
                if (!self || upload != self->m_uploadGeneration) return;
                self->m_uploadSuccess = true;
                self->m_medicineModel.setMedPicOriginalAddress(url);
            });
        },
        [own](const QString&) { KQUtils::executeMainQueue([own] { own->pending = false; }); });
}

void TakeMedicineCell::deleteButtonAction() {
    endEdit();
    withdrawPhotoUpload();
    // Set only once a create request was started. An id in the model means that request was
    // answered, so the record is removed; without an id the request is stopped.
    if (m_createMedicineInfoApi) {
        if (!m_medicineModel.medicineInfoId.isEmpty()) {
            followup::service::remove(QJsonArray{m_medicineModel.medicineInfoId}, 1, 0);
        } else {
            m_createMedicineInfoApi->stop();
        }
    }
    // Comes last, since the block may drop the row and nothing may touch the cell after that.
    if (m_deleteBlock) m_deleteBlock(this);
}

// Copies the entered values into the model even if nothing is sent afterwards. Sending needs both
// a photograph's address and a name, whereas getMedicineParams() accepts either.
void TakeMedicineCell::uploadMedicine() {
    m_medicineModel.medicineName = trimmedText(m_medicineName);
    m_medicineModel.frequency = trimmedText(m_takeMedicineTimes);
    m_medicineModel.dose = trimmedText(m_dosageNumber);
    if (!m_startTimeString.isNull()) m_medicineModel.startTime = m_startTimeString;
    if (!m_endTimeString.isNull()) m_medicineModel.endTime = m_endTimeString;
    m_medicineModel.inquiryId = m_inquiryStreamFormId;
    if (m_medicineModel.medPicOriginalAddress.isEmpty() || m_medicineModel.medicineName.isEmpty() || m_createMedicineInfoApi)
        return;
    // The photograph's address serves as the cache key. Without a cached picture the request goes
    // out at once; with one, the picture is uploaded first and its address is sent as "image". If
    // that upload fails nothing is sent, and a later call can try again.
    const QImage image = KQImageCache::sharedImageCache().imageFromCache(m_medicineModel.medPicOriginalAddress);
    if (image.isNull()) {
        sendCreateRequest();
        return;
    }
    QPointer<TakeMedicineCell> self(this);
    KQOssHelper::sharedInstance().uploadData(
        medicinePhotoJpeg(image), KQOssHelper::Image,
        [self](const QString& url) {
            KQUtils::executeMainQueue([self, url] {
                if (!self) return;
                self->m_medicineModel.image = url;
                self->sendCreateRequest();
            });
        },
        [](const QString&) {});
}

void TakeMedicineCell::sendCreateRequest() {
    // Checked again because uploadMedicine() can run twice before its first upload answers; only
    // the first answer may create the record.
    if (m_createMedicineInfoApi) return;
    QPointer<TakeMedicineCell> self(this);
    m_createMedicineInfoApi = followup::service::createMedicineInfo(m_medicineModel.keyValues(), [self](const QString& id) {
        if (self) self->m_medicineModel.medicineInfoId = id;
    });
}
