#include "healthdata/records/HealthDayViewController.h"

#include "core/util/KQDateHelper.h"
#include "medicine/DrugHistoryCell.h"
#include "medicine/MedicineUi.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

KESTOVA_REGISTER_SCREEN(HealthDayAddViewController)
KESTOVA_REGISTER_SCREEN(HealthDayViewController)

namespace {
const QColor kDayTitleGrey(139, 141, 143);
const QColor kDayValueGrey(115, 115, 115);
const QColor kDayHintGrey(192, 192, 192);
} // namespace

HealthDayAddViewController::HealthDayAddViewController(QObject* parent) : platform::ViewController(parent) {}

HealthDayAddViewController::~HealthDayAddViewController() {
    // The window may still hold the grade sheet: it must not call back into a screen that is gone.
    if (m_gradeSheet) {
        m_gradeSheet->setDelegate(nullptr);
        m_gradeSheet->deleteLater();
    }
}

QStringList HealthDayAddViewController::grades() {
    return {QStringLiteral("好"), QStringLiteral("一般"), QStringLiteral("差")};
}

QString HealthDayAddViewController::titleFor(qint64 scence) {
    switch (scence) {
    case healthrecords::Diet: return QStringLiteral("饮食状况");
    case healthrecords::Sleep: return QStringLiteral("睡眠状况");
    case healthrecords::Sport: return QStringLiteral("运动状况");
    default: return QString();
    }
}

QString HealthDayAddViewController::gradeTitleFor(qint64 scence) {
    switch (scence) {
    case healthrecords::Diet: return QStringLiteral("饮食情况");
    case healthrecords::Sleep: return QStringLiteral("睡眠情况");
    case healthrecords::Sport: return QStringLiteral("运动情况");
    default: return QString();
    }
}

QString HealthDayAddViewController::gradeOf(const UserHealthModel& r, qint64 scence) {
    if (scence == healthrecords::Sleep) return r.sleep;
    if (scence == healthrecords::Sport) return r.sport;
    return r.diet;
}

QString HealthDayAddViewController::remarkOf(const UserHealthModel& r, qint64 scence) {
    if (scence == healthrecords::Sleep) return r.sleepRemark;
    if (scence == healthrecords::Sport) return r.sportRemark;
    return r.dietRemark;
}

QString* HealthDayAddViewController::gradeField() {
    if (m_scence == healthrecords::Sleep) return &m_record.sleep;
    if (m_scence == healthrecords::Sport) return &m_record.sport;
    return &m_record.diet;
}

QString* HealthDayAddViewController::remarkField() {
    if (m_scence == healthrecords::Sleep) return &m_record.sleepRemark;
    if (m_scence == healthrecords::Sport) return &m_record.sportRemark;
    return &m_record.dietRemark;
}

void HealthDayAddViewController::viewDidLoad() {
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), medicineui::pageGrey());
    const QString title = QStringLiteral("添加") + titleFor(m_scence) + QStringLiteral("情况");
    setTitle(title);
    navigationItem()->setTitle(title);
    medicineui::addBackButton(this);
    QPointer<HealthDayAddViewController> self(this);
    m_right = new KQTitleBarButtonItem([self] { if (self) self->saveAction(); }, QStringLiteral("完成"), Qt::white, this);
    m_right->setEnabled(false);
    m_right->setBarButtonNotEnabled();
    navigationItem()->setRightBarButtonItem(m_right);
    if (m_given) {
        m_canDelete = true;
        m_selectDate = KQDateHelper::dateWithString(m_record.createTime, QString::fromLatin1(healthrecords::kTimeFormat));
    }
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("healthDayForm"));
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
        del->setTitleFont(ThemeFont::ThemeFont15());
        del->setActionBlock([self](platform::Button*) { if (self) self->deleteButtonAction(); });
        del->show();
        m_delete = del;
    }
}

void HealthDayAddViewController::viewDidLayoutSubviews() {
    const double w = view()->width(), h = view()->height();
    if (m_delete) {
        platform::View::setFrame(m_delete, QRectF(0, h - 44, w, 44));
        m_table->setFrame(QRectF(0, 0, w, h - 44));
    } else if (m_table) {
        m_table->setFrame(QRectF(0, 0, w, h));
    }
}

bool HealthDayAddViewController::judgeCompleted() const {
    return m_selectDate.isValid() && !gradeOf(m_record, m_scence).isEmpty();
}

void HealthDayAddViewController::updateRightButton() {
    if (!m_right) return;
    const bool on = !m_sending && (m_canDelete ? m_changed : judgeCompleted());
    m_right->setEnabled(on);
    if (on) m_right->setBarButtonEnabled();
    else m_right->setBarButtonNotEnabled();
}

void HealthDayAddViewController::chooseDate(const QDateTime& d) {
    if (!d.isValid()) return;
    m_selectDate = d.toTimeZone(platform::Clock::timeZone());
    m_changed = true;
    updateRightButton();
    if (m_table) m_table->reloadData();
}

void HealthDayAddViewController::chooseGrade(const QString& grade) {
    *gradeField() = grade;
    m_changed = true;
    updateRightButton();
    if (m_table) m_table->reloadData();
}

void HealthDayAddViewController::setSending(bool sending) {
    m_sending = sending;
    if (m_delete) m_delete->setEnabled(!sending);
    updateRightButton();
}

