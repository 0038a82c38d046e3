/*
 * Runs the form that creates a medicine reminder plan or edits a stored one, depending on whether
 * m_medicineId is set. The ordered list m_cells is both the table's content and the form's state:
 * pickers write into the cells, and doneAction() walks the list to build the plan it sends. Fixed
 * rows are found by their label text, while dose rows and the frequency detail row come and go
 * through insertCell() and removeCell(), which keep list and table in step. Replies, pickers and
 * button blocks can outlive the screen, so they reach it through a QPointer.
 */
#include "medicine/FirstAddMedicineViewController.h"

#include "core/request/KQNetWorkApi.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "medicine/CommonUseMedicineViewController.h"
#include "ui/lists/HealthMedicineCell.h"
#include "medicine/MedicineFormCells.h"
#include "medicine/MedicineService.h"
#include "medicine/MedicineUi.h"
#include "medicine/TakeMedicinePlanViewController.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/SaveGuard.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/FormScaffold.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

namespace {
const QString kName = QStringLiteral("药品名称");
const QString kPlan = QStringLiteral("用药计划");
const QString kStart = QStringLiteral("开始提醒日期");
const QString kFrequency = QStringLiteral("用药频率");
const QString kHistory = QStringLiteral("用药史");
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The current day in the clock's time zone. It stands in wherever the server's day is not known
// yet.
QDate todayOnDevice() { return platform::Clock::now().toTimeZone(platform::Clock::timeZone()).date(); }
// Noon seeds the date pickers in the same zone in which their answer is later cut down to a day,
// leaving twelve hours on either side before the date could change.
QDateTime noonOf(const QDate& d) { return QDateTime(d, QTime(12, 0), platform::Clock::timeZone()); }

// The label given here is also the row's key: getMedicineCellByName() and doneAction() recognise a
// row by this text, so it has to be one of the constants above.
HealthMedicineCell* formRow(const QString& name, const QPixmap& icon, bool arrow) {
    auto* cell = new HealthMedicineCell(false);
    cell->nameLabel()->setText(name);
    cell->headImageView()->setImage(icon);
    if (arrow) cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}
} // namespace

FirstAddMedicineViewController::FirstAddMedicineViewController(QObject* parent) : platform::ViewController(parent) {}

// Cells on screen belong to the table; the form's cells that are not (the frequency row while its
// choice is hidden, rows never scrolled to) go with the screen.
FirstAddMedicineViewController::~FirstAddMedicineViewController() {
    // The frequency cell can also be listed in m_cells. Deleting it here first clears that
    // QPointer too, so the loop below skips it and it is not deleted twice.
    if (m_frequencyCell && !m_frequencyCell->parent()) delete m_frequencyCell.data();
    for (const auto& c : std::as_const(m_cells))
        if (c && !c->parent()) delete c.data();
}

HealthMedicineFrequencyCell* FirstAddMedicineViewController::frequencyCell() const { return m_frequencyCell; }

QList<platform::TableViewCell*> FirstAddMedicineViewController::cellArray() const {
    QList<platform::TableViewCell*> out;
    for (const auto& c : m_cells)
        if (c) out << c.data();
    return out;
}

HealthMedicineCell* FirstAddMedicineViewController::getMedicineCellByName(const QString& name) const {
    return medicineui::cellByName(m_cells, name);
}

// Picks the dose rows out of the form by type, in form order. Their count decides the default time
// and the position of the next dose row.
QList<HealthMedicinePlanCell*> FirstAddMedicineViewController::doseRows() const {
    QList<HealthMedicinePlanCell*> out;
    for (const auto& c : m_cells)
        if (auto* row = qobject_cast<HealthMedicinePlanCell*>(c.data())) out << row;
    return out;
}

