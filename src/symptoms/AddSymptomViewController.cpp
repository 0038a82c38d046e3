/*
 * Runs the entry form for a symptom record in four modes, new or stored and current or historic.
 * queryData fetches m_record, and setupCells builds four table sections from it and starts a fresh
 * m_form. From then on each picker writes its result to m_form and to the label of its row, while
 * an edited cause replaces m_record. addButtonAction merges both into the save body, and
 * resultStep chooses the next screen from the level in the reply. m_fromHistory and m_symptomId
 * decide the mode and must be set before the view loads, because the title, the delete button and
 * the first request depend on them.
 */
#include "symptoms/AddSymptomViewController.h"

#include "core/route/FollowupRoutes.h"
#include "core/model/SaveResultRecords.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/foundation/Clock.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/SaveGuard.h"
#include "symptoms/SymptomCauseViewController.h"
#include "symptoms/SymptomConfirmViewController.h"
#include "symptoms/SymptomRecordViewController.h"
#include "symptoms/SymptomsService.h"
#include "symptoms/SymptomTableViewCell.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/FormScaffold.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/MultipleActionView.h"
#include "ui/pickers/SingleSelectionActionView.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

namespace {
const QString kEntryHm = QStringLiteral("HH:mm");
// The shape m_form.timeString is kept in: day, one space, clock. openTimePicker parses it back
// with this same format, even in modes where the row shows only the clock.
const QString kEntryDayHm = QStringLiteral("yyyy-MM-dd HH:mm");
// The titles double as keys for rowNamed, so each one has to be unique among the rows.
const QString kRowTime = QStringLiteral("时间");
const QString kRowSymptoms = QStringLiteral("症状选择");
const QString kRowAttack = QStringLiteral("急性发作");
const QString kRowActivity = QStringLiteral("行动受限症状");
const QString kRowEmotion = QStringLiteral("情绪化症状");
const QString kRowBreath = QStringLiteral("呼吸频率");
const QString kRowDispose = QStringLiteral("处置方式 (多选)");
const QString kRowCause = QStringLiteral("原因填写");

// The day is taken in the clock's own time zone, so near midnight it does not depend on the zone
// of the device.
QString entryToday() {
    return platform::Clock::now().toTimeZone(platform::Clock::timeZone()).toString(QStringLiteral("yyyy-MM-dd"));
}
// Stops at the first selected option. With none selected it returns an empty name and leaves the
// code as it was; the code pointer may be null.
QString firstSelectedName(const QList<TargetOptionModel>& list, QString* code) {
    for (const TargetOptionModel& o : list)
        if (o.select) {
            if (code) *code = o.code;
            return o.name;
        }
    return {};
}
} // namespace

AddSymptomViewController::AddSymptomViewController(QObject* parent) : platform::ViewController(parent) {}

// Worked out afresh on each call from two facts: a history flag with an empty id gives HistoryAdd,
// and the same flag with an id gives HistoryEdit.
AddSymptomViewController::Mode AddSymptomViewController::mode() const {
    if (m_fromHistory) return m_symptomId.isEmpty() ? Mode::HistoryAdd : Mode::HistoryEdit;
    return m_symptomId.isEmpty() ? Mode::Add : Mode::Edit;
}

QString AddSymptomViewController::titleForMode(Mode m) {
    switch (m) {
    case Mode::Add: return QStringLiteral("添加症状");
    case Mode::Edit: return QStringLiteral("编辑症状");
    case Mode::HistoryAdd: return QStringLiteral("添加历史症状");
    case Mode::HistoryEdit: return QStringLiteral("编辑历史症状");
    }
    return {};
}

void AddSymptomViewController::viewDidLoad() {
    const Mode m = mode();
    formscaffold::setUpPage(this, titleForMode(m));
    QPointer<AddSymptomViewController> self(this);
    // Only a stored record can be deleted, so the two add modes get no button.
    if (m == Mode::Edit || m == Mode::HistoryEdit) {
        auto* del = new KQTitleBarButtonItem([self] { if (self) self->deleteAction(); }, QStringLiteral("删除"), Qt::white, this);
        del->setObjectName(QStringLiteral("deleteBarButton"));
        navigationItem()->setRightBarButtonItem(del);
    }
    m_table = formscaffold::addTable(view(), QStringLiteral("addSymptomTable"), this, this);
    m_bottom = formscaffold::addBottomBar(new HealthBottomButtonView(QStringLiteral("完成"), [self] {
        if (self) self->addButtonAction(self->m_bottom->doneButton());
    }, view()), QStringLiteral("doneBar"));
    // Started last, since the reply fills m_table and may put the empty view on it.
    queryData();
}

void AddSymptomViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
}

void AddSymptomViewController::showEmpty(bool empty) { UITableView::showEmptyView(m_table, empty); }

// The empty view appears only while there is no record at all. When a repeated load fails, the
// rows already built stay and can still be used.
void AddSymptomViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<AddSymptomViewController> self(this);
    // Kept for the failure callback: a stored record that cannot be loaded gives an error message,
    // a new one just the empty view.
    const bool editing = !m_symptomId.isEmpty();
    symptoms::service::querySymptomDetail(m_symptomId, m_formId,
        [self](const std::optional<SymptomRecordModel>& record) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            if (!record) {
                if (!self->m_record) self->showEmpty(true);
                return;
            }
            // Must be set before setupCells, which returns without a record.
            self->m_record = *record;
            self->showEmpty(false);
            self->setupCells();
        },
        [self, editing](const QJsonValue&) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            if (editing) KQUtils::showHudError(QStringLiteral("加载症状详情失败"));
            if (!self->m_record) self->showEmpty(true);
        });
}

SymptomTableViewCell* AddSymptomViewController::makeRow(const QString& title, const QString& image, bool arrow) {
    return new SymptomTableViewCell(title, image, arrow ? platform::TableViewCellAccessoryType::DisclosureIndicator
                                                        : platform::TableViewCellAccessoryType::None);
}

platform::TableViewCell* AddSymptomViewController::addReasonCell(const SymptomRecordModel& record) {
    return SymptomTableViewCell::reasonCell(record.reason, true);
}

