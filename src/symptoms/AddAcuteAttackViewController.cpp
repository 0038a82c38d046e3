/*
 * Builds the form for one acute attack out of a detail fetched from the service, collects the
 * user's choices and sends them back. The data comes first: viewDidLoad starts queryData, its
 * reply fills m_origin, and setupInterface turns that into rows. The row labels then hold most of
 * the choices as display names, and doneAction reads them back and maps them to codes through the
 * option lists in m_origin. The level in the save reply goes to resultStep, which picks the next
 * screen. A non-empty m_seizureId means a stored attack is being changed, so it has to be set
 * before the view loads.
 */
#include "symptoms/AddAcuteAttackViewController.h"

#include "core/model/SaveResultRecords.h"
#include "core/request/KQNetWorkApi.h"
#include "core/util/KQQueueHelpers.h"
#include "ui/lists/HealthMedicineCell.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/SaveGuard.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "symptoms/AcuteAttackRecordViewController.h"
#include "symptoms/SymptomsService.h"
#include "symptoms/SymptomRules.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/FormScaffold.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/MultipleActionView.h"
#include "ui/pickers/SingleSelectionActionView.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"

namespace {
// These titles double as row keys. makeRow writes them into the name label, and rowNamed,
// listForRow and doneAction compare against that text, so each title must stay unique and be
// changed only here.
const QString kAttackTime = QStringLiteral("发作时间");
const QString kAttackPef = QStringLiteral("峰值仪数据");
const QString kAttackBreath = QStringLiteral("呼吸频率");
const QString kAttackActivity = QStringLiteral("行动受限症状");
const QString kAttackEmotion = QStringLiteral("情绪化症状");
const QString kAttackMeasure = QStringLiteral("处置方式(多选)");
} // namespace

AddAcuteAttackViewController::AddAcuteAttackViewController(QObject* parent) : platform::ViewController(parent) {}

void AddAcuteAttackViewController::viewDidLoad() {
    formscaffold::setUpPage(this, QStringLiteral("急性发作"));
    // The callbacks hold the screen through a QPointer, which turns null when the screen is
    // destroyed, so a late tap or reply does nothing.
    QPointer<AddAcuteAttackViewController> self(this);
    m_table = formscaffold::addTable(view(), QStringLiteral("addAttackTable"), this, this, 10);
    m_bottom = formscaffold::addBottomBar(new HealthBottomButtonView(QStringLiteral("完成"), [self] {
        if (self) self->doneAction(self->m_bottom->doneButton());
    }, view()), QStringLiteral("doneBar"));
    // Comes last because a reply leads to setupInterface, which needs m_table to exist.
    queryData();
}

void AddAcuteAttackViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
}

// Both callbacks take the indicator down before anything else. Without an attack in the reply
// m_origin keeps its old value; on a first load it stays empty, no rows are built and doneAction
// returns at once.
void AddAcuteAttackViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<AddAcuteAttackViewController> self(this);
    // Taken when the request is sent. Only a failed load of a stored attack raises an error
    // message; for a new entry the indicator just goes away.
    const bool changing = !m_seizureId.isEmpty();
    symptoms::service::queryAcuteAttackDetail(m_seizureId, m_formId, m_dailyId,
        [self](const std::optional<HealthAcuteAttackModel>& attack) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // A success without an attack leaves rows from an earlier load as they are.
            if (!attack) return;
            self->m_origin = *attack;
            self->setupInterface();
        },
        [self, changing](const QJsonValue&) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            if (changing) KQUtils::showHudError(QStringLiteral("加载急性发作详情失败"));
        });
}

