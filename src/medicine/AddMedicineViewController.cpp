/*
 * Builds a short form of medicine rows and sends its values as a new extra medicine, or as a
 * correction or deletion of an existing record. The presence of m_record picks the mode
 * throughout: setupInterface decides from it which rows exist and which can be changed, and
 * doneAction chooses between saveEdit and saveNew. Picker callbacks go through the choose methods,
 * which update a member and its row label together, and the requests read mostly those members.
 * The record, the history flag and the ids are to be set before the view loads, because rows,
 * title and starting values are worked out once in viewDidLoad.
 */
#include "medicine/AddMedicineViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include "core/model/SaveResultRecords.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/NimbUser.h"
#include "core/util/KQDateHelper.h"
#include "inquiry/KQInquiryHelper.h"
#include "medicine/CommonUseMedicineViewController.h"
#include "ui/lists/HealthMedicineCell.h"
#include "medicine/MedicineModels.h"
#include "medicine/MedicineService.h"
#include "medicine/MedicineUi.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/SaveGuard.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/buttons/BlockButton.h"
#include "ui/lists/FormScaffold.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

namespace {
// Each row title is also the key given to getMedicineCellWithName, so the text shown and the text
// looked up must stay the same string.
const QString kRowName = QStringLiteral("药品名称");
const QString kRowAmount = QStringLiteral("用药数量");
const QString kRowTime = QStringLiteral("用药时间");
const QString kRowReason = QStringLiteral("用药原因");
const QString kRowTaken = QStringLiteral("是否服用");
// Both reason words are data as well as labels: they are compared to pick type 3 or 4, and the
// chosen one is sent as the reason. The starting value of m_reason in the class repeats this first
// word and must match it.
const QString kEmergency = QStringLiteral("紧急发作");
const QString kOther = QStringLiteral("其他");
const QString kMoment = QStringLiteral("yyyy-MM-dd HH:mm");

// Converts the current moment to the zone of the platform clock, so that its date and time parts
// agree with the zone used by the pickers and by chooseTime.
QDateTime nowHere() { return platform::Clock::now().toTimeZone(platform::Clock::timeZone()); }
} // namespace

AddMedicineViewController::AddMedicineViewController(QObject* parent) : platform::ViewController(parent) {}

QJsonObject AddMedicineViewController::medicineDetailModelJson() const {
    return m_record ? model::toJson(*m_record) : QJsonObject();
}

// An empty object clears the record and so puts the form back in add mode; any other object puts
// it in edit mode.
void AddMedicineViewController::setMedicineDetailModelJson(const QJsonObject& o) {
    if (o.isEmpty()) m_record.reset();
    else m_record = model::fromJson<MedicineDetailModel>(o);
}

QList<HealthMedicineCell*> AddMedicineViewController::cellArray() const {
    QList<HealthMedicineCell*> out;
    // The list holds guarded pointers, so a cell that has been destroyed reads as null, fails the
    // cast and is left out.
    for (const auto& c : m_cells)
        if (auto* cell = qobject_cast<HealthMedicineCell*>(c.data())) out << cell;
    return out;
}

// Can return null, for example for the reason row when a plan dose is edited, so callers test the
// result before using it.
HealthMedicineCell* AddMedicineViewController::getMedicineCellWithName(const QString& name) const {
    return medicineui::cellByName(m_cells, name);
}

void AddMedicineViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    // The record only affects the title when the form comes from the history; without that flag
    // the title is the emergency one.
    const QString title = m_fromHistory ? (m_record ? QStringLiteral("编辑历史用药") : QStringLiteral("添加历史用药"))
                                        : QStringLiteral("添加紧急用药");
    setTitle(title);
    navigationItem()->setTitle(title);
    KQBackBarButton::addBackButton(this);
    // The rows must exist before the table is attached and reloaded, because the data source
    // methods answer straight from m_cells.
    setupInterface();
    m_table = formscaffold::addTable(view(), QStringLiteral("addMedicineTable"), this, this, 10);
    QPointer<AddMedicineViewController> self(this);
    m_bottom = formscaffold::addBottomBar(new HealthBottomButtonView(QStringLiteral("完成"), [self] { if (self) self->doneAction(); }, view()), QStringLiteral("doneBar"));
    m_table->reloadData();
}

void AddMedicineViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
}