// A stored plan gets the delete button and is fetched first, so its form stays empty until the
// reply; a new plan gets its rows at once. Either way the rows may be built before m_table exists,
// which is why the row code tests m_table and the table is reloaded at the end.
void FirstAddMedicineViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    KQBackBarButton::addBackButton(this);
    QPointer<FirstAddMedicineViewController> self(this);
    if (!m_medicineId.isEmpty()) {
        navigationItem()->setRightBarButtonItem(
            new KQTitleBarButtonItem([self] { if (self) self->deleteAction(); }, QStringLiteral("删除"), Qt::white, this));
        queryData();
    } else {
        setupMedicineInfoCell();
    }
    // The server's day may arrive before or after the rows exist. refreshServiceDate() keeps it in
    // m_serviceDate and updates the rows it finds; rows built later pick it up from there.
    KQDateHelper::queryServiceDateWithCompletionBlock([self](bool ok, const QString& date) {
        if (self && ok) self->refreshServiceDate(date);
    });
    m_table = formscaffold::addTable(view(), QStringLiteral("medicinePlanTable"), this, this, 10);
    m_bottom = formscaffold::addBottomBar(new HealthBottomButtonView(QStringLiteral("完成"), [self] { if (self) self->doneAction(); }, view()), QStringLiteral("doneBar"));
    m_table->reloadData();
}

void FirstAddMedicineViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
}

void FirstAddMedicineViewController::loginSuccess() {
    if (!m_medicineId.isEmpty()) queryData();
}

// Loads the stored plan and rebuilds the whole form from it. A reply without a plan only takes the
// indicator away and leaves the form as it was; a failure is reported even when the screen has
// gone meanwhile.
void FirstAddMedicineViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    QPointer<FirstAddMedicineViewController> self(this);
    medicine::service::queryPlan(m_formId, m_medicineId,
        [self](const std::optional<HealthMedicineModel>& plan) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            if (!plan) return;
            self->m_model = *plan;
            self->setupMedicineInfoCell();
        },
        [self](const QJsonValue&) {
            if (self) navigationItem::hideIndicatorView(self->navigationItem());
            KQUtils::showHudError(QStringLiteral("加载药品信息失败！"));
        });
}

QDate FirstAddMedicineViewController::earliestStartDay() const {
    // A plan may start today (the server's day), so a dose later today can be taken from it.
    const QDate server = QDate::fromString(m_serviceDate, kDayFormat);
    // An empty or unreadable server date parses to an invalid QDate, so the device's day is used
    // until a usable one arrives.
    return server.isValid() ? server : todayOnDevice();
}

QString FirstAddMedicineViewController::defaultStartDate() const {
    // A stored plan keeps its own first day unless the user picks another; a new one starts tomorrow.
    if (m_model && QDate::fromString(m_model->planStartTime, kDayFormat).isValid()) return m_model->planStartTime;
    // Tomorrow is only the proposal, while the picker's lower limit is today. With the server on
    // the 31st, a new plan shows the 1st of the next month, but the 31st can still be picked.
    return earliestStartDay().addDays(1).toString(kDayFormat);
}