void HealthDayAddViewController::saveAction() {
    if (m_sending || (!m_canDelete && !judgeCompleted())) return;
    const QString typed = m_remark ? m_remark->text() : QString();
    *remarkField() = typed.isNull() ? QStringLiteral("") : typed;
    send(false);
}

void HealthDayAddViewController::deleteButtonAction() {
    if (m_sending || !m_canDelete) return;
    QPointer<HealthDayAddViewController> self(this);
    medicineui::confirm(QStringLiteral("确定删除本条记录？"), QStringLiteral("取消"), QStringLiteral("删除"), [self] {
        if (self && !self->m_sending) self->send(true);
    });
}

void HealthDayAddViewController::send(bool remove) {
    setSending(true);
    const QJsonObject params = healthrecords::changeParams(m_record, m_scence, remove, m_selectDate, m_memberId);
    QPointer<HealthDayAddViewController> self(this);
    healthrecords::modifyUserHealth(params,
        [self](const QJsonValue&) {
            if (self) medicineui::popLater(self);
            platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(healthrecords::kRefreshFoodHistory));
        },
        [self](const QJsonValue&) { if (self) self->setSending(false); });
}

QWidget* HealthDayAddViewController::viewForHeader(platform::TableView&, int section) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), section == 0 ? 20 : 30));
    return v;
}

platform::TableViewCell* HealthDayAddViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 1 && ip.row == 1) {
        if (m_remarkCell) return m_remarkCell;
        auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("drugAddCellIdentifier1"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setTextColor(kDayTitleGrey);
        cell->textLabel()->setText(QStringLiteral("问诊目的"));
        auto* field = new platform::TextField(cell->contentView());
        field->setObjectName(QStringLiteral("healthDayDescription"));
        field->setTextAlignment(Qt::AlignRight);
        field->setFont(ThemeFont::ThemeFont15());
        field->setTextColor(kDayValueGrey);
        field->setPlaceholder(QStringLiteral("点击输入"));
        field->setText(remarkOf(m_record, m_scence));
        platform::View::setFrame(field, QRectF(130, 10, kqtheme::screenWidth() - 145, 30));
        QPointer<HealthDayAddViewController> self(this);
        connect(field, &QLineEdit::textEdited, this, [self](const QString&) {
            if (!self) return;
            self->m_changed = true;
            self->updateRightButton();
        });
        field->show();
        m_remark = field;
        m_remarkCell = cell;
        return cell;
    }
    auto* cell = table.dequeueReusableCell(QStringLiteral("drugAddCellIdentifier2"));
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("drugAddCellIdentifier2"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setTextColor(kDayTitleGrey);
        cell->detailTextLabel()->setFont(ThemeFont::ThemeFont15());
    }
    auto show = [cell](const QString& value, const QString& hint) {
        cell->detailTextLabel()->setText(value.isEmpty() ? hint : value);
        cell->detailTextLabel()->setTextColor(value.isEmpty() ? kDayHintGrey : kDayValueGrey);
    };
    if (ip.section == 0) {
        cell->textLabel()->setText(QStringLiteral("时间"));
        show(m_selectDate.isValid() ? KQDateHelper::stringWithDate(m_selectDate, QStringLiteral("yyyy年M月d日 HH:mm")) : QString(),
             QStringLiteral("选择时间"));
    } else {
        cell->textLabel()->setText(gradeTitleFor(m_scence));
        show(gradeOf(m_record, m_scence), QStringLiteral("点击选择"));
    }
    return cell;
}

void HealthDayAddViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    QPointer<HealthDayAddViewController> self(this);
    if (ip.section == 0) {
        if (m_datePicker) {
            m_datePicker->showActionSheetPicker();
            return;
        }
        m_datePicker = ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择日期"), platform::DatePicker::Mode::DateAndTime,
            m_selectDate.isValid() ? m_selectDate : platform::Clock::now(), {}, {},
            [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->chooseDate(d); }, {}, view());
    } else if (ip.row == 0) {
        if (!m_gradeSheet) {
            m_gradeSheet = new SingleSelectionActionView(QStringLiteral("选择"), grades());
            m_gradeSheet->setObjectName(QStringLiteral("healthDayPicker"));
            m_gradeSheet->setDelegate(this);
        }
        m_gradeSheet->show();
    }
}

QString HealthDayViewController::screenTitle() const { return HealthDayAddViewController::titleFor(m_scence); }

platform::TableViewCell* HealthDayViewController::recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) {
    auto* cell = qobject_cast<DrugHistoryCell*>(table.dequeueReusableCell(QStringLiteral("level2cell")));
    if (!cell) cell = new DrugHistoryCell();
    const UserHealthModel r = healthrecords::recordOfNode(node.get());
    cell->timeLabel()->setText(r.time);
    cell->drugNameLabel()->setText(HealthDayAddViewController::titleFor(m_scence) + QLatin1Char(' ')
                                   + HealthDayAddViewController::gradeOf(r, m_scence));
    cell->perAndNumLabel()->setText(HealthDayAddViewController::remarkOf(r, m_scence));
    cell->drugTimeLabel()->setText(QString());
    cell->setNode(node);
    return cell;
}

platform::ViewController* HealthDayViewController::entryScreen(const UserHealthModel* record) const {
    auto* s = new HealthDayAddViewController();
    s->setScence(m_scence);
    s->setMemberId(memberId());
    if (record) s->setUserHealthModel(*record);
    return s;
}