void AddMedicineViewController::setupInterface() {
    m_cells.clear();
    // The row callbacks hold a guarded pointer and test it on each call, since a picker can report
    // back after the form has been destroyed.
    QPointer<AddMedicineViewController> self(this);
    auto row = [&](const QString& title, const QPixmap& icon, bool field, bool arrow) {
        auto* cell = new HealthMedicineCell(field);
        cell->nameLabel()->setText(title);
        cell->headImageView()->setImage(icon);
        if (arrow) cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        m_cells << cell;
        return cell;
    };
    // In edit mode the name and the amount are plain labels taken from the record; only the time,
    // the taken state and, for an extra medicine, the reason can be changed.
    const bool edit = m_record.has_value();

    HealthMedicineCell* name = row(kRowName, kqtheme::imageNamed(QStringLiteral("health_medicine_name")), !edit, false);
    if (edit) {
        name->valueLabel()->setText(m_record->medicineName);
    } else {
        medicineui::addCommonMedicineButton(this, name);
    }

    HealthMedicineCell* amount = row(kRowAmount, kqtheme::imageNamed(QStringLiteral("health_medicine_plan")), false, !edit);
    if (edit) {
        amount->valueLabel()->setText(platform::cformat("%@ %@", m_record->medicineNumString, m_record->medicineUnit));
    } else {
        // This text mirrors the starting values of m_dose and m_unit. If the user never opens the
        // picker, those members are what gets sent, so the label and the defaults must be changed
        // together.
        amount->valueLabel()->setText(QStringLiteral("1 粒"));
        amount->actionButton()->setActionBlock([self](platform::Button*) {
            if (!self) return;
            medicineui::endEditing(self->view());
            medicineui::showAmountPickerFromFirstRows([self](const QString& amount, const QString& unit) {
                if (self) self->chooseDose(amount, unit);
            });
        });
    }

    HealthMedicineCell* time = row(kRowTime, kqtheme::imageNamed(QStringLiteral("health_medicine_time")), false, true);
    // m_time has two formats. A new history entry starts exactly 86400 seconds (24 hours) back and
    // holds day and time, a new emergency entry holds only the current "HH:mm", and an edit takes
    // the record's text as it is.
    if (edit) m_time = m_record->medicineTokenTime;
    else if (m_fromHistory) m_time = nowHere().addSecs(-86400).toString(kMoment);
    else m_time = nowHere().toString(QStringLiteral("HH:mm"));
    time->valueLabel()->setText(m_time);
    time->actionButton()->setActionBlock([self](platform::Button*) {
        if (!self) return;
        medicineui::endEditing(self->view());
        const QTimeZone tz = platform::Clock::timeZone();
        // A null latest means no upper limit is passed; only a new history entry sets one.
        QDateTime preset, latest;
        platform::DatePicker::Mode mode = platform::DatePicker::Mode::Time;
        if (self->isHistoryEntry()) {
            mode = platform::DatePicker::Mode::DateAndTime;
            preset = QDateTime::fromString(self->m_time, kMoment);
            // Parsing gives a moment in the system's local zone. The same date and clock time are
            // therefore placed in the clock's zone without conversion, so the picker opens on the
            // time shown in the row. Text that doesn't parse falls back to now.
            preset = preset.isValid() ? QDateTime(preset.date(), preset.time(), tz) : nowHere();
            latest = KQDateHelper::getYesterDayDate();
        } else {
            // Only a time of day is being edited here, so today's date is borrowed to make a full
            // moment for the picker; chooseTime drops it again.
            const QTime t = QTime::fromString(self->m_time, QStringLiteral("HH:mm"));
            preset = t.isValid() ? QDateTime(nowHere().date(), t, tz) : nowHere();
        }
        ActionSheetDatePicker::showPickerWithTitle(kRowTime, mode, preset, {}, latest,
            [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->chooseTime(d); }, {}, self->view());
    });

    // Types 3 and 4 are extra medicines and carry a reason. A record of another type is a plan
    // dose and gets no reason row.
    const bool extra = !edit || m_record->type == 3 || m_record->type == 4;
    if (extra) {
        HealthMedicineCell* reason = row(kRowReason, kqtheme::imageNamed(QStringLiteral("health_medicine_frequency")), false, true);
        m_reason = edit && m_record->type == 4 ? kOther : kEmergency;
        reason->valueLabel()->setText(m_reason);
        reason->actionButton()->setActionBlock([self](platform::Button*) {
            if (!self) return;
            medicineui::endEditing(self->view());
            ActionSheetStringPicker::showPickerWithTitle(kRowReason, {kEmergency, kOther}, self->m_reason == kEmergency ? 0 : 1,
                [self](ActionSheetStringPicker*, int, const QString& v) { if (self) self->chooseReason(v); }, {}, self->view());
        });
    } else {
        // The empty reason matters later: saveEdit matches it with neither reason word and so
        // keeps the type of the record.
        m_reason.clear();
    }
    if (edit) {
        HealthMedicineCell* taken = row(kRowTaken, kqtheme::imageNamed(QStringLiteral("health_medicine_frequency")), false, true);
        // Type 1 is the untaken state; each other type counts as taken, extra medicines included.
        m_haveToken = m_record->type != 1;
        taken->valueLabel()->setText(m_haveToken ? QStringLiteral("已服") : QStringLiteral("未服"));
        taken->actionButton()->setActionBlock([self](platform::Button*) {
            if (!self) return;
            medicineui::endEditing(self->view());
            ActionSheetStringPicker::showPickerWithTitle(kRowTaken, {QStringLiteral("已服"), QStringLiteral("未服")},
                self->m_record && self->m_record->type == 1 ? 1 : 0,
                [self](ActionSheetStringPicker*, int, const QString& v) { if (self) self->chooseTaken(v); }, {}, self->view());
        });
    }
}

