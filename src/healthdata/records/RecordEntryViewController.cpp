/*
 * Runs the form for entering, changing or deleting one health record. viewDidLoad picks new or
 * existing mode from whether a record was given beforehand; changes then pass through markChanged,
 * which re-evaluates the save button. Save and delete both end in send, and m_sending limits them
 * to one request at a time. Success pops the screen and posts the history's notification, while
 * failure unlocks the form for another try. Subclasses supply the completeness check, the save
 * code, the title and the notification.
 */
#include "healthdata/records/RecordEntryViewController.h"

#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "healthdata/HealthdataService.h"
#include "platform/foundation/Clock.h"
#include "healthdata/HealthdataNotifications.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"

namespace {
const QColor kEntryTitleGrey(139, 141, 143);
const QColor kEntryValueGrey(115, 115, 115);
const QColor kEntryHintGrey(192, 192, 192);
} // namespace

RecordEntryViewController::RecordEntryViewController(QObject* parent) : platform::ViewController(parent) {}

QFont RecordEntryViewController::deleteButtonFont() const { return ThemeFont::ThemeFont15(); }

void RecordEntryViewController::viewDidLoad() {
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    setTitle(screenTitle());
    navigationItem()->setTitle(screenTitle());
    KQBackBarButton::addBackButton(this);
    QPointer<RecordEntryViewController> self(this);
    m_right = new KQTitleBarButtonItem([self] { if (self) self->saveAction(); }, QStringLiteral("完成"), Qt::white, this);
    m_right->setEnabled(false);
    m_right->setBarButtonNotEnabled();
    navigationItem()->setRightBarButtonItem(m_right);
    // m_given is read only here, so setUserHealthModel must come before the view loads; a later
    // call would replace m_record but leave m_canDelete and the date as they were.
    if (m_given) {
        m_canDelete = true;
        m_selectDate = KQDateHelper::dateWithString(m_record.createTime, QString::fromLatin1(healthrecords::kTimeFormat));
    }
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("recordForm"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    if (m_canDelete) {
        auto* del = new BlockButton(view());
        del->setObjectName(QStringLiteral("deleteButton"));
        del->setTitle(QStringLiteral("删除本条"));
        del->setTitleColor(QColor(206, 0, 0));
        del->setBackgroundColor(Qt::white);
        del->setTitleFont(deleteButtonFont());
        del->setActionBlock([self](platform::Button*) { if (self) self->deleteButtonAction(); });
        del->show();
        m_delete = del;
    }
}

void RecordEntryViewController::viewDidLayoutSubviews() {
    const double w = view()->width(), h = view()->height();
    if (m_delete) {
        // The button takes the bottom 44 and the table the rest: with h = 600 the button sits at y
        // = 556 and the table is 556 high.
        platform::View::setFrame(m_delete, QRectF(0, h - 44, w, 44));
        m_table->setFrame(QRectF(0, 0, w, h - 44));
    } else if (m_table) {
        m_table->setFrame(QRectF(0, 0, w, h));
    }
}

void RecordEntryViewController::updateRightButton() {
    if (!m_right) return;
    // A new record needs judgeCompleted; an existing one needs only a change. saveAction repeats
    // this test, so keep the two in step.
    const bool on = !m_sending && (m_canDelete ? m_changed : judgeCompleted());
    m_right->setEnabled(on);
    if (on) m_right->setBarButtonEnabled();
    else m_right->setBarButtonNotEnabled();
}

void RecordEntryViewController::markChanged(bool reloadForm) {
    // Nothing sets this back to false, so an edited record can be sent again after a failed save.
    m_changed = true;
    updateRightButton();
    if (reloadForm && m_table) m_table->reloadData();
}

void RecordEntryViewController::chooseDate(const QDateTime& d) {
    if (!d.isValid()) return;
    // toTimeZone keeps the instant and changes only the wall-clock reading: 08:00 UTC becomes
    // 16:00 when the clock's zone is UTC+8.
    m_selectDate = d.toTimeZone(platform::Clock::timeZone());
    markChanged();
}

void RecordEntryViewController::setSending(bool sending) {
    m_sending = sending;
    if (m_delete) m_delete->setEnabled(!sending);
    updateRightButton();
}

void RecordEntryViewController::saveAction() {
    if (m_sending || (m_canDelete ? !m_changed : !judgeCompleted())) return;
    // Must run before send, which builds the request from m_record.
    prepareSave();
    send(false);
}

void RecordEntryViewController::deleteButtonAction() {
    // Sent at once, without a question; the button stays disabled while it is on its way.
    if (m_sending || !m_canDelete) return;
    send(true);
}

void RecordEntryViewController::send(bool remove) {
    // Set before the request leaves, so a second tap finds m_sending true and returns.
    setSending(true);
    const QJsonObject params = healthrecords::changeParams(m_record, saveCode(), remove, m_selectDate, m_memberId);
    QPointer<RecordEntryViewController> self(this);
    // Copied into the callback so that the history is told of the change even if this screen is
    // gone when the answer arrives.
    const HistoryChangedNotification changed = refreshNotification();
    healthdata::service::modifyUserHealth(params,
        [self, changed]() {
            // m_sending stays true on success, so neither button can send again while the screen
            // is closing.
            if (self) KQUtils::popLater(self);
            if (changed.post) changed.post();
        },
        [self](const QJsonValue& reply) {
            // A lost answer is said as it is: the record may be stored, and sending it again is safe.
            if (KQNetWorkApi::isAnswerLost(reply)) KQUtils::showHudError(KQNetWorkApi::kAnswerLostMessage);
            if (self) self->setSending(false);
        }, m_entry);
}

QWidget* RecordEntryViewController::viewForHeader(platform::TableView&, int section) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), section == 0 ? 20 : 30));
    return v;
}

