/*
 * Runs one form in two modes: entering a new medication record, or showing a stored one that can
 * only be deleted, as m_canDelete decides in viewDidLoad. The rows are built once and kept in
 * m_rows, and cellForRow fills the date rows from m_selectDate, m_startText and m_endText. Changes
 * to the name, time, dates or photo go through updateSaveButton, which enables saving. saveAction
 * gathers the entry, uploads a new photo if there is one and passes the result to send. The
 * entry's id and the uploaded address outlive a lost answer, so that a retry repeats the same
 * record.
 */
#include "medicine/DrugHistoryAddViewController.h"

#include "core/request/KQNetWorkApi.h"
#include "core/storage/KQImageCache.h"
#include "core/storage/KQImageLoader.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "core/model/SubsequentVisitMedicineModel.h"
#include "medicine/MedicineService.h"
#include "platform/foundation/Clock.h"
#include "medicine/MedicineNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "ui/alerts/TableViewCell.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/photo/KQPhotoSource.h"
#include "ui/photo/PZPhotoBrowser.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"

namespace {
// Used both to write the start and end dates and to parse them back in saveAction and
// didSelectRow, so the pattern must stay readable in both directions.
const QString kShownDay = QStringLiteral("yyyy年MM月dd日");
const QColor kValueGrey(115, 115, 115);
const QColor kPlaceholderGrey(192, 192, 192);
} // namespace

DrugHistoryAddViewController::DrugHistoryAddViewController(QObject* parent) : platform::ViewController(parent) {}

// Turns a stored "2024.3.5" into "2024年03月05日". Text that does not parse becomes empty, and the
// row then shows its placeholder.
QString DrugHistoryAddViewController::shownDate(const QString& held) {
    const QDate d = QDate::fromString(held, QStringLiteral("yyyy.M.d"));
    return d.isValid() ? d.toString(kShownDay) : QString();
}

void DrugHistoryAddViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    setTitle(QStringLiteral("添加服药情况"));
    navigationItem()->setTitle(QStringLiteral("添加服药情况"));
    KQBackBarButton::addBackButton(this);
    QPointer<DrugHistoryAddViewController> self(this);
    if (m_canDelete) {
        m_selectDate = QDateTime::fromString(m_record.createTime, QStringLiteral("yyyy-MM-dd HH:mm"));
        // The text carries no zone and is parsed as local time. Rebuilding it from the same date
        // and time only attaches the app's zone, so "08:30" stays 08:30 on a device set to another
        // zone.
        if (m_selectDate.isValid()) m_selectDate = QDateTime(m_selectDate.date(), m_selectDate.time(), platform::Clock::timeZone());
        m_startText = shownDate(m_record.medStartTime);
        m_endText = shownDate(m_record.medEndTime);
        m_right = new KQTitleBarButtonItem([self] { if (self) self->deleteAction(); }, QStringLiteral("删除"), Qt::white, this);
    } else {
        // A new record starts blank, with the button off because neither a time nor a name or
        // photo is present yet.
        m_record = DrugHistoryRecord{};
        m_right = new KQTitleBarButtonItem([self] { if (self) self->saveAction(); }, QStringLiteral("完成"), Qt::white, this);
        m_right->setBarButtonNotEnabled();
        m_right->setEnabled(false);
    }
    navigationItem()->setRightBarButtonItem(m_right);

    const double W = kqtheme::screenWidth();
    // Appends to m_rows, so the order of the calls sets each row's index: 0 time, 1 name, 2
    // frequency, 3 dose, 4 start date, 5 end date. cellForRow and didSelectRow rely on these
    // numbers, so a row added in between shifts them.
    auto makeRow = [&](const QString& id, const QString& title) {
        auto* cell = new ::TableViewCell(platform::TableViewCellStyle::Value1, id);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setText(title);
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setTextColor(QColor(138, 140, 143));
        if (cell->detailTextLabel()) cell->detailTextLabel()->setFont(ThemeFont::ThemeFont15());
        m_rows << cell;
        return cell;
    };
    auto makeField = [&](platform::TableViewCell* cell, const QString& text, const QString& name) {
        auto* f = new platform::TextField(cell->contentView());
        f->setObjectName(name);
        f->setGeometry(QRectF(130, 15, W - 145, 30).toRect());
        f->setFont(ThemeFont::ThemeFont15());
        f->setTextColor(kValueGrey);
        f->setTextAlignment(Qt::AlignRight);
        f->setPlaceholder(QStringLiteral("点击输入"));
        f->setText(text);
        // A stored record is for reading only, so its fields take no input.
        f->setEnabled(!m_canDelete);
        f->show();
        return f;
    };
    makeRow(QStringLiteral("drugAddCellIdentifier20"), QStringLiteral("时间"));
    auto* nameRow = makeRow(QStringLiteral("drugAddCellIdentifier1"), QStringLiteral("药物名称"));
    m_nameField = makeField(nameRow, m_record.medicineName, QStringLiteral("drugNametextField"));
    auto* photo = new platform::Button(nameRow->contentView());
    photo->setObjectName(QStringLiteral("addImageButton"));
    // The photo sits below the name field and ends at 125, which is why heightForRow gives this
    // row 140.
    photo->setFrame(QRectF(W - 75, 65, 60, 60));
    if (!m_record.medPicOriginalAddress.isEmpty()) {
        photo->setImage(kqtheme::imageNamed(QStringLiteral("placeholederImage")));
        // The picture may arrive after the screen is gone, so the button is held weakly. A failed
        // load leaves the placeholder in place.
        const QPointer<platform::Button> target(photo);
        if (platform::ImageLoading* loader = platform::ImageLoading::shared())
            loader->load(QUrl(m_record.medPicOriginalAddress), [target](QPixmap pm) {
            if (target && !pm.isNull()) target->setImage(pm);
        });
    } else {
        photo->setImage(kqtheme::imageNamed(QStringLiteral("AssayImageViewAdd")));
    }
    photo->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->addImageAction(); });
    photo->show();
    m_addImage = photo;
    m_frequencyField = makeField(makeRow(QStringLiteral("drugAddCellIdentifier21"), QStringLiteral("用药次数")), m_record.frequency,
                                 QStringLiteral("perNumTextField"));
    m_doseField = makeField(makeRow(QStringLiteral("drugAddCellIdentifier22"), QStringLiteral("用药量")), m_record.dose,
                            QStringLiteral("numTextField"));
    makeRow(QStringLiteral("drugAddCellIdentifier23"), QStringLiteral("服药时间"));
    // The end date has no title of its own, as it continues the row above.
    makeRow(QStringLiteral("drugAddCellIdentifier24"), QString());
    if (!m_canDelete) {
        // Only the name decides completeness; the other two fields never change it.
        m_nameField->setTextChangedHandler([self](platform::TextField* f) { if (self) self->updateSaveButton(f->text()); });
    }

    // The table comes after the rows, since cellForRow returns null for an index that m_rows does
    // not hold.
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("drugAddTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    m_table->reloadData();
}

