/*
 * Shows the day's tasks in three sections: daily tasks, the recovery plan and beginner tasks. The
 * stored row is shown first and the server's reply then replaces it; both land in m_model, from
 * which the row counts, cells, heights and taps are worked out. In the plan section taskStatus
 * decides between a task list and a single notice row, so the functions that switch on it must
 * agree. The check-in row opens the check-in screen, and a CheckInCompleted notification comes
 * back through the observer set in viewDidLoad.
 */
#include "plan/TodayTaskViewController.h"

#include "plan/CheckInViewController.h"
#include "plan/PlanStore.h"

#include "core/endpoints/KQWebHost.h"
#include "core/route/PayRoutes.h"
#include "core/model/Store.h"
#include "plan/PlanService.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "plan/PlanNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/StepCounter.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPointer>
#include <QUrl>

namespace {
const QColor kTaskGreen(38, 177, 125);
const QColor kTaskText(102, 102, 102);
// Returns a waiting cell for `id` if it has the wanted class, otherwise a new one. Keep each id to
// one cell class: a waiting cell of another class fails the cast and is not reused.
template <typename Cell>
Cell* dequeueCell(platform::TableView& table, const QString& id) {
    if (auto* c = dynamic_cast<Cell*>(table.dequeueReusableCell(id))) return c;
    return new Cell(id);
}
} // namespace

// ---- cells ----

TodayTaskTableViewCell* TodayTaskTableViewCell::todayTaskCellWithTableView(platform::TableView& table, const QString& id) {
    return dequeueCell<TodayTaskTableViewCell>(table, id);
}

TodayTaskTableViewCell::TodayTaskTableViewCell(const QString& reuseIdentifier, bool checkIn)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* content = contentView();
    m_icon = new platform::ImageView(content);
    m_icon->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_title = new platform::Label(content);
    m_title->setFont(ThemeFont::fontWithSize(15));
    m_title->setTextColor(kTaskText);
    // A check-in cell has no state label, because its button takes that place. m_complete then
    // stays null, which is why the other methods test it.
    if (!checkIn) {
        m_complete = new platform::Label(content);
        m_complete->setFont(ThemeFont::fontWithSize(15));
        m_complete->setTextAlignment(Qt::AlignRight);
        m_complete->setTextColor(QColor(204, 204, 204));
    }
    m_completeView = new platform::ImageView(content);
    m_completeView->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_completeView->hide();
    m_line = new QWidget(content);
    platform::View::setBackgroundColor(m_line, QColor(218, 218, 218));
    // Gives the views their frames at once, without waiting for the first resize event.
    layoutViews();
}

void TodayTaskTableViewCell::resizeEvent(QResizeEvent* e) {
    platform::TableViewCell::resizeEvent(e);
    layoutViews();
}

// Positions come from the screen width, not the cell's. At 375 the title runs from 48 to 303 and
// the state label from 310 to 360. The separator ends at 55, the default height in heightForRow,
// and the icon, text and done picture are all centred on 27.5, half of it.
void TodayTaskTableViewCell::layoutViews() {
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(m_icon, QRectF(15, 16, 23, 23));
    platform::View::setFrame(m_title, QRectF(48, 16, W - 120, 23));
    if (m_complete) platform::View::setFrame(m_complete, QRectF(W - 65, 16, 50, 23));
    platform::View::setFrame(m_completeView, QRectF(W - 65, 5, 50, 45));
    platform::View::setFrame(m_line, QRectF(10, 54.5, W - 20, 0.5));
}

// The state label and the done picture share the right edge, so just one is visible. Both are set
// on every call because a reused cell still has the state of its last row.
void TodayTaskTableViewCell::setTask(const TaskVO& task) {
    m_task = task;
    m_title->setText(task.taskName);
    if (m_complete) {
        m_complete->setText(QStringLiteral("未完成"));
        m_complete->setVisible(!task.complete);
    }
    m_completeView->setImageNamed(QStringLiteral("task_done"));
    m_completeView->setVisible(task.complete);
}

// For a row that has no task record behind it: the state text is shown as given and the done
// picture is hidden, whatever the cell showed before.
void TodayTaskTableViewCell::setTitle(const QString& title, const QString& stateText) {
    m_title->setText(title);
    if (m_complete) {
        m_complete->setText(stateText);
        m_complete->show();
    }
    m_completeView->hide();
}

void TodayTaskTableViewCell::setIconNamed(const QString& name) {
    m_iconName = name;
    m_icon->setImageNamed(name);
}