// Builds the rows and the form in one pass, so they start out in step. It discards whatever was
// entered before, which is why applyCause updates its section by itself instead of calling this.
void AddSymptomViewController::setupCells() {
    if (!m_record) return;
    // Rows of an earlier build that the table gave back are released before the new ones are made.
    while (platform::TableViewCell* old = m_table->dequeueReusableCell(SymptomTableViewCell::kPreparedIdentifier))
        old->deleteLater();
    const SymptomRecordModel& r = *m_record;
    const Mode m = mode();
    const bool editing = m == Mode::Edit || m == Mode::HistoryEdit;
    const QDateTime now = platform::Clock::now();
    // Drops weak pointers only; the cells themselves are not deleted by this.
    m_sections.clear();
    // Has to come before the rows, because making them in the edit modes fills the form with the
    // stored choices.
    m_form = symptoms::SymptomForm{};
    QPointer<AddSymptomViewController> self(this);

    // 1: time.
    SymptomTableViewCell* time = makeRow(kRowTime, QStringLiteral("health_medicine_time"), true);
    switch (m) {
    case Mode::Add:
        // The row shows the clock alone, while the form keeps the day as well for saving.
        time->setValueString(KQDateHelper::stringWithDate(now, kEntryHm));
        m_form.timeString = KQDateHelper::stringWithDate(now, kEntryDayHm);
        break;
    case Mode::Edit:
    case Mode::HistoryEdit:
        time->setValueString(r.time);
        // Day and clock are joined with one space, the shape openTimePicker expects when it parses
        // the string.
        m_form.timeString = r.date + u' ' + r.time;
        break;
    case Mode::HistoryAdd:
        // Starts a history entry exactly 24 hours back: opened at 09:15, it offers 09:15 of the
        // day before. Here the row shows the day too, since the user may pick another one.
        m_form.timeString = KQDateHelper::stringWithDate(now.addSecs(-24 * 3600), kEntryDayHm);
        time->setValueString(m_form.timeString);
        break;
    }
    time->actionButton()->setActionBlock([self](platform::Button*) { if (self) self->openTimePicker(); });
    // The order in which sections are appended is fixed: applyCause finds the cause section by
    // index 3, so a section added before it would break that.
    m_sections.append({QPointer<platform::TableViewCell>(time)});

    // 2: symptoms.
    SymptomTableViewCell* sym = makeRow(kRowSymptoms, QStringLiteral("health_incentive_symptom"), true);
    // Select flags are taken over only for a stored record; a new one starts with nothing chosen.
    if (editing) {
        for (const TargetOptionModel& o : r.nightOptionList)
            if (o.select) m_form.symptomSelected << o.name;
        sym->setValueString(m_form.symptomSelected.join(u','));
    }
    sym->actionButton()->setActionBlock([self](platform::Button*) { if (self) self->openSymptomChoice(); });
    m_sections.append({QPointer<platform::TableViewCell>(sym)});

    // 3: the acute attack.
    QList<QPointer<platform::TableViewCell>> attack;
    // A heading without arrow or action. It is present even when no options follow, so this
    // section is never empty.
    attack << makeRow(kRowAttack, QStringLiteral("timeline"), false);
    struct ItemRow { Item item; QString title; QString image; const QList<TargetOptionModel>* list; QString* code; };
    // Each entry pairs an option list with the form field for its code, so one loop serves the
    // three items. The pointers into m_form are valid because the form was reset above and not
    // replaced since.
    const ItemRow items[] = {
        {Item::ActivityLimit, kRowActivity, QStringLiteral("health_acute_activity"), &r.activityLimitSymOptionList, &m_form.activityLimitSym},
        {Item::Emotion, kRowEmotion, QStringLiteral("health_acute_emotion"), &r.emotionSymOptionList, &m_form.emotionSym},
        {Item::BreathRate, kRowBreath, QStringLiteral("health_acute_breath"), &r.breathRateSymOptionList, &m_form.breathRateSym},
    };
    for (const ItemRow& it : items) {
        if (it.list->isEmpty()) continue;
        SymptomTableViewCell* row = makeRow(it.title, it.image, true);
        row->setSubCell(true);
        // One call does both jobs: the returned name goes to the label and the code goes straight
        // into the form. If nothing is selected both stay empty.
        if (editing) row->setValueString(firstSelectedName(*it.list, it.code));
        // Copied by value, as the loop's reference does not outlive the loop and the tap comes
        // later.
        const Item item = it.item;
        row->actionButton()->setActionBlock([self, item](platform::Button*) { if (self) self->openItemSheet(item); });
        attack << row;
    }
    if (!r.disposeOptionList.isEmpty()) {
        SymptomTableViewCell* row = makeRow(kRowDispose, QStringLiteral("health_incentive_measure"), true);
        row->setSubCell(true);
        if (editing) {
            // The label takes the record's text, whereas the form collects the names of the
            // selected options; the form is what the sheet preselects.
            row->setValueString(r.dispose);
            for (const TargetOptionModel& o : r.disposeOptionList)
                if (o.select) m_form.disposeSelected << o.name;
        }
        row->actionButton()->setActionBlock([self](platform::Button*) { if (self) self->openDisposeSheet(); });
        attack << row;
    }
    // Draws a line under each row but the last: with four rows, under 0, 1 and 2; with the heading
    // alone, none.
    for (int i = 0; i + 1 < attack.size(); ++i) KQUtils::addBottomLineForCell(attack.at(i).data());
    m_sections.append(attack);

    // 4: the cause.
    SymptomTableViewCell* cause = makeRow(kRowCause, QStringLiteral("health_reason"), true);
    cause->actionButton()->setActionBlock([self](platform::Button*) { if (self) self->openCauseForm(); });
    QList<QPointer<platform::TableViewCell>> causeSection{QPointer<platform::TableViewCell>(cause)};
    // The reason cell exists only for a non-empty reason, so this section has one or two rows.
    if (!r.reason.isEmpty()) causeSection << addReasonCell(r);
    m_sections.append(causeSection);
    m_table->reloadData();
}

// A destroyed cell is returned as null rather than skipped, so positions still match the table
// rows. A section out of range gives an empty list.
QList<platform::TableViewCell*> AddSymptomViewController::sectionCells(int section) const {
    QList<platform::TableViewCell*> out;
    if (section < 0 || section >= m_sections.size()) return out;
    for (const auto& c : m_sections.at(section)) out << c.data();
    return out;
}

