#include "healthdata/records/VitalSignAddViewController.h"

#include "core/util/KQDateHelper.h"
#include "core/util/KQViewHelpers.h"
#include "medicine/MedicineUi.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/ActionSheetPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

KESTOVA_REGISTER_SCREEN(BloodPressAddViewController)
KESTOVA_REGISTER_SCREEN(HeartRateAddViewController)
KESTOVA_REGISTER_SCREEN(BreathingAddViewController)

namespace {
const QColor kVitalTitleGrey(139, 141, 143);
const QColor kVitalValueGrey(115, 115, 115);
const QColor kVitalHintGrey(192, 192, 192);
} // namespace

BloodPressAddViewController::BloodPressAddViewController(QObject* parent)
    : VitalSignAddViewController({healthrecords::BloodPressure, QStringLiteral("添加血压"),
        {{QStringLiteral("收缩压"), QStringLiteral("/mmHg"), QStringLiteral("选择收缩压"), QStringLiteral("选择收缩压"), 200, 110, &UserHealthModel::sbp},
         {QStringLiteral("舒张压"), QStringLiteral("/mmHg"), QStringLiteral("选择舒张压"), QStringLiteral("选择舒张压"), 150, 60, &UserHealthModel::dbp}},
        QString::fromLatin1(healthrecords::kRefreshBloodPressureHistory), false}, parent) {}

HeartRateAddViewController::HeartRateAddViewController(QObject* parent)
    : VitalSignAddViewController({healthrecords::HeartRate, QStringLiteral("添加心率情况"),
        {{QStringLiteral("心跳次数"), QString(), QStringLiteral("次/分钟"), QStringLiteral("心跳次数"), 400, 80, &UserHealthModel::heartRate}},
        QString::fromLatin1(healthrecords::kRefreshHeartRateHistory), false}, parent) {}

BreathingAddViewController::BreathingAddViewController(QObject* parent)
    : VitalSignAddViewController({healthrecords::Breathing, QStringLiteral("添加呼吸次数情况"),
        {{QStringLiteral("呼吸次数"), QString(), QStringLiteral("次/分钟"), QStringLiteral("呼吸次数"), 300, 20, &UserHealthModel::breath}},
        QString::fromLatin1(healthrecords::kRefreshBreathingHistory), true}, parent) {}

VitalSignAddViewController::VitalSignAddViewController(Kind kind, QObject* parent)
    : platform::ViewController(parent), m_kind(std::move(kind)) {
    for (qsizetype i = 0; i < m_kind.rows.size(); ++i) m_sheets << QPointer<ActionSheetNumberPicker>();
}

ActionSheetNumberPicker* VitalSignAddViewController::numberSheet(int row) const {
    return row >= 0 && row < m_sheets.size() ? m_sheets.at(row).data() : nullptr;
}

void VitalSignAddViewController::viewDidLoad() {
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), medicineui::pageGrey());
    setTitle(m_kind.title);
    navigationItem()->setTitle(m_kind.title);
    medicineui::addBackButton(this);
    QPointer<VitalSignAddViewController> self(this);
    m_right = new KQTitleBarButtonItem([self] { if (self) self->saveAction(); }, QStringLiteral("完成"), Qt::white, this);
    m_right->setEnabled(false);
    m_right->setBarButtonNotEnabled();
    navigationItem()->setRightBarButtonItem(m_right);
    if (m_given) {
        m_canDelete = true;
        m_selectDate = KQDateHelper::dateWithString(m_record.createTime, QString::fromLatin1(healthrecords::kTimeFormat));
    }
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("vitalSignForm"));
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
        del->setTitleFont(m_kind.systemFontDelete ? ThemeFont::systemFontOfSize(15) : ThemeFont::ThemeFont15());
        del->setActionBlock([self](platform::Button*) { if (self) self->deleteButtonAction(); });
        del->show();
        m_delete = del;
    }
}

void VitalSignAddViewController::viewDidLayoutSubviews() {
    const double w = view()->width(), h = view()->height();
    if (m_delete) {
        platform::View::setFrame(m_delete, QRectF(0, h - 44, w, 44));
        m_table->setFrame(QRectF(0, 0, w, h - 44));
    } else if (m_table) {
        m_table->setFrame(QRectF(0, 0, w, h));
    }
}

bool VitalSignAddViewController::judgeCompleted() const {
    if (!m_selectDate.isValid()) return false;
    for (const ValueRow& r : m_kind.rows)
        if ((m_record.*(r.field)).isEmpty()) return false;
    return true;
}

void VitalSignAddViewController::updateRightButton() {
    if (!m_right) return;
    const bool on = !m_sending && (m_canDelete ? m_changed : judgeCompleted());
    m_right->setEnabled(on);
    if (on) m_right->setBarButtonEnabled();
    else m_right->setBarButtonNotEnabled();
}