void AddMedicineViewController::chooseDose(const QString& amount, const QString& unit) {
    // The amount is kept as the decimal the user chose (no single-precision rounding).
    bool ok = false;
    // Text that isn't a number leaves the dose, the unit and the label as they were. With "0.5"
    // and "粒", m_dose becomes 0.5 and the row shows "0.5 粒".
    const double v = amount.toDouble(&ok);
    if (!ok) return;
    m_dose = v;
    m_unit = unit;
    if (HealthMedicineCell* c = getMedicineCellWithName(kRowAmount)) c->valueLabel()->setText(platform::cformat("%@ %@", amount, unit));
}

void AddMedicineViewController::chooseTime(const QDateTime& moment) {
    const QDateTime local = moment.toTimeZone(platform::Clock::timeZone());
    // Writes the same format that setupInterface chose for this mode, since the picker's preset
    // and addParameters both read m_time back by its layout.
    m_time = isHistoryEntry() ? local.toString(kMoment) : local.toString(QStringLiteral("HH:mm"));
    if (HealthMedicineCell* c = getMedicineCellWithName(kRowTime)) c->valueLabel()->setText(m_time);
}

void AddMedicineViewController::chooseReason(const QString& reason) {
    m_reason = reason;
    if (HealthMedicineCell* c = getMedicineCellWithName(kRowReason)) c->valueLabel()->setText(reason);
}

void AddMedicineViewController::chooseTaken(const QString& word) {
    m_haveToken = word == QStringLiteral("已服");
    if (HealthMedicineCell* c = getMedicineCellWithName(kRowTaken)) c->valueLabel()->setText(word);
}

QJsonObject AddMedicineViewController::addParameters() const {
    QJsonObject p;
    // Both ids are optional, and an empty one is left out of the request instead of being sent as
    // an empty string.
    if (!m_formId.isEmpty()) p.insert(QStringLiteral("recoveryPlanStreamFormId"), m_formId);
    if (!m_dailyId.isEmpty()) p.insert(QStringLiteral("asthmaPlanDailyDataId"), m_dailyId);
    p.insert(QStringLiteral("reason"), m_reason);
    p.insert(QStringLiteral("type"), m_reason == kEmergency ? 3 : 4);
    if (isHistoryEntry()) {
        // "yyyy-MM-dd HH:mm": the day and the time go separately; a shorter text sends neither part.
        if (m_time.size() >= 16) {
            // In the 16-character text, positions 0 to 9 are the day, position 10 is the space and
            // the time starts at 11, hence left(10) and mid(11).
            p.insert(QStringLiteral("medicineTokenTime"), m_time.mid(11));
            p.insert(QStringLiteral("medicineTokenDate"), m_time.left(10));
        }
    } else {
        p.insert(QStringLiteral("medicineTokenTime"), m_time);
    }
    p.insert(QStringLiteral("medicineUnit"), m_unit);
    p.insert(QStringLiteral("medicineNum"), m_dose);
    HealthMedicineCell* name = getMedicineCellWithName(kRowName);
    // The name has no member of its own and is read from the text field at the moment of the call.
    // Without a field, as in edit mode, it is sent empty.
    p.insert(QStringLiteral("medicineName"), name && name->textField() ? name->textField()->text() : QString());
    return p;
}