platform::TableViewCell* RecordEntryViewController::valueCell(platform::TableView& table, const QString& reuseIdentifier) {
    auto* cell = table.dequeueReusableCell(reuseIdentifier);
    if (cell) return cell;
    cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, reuseIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(ThemeFont::ThemeFont14());
    cell->textLabel()->setTextColor(kEntryTitleGrey);
    if (cell->detailTextLabel()) cell->detailTextLabel()->setFont(ThemeFont::ThemeFont15());
    return cell;
}

// Sets text and colour together, so a reused cell that last showed a hint doesn't keep the hint's
// grey for a real value.
void RecordEntryViewController::showValue(platform::TableViewCell* cell, const QString& value, const QString& hint) {
    if (!cell || !cell->detailTextLabel()) return;
    cell->detailTextLabel()->setText(value.isEmpty() ? hint : value);
    cell->detailTextLabel()->setTextColor(value.isEmpty() ? kEntryHintGrey : kEntryValueGrey);
}

void RecordEntryViewController::fillTimeCell(platform::TableViewCell* cell) const {
    cell->textLabel()->setText(QStringLiteral("时间"));
    showValue(cell,
              m_selectDate.isValid() ? KQDateHelper::stringWithDate(m_selectDate, QStringLiteral("yyyy年M月d日 HH:mm")) : QString(),
              QStringLiteral("选择时间"));
}

void RecordEntryViewController::showDatePicker() {
    // An existing sheet is shown again as it is; m_selectDate serves as the starting date only
    // when a new one is built. The QPointer turns null if the sheet is destroyed, and the next
    // call then builds another.
    if (m_datePicker) {
        m_datePicker->showActionSheetPicker();
        return;
    }
    QPointer<RecordEntryViewController> self(this);
    m_datePicker = ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择日期"), platform::DatePicker::Mode::DateAndTime,
        m_selectDate.isValid() ? m_selectDate : platform::Clock::now(), {}, latestDate(),
        [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->chooseDate(d); }, {}, view());
}