// Builds the fixed rows in the order name, dose heading, start date, frequency, history. Other
// code relies on that order: dose rows are inserted from index 2, right after the heading, and
// doneAction() must meet the frequency row before its detail row.
void FirstAddMedicineViewController::setupMedicineInfoCell() {
    for (const auto& c : m_cells)
        if (c) c->hide();
    m_cells.clear();
    QPointer<FirstAddMedicineViewController> self(this);
    const double W = kqtheme::screenWidth();
    // Points into m_model and is meant for this call only. The blocks handed to the main queue
    // below read self->m_model again instead of capturing this pointer.
    const HealthMedicineModel* stored = m_model ? &*m_model : nullptr;

    // Name, typed or taken from the catalogue.
    auto* name = new HealthMedicineCell(true);
    name->nameLabel()->setText(kName);
    name->headImageView()->setImage(kqtheme::imageNamed(QStringLiteral("health_medicine_name")));
    medicineui::addCommonMedicineButton(this, name);
    if (stored) medicineui::setNameText(name->textField(), stored->medicineName);
    m_cells << name;

    // Dose heading with its add button.
    auto* plan = formRow(kPlan, kqtheme::imageNamed(QStringLiteral("health_medicine_plan")), false);
    auto* add = new BlockButton(plan->contentView());
    add->setObjectName(QStringLiteral("addDoseButton"));
    add->setImage(kqtheme::imageNamed(QStringLiteral("health_medicine_add")));
    // A square-ish hit area at the right edge of the row: on a screen 375 wide it starts at 325.
    // Its height, 48, is also the fallback in heightForRow().
    add->setFrame(QRectF(W - 50, 0, 50, 48));
    add->show();
    add->setActionBlock([self](platform::Button*) {
        if (!self) return;
        medicineui::endEditing(self->view());
        self->addHealthMedicinePlanCell(nullptr, true);
    });
    m_cells << plan;

    // First day of reminders.
    auto* start = formRow(kStart, kqtheme::imageNamed(QStringLiteral("health_medicine_time")), true);
    start->valueLabel()->setText(defaultStartDate());
    QPointer<HealthMedicineCell> startRow(start);
    start->actionButton()->setActionBlock([self, startRow](platform::Button*) {
        if (!self || !startRow) return;
        medicineui::endEditing(self->view());
        const QDate first = self->earliestStartDay();
        QDate shown = QDate::fromString(startRow->valueLabel()->text(), kDayFormat);
        // The picker must not open before its own minimum. A stored plan that began on the 3rd
        // opens on the 10th when today is the 10th, yet the row keeps showing the 3rd until a day
        // is actually chosen.
        if (!shown.isValid() || shown < first) shown = first;
        ActionSheetDatePicker::showPickerWithTitle(kStart, platform::DatePicker::Mode::Date, noonOf(shown),
            QDateTime(first, QTime(0, 0), platform::Clock::timeZone()), {},
            [self](ActionSheetDatePicker*, const QDateTime& d) {
                if (self) self->chooseStartDate(d.toTimeZone(platform::Clock::timeZone()).date());
            }, {}, self->view());
    });
    m_cells << start;

    // Frequency with its detail row.
    auto* freq = formRow(kFrequency, kqtheme::imageNamed(QStringLiteral("health_medicine_frequency")), true);
    // One detail cell serves the screen through every rebuild. Clearing m_cells above took it out
    // of the form, so it is hidden here and comes back only when addFrequencyCell() inserts it for
    // type 2 or 3.
    if (!m_frequencyCell) m_frequencyCell = new HealthMedicineFrequencyCell();
    m_frequencyCell->hide();
    if (stored) {
        freq->valueLabel()->setText(medicine::frequencyTitleForType(stored->frequencyType));
        // Left to the main queue because the detail row belongs directly below the frequency row,
        // which joins m_cells only further down. Run on the spot, the lookup would miss that row
        // and the position would be wrong.
        KQUtils::executeMainQueue([self] {
            if (self && self->m_model) self->addFrequencyCell(&*self->m_model, 0, false);
        });
    } else {
        // The first title stands for type 1, the one without a detail row, so a new plan starts
        // with the five fixed rows alone.
        freq->valueLabel()->setText(medicine::frequencyTitles().first());
        m_frequencyCell->setCellType(1);
    }
    freq->actionButton()->setActionBlock([self](platform::Button*) {
        if (!self) return;
        medicineui::endEditing(self->view());
        ActionSheetStringPicker::showPickerWithTitle(kFrequency, medicine::frequencyTitles(), 0,
            [self](ActionSheetStringPicker*, int index, const QString&) { if (self) self->chooseFrequency(index); },
            {}, self->view());
    });
    m_cells << freq;

    // Medication-history date.
    auto* history = formRow(kHistory, kqtheme::imageNamed(QStringLiteral("health_medicine_time")), true);
    // A stored plan shows its history date as plain text, with no action attached; only a new plan
    // can pick one.
    if (stored) {
        history->valueLabel()->setText(stored->medicineHistory);
    } else {
        m_historyInitial = m_serviceDate.isEmpty() ? todayOnDevice().toString(kDayFormat) : m_serviceDate;
        history->valueLabel()->setText(m_historyInitial);
        history->actionButton()->setActionBlock([self](platform::Button*) {
            if (!self) return;
            medicineui::endEditing(self->view());
            HealthMedicineCell* startCell = self->getMedicineCellByName(kStart);
            // Read from the start row at the moment of the tap, so the upper limit follows a start
            // date changed since the form was built. The history date can therefore not be picked
            // later than the first reminder day.
            const QDate latest = startCell ? QDate::fromString(startCell->valueLabel()->text(), kDayFormat) : QDate();
            QDate initial = QDate::fromString(self->m_historyInitial, kDayFormat);
            if (latest.isValid() && initial.isValid() && initial > latest) initial = latest;
            ActionSheetDatePicker::showPickerWithTitle(kHistory, platform::DatePicker::Mode::Date,
                initial.isValid() ? noonOf(initial) : platform::Clock::now(), {},
                latest.isValid() ? QDateTime(latest, QTime(23, 59, 59), platform::Clock::timeZone()) : QDateTime(),
                [self](ActionSheetDatePicker*, const QDateTime& d) {
                    if (self) self->chooseHistoryDate(d.toTimeZone(platform::Clock::timeZone()).date());
                }, {}, self->view());
        });
    }
    m_cells << history;

    if (stored && !stored->medicineList.isEmpty()) {
        KQUtils::executeMainQueue([self] {
            if (!self || !self->m_model) return;
            // The entry pointer is used only during the call; the row copies what it needs. Each
            // call counts the rows already present, so the stored doses keep their order.
            for (const HealthMedicinePlanModel& e : self->m_model->medicineList) self->addHealthMedicinePlanCell(&e, false);
        });
    }
    if (m_table) m_table->reloadData();
}