void AddMedicineViewController::doneAction() {
    if (m_record) saveEdit();
    else saveNew();
}

// Common ending of the edit and delete requests: it reports success, releases the button,
// schedules the return and then tells the opener through the completion block.
void AddMedicineViewController::finish(const QString& text) {
    KQUtils::showHudSuccess(text);
    if (m_bottom) platform::SaveGuard::done(m_bottom->doneButton());
    KQUtils::popLater(this, 1.0);
    if (m_completion) m_completion();
}

void AddMedicineViewController::saveNew() {
    HealthMedicineCell* name = getMedicineCellWithName(kRowName);
    // The only input check before a new entry is sent. It comes before the guard and the progress
    // display, so a missing name leaves the form ready for another press.
    if (!name || !name->textField() || name->textField()->text().isEmpty()) {
        KQUtils::showHudError(QStringLiteral("请填写药品名称！"));
        return;
    }
    const QJsonObject params = addParameters();
    // Each begin on the button is matched by done or failed in the reply handlers, so a new way
    // out of the request must end it too.
    platform::SaveGuard::begin(m_bottom->doneButton());
    platform::ProgressHUD::show(QStringLiteral("正在添加药品"));
    QPointer<AddMedicineViewController> self(this);
    medicine::service::addExtraMedicine(params,
        [self](const ExtraMedicineResult& saved) {
            if (!self) return;
            platform::SaveGuard::done(self->m_bottom->doneButton());
            // Runs before the branch below, so the opener hears about the saved medicine whether
            // the form closes directly or the advice screen follows.
            if (self->m_completion) self->m_completion();
            const QString extraId = saved.extraMedicineId;
            // Advice is offered only for an emergency medicine that has a form id and no daily id.
            // With the same ids and "其他" as the reason, the user just sees the success text and
            // the form closes.
            if (!self->m_formId.isEmpty() && self->m_dailyId.isEmpty() && self->m_reason == kEmergency) {
                self->showAdvice(extraId);
            } else {
                KQUtils::showHudSuccess(QStringLiteral("添加成功"));
                KQUtils::popLater(self, 1.0);
            }
        },
        [self](const QJsonValue& reply) {
            if (self) platform::SaveGuard::failed(self->m_bottom->doneButton());
            // Sits outside the test of self because it needs nothing from the form: the user
            // learns of the failure even when the form has gone.
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("添加药品失败！请稍后重试")));
        }, m_entry);
}

void AddMedicineViewController::showAdvice(const QString& extraMedicineId) {
    // No success message follows on this path, so the progress display has to be dismissed here.
    platform::ProgressHUD::dismiss();
    platform::NavigationController* nav = navigationController();
    if (!nav) return;
    auto* advice = new HealthAlertViewController();
    advice->setDetailString(QStringLiteral("计划外用药可能代表病情的不稳定，需要联系医生吗？"));
    advice->setFromAddMedicine(true);
    advice->setRecoveryPlanStreamFormId(m_formId);
    advice->setAsthmaPlanDailyDataId(m_dailyId);
    advice->setExtraMedicineId(extraMedicineId);
    advice->setBackGestureEnabled(false);
    // The order of the titles fixes the indexes tested in the block below: 0 is "取消" and 1 is
    // "问医生".
    advice->setButtonTitleList({QStringLiteral("取消"), QStringLiteral("问医生")});
    advice->setHidesBottomBarWhenPushed(true);
    // The block keeps its own copy of the id and works through the screen it is given, because the
    // form is taken off the stack once the alert has been pushed and may not exist when a button
    // is pressed.
    const QString formId = m_formId;
    advice->setButtonActionBlock([formId, extraMedicineId](platform::Button* button, qint64 index, HealthAlertViewController* screen) {
        if (index == 0) {
            if (screen->navigationController()) screen->navigationController()->popViewControllerAnimated(true);
        } else if (index == 1) {
            NimbUser& u = NimbUser::sharedInstance();
            KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(formId, u.healthPlanDoctorId(), u.healthPlanDoctorName(),
                                                                       extraMedicineId, QString(), QString(), QString(),
                                                                       nullptr, nullptr, false, button, screen->navigationController());
        }
    });
    QPointer<AddMedicineViewController> self(this);
    nav->pushViewController(advice, true, [nav, self] {
        // The form leaves the stack from under the alert, so leaving the alert returns to the opener.
        if (!self) return;
        // The stack is edited only after the push has completed, and is set again only if the form
        // was really found in it.
        QList<platform::ViewController*> list = nav->viewControllers();
        if (list.removeAll(self.data())) nav->setViewControllers(list);
    });
}