void DrugHistoryAddViewController::viewDidLayoutSubviews() {
    m_table->setFrame(QRectF(0, 0, view()->width(), view()->height()));
}

// A record needs a time and either a name or a photo. A time with a photo and no name is enough; a
// name without a time is not.
bool DrugHistoryAddViewController::judgeCompleted() const {
    const QString name = m_nameField ? m_nameField->text() : QString();
    return m_selectDate.isValid()
           && (!name.isEmpty() || !m_record.medPicThumbnailAddress.isEmpty() || !m_record.medPicOriginalAddress.isEmpty());
}

// Applies the same condition as judgeCompleted, but to the text passed in, which lets the change
// handler supply the field's current content. Returning early while saving keeps typing from
// enabling the button again before the answer is in.
void DrugHistoryAddViewController::updateSaveButton(const QString& nameText) {
    if (m_canDelete || m_saving || !m_right) return;
    const bool complete = m_selectDate.isValid()
                          && (!nameText.isEmpty() || !m_record.medPicThumbnailAddress.isEmpty()
                              || !m_record.medPicOriginalAddress.isEmpty());
    m_right->setEnabled(complete);
    if (complete) m_right->setBarButtonEnabled();
    else m_right->setBarButtonNotEnabled();
}

void DrugHistoryAddViewController::setSaving(bool saving) {
    // The flag is set before the button is touched, because updateSaveButton returns early while
    // m_saving is true and would otherwise leave the button off after a failed save.
    m_saving = saving;
    if (saving) {
        m_right->setEnabled(false);
        m_right->setBarButtonNotEnabled();
    } else {
        updateSaveButton(m_nameField ? m_nameField->text() : QString());
    }
}

void DrugHistoryAddViewController::chooseTime(const QDateTime& t) {
    if (!t.isValid()) return;
    // Converts the instant instead of relabelling it: 00:30 UTC becomes 08:30 if the app's zone is
    // eight hours ahead. cellForRow prints this value directly, so it has to be in the app's zone
    // already.
    m_selectDate = t.toTimeZone(platform::Clock::timeZone());
    updateSaveButton(m_nameField ? m_nameField->text() : QString());
    if (m_table) m_table->reloadData();
}