// Moves the form to the server's day once it is known. For a new plan, a server day of the 14th
// puts the 15th in the start row and the 14th in the history row; a stored plan keeps its history
// text. Unreadable text is ignored, so an earlier good day survives.
void FirstAddMedicineViewController::refreshServiceDate(const QString& date) {
    if (!QDate::fromString(date, kDayFormat).isValid()) return;
    m_serviceDate = date;
    if (HealthMedicineCell* start = getMedicineCellByName(kStart)) start->valueLabel()->setText(defaultStartDate());
    if (!m_model) {
        m_historyInitial = date;
        if (HealthMedicineCell* history = getMedicineCellByName(kHistory)) history->valueLabel()->setText(date);
    }
}

void FirstAddMedicineViewController::insertCell(int index, platform::TableViewCell* cell) {
    index = std::clamp(index, 0, int(m_cells.size()));
    // The list changes before the table is told, because the table takes its row count and its
    // cells from m_cells. Without a table only the list changes, and the later reloadData() shows
    // the row.
    m_cells.insert(index, cell);
    if (m_table) {
        m_table->beginUpdates();
        m_table->insertRows({platform::IndexPath{0, index}}, platform::TableViewRowAnimation::Top);
        m_table->endUpdates();
    }
}

// Takes a row out of the form, and does nothing for a cell that is not in it. The index is looked
// up before the removal since the table needs the row's old position. The cell is hidden, not
// deleted, which lets the frequency cell be inserted again later.
void FirstAddMedicineViewController::removeCell(platform::TableViewCell* cell) {
    const qsizetype i = m_cells.indexOf(cell);
    if (i < 0) return;
    m_cells.removeAt(i);
    cell->hide();
    if (m_table) {
        m_table->beginUpdates();
        m_table->deleteRows({platform::IndexPath{0, int(i)}}, platform::TableViewRowAnimation::Bottom);
        m_table->endUpdates();
    }
}

