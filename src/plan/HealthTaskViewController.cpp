/*
 * Loads the day's tasks from the server and turns them into two lists of row cells, which the
 * table reads back through the data source methods. queryData() replaces m_day with the reply,
 * sets the bar, reports the progress and has setupTaskCell() rebuild the cells. From then on the
 * cells report through callbacks, and actionCompleted() raises the count in m_day, the bar and the
 * opener's progress without another request. listForSection() decides which list a section number
 * stands for. viewDidLoad() has to run before queryData(), since the reply writes to the header
 * and bar created there.
 */
#include "plan/HealthTaskViewController.h"

#include "plan/HealthTaskCell.h"

#include "core/endpoints/KQWebHost.h"
#include "plan/PlanService.h"
#include "core/session/KQUtilsUser.h"
#include "platform/foundation/CFormat.h"
#include "platform/services/StepCounter.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

// ---- progress bar ----

TaskProgressView::TaskProgressView(QWidget* parent) : QWidget(parent) {
    // The side margin scales with the screen from a 375 wide layout: at 375 it is 25 and the track
    // is 375 - 50 = 325 wide, at 750 it is 50 and the track 650.
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 58));
    platform::View::setBackgroundColor(this, Qt::white);
    m_title = new platform::Label(this);
    platform::View::setFrame(m_title, QRectF(W * 25 / 375, 11, 150, 21));
    m_title->setFont(ThemeFont::fontWithSize(15));
    m_title->setTextColor(QColor(102, 102, 102));
    m_title->setText(QStringLiteral("今日任务进度："));
    auto* track = new platform::RoundedView(this);
    track->setObjectName(QStringLiteral("taskProgressTrack"));
    track->setBackgroundColor(QColor(226, 226, 226));
    track->setCornerRadius(5);
    m_track = track;
    platform::View::setFrame(m_track, QRectF(W * 25 / 375, 40, W - W * 50 / 375, 10));
    // The fill is a child of the track, so its frame starts at the track's own left edge and its
    // width alone shows the progress. It stays at 0 until setProgress() runs.
    m_fill = new QWidget(m_track);
    platform::View::setFrame(m_fill, QRectF(0, 0, 0, 10));
    m_fill->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(67,191,173,0.4), "
                                         "stop:1 rgba(67,191,173,1)); border-radius: 5px;"));
}

// Title and bar come from the same fraction: 1 finished of 4 planned gives 0.25, so the title says
// 25% and a quarter of the track is filled. A day with nothing planned counts as 0, which keeps
// the division away from a zero divisor.
void TaskProgressView::setProgressWithFinishNumber(qint64 finished, qint64 planned) {
    const double p = planned == 0 ? 0.0 : double(finished) / double(planned);
    m_title->setText(platform::cformat("今日任务进度：%.0f%%", p * 100));
    setProgress(p);
}

void TaskProgressView::setProgress(double progress) {
    // Just the upper bound is cut here, so progress() stays at 1 when more is finished than was
    // planned, as with 5 of 4.
    m_progress = progress > 1 ? 1 : progress;
    const double W = kqtheme::screenWidth();
    // The full width must equal the track's width from the constructor, or a finished day would
    // not end at the track's right edge. A negative progress is drawn as an empty bar.
    platform::View::setFrame(m_fill, QRectF(0, 0, std::max(0.0, m_progress) * (width() - W * 50 / 375), 10));
}

// ---- screen ----

HealthTaskViewController::HealthTaskViewController(QObject* parent) : platform::ViewController(parent) {}

HealthTaskViewController::~HealthTaskViewController() { clearCells(); }

void HealthTaskViewController::clearCells() {
    // Cells the table never took are ours to free; the table frees the ones it holds.
    for (HealthTaskCell* c : m_dayCells + m_nightCells) {
        if (c && !c->parent()) delete c;
    }
    // Emptied together with the deletion, so listForSection() cannot hand out a cell that is gone.
    m_dayCells.clear();
    m_nightCells.clear();
}