// Searches the sections in order and returns the first match. Destroyed cells and cells of another
// type fail the cast and are passed over; callers must expect null.
SymptomTableViewCell* AddSymptomViewController::rowNamed(const QString& name) const {
    for (const auto& section : m_sections)
        for (const auto& c : section)
            if (auto* row = qobject_cast<SymptomTableViewCell*>(c.data()); row && row->nameString() == name) return row;
    return nullptr;
}

// No sections are reported until a record has been loaded.
int AddSymptomViewController::numberOfSections(platform::TableView&) { return m_record ? int(m_sections.size()) : 0; }

int AddSymptomViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (!m_record || section < 0 || section >= m_sections.size()) return 0;
    return int(m_sections.at(section).size());
}

// Both indexes are checked before use; the result may still be null if the cell was destroyed,
// which heightForRow allows for.
platform::TableViewCell* AddSymptomViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_sections.size()) return nullptr;
    const auto& s = m_sections.at(ip.section);
    if (ip.row < 0 || ip.row >= s.size()) return nullptr;
    return s.at(ip.row).data();
}

// Takes the height from the cell's own frame, so rows of different heights need no table of sizes
// here.
double AddSymptomViewController::heightForRow(platform::TableView& t, platform::IndexPath ip) {
    platform::TableViewCell* c = cellForRow(t, ip);
    return c ? platform::View::frame(c).height() : SymptomTableViewCell::kHeight;
}

QWidget* AddSymptomViewController::viewForHeader(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 6));
    return v;
}

// ---- row actions ----

void AddSymptomViewController::openTimePicker() {
    QPointer<AddSymptomViewController> self(this);
    // Shared by both pickers below, so each result passes through applyPickedTime.
    auto done = [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->applyPickedTime(d); };
    using PM = platform::DatePicker::Mode;
    // Only a new history entry lets the user choose the day. The picker has no lower limit, and
    // its upper one comes from getYesterDayDate.
    if (mode() == Mode::HistoryAdd) {
        ActionSheetDatePicker::showPickerWithTitle(QString(), PM::DateAndTime,
                                                   KQDateHelper::dateWithString(m_form.timeString, kEntryDayHm), {},
                                                   KQDateHelper::getYesterDayDate(), done, nullptr, view());
        return;
    }
    const QDate today = platform::Clock::now().toTimeZone(platform::Clock::timeZone()).date();
    QDateTime selected;
    const QDateTime parsed = KQDateHelper::dateWithString(m_form.timeString, kEntryDayHm);
    // Takes the clock out of the form's string, or the current time if the string cannot be
    // parsed.
    const QTime clock = parsed.isValid() ? parsed.toTimeZone(platform::Clock::timeZone()).time()
                                         : platform::Clock::now().toTimeZone(platform::Clock::timeZone()).time();
    // The clock is put on today whatever day the record has. A historic 21:40 opens as 21:40
    // today, which does no harm because applyPickedTime keeps only the clock in this mode.
    selected = QDateTime(today, QTime(clock.hour(), clock.minute()), platform::Clock::timeZone());
    // The last minute of today, so the picker can reach each minute of the day and not just those
    // up to now.
    const QDateTime latest(today, QTime(23, 59), platform::Clock::timeZone());
    ActionSheetDatePicker::showPickerWithTitle(QString(), PM::Time, selected, {}, latest, done, nullptr, view());
}

// Updates label and form together. Without a valid date or a time row neither changes, so they
// cannot drift apart.
void AddSymptomViewController::applyPickedTime(const QDateTime& picked) {
    SymptomTableViewCell* row = rowNamed(kRowTime);
    if (!picked.isValid() || !row) return;
    const QString clock = KQDateHelper::stringWithDate(picked, kEntryHm);
    switch (mode()) {
    case Mode::Add:
    case Mode::Edit:
        row->setValueString(clock);
        // The day is taken from the clock again at this moment, not from the picked value or the
        // old string.
        m_form.timeString = entryToday() + u' ' + clock;
        break;
    case Mode::HistoryEdit:
        row->setValueString(clock);
        // A historic record keeps its own day; only the time of day can be changed.
        m_form.timeString = (m_record ? m_record->date : QString()) + u' ' + clock;
        break;
    case Mode::HistoryAdd:
        m_form.timeString = KQDateHelper::stringWithDate(picked, kEntryDayHm);
        row->setValueString(m_form.timeString);
        break;
    }
}