// Adds a dose row, filled from a stored entry or, when entry is null, with a default time chosen
// by the number of rows n. Name and heading take indexes 0 and 1, so existing doses occupy 2 to n
// + 1 and a stored entry goes behind them at n + 2.
HealthMedicinePlanCell* FirstAddMedicineViewController::addHealthMedicinePlanCell(const HealthMedicinePlanModel* entry,
                                                                                   bool animated) {
    Q_UNUSED(animated);   // rows slide in on the phone; here the table is updated in one step either way
    const int n = int(doseRows().size());
    auto* row = new HealthMedicinePlanCell();
    int position;
    if (entry) {
        row->timeButton()->setTitle(entry->medicineTokenTime);
        row->doseButton()->setTitle(platform::cformat("%@%@", entry->medicineNumString, entry->medicineUnit));
        row->medicineNum = entry->medicineNum;
        row->medicineUnit = entry->medicineUnit;
        position = n + 2;
    } else if (n == 0) {
        row->timeButton()->setTitle(QStringLiteral("08:00"));
        position = 2;
    } else if (n == 1) {
        row->timeButton()->setTitle(QStringLiteral("18:00"));
        position = 3;
    } else {
        // Above the last row, so the row added second stays last.
        row->timeButton()->setTitle(QStringLiteral("12:30"));
        // This is the index of the last dose, which moves down by one. Three additions to an empty
        // form give 08:00 at 2 and 18:00 at 3, then 12:30 at 3 with 18:00 pushed to 4.
        position = n + 1;
    }
    insertCell(position, row);
    wireDoseRow(row);
    return row;
}

// Connects the three buttons of a dose row. Pickers and the confirmation answer later, when the
// row may be gone, so the row is held by QPointer and tested again inside each answer.
void FirstAddMedicineViewController::wireDoseRow(HealthMedicinePlanCell* row) {
    QPointer<FirstAddMedicineViewController> self(this);
    QPointer<HealthMedicinePlanCell> r(row);
    row->timeButton()->setActionBlock([self, r](platform::Button*) {
        if (!self || !r) return;
        medicineui::endEditing(self->view());
        const QTime t = QTime::fromString(r->timeButton()->title(), QStringLiteral("HH:mm"));
        ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择用药时间"), platform::DatePicker::Mode::Time,
            QDateTime(todayOnDevice(), t.isValid() ? t : QTime(8, 0), platform::Clock::timeZone()), {}, {},
            [r](ActionSheetDatePicker*, const QDateTime& d) {
                // The button title is the only place the time is kept: doneAction() sends it as it
                // stands and the next picker parses it, so it has to remain "HH:mm".
                if (r) r->timeButton()->setTitle(d.toTimeZone(platform::Clock::timeZone()).toString(QStringLiteral("HH:mm")));
            }, {}, self->view());
    });
    row->doseButton()->setActionBlock([self, r](platform::Button*) {
        if (!self || !r) return;
        medicineui::endEditing(self->view());
        medicineui::showAmountPicker(r->medicineNum, r->medicineUnit, [self, r](const QString& amount, const QString& unit) {
            if (self && r) self->chooseDose(r, amount, unit);
        });
    });
    row->deleteButton()->setActionBlock([self, r](platform::Button*) {
        if (!self) return;
        medicineui::endEditing(self->view());
        medicineui::confirm(QStringLiteral("确定删除该用药计划？"), QStringLiteral("取消"), QStringLiteral("删除"), [self, r] {
            if (self && r) self->removeCell(r);
        });
    });
}

// The title is what the user sees, the two fields are what doneAction() sends, so they must change
// together. Amount "1.5" with unit "片" gives the title "1.5片" and the number 1.5; text that is no
// number would store 0.
void FirstAddMedicineViewController::chooseDose(HealthMedicinePlanCell* row, const QString& amount, const QString& unit) {
    if (!row) return;
    row->doseButton()->setTitle(platform::cformat("%@%@", amount, unit));
    row->medicineNum = amount.toDouble();
    row->medicineUnit = unit;
}