// The date is kept only as its shown text, which saveAction later parses for the request. An
// invalid date leaves the earlier choice untouched.
void DrugHistoryAddViewController::chooseStartDate(const QDate& d) {
    if (!d.isValid()) return;
    m_startText = d.toString(kShownDay);
    updateSaveButton(m_nameField ? m_nameField->text() : QString());
    if (m_table) m_table->reloadData();
}

void DrugHistoryAddViewController::chooseEndDate(const QDate& d) {
    if (!d.isValid()) return;
    m_endText = d.toString(kShownDay);
    updateSaveButton(m_nameField ? m_nameField->text() : QString());
    if (m_table) m_table->reloadData();
}

// The same button opens the stored picture in a viewer for an existing record and the photo
// chooser for a new one.
void DrugHistoryAddViewController::addImageAction() {
    if (m_canDelete) {
        if (m_record.medPicOriginalAddress.isEmpty() || !m_addImage) return;   // nothing to view
        auto viewer = PZPhotoManeger::maneger();
        viewer->showNetworkPhotoViewer({m_addImage.data()}, {m_record.medPicOriginalAddress}, m_addImage.data());
        return;
    }
    QPointer<DrugHistoryAddViewController> self(this);
    KQPhotoSource::choose(view(), [self](const QImage& image) { if (self) self->generateImageViewWithImage(image); });
}

// The image goes into the cache, and its key stands in both address fields until the upload. That
// makes the form count as having a photo and lets saveAction fetch the image by the key. A null
// image keeps the photo chosen before.
void DrugHistoryAddViewController::generateImageViewWithImage(const QImage& image) {
    if (image.isNull()) return;
    const QString key = KQPhotoSource::storeInCache(image);
    m_record.medPicOriginalAddress = key;
    m_record.medPicThumbnailAddress = key;
    if (m_addImage) m_addImage->setImage(QPixmap::fromImage(image));
    QPointer<DrugHistoryAddViewController> self(this);
    KQUtils::executeMainQueue([self] { if (self) self->refreshAddImageViewButton(); });
}

// The remove button belongs to a photo picked on this device, meaning that an address is set and
// at least one of the two is not remote. A picture already on the server does not get one.
void DrugHistoryAddViewController::refreshAddImageViewButton() {
    const bool local = !m_record.medPicOriginalAddress.isEmpty()
                       && (!KQImageLoader::isRemoteAddress(m_record.medPicOriginalAddress)
                           || !KQImageLoader::isRemoteAddress(m_record.medPicThumbnailAddress));
    if (local && !m_canDelete) {
        updateSaveButton(m_nameField ? m_nameField->text() : QString());
        if (!m_removePhoto && m_addImage) {
            // Placed beside the photo in the same parent, not inside it, because it overlaps the
            // photo's edge and a child would be clipped there. It is created once and then hidden
            // or shown.
            m_removePhoto = new BlockButton(m_addImage->parentWidget());
            m_removePhoto->setObjectName(QStringLiteral("removePhotoButton"));
            m_removePhoto->setImage(kqtheme::imageNamed(QStringLiteral("remarkRecordDelete")));
            QPointer<DrugHistoryAddViewController> self(this);
            m_removePhoto->setActionBlock([self](platform::Button*) { if (self) self->removePhoto(); });
        }
        if (m_removePhoto && m_addImage) {
            // Centres the 25 by 25 button on the photo's top right corner. With a width of 375 the
            // photo spans 300 to 359, as QRect's right is left plus width minus one, so the button
            // lands at 346.5, 52.5.
            const QRect r = m_addImage->geometry();
            m_removePhoto->setFrame(QRectF(r.right() - 12.5, r.top() - 12.5, 25, 25));
            m_removePhoto->show();
            m_removePhoto->raise();
        }
    } else if (m_removePhoto) {
        m_removePhoto->hide();
    }
}

// Both addresses are cleared first, since updateSaveButton and refreshAddImageViewButton judge by
// them. Without a name the form becomes incomplete again, and the remove button disappears.
void DrugHistoryAddViewController::removePhoto() {
    m_record.medPicOriginalAddress.clear();
    m_record.medPicThumbnailAddress.clear();
    updateSaveButton(m_nameField ? m_nameField->text() : QString());
    if (m_addImage) m_addImage->setImage(kqtheme::imageNamed(QStringLiteral("AssayImageViewAdd")));
    refreshAddImageViewButton();
}