void TodayTaskTableViewCell::setIconUrl(const QString& url) {
    m_iconName.clear();
    if (!url.isEmpty()) m_icon->setImageWithURL(QUrl(url));
}

TodayTaskCheckInTableViewCell* TodayTaskCheckInTableViewCell::todayTaskCheckInCellWithTableView(platform::TableView& table,
                                                                                               const QString& id) {
    return dequeueCell<TodayTaskCheckInTableViewCell>(table, id);
}

// Passing true to the base leaves out the state label. On a 375 wide screen the button covers 290
// to 365, where that label would have stood at 310 to 360.
TodayTaskCheckInTableViewCell::TodayTaskCheckInTableViewCell(const QString& reuseIdentifier)
    : TodayTaskTableViewCell(reuseIdentifier, true) {
    const double W = kqtheme::screenWidth();
    m_redDot = new platform::ImageView(contentView());
    m_redDot->setContentMode(platform::ContentMode::ScaleAspectFit);
    platform::View::setFrame(m_redDot, QRectF(37, 15, 6, 6));
    m_redDot->hide();
    m_button = new platform::Button(contentView());
    platform::View::setFrame(m_button, QRectF(W - 85, 11, 75, 33));
    m_button->setBackgroundColor(kTaskGreen);
    m_button->setTitle(QStringLiteral("签 到"));
    m_button->setTitleColor(Qt::white);
    m_button->hide();
}

// The base call shows the done picture for a complete task; the dot and the button follow the
// opposite condition, so picture and button never overlap.
void TodayTaskCheckInTableViewCell::setTask(const TaskVO& task) {
    TodayTaskTableViewCell::setTask(task);
    m_redDot->setImageNamed(QStringLiteral("redPoint"));
    m_redDot->setVisible(!task.complete);
    m_button->setVisible(!task.complete);
}

TodayTaskUpdateTableViewCell* TodayTaskUpdateTableViewCell::todayTaskUpdateCellWithTableView(platform::TableView& table,
                                                                                            const QString& id) {
    return dequeueCell<TodayTaskUpdateTableViewCell>(table, id);
}

TodayTaskUpdateTableViewCell::TodayTaskUpdateTableViewCell(const QString& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    const QString text = QStringLiteral("正在努力更新康复任务,\n请稍等...");
    const QFont font = ThemeFont::fontWithSize(15);
    double t = 0;
    // Finds the width of the widest line, from which the picture and text are centred as one
    // block.
    for (const QString& line : text.split(u'\n')) t = std::max(t, QFontMetricsF(font).horizontalAdvance(line));
    auto* image = new platform::ImageView(contentView());
    image->setContentMode(platform::ContentMode::ScaleAspectFit);
    image->setImageNamed(QStringLiteral("task_update"));
    // The block is t + 75 wide: picture 50, gap 15, label t + 10. With a screen of 375 and t = 165
    // it is 240 wide and starts at 67.5; the label starts at 132.5 and ends at 307.5, leaving 67.5
    // on the right as well.
    const double left = W / 2 - (t + 75) / 2;
    platform::View::setFrame(image, QRectF(left, 25, 50, 50));
    m_label = new platform::Label(contentView());
    m_label->setNumberOfLines(0);
    m_label->setFont(font);
    m_label->setTextColor(kTaskText);
    m_label->setText(text);
    // The height of 100 is the one heightForRow gives for task status 2; change both together.
    platform::View::setFrame(m_label, QRectF(left + 65, 0, t + 10, 100));
    KQUtils::addBottomLineForView(contentView());
}

TodayTaskOvertimeTableViewCell* TodayTaskOvertimeTableViewCell::todayTaskOvertimeCellWithTableView(platform::TableView& table,
                                                                                                  const QString& id) {
    return dequeueCell<TodayTaskOvertimeTableViewCell>(table, id);
}

TodayTaskOvertimeTableViewCell::TodayTaskOvertimeTableViewCell(const QString& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_label = new platform::Label(contentView());
    m_label->setFont(ThemeFont::fontWithSize(15));
    m_label->setTextColor(kTaskText);
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setText(QStringLiteral("康复计划尚未结束，暂无新康复任务。"));
    // The label fills the whole row, so its height of 70 must match heightForRow for task status
    // 3.
    platform::View::setFrame(m_label, QRectF(0, 0, kqtheme::screenWidth(), 70));
    KQUtils::addBottomLineForView(contentView());
}

// ---- screen ----

TodayTaskViewController::TodayTaskViewController(QObject* parent) : platform::ViewController(parent) {}