// Makes the detail row match the frequency type: types 2 and 3 need it, type 1 removes it. A
// stored plan overrides the type argument and also fills in its day counts. The detail cell must
// already exist, which setupMedicineInfoCell() sees to.
void FirstAddMedicineViewController::addFrequencyCell(const HealthMedicineModel* stored, qint64 type, bool animated) {
    Q_UNUSED(animated);
    if (stored) type = stored->frequencyType;
    HealthMedicineCell* freq = getMedicineCellByName(kFrequency);
    // Guards against a second insertion: going from type 2 to 3 only switches the layout of the
    // row already shown.
    const bool inForm = m_cells.contains(QPointer<platform::TableViewCell>(m_frequencyCell));
    if (type == 3 || type == 2) {
        const qint64 other = type == 3 ? 2 : 3;
        if (!inForm) {
            m_frequencyCell->setCellType(type);
            // Directly below the frequency row, or at the end of the form if that row is not
            // found.
            const qsizetype at = freq ? m_cells.indexOf(QPointer<platform::TableViewCell>(freq)) + 1 : m_cells.size();
            insertCell(int(at), m_frequencyCell);
        } else if (m_frequencyCell->cellType() == other) {
            m_frequencyCell->setCellType(type);
        }
        if (stored) {
            // A stored plan keeps its day counts until the user picks others.
            const auto counts = medicine::frequencyCounts(type, std::max<qint64>(1, stored->stopDayNum),
                                                          std::max<qint64>(1, stored->tokenDayNum));
            m_frequencyCell->stopDayNum = counts.stopDayNum;
            // Only type 3 alternates days of taking with days of pausing, so only it takes
            // tokenDayNum from the plan. For type 2 the cell keeps the value it had.
            m_frequencyCell->tokenDayNum = type == 3 ? counts.tokenDayNum : m_frequencyCell->tokenDayNum;
            if (auto* b = m_frequencyCell->separateButton()) b->setTitle(platform::cformat("隔%ld天", counts.stopDayNum));
            if (auto* b = m_frequencyCell->chopEatButton()) b->setTitle(platform::cformat("吃%ld天", counts.tokenDayNum));
            if (auto* b = m_frequencyCell->chopStopButton()) b->setTitle(platform::cformat("停%ld天", counts.stopDayNum));
        }
    } else if (type == 1 && inForm) {
        m_frequencyCell->setCellType(1);
        removeCell(m_frequencyCell);
    }
    wireFrequencyButtons();
}

// Attaches the day-count picker to whichever of the three buttons the cell currently has; a null
// button is skipped. It runs at the end of addFrequencyCell(), after any change of cell type, so
// the buttons of the new layout are the ones connected.
void FirstAddMedicineViewController::wireFrequencyButtons() {
    QPointer<FirstAddMedicineViewController> self(this);
    auto wire = [self](BlockButton* button, const QString& which) {
        if (!button) return;
        button->setActionBlock([self, which](platform::Button*) {
            if (!self) return;
            medicineui::endEditing(self->view());
            ActionSheetStringPicker::showPickerWithTitle(QString(), medicine::dayCountTitles(), 0,
                [self, which](ActionSheetStringPicker*, int, const QString& value) {
                    if (self) self->chooseDayCount(which, value);
                }, {}, self->view());
        });
    };
    wire(m_frequencyCell->separateButton(), QStringLiteral("隔"));
    wire(m_frequencyCell->chopEatButton(), QStringLiteral("吃"));
    wire(m_frequencyCell->chopStopButton(), QStringLiteral("停"));
}