// The check for m_saving stops a second tap from sending the record twice while an upload or
// request is running.
void DrugHistoryAddViewController::saveAction() {
    if (m_canDelete || m_saving || !judgeCompleted()) return;
    setSaving(true);
    auto textOf = [](const QPointer<platform::TextField>& f) {
        const QString t = f ? f->text() : QString();
        return t.isNull() ? QStringLiteral("") : t;   // an empty field is sent as an empty text
    };
    m_record.frequency = textOf(m_frequencyField);
    m_record.dose = textOf(m_doseField);
    m_record.medicineName = textOf(m_nameField);
    SubsequentVisitMedicineModel entry;
    entry.medicineName = m_record.medicineName;
    entry.frequency = m_record.frequency;
    entry.dose = m_record.dose;
    // Turns the shown "2024年03月05日" into "2024-03-05". A date that was never chosen gives a null
    // string.
    const auto day = [](const QString& shown) {
        const QDate d = QDate::fromString(shown, kShownDay);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    entry.startTime = day(m_startText);
    entry.endTime = day(m_endText);
    entry.scence = 2;
    // The record's own id and its uploaded picture belong to the entry: a second 完成 after a lost
    // answer sends the same record, so the server knows it again.
    if (m_entryInquiryId.isEmpty()) m_entryInquiryId = KQPhotoSource::newKey();
    entry.inquiryId = m_entryInquiryId;
    // Written in the app's zone and in the same pattern that viewDidLoad uses to read createTime
    // back.
    entry.createTime = m_selectDate.toTimeZone(platform::Clock::timeZone()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));

    const QString key = m_record.medPicOriginalAddress;
    // Without a photo the key is empty, the image stays null and the entry goes out at once.
    const QImage image = key.isEmpty() ? QImage() : KQImageCache::sharedImageCache().imageFromCache(key);
    QPointer<DrugHistoryAddViewController> self(this);
    if (image.isNull()) {
        send(entry.keyValues());
        return;
    }
    // Reached on a retry after the upload worked but the request did not. The address is reused
    // only while the key still matches, so a photo changed in the meantime is uploaded afresh.
    if (!m_uploadedPhotoUrl.isEmpty() && m_uploadedPhotoKey == key) {
        entry.setMedPicOriginalAddress(m_uploadedPhotoUrl);
        entry.image = m_uploadedPhotoUrl;
        send(entry.keyValues());
        return;
    }
    KQOssHelper::sharedInstance().uploadData(KQPhotoSource::jpegData(image), KQOssHelper::Image,
        [self, entry, key](const QString& url) mutable {
            // The server gets the uploaded picture's addresses, never the local key.
            entry.setMedPicOriginalAddress(url);
            entry.image = url;
            const QJsonObject body = entry.keyValues();
            // The screen's members are touched only on the main queue, and only if the screen
            // still exists. If it was closed during the upload, the record is not sent.
            KQUtils::executeMainQueue([self, body, key, url] {
                if (!self) return;
                self->m_uploadedPhotoKey = key;
                self->m_uploadedPhotoUrl = url;
                self->send(body);
            });
        },
        [self](const QString&) {
            // A failed upload ends the saving state so that the user can try again. The entry's id
            // is kept, and the next attempt uses it.
            KQUtils::executeMainQueue([self] { if (self) self->setSaving(false); });
        });
}

// Takes the body by value because the member's id may be added to it. Expects the saving state to
// be on and ends it in both callbacks.
void DrugHistoryAddViewController::send(QJsonObject body) {
    // A record added from a member's file is saved for that member.
    if (!m_memberId.isEmpty()) body.insert(QStringLiteral("userId"), m_memberId);
    QPointer<DrugHistoryAddViewController> self(this);
    medicine::service::createDrugRecord(body,
        [self]() {
            if (self) {
                self->setSaving(false);
                // The record is stored, so its id and picture must not carry over to another save
                // from this screen.
                self->m_entryInquiryId.clear();
                self->m_uploadedPhotoKey.clear();
                self->m_uploadedPhotoUrl.clear();
                KQUtils::popLater(self);
            }
            // Posted even if the screen has been closed, because lists elsewhere may still show
            // the old history.
            KQUtils::executeMainQueue([] {
                notify::post(DrugHistoryChanged{});
            });
        },
        [self](const QJsonValue& reply) {
            // The message for a lost answer comes before the check on the screen, so it also
            // appears after the user has left. The uploaded address is kept in either case, which
            // spares a second upload of the same photo.
            const bool lost = KQNetWorkApi::isAnswerLost(reply);
            if (lost) KQUtils::showHudError(KQNetWorkApi::kAnswerLostMessage);
            if (!self) return;
            self->setSaving(false);
            // Refused: the next 完成 is a record of its own. Unknown: it is this one again.
            if (!lost) self->m_entryInquiryId.clear();
        }, m_entry);
}