// Ends the CheckInCompleted observation made in viewDidLoad, so the notification centre keeps no
// entry for a destroyed screen.
TodayTaskViewController::~TodayTaskViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void TodayTaskViewController::viewDidLoad() {
    QPointer<TodayTaskViewController> self(this);
    notify::observe<CheckInCompleted>(this, [self] { if (self) self->checkInComplete(); });

    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    if (navigationController()) platform::View::setBackgroundColor(navigationController()->view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("今日任务"));
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    platform::View::setBackgroundColor(m_table, platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_table);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // The table must exist by now, as loadCachedData reloads it without a check. Stored rows are
    // loaded before the request starts, so that the reply replaces them and not the other way
    // round.
    loadCachedData();
    queryData();
}

void TodayTaskViewController::viewDidLayoutSubviews() {
    if (m_table) platform::View::setFrame(m_table, QRectF(0, 0, view()->width(), view()->height()));
}

// With no user or no stored row m_model is left as it is; on first load that means a table without
// rows until the reply comes.
void TodayTaskViewController::loadCachedData() {
    const auto stored = plan::storedRowOfUser<DailyTaskModel>(KQUtils::currentUserId());
    if (!stored) return;
    m_model = stored;
    m_table->reloadData();
}

void TodayTaskViewController::queryData() {
    QPointer<TodayTaskViewController> self(this);
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    plan::service::dailyTasks(
        [self](const DailyTaskModel& m) {
            // The reply can arrive after the user has left, so the guarded pointer is tested
            // before anything of the screen is touched.
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            self->m_model = m;
            self->m_table->reloadData();
        },
        [self](bool unreadable) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // Only a refusal or lost answer brings up the message; an unreadable reply just hides
            // the indicator. Either way m_model is untouched, so rows already on screen stay.
            if (!unreadable) KQUtils::showHudError(QStringLiteral("加载今日任务失败！"));
        });
}

// Must match what cellForRow can build. Two daily tasks, status 4 and three beginner tasks give 2,
// 1 and 3 rows; a status outside 1 to 4 leaves the plan section empty.
int TodayTaskViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (!m_model) return 0;
    switch (section) {
    case 0: return int(m_model->dailyTaskVOList.size());
    case 1:
        switch (m_model->taskStatus) {
        case 1: return int(m_model->recoveryPlanTaskVOList.size());
        case 2: case 3: case 4: return 1;
        default: return 0;
        }
    case 2: return int(m_model->beginnerMissionVOList.size());
    default: return 0;
    }
}

platform::TableViewCell* TodayTaskViewController::cellForRow(platform::TableView& t, platform::IndexPath ip) {
    if (!m_model) return nullptr;
    const DailyTaskModel& m = *m_model;
    if (ip.section == 0 && ip.row < m.dailyTaskVOList.size()) {
        // The check-in task is recognised by its place as the first daily task, not by its
        // content. didSelectRow relies on the same order.
        if (ip.row == 0) {
            auto* cell = TodayTaskCheckInTableViewCell::todayTaskCheckInCellWithTableView(t, QStringLiteral("checkInCellId"));
            cell->setTask(m.dailyTaskVOList.first());
            cell->setIconNamed(QStringLiteral("task_checkin"));
            // A reused cell still carries the connection from its earlier use. Without this,
            // connections would pile up and one click would push several check-in screens.
            QObject::disconnect(cell->checkInButton(), &QAbstractButton::clicked, nullptr, nullptr);
            QPointer<TodayTaskViewController> self(this);
            // The cell is the connection's context, so the connection ends with the cell; the
            // guarded pointer covers a cell that outlives the screen.
            QObject::connect(cell->checkInButton(), &QAbstractButton::clicked, cell, [self] { if (self) self->clickToCheckIn(); });
            return cell;
        }
        auto* cell = TodayTaskTableViewCell::todayTaskCellWithTableView(t, QStringLiteral("dailyTaskCellId"));
        cell->setTask(m.dailyTaskVOList[ip.row]);
        cell->setIconNamed(QStringLiteral("task_share"));
        return cell;
    }
    if (ip.section == 1) {
        // Status 1 lists the plan's tasks, 2 says they are being updated, 3 says there is no new
        // task yet, and 4 invites the user to set up a plan.
        switch (m.taskStatus) {
        case 1: {
            if (ip.row >= m.recoveryPlanTaskVOList.size()) return nullptr;
            auto* cell = TodayTaskTableViewCell::todayTaskCellWithTableView(t, QStringLiteral("healthPlanCellId"));
            cell->setTask(m.recoveryPlanTaskVOList[ip.row]);
            cell->setIconUrl(m.recoveryPlanTaskVOList[ip.row].iconUrl);
            return cell;
        }
        case 2: return TodayTaskUpdateTableViewCell::todayTaskUpdateCellWithTableView(t, QStringLiteral("healthPlanUpadteCellId"));
        case 3: return TodayTaskOvertimeTableViewCell::todayTaskOvertimeCellWithTableView(t, QStringLiteral("healthPlanOvertimeCellId"));
        case 4: {
            // Uses the ordinary task cell with fixed text, since there is no task record to pass
            // to setTask.
            auto* cell = TodayTaskTableViewCell::todayTaskCellWithTableView(t, QStringLiteral("healthPlanNoneCellId"));
            cell->setTitle(QStringLiteral("制定康复计划"), QStringLiteral("未完成"));
            cell->setIconNamed(QStringLiteral("task_healthplan"));
            return cell;
        }
        default: return nullptr;
        }
    }
    if (ip.section == 2 && ip.row < m.beginnerMissionVOList.size()) {
        auto* cell = TodayTaskTableViewCell::todayTaskCellWithTableView(t, QStringLiteral("beginnerMissionCellId"));
        cell->setTask(m.beginnerMissionVOList[ip.row]);
        // Icons go by position, so they depend on the order in which the beginner tasks arrive.
        if (ip.row == 0) cell->setIconNamed(QStringLiteral("task_personalinfo"));
        else if (ip.row == 1) cell->setIconNamed(QStringLiteral("task_selftest"));
        return cell;
    }
    return nullptr;
}