// The checks come before the page is created, so none is made that could not be pushed. The names
// picked earlier are handed over, and the answer replaces them as a whole.
void AddSymptomViewController::openSymptomChoice() {
    if (!m_record || !navigationController()) return;
    QStringList names;
    for (const TargetOptionModel& o : m_record->nightOptionList) names << o.name;
    auto* choice = new SymptomConfirmViewController();
    choice->setSelectedArray(m_form.symptomSelected);
    choice->setSymptomArray(names);
    QPointer<AddSymptomViewController> self(this);
    choice->setCompletionBlock([self](const QStringList& chosen) { if (self) self->applySymptomSelection(chosen); });
    navigationController()->pushViewController(choice, true);
}

// The form keeps names here, not codes.
void AddSymptomViewController::applySymptomSelection(const QStringList& names) {
    m_form.symptomSelected = names;
    if (SymptomTableViewCell* row = rowNamed(kRowSymptoms)) row->setValueString(names.join(u','));
}

// A new Item value needs its own case here, because the list is used right after the switch
// without a null check. applyItemChoice needs one as well.
void AddSymptomViewController::openItemSheet(Item item) {
    if (!m_record) return;
    const QList<TargetOptionModel>* list = nullptr;
    QString title;
    switch (item) {
    case Item::ActivityLimit: list = &m_record->activityLimitSymOptionList; title = kRowActivity; break;
    case Item::Emotion: list = &m_record->emotionSymOptionList; title = kRowEmotion; break;
    case Item::BreathRate: list = &m_record->breathRateSymOptionList; title = kRowBreath; break;
    }
    QStringList names;
    for (const TargetOptionModel& o : *list) names << o.name;
    auto* sheet = new SingleSelectionActionView(title + QStringLiteral("\n按严重程度由重到轻排列，请选择最严重症状"), names);
    QPointer<AddSymptomViewController> self(this);
    sheet->actionBlock = [self, item](const QString& name) { if (self) self->applyItemChoice(item, name); };
    sheet->show();
}

// Turns the picked name into its code at once and stores that in the form, while the label keeps
// the name. The lookup must use the same list that openItemSheet offered.
void AddSymptomViewController::applyItemChoice(Item item, const QString& name) {
    if (!m_record) return;
    switch (item) {
    case Item::ActivityLimit:
        m_form.activityLimitSym = symptoms::codeByName(name, m_record->activityLimitSymOptionList);
        if (auto* row = rowNamed(kRowActivity)) row->setValueString(name);
        break;
    case Item::Emotion:
        m_form.emotionSym = symptoms::codeByName(name, m_record->emotionSymOptionList);
        if (auto* row = rowNamed(kRowEmotion)) row->setValueString(name);
        break;
    case Item::BreathRate:
        m_form.breathRateSym = symptoms::codeByName(name, m_record->breathRateSymOptionList);
        if (auto* row = rowNamed(kRowBreath)) row->setValueString(name);
        break;
    }
}

void AddSymptomViewController::openDisposeSheet() {
    if (!m_record) return;
    QStringList names;
    for (const TargetOptionModel& o : m_record->disposeOptionList) names << o.name;
    auto* sheet = new MultipleActionView(QStringLiteral("选择处置方式"), names);
    // The current choice is preselected because the result replaces the whole list instead of
    // adding to it.
    sheet->setSelectArray(m_form.disposeSelected);
    QPointer<AddSymptomViewController> self(this);
    sheet->actionBlock = [self](const QStringList& chosen) { if (self) self->applyDisposeSelection(chosen); };
    sheet->show();
}

// The full new list of names; an empty one clears both the form and the label.
void AddSymptomViewController::applyDisposeSelection(const QStringList& names) {
    m_form.disposeSelected = names;
    if (auto* row = rowNamed(kRowDispose)) row->setValueString(names.join(u','));
}