// Stores a chosen day count and shows it on its button. "隔" and "停" both write stopDayNum, "吃"
// writes tokenDayNum: picking "5" for "吃" gives the title "吃5天" and tokenDayNum 5. A choice whose
// button is no longer there changes nothing.
void FirstAddMedicineViewController::chooseDayCount(const QString& which, const QString& count) {
    const qint64 n = count.toLongLong();
    if (which == QStringLiteral("隔") && m_frequencyCell->separateButton()) {
        m_frequencyCell->separateButton()->setTitle(platform::cformat("隔%@天", count));
        m_frequencyCell->stopDayNum = n;
    } else if (which == QStringLiteral("吃") && m_frequencyCell->chopEatButton()) {
        m_frequencyCell->chopEatButton()->setTitle(platform::cformat("吃%@天", count));
        m_frequencyCell->tokenDayNum = n;
    } else if (which == QStringLiteral("停") && m_frequencyCell->chopStopButton()) {
        m_frequencyCell->chopStopButton()->setTitle(platform::cformat("停%@天", count));
        m_frequencyCell->stopDayNum = n;
    }
}

void FirstAddMedicineViewController::chooseFrequency(int index) {
    const QStringList titles = medicine::frequencyTitles();
    if (index < 0 || index >= titles.size()) return;
    if (HealthMedicineCell* freq = getMedicineCellByName(kFrequency)) freq->valueLabel()->setText(titles.at(index));
    // The type is the title's index plus one, so the order of frequencyTitles() matters: index 0
    // becomes type 1 and drops the detail row, index 2 becomes type 3.
    addFrequencyCell(nullptr, index + 1, true);
}

// The row's text holds the start day until doneAction() reads it, and the history picker takes its
// upper limit from it. The allowed range is set by the picker, not here.
void FirstAddMedicineViewController::chooseStartDate(const QDate& day) {
    if (!day.isValid()) return;
    if (HealthMedicineCell* start = getMedicineCellByName(kStart)) start->valueLabel()->setText(day.toString(kDayFormat));
}

void FirstAddMedicineViewController::chooseHistoryDate(const QDate& day) {
    if (!day.isValid()) return;
    if (HealthMedicineCell* history = getMedicineCellByName(kHistory)) history->valueLabel()->setText(day.toString(kDayFormat));
}

// Collects the plan from the rows in form order, checks it and sends it. An empty name stops the
// walk at the first row, so that message comes before the one about missing doses; in both cases
// nothing has been sent or locked yet.
void FirstAddMedicineViewController::doneAction() {
    HealthMedicineModel plan;
    plan.recoveryPlanStreamFormId = m_formId;
    plan.medicineInfoId = m_medicineId;
    // The plan itself carries no amount, since amounts travel with the entries of medicineList.
    // The text is cleared after the setter, so it ends up empty whatever the setter writes.
    plan.setMedicineNum(0);
    plan.medicineNumString.clear();
    QList<HealthMedicinePlanModel> doses;
    for (const auto& c : m_cells) {
        if (!c) continue;
        if (auto* row = qobject_cast<HealthMedicinePlanCell*>(c.data())) {
            HealthMedicinePlanModel e;
            e.medicineTokenTime = row->timeButton()->title();
            e.setMedicineNum(row->medicineNum);
            e.medicineUnit = row->medicineUnit;
            doses << e;
        } else if (auto* f = qobject_cast<HealthMedicineFrequencyCell*>(c.data())) {
            // This row comes after the frequency row, so its type and counts replace what the
            // title gave. It is in the form only for types 2 and 3; for type 1 the counts stay at
            // the zeros set below.
            const auto counts = medicine::frequencyCounts(f->cellType(), f->stopDayNum, f->tokenDayNum);
            plan.frequencyType = counts.frequencyType;
            plan.stopDayNum = counts.stopDayNum;
            plan.tokenDayNum = counts.tokenDayNum;
        } else if (auto* cell = qobject_cast<HealthMedicineCell*>(c.data())) {
            const QString name = cell->nameLabel()->text();
            if (name == kName) {
                plan.medicineName = cell->textField() ? cell->textField()->text() : QString();
                if (plan.medicineName.isEmpty()) {
                    KQUtils::showHudError(QStringLiteral("药品名称不能为空！"));
                    return;
                }
            } else if (name == kStart) {
                plan.planStartTime = cell->valueLabel()->text();
            } else if (name == kFrequency) {
                plan.frequencyType = medicine::frequencyTypeForTitle(cell->valueLabel()->text());
                if (plan.frequencyType == 1) plan.stopDayNum = plan.tokenDayNum = 0;
            } else if (name == kHistory) {
                plan.medicineHistory = cell->valueLabel()->text();
            }
        }
    }
    if (doses.isEmpty()) {
        KQUtils::showHudError(QStringLiteral("用药计划不能为空！"));
        return;
    }
    plan.medicineList = doses;
    // Begun only once the checks have passed, because the early returns above have no matching
    // done() or failed() to end it.
    platform::SaveGuard::begin(m_bottom->doneButton());
    platform::ProgressHUD::show(QStringLiteral("提交药品信息"));
    QPointer<FirstAddMedicineViewController> self(this);
    // Sends the plan with m_entry, a member and not a local, so pressing the button again after a
    // failure goes out with the same entry object.
    medicine::service::savePlan(plan,
        [self]() {
            // Posted before the test of self: the plan is stored on the server even if the user
            // has left, and the home screen has to hear of it.
            notify::post(HomeNeedsRefresh{});

            platform::ProgressHUD::dismiss();
            if (!self) return;
            platform::SaveGuard::done(self->m_bottom->doneButton());
            if (self->m_completion) self->m_completion();
            if (self->m_fromHome) {
                auto* list = new TakeMedicinePlanViewController();
                list->setFromHomeView(true);
                list->setRecoveryPlanStreamFormId(self->m_formId);
                list->setHidesBottomBarWhenPushed(true);
                // The navigation controller takes the list over. Without one nobody would own it,
                // so it is discarded.
                if (self->navigationController()) self->navigationController()->pushViewController(list, true);
                else list->deleteLater();
            } else {
                KQUtils::popLater(self);
            }
        },
        [self](const QJsonValue& reply) {
            if (self) platform::SaveGuard::failed(self->m_bottom->doneButton());
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("提交用药信息失败！")));
        }, m_entry);
}