void VitalSignAddViewController::chooseDate(const QDateTime& d) {
    if (!d.isValid()) return;
    m_selectDate = d.toTimeZone(platform::Clock::timeZone());
    m_changed = true;
    updateRightButton();
    if (m_table) m_table->reloadData();
}

void VitalSignAddViewController::chooseValue(int row, qint64 value) {
    if (row < 0 || row >= m_kind.rows.size()) return;
    m_record.*(m_kind.rows.at(row).field) = QString::number(value);
    m_changed = true;
    updateRightButton();
    if (m_table) m_table->reloadData();
}

void VitalSignAddViewController::setSending(bool sending) {
    m_sending = sending;
    if (m_delete) m_delete->setEnabled(!sending);
    updateRightButton();
}

void VitalSignAddViewController::saveAction() {
    if (m_sending || !judgeCompleted()) return;
    send(false);
}

void VitalSignAddViewController::deleteButtonAction() {
    if (m_sending || !m_canDelete) return;
    QPointer<VitalSignAddViewController> self(this);
    medicineui::confirm(QStringLiteral("确定删除本条记录？"), QStringLiteral("取消"), QStringLiteral("删除"), [self] {
        if (self && !self->m_sending) self->send(true);
    });
}

void VitalSignAddViewController::send(bool remove) {
    setSending(true);
    const QJsonObject params = healthrecords::changeParams(m_record, m_kind.scence, remove, m_selectDate, m_memberId);
    QPointer<VitalSignAddViewController> self(this);
    const QString name = m_kind.notification;
    healthrecords::modifyUserHealth(params,
        [self, name](const QJsonValue&) {
            if (self) medicineui::popLater(self);
            platform::NotificationCenter::defaultCenter().post(name);
        },
        [self](const QJsonValue&) { if (self) self->setSending(false); });
}

QWidget* VitalSignAddViewController::viewForHeader(platform::TableView&, int section) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), section == 0 ? 20 : 30));
    return v;
}

platform::TableViewCell* VitalSignAddViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const QString id = ip.section == 0 ? QStringLiteral("timeCell") : QStringLiteral("valueCell");
    auto* cell = table.dequeueReusableCell(id);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, id);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setTextColor(kVitalTitleGrey);
        cell->detailTextLabel()->setFont(ThemeFont::ThemeFont15());
        if (ip.section == 1 && !m_kind.rows.value(0).unit.isEmpty()) KQUtils::addBottomLineForView(cell);
    }
    auto show = [cell](const QString& value, const QString& hint) {
        cell->detailTextLabel()->setText(value.isEmpty() ? hint : value);
        cell->detailTextLabel()->setTextColor(value.isEmpty() ? kVitalHintGrey : kVitalValueGrey);
    };
    if (ip.section == 0) {
        cell->textLabel()->setText(QStringLiteral("时间"));
        show(m_selectDate.isValid() ? KQDateHelper::stringWithDate(m_selectDate, QStringLiteral("yyyy年M月d日 HH:mm")) : QString(),
             QStringLiteral("选择时间"));
        return cell;
    }
    if (ip.row < 0 || ip.row >= m_kind.rows.size()) return cell;
    const ValueRow& r = m_kind.rows.at(ip.row);
    if (r.unit.isEmpty()) {
        cell->textLabel()->setText(r.title);
    } else {
        cell->textLabel()->setAttributedText(
            r.title.toHtmlEscaped() + QStringLiteral("<span style=\"font-size:10px; color:#cccccc\">")
            + r.unit.toHtmlEscaped() + QStringLiteral("</span>"));
    }
    show(m_record.*(r.field), r.hint);
    return cell;
}

void VitalSignAddViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    QPointer<VitalSignAddViewController> self(this);
    if (ip.section == 0) {
        if (m_datePicker) {
            m_datePicker->showActionSheetPicker();
            return;
        }
        m_datePicker = ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择日期"), platform::DatePicker::Mode::DateAndTime,
            m_selectDate.isValid() ? m_selectDate : platform::Clock::now(), {}, {},
            [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->chooseDate(d); }, {}, view());
        return;
    }
    const int row = ip.row;
    if (row < 0 || row >= m_kind.rows.size()) return;
    if (m_sheets[row]) {
        m_sheets[row]->showActionSheetPicker();
        return;
    }
    const ValueRow& r = m_kind.rows.at(row);
    bool ok = false;
    const qint64 held = (m_record.*(r.field)).toLongLong(&ok);
    m_sheets[row] = ActionSheetNumberPicker::showPickerWithTitle(r.sheetTitle, ok ? held : r.start, 0, r.bound - 1, this,
        [self, row](const QVariant& value, QWidget*) { if (self) self->chooseValue(row, value.toLongLong()); }, view());
}