// The identifier given here must match the one setupInterface drains from the table's reuse queue,
// otherwise rows of an earlier build would never be released there.
HealthMedicineCell* AddAcuteAttackViewController::makeRow(const QString& name, const QString& image, bool arrow, bool withField) {
    auto* cell = new HealthMedicineCell(withField, QStringLiteral("AcuteAttackFormRow"));
    cell->headImageView()->setImage(kqtheme::imageNamed(image));
    cell->nameLabel()->setText(name);
    if (arrow) cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// Rebuilds each row from m_origin, so whatever the user had entered and not saved is replaced.
// Cells the table gave back are deleted first, and with deleteLater, so that one still handling an
// event is not destroyed under it.
void AddAcuteAttackViewController::setupInterface() {
    if (!m_origin) return;
    while (platform::TableViewCell* old = m_table->dequeueReusableCell(QStringLiteral("AcuteAttackFormRow"))) old->deleteLater();
    const HealthAcuteAttackModel& r = *m_origin;
    const bool changing = !m_seizureId.isEmpty();
    QPointer<AddAcuteAttackViewController> self(this);
    // The list holds weak pointers: clearing it forgets the cells but does not delete them.
    m_cells.clear();
    m_measure.clear();

    HealthMedicineCell* time = makeRow(kAttackTime, QStringLiteral("health_medicine_time"), true, false);
    // A stored attack shows its own time text unchanged; a new one starts at the current time, so
    // five past eight in the morning reads 08:05.
    time->valueLabel()->setText(changing ? r.date : KQDateHelper::stringWithDate(platform::Clock::now(), QStringLiteral("HH:mm")));
    time->actionButton()->setActionBlock([self](platform::Button*) {
        if (!self) return;
        self->endEditing();
        ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择用药时间"), platform::DatePicker::Mode::Time,
            platform::Clock::now(), {}, {},
            [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->applyPickedTime(d); }, nullptr, self->view());
    });
    m_cells << time;

    HealthMedicineCell* pef = makeRow(kAttackPef, QStringLiteral("health_incentive_pef"), false, true);
    if (platform::TextField* field = pef->textField()) {
        m_pefField = field;
        field->setDelegate(this);
        field->setObjectName(QStringLiteral("pefField"));
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setFont(ThemeFont::ThemeFont14());
        // A new entry leaves the field blank, which doneAction sends as 0. A stored 0 is shown as
        // the digit 0.
        if (changing) field->setText(platform::cformat("%ld", r.pef));
        // 100 x 30, ending 3 points before the unit label.
        platform::View::setFrame(field, QRectF(kqtheme::screenWidth() - 15 - 40 - 3 - 100, (HealthMedicineCell::kHeight - 30) / 2, 100, 30));
    }
    // The reading is typed into the field, so the button that opens a picker on the other rows is
    // not needed here.
    pef->actionButton()->hide();
    auto* unit = new platform::Label(pef->contentView());
    unit->setText(QStringLiteral("L/min"));
    unit->setFont(ThemeFont::ThemeFont14());
    unit->setTextColor(QColor(51, 51, 51));
    unit->setTextAlignment(Qt::AlignRight);
    // On a screen 375 points wide the unit spans 320 to 360 and the field above spans 217 to 317,
    // which leaves the 3 point gap. Both formulas share the 15 and the 40, so change them
    // together.
    unit->setFrame(QRectF(kqtheme::screenWidth() - 15 - 40, (HealthMedicineCell::kHeight - 20) / 2, 40, 20));
    m_cells << pef;

    struct ItemRow { QString name; QString image; const QList<DisposeOptionModel>* list; };
    // The list pointers lead into m_origin and are used only during this call; the action blocks
    // must not keep them.
    const ItemRow items[] = {
        {kAttackBreath, QStringLiteral("health_acute_breath"), &r.breathRateSymOptionList},
        {kAttackActivity, QStringLiteral("health_acute_activity"), &r.activityLimitSymOptionList},
        {kAttackEmotion, QStringLiteral("health_acute_emotion"), &r.emotionSymOptionList},
    };
    for (const ItemRow& it : items) {
        // An item without options gets no row, so doneAction never meets its title and leaves its
        // code unset.
        if (it.list->isEmpty()) continue;
        HealthMedicineCell* row = makeRow(it.name, it.image, true, false);
        // The search does not stop at the first hit, so the last selected option wins. With none
        // selected, or for a new entry, the last option is taken: of A, B and C that is C.
        QString value;
        if (changing)
            for (const DisposeOptionModel& o : *it.list)
                if (o.select) value = o.name;
        // Each item always holds one of its options.
        if (value.isEmpty()) value = it.list->last().name;
        row->valueLabel()->setText(value);
        // Copied because the items array is gone by the time the row is tapped.
        const QString rowName = it.name;
        row->actionButton()->setActionBlock([self, rowName](platform::Button*) {
            if (!self) return;
            self->endEditing();
            // Looked up at tap time, since a later load may have replaced m_origin and its lists.
            const QList<DisposeOptionModel>* list = self->listForRow(rowName);
            if (!list) return;
            QStringList names;
            for (const DisposeOptionModel& o : *list) names << o.name;
            auto* sheet = new SingleSelectionActionView(rowName, names);
            sheet->actionBlock = [self, rowName](const QString& name) { if (self) self->applyItemChoice(rowName, name); };
            sheet->show();
        });
        m_cells << row;
    }
    // Without treatments on offer there is no row, and doneAction then does not insist on a
    // choice.
    if (!r.disposeOptionList.isEmpty()) {
        HealthMedicineCell* row = makeRow(kAttackMeasure, QStringLiteral("health_incentive_measure"), true, false);
        if (changing) {
            // The label shows the text that came with the attack, while m_measure is collected
            // from the select flags. Saving uses m_measure alone, so the two must describe the
            // same choice.
            row->valueLabel()->setText(r.disposeOption);
            for (const DisposeOptionModel& o : r.disposeOptionList)
                if (o.select) m_measure << o.name;
        }
        row->actionButton()->setActionBlock([self](platform::Button*) {
            if (!self || !self->m_origin) return;
            self->endEditing();
            QStringList names;
            for (const DisposeOptionModel& o : self->m_origin->disposeOptionList) names << o.name;
            auto* sheet = new MultipleActionView(QStringLiteral("选择处置方式"), names);
            sheet->setSelectArray(self->m_measure);
            sheet->actionBlock = [self](const QStringList& chosen) { if (self) self->applyMeasureSelection(chosen); };
            sheet->show();
        });
        m_cells << row;
    }
    // The table asks for row counts and cells again here, so m_cells has to be complete.
    m_table->reloadData();
}