// Needs m_record to be set, which doneAction has checked. The copy lets the confirmation callback
// use the record without reaching back into the form.
void AddMedicineViewController::saveEdit() {
    const MedicineDetailModel record = *m_record;
    QPointer<AddMedicineViewController> self(this);
    // For an extra medicine, "未服" means that the record should not exist, so it is deleted after a
    // confirmation. A plan dose set to "未服" takes the path below and only changes state.
    if ((record.type == 3 || record.type == 4) && !m_haveToken) {
        const QString title = record.type == 3 ? QStringLiteral("确定要删除该条紧急用药吗？") : QStringLiteral("确定要删除该条用药吗？");
        medicineui::confirm(title, QStringLiteral("取消"), QStringLiteral("确定"), [self, record] {
            if (!self) return;
            // Begun inside the confirmation, so cancelling leaves the button untouched.
            platform::SaveGuard::begin(self->m_bottom->doneButton());
            platform::ProgressHUD::show(QStringLiteral("删除中"));
            medicine::service::deleteExtraMedicine(record.planId,
                [self]() { if (self) self->finish(QStringLiteral("删除成功")); },
                [self](const QJsonValue&) {
                    if (self) platform::SaveGuard::failed(self->m_bottom->doneButton());
                    KQUtils::showHudError(QStringLiteral("删除失败！请稍后重试"));
                });
        });
        return;
    }
    platform::SaveGuard::begin(m_bottom->doneButton());
    const bool storedTaken = record.type != 1;
    // The chosen reason decides the type: an emergency record changed to "其他" goes from 3 to 4. A
    // plan dose has an empty reason and keeps its own type.
    const qint64 type = m_reason == kEmergency ? 3 : m_reason == kOther ? 4 : record.type;
    platform::ProgressHUD::show(QStringLiteral("编辑中"));
    medicine::service::moveDoseTime(record.planId, m_time, type, QStringLiteral("修改用药时间"),
        [self, storedTaken]() {
            if (!self) return;
            // Time and taken state are saved by two requests in sequence, the second only when the
            // state differs from the stored one. Extra medicines never need it: they count as
            // stored taken, and the untaken choice has already left through deletion.
            if (self->m_haveToken != storedTaken) self->modifyMedicineStatus();
            else self->finish(QStringLiteral("编辑成功"));
        },
        [self](const QJsonValue&) {
            if (self) platform::SaveGuard::failed(self->m_bottom->doneButton());
            KQUtils::showHudError(QStringLiteral("编辑失败！请稍后重试"));
        });
}

// Second step of saveEdit. The guard and the progress display started there are still active, so
// both outcomes here have to end them.
void AddMedicineViewController::modifyMedicineStatus() {
    QPointer<AddMedicineViewController> self(this);
    medicine::service::setDoseTaken(m_record ? m_record->planId : QString(), m_formId, m_haveToken,
        [self]() { if (self) self->finish(QStringLiteral("编辑成功")); },
        [self](const QJsonValue&) {
            // The time has already been moved at this point. m_record is not updated, so another
            // press still sees a changed state and sends both requests again.
            if (self) platform::SaveGuard::failed(self->m_bottom->doneButton());
            KQUtils::showHudError(QStringLiteral("编辑失败！请稍后重试"));
        });
}

platform::TableViewCell* AddMedicineViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // Cells are not reused: each row has its own, built in setupInterface. An index outside the
    // list, or a cell already destroyed, gives null.
    return ip.row >= 0 && ip.row < m_cells.size() ? m_cells.at(ip.row).data() : nullptr;
}

void AddMedicineViewController::scrollViewWillBeginDragging(platform::ScrollView&) { medicineui::endEditing(view()); }