void DrugHistoryAddViewController::deleteAction() {
    // Sent at once, without asking; a failed removal leaves the screen as it is.
    QPointer<DrugHistoryAddViewController> self(this);
    // The record is addressed by its modifyId. On success the change is announced even if the
    // screen is already gone.
    medicine::service::deleteHealthFiles(m_record.modifyId,
        [self]() {
            if (self) KQUtils::popLater(self);
            notify::post(DrugHistoryChanged{});
        },
        [](const QJsonValue&) {});
}

// Returns the kept cells instead of dequeuing, so typed text and the photo survive a reload.
// Section 0 maps to index 0 and section 1 to its row plus one, so row 3 there is index 4, the
// start date.
platform::TableViewCell* DrugHistoryAddViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    const int index = ip.section == 0 ? 0 : 1 + ip.row;
    if (index < 0 || index >= m_rows.size() || !m_rows.at(index)) return nullptr;
    platform::TableViewCell* cell = m_rows.at(index);
    platform::Label* detail = cell->detailTextLabel();
    auto show = [detail](const QString& value, const QString& placeholder) {
        if (!detail) return;
        detail->setText(value.isEmpty() ? placeholder : value);
        detail->setTextColor(value.isEmpty() ? kPlaceholderGrey : kValueGrey);
    };
    // Only the time and the two dates are written here; the name, frequency and dose live in their
    // own text fields.
    if (index == 0)
        show(m_selectDate.isValid() ? m_selectDate.toString(QStringLiteral("yyyy年M月d日 HH:mm")) : QString(), QStringLiteral("选择时间"));
    else if (index == 4) show(m_startText, QStringLiteral("开始时间"));
    else if (index == 5) show(m_endText, QStringLiteral("结束时间"));
    return cell;
}

double DrugHistoryAddViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.section == 1 && ip.row == 0 ? 140 : 50;
}

// The first header is 50 high for a stored record, to hold the notice that starts at 10 and is 40
// high. viewForHeader repeats these heights, so the two must be changed together.
double DrugHistoryAddViewController::heightForHeader(platform::TableView&, int section) {
    if (section == 1) return 30;
    return m_canDelete ? 50 : 20;
}

QWidget* DrugHistoryAddViewController::viewForHeader(platform::TableView&, int section) {
    auto* v = new QWidget;
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(v, QRectF(0, 0, W, section == 1 ? 30 : (m_canDelete ? 50 : 20)));
    if (section == 0 && m_canDelete) {
        auto* notice = new platform::Label(v);
        notice->setObjectName(QStringLiteral("noticeLabel"));
        notice->setNumberOfLines(0);
        notice->setFont(ThemeFont::ThemeFont13());
        notice->setTextColor(QColor(187, 197, 202));
        notice->setText(QStringLiteral("为了保证数据的真实有效，我们只允许进行删除该条记录，暂时无法修改该条记录内容"));
        notice->setFrame(QRectF(15, 10, W - 30, 40));
    }
    return v;
}

// Only the time and date rows open a picker; a tap on the name, frequency or dose row itself does
// nothing more than deselect it.
void DrugHistoryAddViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (m_canDelete) return;
    const int index = ip.section == 0 ? 0 : 1 + ip.row;
    QPointer<DrugHistoryAddViewController> self(this);
    const QTimeZone tz = platform::Clock::timeZone();
    if (index == 0) {
        ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择日期"), platform::DatePicker::Mode::DateAndTime,
            m_selectDate.isValid() ? m_selectDate : platform::Clock::now(), {}, {},
            [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->chooseTime(d); }, {}, view());
    } else if (index == 4 || index == 5) {
        // The held text is parsed back so that the picker opens on the chosen day, or on the
        // current time if there is none. Noon keeps the day the same under a zone shift of less
        // than twelve hours.
        const QDate held = QDate::fromString(index == 4 ? m_startText : m_endText, kShownDay);
        ActionSheetDatePicker::showPickerWithTitle(index == 4 ? QStringLiteral("开始时间") : QStringLiteral("结束时间"),
            platform::DatePicker::Mode::Date, held.isValid() ? QDateTime(held, QTime(12, 0), tz) : platform::Clock::now(), {}, {},
            [self, index](ActionSheetDatePicker*, const QDateTime& d) {
                if (!self) return;
                // The day depends on the zone, so the conversion comes first: 20:00 UTC on 4 March
                // is already 5 March in a zone eight hours ahead.
                const QDate day = d.toTimeZone(platform::Clock::timeZone()).date();
                if (index == 4) self->chooseStartDate(day);
                else self->chooseEndDate(day);
            }, {}, view());
    }
}