// The heights mirror the fixed frames inside the cells: 100 for the updating notice, 70 for the
// notice of no new task, 55 for every other row.
double TodayTaskViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section == 1 && m_model) {
        if (m_model->taskStatus == 2) return 100;
        if (m_model->taskStatus == 3) return 70;
    }
    return 55;
}

QWidget* TodayTaskViewController::viewForHeader(platform::TableView& t, int section) {
    auto* v = new QWidget();
    if (!m_model) return v;
    // Before the first layout the table may have no width, and the screen's is used instead.
    const double W = t.width() > 0 ? t.width() : kqtheme::screenWidth();
    platform::View::setFrame(v, QRectF(0, 0, W, 38));
    platform::View::setBackgroundColor(v, Qt::white);
    KQUtils::addBottomAndTopLineForView(v);
    auto* bar = new QWidget(v);
    // A 20 high bar placed at 9 leaves 9 below it, which centres it in the 38 high header; the
    // label uses the same values.
    platform::View::setFrame(bar, QRectF(0, 9, 5, 20));
    platform::View::setBackgroundColor(bar, kTaskGreen);
    auto* label = new platform::Label(v);
    platform::View::setFrame(label, QRectF(15, 9, W - 15, 20));
    label->setFont(ThemeFont::fontWithSize(15));
    label->setTextColor(kTaskText);
    static const QString titles[] = {QStringLiteral("日常任务"), QStringLiteral("康复任务"), QStringLiteral("新手任务")};
    // The range check keeps the lookup inside the three titles.
    if (section >= 0 && section < 3) label->setText(titles[section]);
    return v;
}

QWidget* TodayTaskViewController::viewForFooter(platform::TableView&, int) { return new QWidget(); }

void TodayTaskViewController::didSelectRow(platform::TableView& t, platform::IndexPath ip) {
    if (m_model) {
        if (ip.section == 0 && ip.row == 0 && !m_model->dailyTaskVOList.isEmpty()) {
            // The flag is true only while the task is incomplete, so tapping a finished row opens
            // the screen without asking it to check in.
            pushCheckIn(!m_model->dailyTaskVOList.first().complete);
        } else if (ip.section == 1 && ip.row == 0 && m_model->taskStatus == 4) {
            if (navigationController()) route::open(this, PurchaseRehabilitationRoute{});
        }
    }
    // Runs for every row, including those without an action, so that no row stays selected.
    t.deselectRow(ip, true);
}

// The button is visible only while the task is incomplete, so the flag can be fixed at true.
void TodayTaskViewController::clickToCheckIn() { pushCheckIn(true); }

void TodayTaskViewController::pushCheckIn(bool automatic) {
    // Checked before the screen is created, so that none is made with nowhere to go.
    if (!navigationController()) return;
    auto* screen = new CheckInViewController();
    // Set before the push, so the flag is in place by the time the new screen loads its view.
    screen->setLoadViewToCheckIn(automatic);
    navigationController()->pushViewController(screen, true);
}