// The form page receives the current record, and its completion hands a record back to applyCause.
void AddSymptomViewController::openCauseForm() {
    if (!m_record || !navigationController()) return;
    auto* cause = new SymptomCauseViewController();
    cause->setSymptomRecordModel(*m_record);
    QPointer<AddSymptomViewController> self(this);
    cause->setCompletionBlock([self](const SymptomRecordModel& r) { if (self) self->applyCause(r); });
    navigationController()->pushViewController(cause, true);
}

// Takes over a changed record without rebuilding the form, so the other choices in m_form survive.
// Fewer than four sections means the rows were never built, and there is nothing to update.
void AddSymptomViewController::applyCause(const SymptomRecordModel& record) {
    if (m_sections.size() < 4) return;
    auto& section = m_sections[3];
    // Removes from the end until only the cause row is left. deleteLater puts off the destruction
    // until control is back in the event loop, so the old cell still exists while the table
    // reloads below.
    while (section.size() > 1) {
        if (section.last()) section.last()->deleteLater();
        section.removeLast();
    }
    if (!record.reason.isEmpty()) section << addReasonCell(record);
    m_record = record;
    m_table->reloadData();
}

// ---- save and grading ----

void AddSymptomViewController::addButtonAction(platform::Button* button) {
    if (!m_record) return;
    // Tested before the ids are copied in, so they cannot make an untouched form look filled.
    if (m_form.isEmpty()) {
        platform::AlertController::showAlert(QStringLiteral("请填写症状！"), QString(), QStringLiteral("确定"), {});
        return;
    }
    // The ids and the day go into a copy, so m_form keeps just what was entered and serves
    // unchanged for another try.
    symptoms::SymptomForm form = m_form;
    form.recoveryPlanStreamFormId = m_formId;
    form.asthmaPlanDailyDataId = m_dailyId;
    form.symptomId = m_symptomId;
    form.userActionId = m_userActionId;
    form.selectDate = m_selectDate;
    // Needs both sources: an edited cause lives in m_record and the choices in the form.
    const QJsonObject body = symptoms::symptomSaveBody(*m_record, form);
    const QString word = m_symptomId.isEmpty() ? QStringLiteral("添加症状") : QStringLiteral("编辑症状");
    QPointer<platform::Button> pressed(button);
    if (pressed) platform::SaveGuard::begin(pressed);
    platform::ProgressHUD::show(word);
    QPointer<AddSymptomViewController> self(this);
    // Read now because the screen, and m_dailyId with it, may be gone when the reply arrives.
    const bool planDay = !m_dailyId.isEmpty();
    symptoms::service::saveSymptom(body, QStringLiteral("添加/修改症状"),
        [self, pressed, word, planDay](const SymptomSaveResult& saved) {
            if (pressed) platform::SaveGuard::done(pressed);
            KQUtils::showHudSuccess(word + QStringLiteral("成功"));
            // Posted without checking self: the record has been saved even if the user has left
            // the screen. Only records tied to a plan day also announce a changed day report.
            notify::post(HomeNeedsRefresh{});
            if (planDay) notify::post(DayReportSaved{});
            const QString level = saved.level, seizureId = saved.seizureId;
            // The values are copied out for the later call, and self is checked again there
            // because the screen may close in the meantime.
            KQUtils::executeMainQueue([self, level, seizureId] { if (self) self->resultStep(level, seizureId); }, 1.0);
        },
        [pressed, word](const QJsonValue& reply) {
            // Frees the button again; the form is untouched, so pressing it once more sends the
            // same input.
            if (pressed) platform::SaveGuard::failed(pressed);
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, word + QStringLiteral("失败")));
        }, m_entry);
}