// Asks first, then deletes the stored plan by its id. It is offered only when m_medicineId is set,
// as viewDidLoad() adds the button in that case alone. The completion runs before the screen is
// popped, and only if the screen still exists.
void FirstAddMedicineViewController::deleteAction() {
    QPointer<FirstAddMedicineViewController> self(this);
    medicineui::confirm(QStringLiteral("确定删除？"), QStringLiteral("取消"), QStringLiteral("删除"), [self] {
        if (!self) return;
        platform::ProgressHUD::show(QStringLiteral("删除中"));
        medicine::service::deletePlan(self->m_medicineId,
            [self]() {
                KQUtils::showHudSuccess(QStringLiteral("删除成功"));
                if (!self) return;
                if (self->m_completion) self->m_completion();
                KQUtils::popLater(self, 1.0);
            },
            [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("删除用药失败！请稍后重试")); });
    });
}

// Opens the list of common medicines, which is deleted again if there is no navigation controller
// to push it.
void FirstAddMedicineViewController::commonMedicineButton() {
    auto* list = new CommonUseMedicineViewController();
    list->setHidesBottomBarWhenPushed(true);
    if (navigationController()) navigationController()->pushViewController(list, true);
    else list->deleteLater();
}

int FirstAddMedicineViewController::numberOfRowsInSection(platform::TableView&, int) { return int(m_cells.size()); }

platform::TableViewCell* FirstAddMedicineViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_cells.size()) return nullptr;
    return m_cells.at(ip.row).data();
}

// A cell's own height counts once it has one; a missing cell or a height of 0 falls back to 48.
double FirstAddMedicineViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_cells.size() || !m_cells.at(ip.row)) return 48;
    return m_cells.at(ip.row)->height() > 0 ? m_cells.at(ip.row)->height() : 48;
}

void FirstAddMedicineViewController::scrollViewWillBeginDragging(platform::ScrollView&) { medicineui::endEditing(view()); }