// Gives null for the rows that are not single-choice items. The pointer leads into m_origin and
// goes stale when the next load assigns it.
const QList<DisposeOptionModel>* AddAcuteAttackViewController::listForRow(const QString& rowName) const {
    if (!m_origin) return nullptr;
    if (rowName == kAttackBreath) return &m_origin->breathRateSymOptionList;
    if (rowName == kAttackActivity) return &m_origin->activityLimitSymOptionList;
    if (rowName == kAttackEmotion) return &m_origin->emotionSymOptionList;
    return nullptr;
}

// Returns the first live cell with this title, or null before the rows are built or when the item
// had no options. Callers must check.
HealthMedicineCell* AddAcuteAttackViewController::rowNamed(const QString& name) const {
    for (const auto& c : m_cells)
        if (c && c->nameLabel()->text() == name) return c.data();
    return nullptr;
}

// Destroyed cells are left out, so an index here need not match the table row.
QList<HealthMedicineCell*> AddAcuteAttackViewController::cellArray() const {
    QList<HealthMedicineCell*> out;
    for (const auto& c : m_cells)
        if (c) out << c.data();
    return out;
}

// Keeps only the clock part of the picked moment. An invalid date leaves the row as it was.
void AddAcuteAttackViewController::applyPickedTime(const QDateTime& picked) {
    if (auto* row = rowNamed(kAttackTime); row && picked.isValid())
        row->valueLabel()->setText(KQDateHelper::stringWithDate(picked, QStringLiteral("HH:mm")));
}

// The label is the sole store of this choice: doneAction later reads the name from it and looks up
// the code.
void AddAcuteAttackViewController::applyItemChoice(const QString& rowName, const QString& name) {
    if (auto* row = rowNamed(rowName)) row->valueLabel()->setText(name);
}

// m_measure is what gets saved and the label only displays it. The comma joins names for reading
// here; doneAction joins codes with a semicolon.
void AddAcuteAttackViewController::applyMeasureSelection(const QStringList& names) {
    m_measure = names;
    if (auto* row = rowNamed(kAttackMeasure)) row->valueLabel()->setText(names.join(u','));
}

// Takes the focus from whichever child of the view has it. Run before a picker opens, when
// dragging starts and before saving.
void AddAcuteAttackViewController::endEditing() {
    if (QWidget* f = view()->focusWidget()) f->clearFocus();
}

void AddAcuteAttackViewController::scrollViewWillBeginDragging(platform::ScrollView&) { endEditing(); }

// Judges just the inserted piece, not the whole resulting text, so the length of the number is not
// limited here; doneAction deals with one that is too long.
bool AddAcuteAttackViewController::shouldChangeCharactersInRange(platform::TextField&, int, int, const QString& replacement) {
    // Readings are whole numbers of L/min: digits only, so no sign ever gets in.
    return symptoms::acceptsPefText(replacement);
}

// A null result covers both a row out of range and a cell that has been destroyed.
platform::TableViewCell* AddAcuteAttackViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_cells.size()) return nullptr;
    return m_cells.at(ip.row).data();
}

double AddAcuteAttackViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_cells.size() || !m_cells.at(ip.row)) return HealthMedicineCell::kHeight;
    return platform::View::frame(m_cells.at(ip.row)).height();
}