void HealthTaskViewController::viewDidLoad() {
    setTitle(QStringLiteral("康复任务"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // The button and header callbacks can outlive the screen, so they hold a QPointer and do
    // nothing once it is null.
    QPointer<HealthTaskViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    platform::View::setBackgroundColor(m_table, platform::Color::clear());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    KQUtils::processTableView(m_table);
    m_progressView = new TaskProgressView();
    m_table->setTableHeaderView(m_progressView);
    // Created after the table and the bar, because the reply to queryData() uses both of them.
    m_header = new platform::RefreshHeader(m_table, [self] { if (self) self->queryData(); });
    m_header->beginRefreshing();
}

void HealthTaskViewController::viewDidLayoutSubviews() {
    // The table fills the whole view; a layout pass that comes before viewDidLoad() finds no table
    // and is skipped.
    if (m_table) platform::View::setFrame(m_table, QRectF(0, 0, view()->width(), view()->height()));
}

// Fetches the day and rebuilds the screen from it. A failed request, whatever its kind, just ends
// the refresh animation and leaves the previous day, count and rows as they were.
void HealthTaskViewController::queryData() {
    QPointer<HealthTaskViewController> self(this);
    plan::service::todayAsthmaTasks(
        [self](const TodayAsthmaTasksModel& day) {
            if (!self) return;
            self->m_header->endRefreshing();
            self->m_day = day;
            // The bar is set first because the callback on the next line passes on progress(), the
            // value already limited to 1, not the raw quotient.
            self->m_progressView->setProgressWithFinishNumber(day.finishPlanNum, day.planNum);
            if (self->m_progressChanged) self->m_progressChanged(self->m_progressView->progress());
            self->setupTaskCell();
        },
        [self](bool) {
            if (self) self->m_header->endRefreshing();
        });
}

// Rebuilds every cell from m_day; without a loaded day both lists end up empty. No cell is carried
// over, so pointers to cells taken earlier must not be used after this call.
void HealthTaskViewController::setupTaskCell() {
    clearCells();
    // queryData() has just replaced finishPlanNum, and the set guards only the increments made on
    // top of that number, so it starts over too.
    m_counted.clear();
    if (m_day) {
        const bool canCount = KQStepCounter::sharedInstance().isStepCountingAvailable();
        QPointer<HealthTaskViewController> self(this);
        for (const HealthTaskModel& task : m_day->recoveryTaskList) {
            // A task of type 2 gets a row only on a device that can count steps.
            if (task.taskType == 2 && !canCount) continue;
            auto* cell = new HealthTaskCell();
            cell->setTaskModel(task);
            // The cell is given the time from the reply, not the device's clock, which the user
            // can change.
            cell->canProcessWithServerTime(m_day->serverTime);
            cell->setActionCompletionBlock([self](const HealthActionModel& a, HealthTaskCell* c) {
                if (self) self->actionCompleted(a, c);
            });
            // This is the second half of a pending action: actionCompleted() has held its reward
            // back, and it is shown here when the cell reports the acceptance.
            cell->setActionAcceptedBlock([self](const HealthActionModel& a, HealthTaskCell*) {
                if (self) self->showNotificationViewWithActionModel(a);
            });
            (task.displayType == 2 ? m_nightCells : m_dayCells).append(cell);
        }
    }
    // Reloading comes last, when both lists are complete, since the table takes its section and
    // row counts from them. The table is still null if this public method runs before
    // viewDidLoad().
    if (m_table) m_table->reloadData();
}

// Reward and count are decided separately: a pending action is counted right away although its
// reward waits. Actions that are not done or not marked isProgress leave the count alone. The key
// in m_counted joins the two ids with a newline, so task 1 with action 23 and task 12 with action
// 3 stay different.
void HealthTaskViewController::actionCompleted(const HealthActionModel& action, HealthTaskCell* cell) {
    // The reward shows once the server has the action; a pending one waits for its confirmation.
    if (!action.pending) showNotificationViewWithActionModel(action);
    if (!m_day || !action.done || !action.isProgress) return;
    // Each action counts once a day, however often a cell reports it.
    if (!m_counted.insert(action.taskId + QLatin1Char('\n') + action.actionId).second) return;
    // The local copy of the day is raised, so the next action adds to this number; with 2 of 8
    // done the bar moves from 25% to 38%.
    m_day->finishPlanNum += 1;
    m_progressView->setProgressWithFinishNumber(m_day->finishPlanNum, m_day->planNum);
    if (m_progressChanged) m_progressChanged(m_progressView->progress());
    // Reached only when the action was newly counted, so a repeated report does not trigger the
    // cell's done state again.
    if (action.isDisappear && cell) cell->showTaskDone(true);
}

QString HealthTaskViewController::rewardTextForAction(const HealthActionModel& a) {
    // Without this exit an action that grants nothing would yield the bare congratulation, and
    // showNotificationViewWithActionModel() relies on an empty text to stay silent.
    if (a.actionKsCorn <= 0 && a.actionKsExp <= 0) return {};
    QString text = QStringLiteral("恭喜您获得");
    if (a.actionKsCorn > 0) text += platform::cformat("%ld个金币 ", a.actionKsCorn);
    if (a.actionKsExp > 0) text += platform::cformat("%ld经验值", a.actionKsExp);
    return text;
}

void HealthTaskViewController::showNotificationViewWithActionModel(const HealthActionModel& action) {
    const QString text = rewardTextForAction(action);
    if (!text.isEmpty()) KQUtils::showTSMessageWithTitle(QStringLiteral("任务奖励"), text, 3);
}

// Maps a section number to its list, leaving out an empty one. With day and night tasks, 0 is day
// and 1 is night; with night tasks alone, 0 is night and 1 gives null. This must agree with
// numberOfSections(), which counts the lists that are not empty.
const QList<HealthTaskCell*>* HealthTaskViewController::listForSection(int section) const {
    if (section == 0) return !m_dayCells.isEmpty() ? &m_dayCells : (!m_nightCells.isEmpty() ? &m_nightCells : nullptr);
    if (section == 1 && !m_dayCells.isEmpty() && !m_nightCells.isEmpty()) return &m_nightCells;
    return nullptr;
}

int HealthTaskViewController::numberOfSections(platform::TableView&) {
    return (m_dayCells.isEmpty() ? 0 : 1) + (m_nightCells.isEmpty() ? 0 : 1);
}

int HealthTaskViewController::numberOfRowsInSection(platform::TableView&, int section) {
    const auto* list = listForSection(section);
    return list ? int(list->size()) : 0;
}

// Hands out the prebuilt cell itself instead of a recycled one, so asking twice for a row gives
// the same object. The swipe methods below depend on that to read the buttons of the cell on
// screen.
platform::TableViewCell* HealthTaskViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    const auto* list = listForSection(ip.section);
    if (!list || ip.row < 0 || ip.row >= list->size()) return nullptr;
    return list->at(ip.row);
}

double HealthTaskViewController::heightForRow(platform::TableView&, platform::IndexPath) { return HealthTaskCell::cellHeight(); }

QWidget* HealthTaskViewController::viewForHeader(platform::TableView&, int section) {
    const auto* list = listForSection(section);
    auto* v = new QWidget();
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(v, QRectF(0, 0, W, 24));
    platform::View::setBackgroundColor(v, QColor(241, 243, 243));
    auto* label = new platform::Label(v);
    platform::View::setFrame(label, QRectF(25, 3, 150, 18));
    QFont f(QStringLiteral("Lantinghei SC"));
    f.setPixelSize(13);
    label->setFont(f);
    label->setTextColor(QColor(102, 102, 102));
    // The list's address is compared because the section number is not enough: night tasks are
    // section 0 when there are no day tasks.
    if (list == &m_nightCells) {
        label->setAttributedText(QStringLiteral("夜间任务(<span style=\"color:#ff0000\">19点开启</span>)"));
        // The title above is rich text, so the object name carries the same words without markup.
        label->setObjectName(QStringLiteral("夜间任务(19点开启)"));
    } else {
        label->setText(QStringLiteral("日间任务"));
        label->setObjectName(QStringLiteral("日间任务"));
    }
    return v;
}

bool HealthTaskViewController::canEditRow(platform::TableView& t, platform::IndexPath ip) {
    // The cast holds because both lists contain HealthTaskCell objects only; a row out of range
    // gives null and cannot be edited.
    auto* cell = static_cast<HealthTaskCell*>(cellForRow(t, ip));
    return cell && !cell->swipeButtons().empty();
}

std::vector<platform::TableViewRowAction> HealthTaskViewController::editActionsForRow(platform::TableView& t, platform::IndexPath ip) {
    std::vector<platform::TableViewRowAction> out;
    auto* cell = static_cast<HealthTaskCell*>(cellForRow(t, ip));
    if (!cell) return out;
    for (const HealthTaskCell::SwipeButton& b : cell->swipeButtons()) {
        platform::TableViewRowAction a;
        a.title = b.title;
        if (b.color.isValid()) a.backgroundColor = b.color;
        a.style = platform::TableViewRowAction::Style::Normal;
        // The handler is copied, since the action may run long after the loop's reference to the
        // button has ended.
        auto handler = b.handler;
        QPointer<platform::TableView> table(&t);
        a.handler = [handler, table](platform::IndexPath) {
            // The handler runs first and may change the screen, so the table is checked again
            // before its actions are hidden.
            if (handler) handler();
            if (table) table->hideEditActions();
        };
        out.push_back(std::move(a));
    }
    return out;
}