// Depends on m_form as well as on the level, since the outcome differs by whether an attack item
// was chosen. The form must therefore not be reset between saving and this call.
void AddSymptomViewController::resultStep(const QString& level, const QString& seizureId) {
    const symptoms::SymptomOutcome outcome = symptoms::symptomOutcome(level, m_form.hasAttackItem());
    // Copied before any pop, which may release this screen and its members.
    auto completion = m_completion;
    platform::NavigationController* nav = navigationController();
    switch (outcome.kind) {
    case symptoms::SymptomOutcome::Kind::Advice: {
        // Leaves only the switch, so the completion block below still runs.
        if (!nav) break;
        auto* advice = new HealthAlertViewController();
        advice->setTitleString(outcome.title);
        advice->setDetailString(outcome.detail);
        advice->setButtonTitleList(outcome.buttons);
        advice->setBackGestureEnabled(false);
        advice->setHidesBottomBarWhenPushed(true);
        advice->setRecoveryPlanStreamFormId(m_formId);
        // The block gets its own copies and does not capture this screen, which may be gone when
        // an advice button is tapped.
        const QString formId = m_formId;
        advice->setButtonActionBlock([formId, seizureId](platform::Button* b, qint64 index, HealthAlertViewController* page) {
            platform::NavigationController* pageNav = page->navigationController();
            // The indexes follow the order of outcome.buttons: 0 goes back, 1 opens the inquiry
            // with the attack's id, 2 opens the service page. Changing the order of the buttons
            // means changing these branches.
            if (index == 0) {
                if (pageNav) pageNav->popViewControllerAnimated(true);
            } else if (index == 1) {
                NimbUser& u = NimbUser::sharedInstance();
                KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(formId, u.healthPlanDoctorId(), u.healthPlanDoctorName(),
                                                                           QString(), seizureId, QString(), QString(), nullptr,
                                                                           nullptr, false, b, pageNav);
            } else if (index == 2) {
                platform::ViewController* service = route::make(ServiceDetailRoute{1, QString(), {}, 0});
                // The route may yield no screen, in which case the tap does nothing.
                if (!service) return;
                service->setHidesBottomBarWhenPushed(true);
                // A page that cannot be pushed has no one to take it over, so it is released
                // instead.
                if (pageNav) pageNav->pushViewController(service, true);
                else service->deleteLater();
            }
        });
        nav->pushViewController(advice, true, [nav] { KQUtils::skeletonPreviousNavigationController(nav); });
        break;
    }
    case symptoms::SymptomOutcome::Kind::ControlReturn:
        // With a completion block the opener takes over, so popping is enough; the block itself
        // runs after the switch. Otherwise the symptom list is opened.
        if (completion) {
            if (nav) nav->popViewControllerAnimated(true);
        } else if (nav) {
            auto* list = new SymptomRecordViewController;
            list->setRecoveryPlanStreamFormId(m_formId);
            list->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(list, true, [nav] { KQUtils::skeletonNavigationController(nav); });
        }
        break;
    case symptoms::SymptomOutcome::Kind::Pop:
        if (nav) nav->popViewControllerAnimated(true);
        break;
    }
    // The common end of the three outcomes, so the block runs once whichever was taken. It comes
    // after the navigation calls, and the opener can rely on that order.
    if (completion) completion();
}

void AddSymptomViewController::deleteAction() {
    if (m_symptomId.isEmpty()) return;
    QPointer<AddSymptomViewController> self(this);
    platform::AlertController::showAlert(QStringLiteral("确定删除？"), QString(), QStringLiteral("取消"), {QStringLiteral("删除")},
        [self](int index) {
            // Index 1 is the delete button; any other answer leaves the record alone. The screen
            // may also have closed while the question was up.
            if (!self || index != 1) return;
            platform::ProgressHUD::show(QStringLiteral("删除中"));
            symptoms::service::deleteSymptom(self->m_symptomId,
                [self]() {
                    KQUtils::showHudSuccess(QStringLiteral("删除成功"));
                    notify::post(HomeNeedsRefresh{});
                    // The message and the refresh above hold for the finished deletion and do not
                    // need the screen; what follows does.
                    if (!self) return;
                    // Runs before the pop, unlike in resultStep, because the pop is queued for
                    // later. The queued step checks self again, as the block or the user may have
                    // closed the screen by then.
                    if (self->m_completion) self->m_completion();
                    KQUtils::executeMainQueue([self] {
                        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
                    }, 1.0);
                },
                [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("删除症状失败！请稍后重试")); });
        });
}