// Gathers the form by walking the rows and matching their titles, checks the treatment, then
// saves. Nothing happens before a detail has been loaded, because the codes come from its option
// lists.
void AddAcuteAttackViewController::doneAction(platform::Button* button) {
    if (!m_origin) return;
    endEditing();
    HealthAcuteAttackModel m;
    m.recoveryPlanStreamFormId = m_formId;
    m.seizureId = m_seizureId;
    m.asthmaPlanDailyDataId = m_dailyId;
    bool measureRow = false;
    for (HealthMedicineCell* row : cellArray()) {
        const QString name = row->nameLabel()->text();
        const QString value = row->valueLabel()->text();
        if (name == kAttackTime) {
            m.date = value;
        } else if (name == kAttackPef) {
            const QString text = row->textField() ? row->textField()->text() : QString();
            bool ok = false;
            // Blank text and a number too large for 64 bits both clear ok. So 350 is sent as 350,
            // and a blank field as 0.
            const qint64 v = text.toLongLong(&ok);
            // Only a whole, non-negative reading is sent; anything else counts as no reading.
            m.pef = ok && v >= 0 ? v : 0;
        } else if (name == kAttackBreath) {
            // The label carries the option's name, so the code is looked up in the same list that
            // filled the row.
            m.breathRateSym = symptoms::codeByName(value, m_origin->breathRateSymOptionList);
        } else if (name == kAttackActivity) {
            m.activityLimitSym = symptoms::codeByName(value, m_origin->activityLimitSymOptionList);
        } else if (name == kAttackEmotion) {
            m.emotionSym = symptoms::codeByName(value, m_origin->emotionSymOptionList);
        } else if (name == kAttackMeasure) {
            measureRow = true;
            QStringList codes;
            for (const QString& n : m_measure) {
                const QString code = symptoms::codeByName(n, m_origin->disposeOptionList);
                // A name without a code is dropped, so no empty piece appears between semicolons:
                // codes 1 and 3 give 1;3.
                if (!code.isEmpty()) codes << code;
            }
            m.disposeOption = codes.join(u';');
        }
    }
    // Required only when the row was shown. It tests the joined codes, so names that match no
    // option count as no choice.
    if (measureRow && m.disposeOption.isEmpty()) {
        platform::AlertController::showAlert(QStringLiteral("请选择处置方式"), QString(), QStringLiteral("确定"), {});
        return;
    }
    // The button may be destroyed before the reply comes, so it is held weakly and checked in both
    // callbacks.
    QPointer<platform::Button> pressed(button);
    // Each begin is matched by done or failed in the callbacks; a new exit path from the save has
    // to do the same.
    if (pressed) platform::SaveGuard::begin(pressed);
    platform::ProgressHUD::show(QStringLiteral("添加急性发作"));
    QPointer<AddAcuteAttackViewController> self(this);
    symptoms::service::saveAcuteAttack(symptoms::attackSaveBody(m),
        [self, pressed](const SymptomSaveResult& saved) {
            if (pressed) platform::SaveGuard::done(pressed);
            // Runs even when the screen is gone, since the progress display would otherwise stay
            // up.
            platform::ProgressHUD::dismiss();
            if (self) self->resultStep(saved.level);
        },
        [pressed](const QJsonValue& reply) {
            // The rows and m_entry are left untouched, so the user can press the button again with
            // the same input.
            if (pressed) platform::SaveGuard::failed(pressed);
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("添加急性发作失败")));
        }, m_entry);
}

// With a control outcome the user goes back to the opener, or to the attack list when no
// completion block is set. Other outcomes push the advice page.
void AddAcuteAttackViewController::resultStep(const QString& level) {
    const symptoms::AttackOutcome outcome = symptoms::attackOutcome(level);
    // Taken before any pop, which may release this screen; after that the block runs from the
    // local copy and members are not touched.
    auto completion = m_completion;
    platform::NavigationController* nav = navigationController();
    if (outcome.control) {
        if (completion) {
            if (nav) nav->popViewControllerAnimated(true);
            completion();
        } else if (nav) {
            auto* list = new AcuteAttackRecordViewController;
            list->setRecoveryPlanStreamFormId(m_formId);
            list->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(list, true, [nav] { KQUtils::skeletonNavigationController(nav); });
        }
        return;
    }
    if (nav) {
        auto* advice = new HealthAlertViewController();
        advice->setTitleString(outcome.title);
        advice->setDetailString(outcome.detail);
        advice->setBackGestureEnabled(false);
        advice->setHidesBottomBarWhenPushed(true);
        // The advice page hides the navigation bar and the swipe back is off: its one button leads
        // back to the screen that opened the entry.
        advice->setButtonTitleList({QStringLiteral("返回")});
        // Works from the page it is given and captures nothing of this screen, which may no longer
        // exist when the button is tapped.
        advice->setButtonActionBlock([](platform::Button*, qint64, HealthAlertViewController* page) {
            if (page->navigationController()) page->navigationController()->popViewControllerAnimated(true);
        });
        nav->pushViewController(advice, true, [nav] { KQUtils::skeletonPreviousNavigationController(nav); });
    }
    // Reached on the advice path only, and also when there was no navigation controller to push
    // the page on.
    if (completion) completion();
}
