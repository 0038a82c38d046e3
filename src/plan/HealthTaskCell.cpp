/*
 * Turns a plan task into a swipeable table row and reports the actions the user performs from it.
 * setTaskModel takes a copy of the task and builds the text, bar and swipe buttons; a button tap
 * ends in performGroup, which either reports the group's current action or opens a screen that
 * does. Finished actions come back through the submit callback, a screen's completion or a
 * notification, and each path updates the copy in m_task, then the button title, bar and marks.
 * m_buttons runs parallel to the task's button groups, so index i means the same group in both.
 * m_canExecute starts false, so canProcessWithServerTime has to run before anything can be
 * performed.
 */
#include "plan/HealthTaskCell.h"
#include "core/request/HealthActionRequests.h"

#include "core/model/CachedActionModel.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/ProfileRoutes.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/route/PefRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "core/model/HealthActionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/StepCounter.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "core/route/SymptomsRoutes.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <cmath>

namespace {
const QString kNightLocked = QStringLiteral("请在19:00之后做本任务");
const QString kTooSoon = QStringLiteral("不要着急，过一会儿再划吧！");
const char* const kMinutesFormat = "运动运动吧！已经运动了%ld分钟";
const char* const kStepsFormat = "今天已经走了%ld步";

// An empty text passes, so callers must still check the length.
bool isHexText(const QString& s) {
    for (const QChar c : s) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    }
    return true;
}

// A group with a single action stays on index 0 even when that action is done, so it can be
// performed again. Longer groups give the first open action: done, done, open gives 2. The result
// is -1 when all are done or the group is empty.
int currentIndexOf(const HealthButtonModel& group) {
    if (group.actionList.size() == 1) return 0;
    for (int i = 0; i < group.actionList.size(); ++i) {
        if (!group.actionList[i].done) return i;
    }
    return -1;
}
} // namespace

// ---- colours ----

QString HealthTaskCell::hexStringTransformFromThreeCharacters(const QString& hex) {
    // "#1a3" -> "#11aa33"
    if (hex.size() < 4) return hex;
    // Each arg() replaces both places of the lowest marker left, which is what doubles the digit.
    return QStringLiteral("#%1%1%2%2%3%3").arg(hex.at(1)).arg(hex.at(2)).arg(hex.at(3));
}

// Reads the leading hex digits after optional blanks and "0x" and stops at the first other
// character: "0x1fz" gives 31. A text with no digits gives 0.
quint32 HealthTaskCell::hexValueToUnsigned(const QString& hex) {
    QStringView s(hex);
    s = s.trimmed();
    if (s.startsWith(u"0x") || s.startsWith(u"0X")) s = s.mid(2);
    quint64 v = 0;
    bool any = false;
    for (const QChar c : s) {
        int d;
        if (c >= u'0' && c <= u'9') d = c.unicode() - '0';
        else if (c >= u'a' && c <= u'f') d = c.unicode() - 'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c.unicode() - 'A' + 10;
        else break;
        any = true;
        v = v * 16 + quint64(d);
        // Checked after each digit, so a long text stops at the 32-bit maximum before the 64-bit
        // sum can overflow.
        if (v > 0xffffffffULL) return 0xffffffffU;
    }
    return any ? quint32(v) : 0;
}

// Example: "1a3" with index 2 becomes "#11aa33", or 17, 170, 51, and the shift of 30 gives 47,
// 200, 81. Characters that are not hex digits are not rejected here; a pair that starts with one
// counts as 0 before the shift.
std::optional<QColor> HealthTaskCell::colorWithHexString(const QString& hex, int index) {
    if (hex.isEmpty()) return std::nullopt;
    QString h = hex.startsWith(u'#') ? hex : QStringLiteral("#") + hex;
    if (h.size() != 4 && h.size() != 7) return QColor(255, 255, 255);
    if (h.size() == 4) h = hexStringTransformFromThreeCharacters(h);
    auto channel = [&](int from) {
        // Summed in 64 bits and then clamped, so f0 at index 2 (240 + 30 = 270) ends at 255
        // instead of leaving the channel's range.
        const qint64 v = qint64(hexValueToUnsigned(QStringLiteral("0x") + h.mid(from, 2))) + 15LL * index;
        return int(std::clamp<qint64>(v, 0, 255));
    };
    return QColor(channel(1), channel(3), channel(5));
}

// Stricter than colorWithHexString: a bad digit or length gives no colour, which lets the caller
// keep what it has or pick its own fallback. Short forms have each digit doubled first, so "#1a3"
// is read as "11aa33".
std::optional<QColor> HealthTaskCell::colorFromHexText(const QString& hex) {
    QString h = hex.trimmed();
    if (h.startsWith(u'#')) h = h.mid(1);
    if (!isHexText(h)) return std::nullopt;
    if (h.size() == 3 || h.size() == 4) {
        QString wide;
        for (const QChar c : h) wide += QString(2, c);
        h = wide;
    }
    if (h.size() != 6 && h.size() != 8) return std::nullopt;
    auto byte = [&](int i) { return int(hexValueToUnsigned(h.mid(i, 2))); };
    // The fourth pair is the alpha and comes last: "11223380" has alpha 128. Six digits are fully
    // opaque.
    return QColor(byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 255);
}

// ---- cell ----

HealthTaskCell::HealthTaskCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* content = contentView();
    m_back = new QWidget(content);
    platform::View::setBackgroundColor(m_back, Qt::white);
    KQUtils::addBottomLineForView(m_back);
    m_progress = new QWidget(m_back);
    platform::View::setBackgroundColor(m_progress, QColor::fromRgbF(0.914f, 0.973f, 0.965f));
    m_head = new platform::ImageView(content);
    m_head->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_content = new platform::Label(content);
    m_content->setFont(ThemeFont::fontWithSize(16));
    m_pendingLabel = new platform::Label(content);
    m_pendingLabel->setFont(ThemeFont::fontWithSize(11));
    m_pendingLabel->setTextColor(QColor(153, 153, 153));
    m_pendingLabel->setTextAlignment(Qt::AlignRight);
    m_pendingLabel->setText(QStringLiteral("待上传"));
    m_pendingLabel->hide();
    m_arrow = new platform::ImageView(content);
    m_arrow->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_arrow->hide();
    // This button covers the whole row, so a tap anywhere on it reaches cellButtonAction.
    m_tapButton = new platform::Button(content);
    QObject::connect(m_tapButton, &QAbstractButton::clicked, this, [this] { cellButtonAction(); });
    // These notices are not limited to this row's actions, so both handlers compare ids before
    // they change an action.
    notify::observe<HealthActionExecuted>(this, [this](const HealthActionExecuted& n) { actionDidExecute(n.action); });
    notify::observe<HealthActionAccepted>(this, [this](const HealthActionAccepted& n) { actionAccepted(n.actionId); });

    layoutViews();
}

// The observers added in the constructor hold a bare this and must not be called once the cell is
// gone.
HealthTaskCell::~HealthTaskCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void HealthTaskCell::resizeEvent(QResizeEvent* e) {
    platform::TableViewCell::resizeEvent(e);
    layoutViews();
}

// Places everything by hand from the screen width and the fixed row height, so it must run again
// whenever m_progressValue changes; otherwise the bar keeps its old width.
void HealthTaskCell::layoutViews() {
    const double W = kqtheme::screenWidth(), H = cellHeight();
    platform::View::setFrame(m_back, QRectF(0, 0, W, H));
    // Half a unit short of the row height, which leaves the bottom edge of m_back uncovered.
    platform::View::setFrame(m_progress, QRectF(0, 0, m_progressValue * W, H - 0.5));
    platform::View::setFrame(m_head, QRectF(15, (H - 18) / 2, 18, 18));
    platform::View::setFrame(m_content, QRectF(48, (H - 20) / 2, W - 48, 20));
    platform::View::setFrame(m_arrow, QRectF(W - 50, (H - 40) / 2, 40, 40));
    platform::View::setFrame(m_pendingLabel, QRectF(W - 110, (H - 14) / 2, 56, 14));
    platform::View::setFrame(m_tapButton, QRectF(0, 0, W, H));
    // Has to stay on top, or the labels and images would lie between the finger and the button.
    m_tapButton->raise();
}

void HealthTaskCell::setTaskModel(const HealthTaskModel& task) {
    m_task = task;
    const qint64 type = m_task.taskType;
    // For any other type only the stored copy changes; text, buttons and marks are left as they
    // were.
    if (type != 0 && type != 2 && type != 3) return;
    if (!m_task.taskThumbnailUrl.isEmpty()) m_head->setImageWithURL(QUrl(m_task.taskThumbnailUrl));
    if (const auto c = colorFromHexText(m_task.textColor)) m_content->setTextColor(*c);
    // Step tasks take their text, arrow and done actions from the step counter's answer, so the
    // normal button and bar setup is skipped.
    if (type == 2) {
        setupStepCountingSwipeButton();
        return;
    }
    if (type == 0) m_content->setText(m_task.taskContent);
    else m_content->setText(platform::cformat(kMinutesFormat, 0LL));
    // The buttons must be built before the progress is refreshed: a full bar removes them again,
    // and the other order would leave a finished task with buttons.
    setupNormalSwepButtons();
    refreshProgress();
    if (type == 3) {
        for (const HealthButtonModel& group : m_task.buttonList) {
            if (group.actionList.size() > 1) setExerciseMinutes(group);
        }
    }
}

// Adds up the minutes of the done actions: 10 done, 15 done and 20 open shows 25. With nothing
// done the label keeps its present text, which is why setTaskModel writes the zero text first.
void HealthTaskCell::setExerciseMinutes(const HealthButtonModel& group) {
    qint64 sum = 0;
    for (const HealthActionModel& a : group.actionList) {
        if (!a.done) continue;
        sum += a.actionTotalNum;
        m_content->setText(platform::cformat(kMinutesFormat, sum));
    }
}

// Builds one button per group, including groups with no current action, which get an empty title.
// Leaving one out would shift the later buttons away from their groups.
void HealthTaskCell::setupNormalSwepButtons() {
    std::vector<SwipeButton> buttons;
    for (int i = 0; i < m_task.buttonList.size(); ++i) {
        HealthButtonModel& group = m_task.buttonList[i];
        group.currentActionIndex = currentIndexOf(group);
        const HealthActionModel* current = group.currentActionModel();
        SwipeButton b;
        b.title = current ? current->actionContent.trimmed() : QString();
        b.color = colorWithHexString(m_task.buttonDeepestColor, i).value_or(QColor());
        // The handler keeps a guarded pointer and the group's index, not a pointer to the group,
        // so it finds the group in m_task as it is at the time of the tap.
        QPointer<HealthTaskCell> self(this);
        b.handler = [self, i] { if (self) self->performGroup(i); };
        buttons.push_back(std::move(b));
    }
    setupSwipeButtonWithButtonList(std::move(buttons));
    // A finished task gets the done mark, and that drops the buttons just set.
    if (m_task.canDisappear()) showTaskDone(true);
    else showArrow(true);
}

void HealthTaskCell::setupSwipeButtonWithButtonList(std::vector<SwipeButton> buttons) { m_buttons = std::move(buttons); }

void HealthTaskCell::removeSwipeButtons() {
    m_buttons.clear();
    if (platform::TableView* t = tableView()) {
        const auto ip = t->indexPathForCell(this);
        // If this row is swiped open it is closed too, so that buttons already dropped from
        // m_buttons are not left on screen. ip is tested first, so a cell without a row closes
        // nothing.
        if (ip && t->indexPathForSwipedRow() == ip) t->hideEditActions();
    }
}

void HealthTaskCell::setupStepCountingSwipeButton() {
    KQStepCounter& counter = KQStepCounter::sharedInstance();
    if (!counter.isStepCountingAvailable()) return;
    m_content->setText(platform::cformat(kStepsFormat, 0LL));
    // The count can arrive after the cell is destroyed, hence the guarded pointer.
    QPointer<HealthTaskCell> self(this);
    counter.queryTodayStepCountWithCompletionBlock([self](qint64 n) {
        if (!self) return;
        HealthTaskCell* cell = self.data();
        // -1 is handled as having no access to the steps: the row shows zero and offers one button
        // whose alert points to the system settings.
        if (n == -1) {
            cell->m_content->setText(platform::cformat(kStepsFormat, 0LL));
            cell->showArrow(true);
            SwipeButton b;
            b.title = QStringLiteral("授权");
            b.color = colorFromHexText(cell->m_task.buttonDeepestColor).value_or(QColor(255, 255, 255));
            b.handler = [] {
                platform::AlertController::showAlert(QStringLiteral("无法获取到您的步数。请到系统“设置”中开启"), QString(),
                                                     QStringLiteral("取消"), {QStringLiteral("去开启")});
            };
            cell->setupSwipeButtonWithButtonList({b});
            return;
        }
        // Hiding the arrow also drops the swipe buttons, including the access button from an
        // earlier failed query.
        cell->showArrow(false);
        cell->m_content->setText(platform::cformat(kStepsFormat, n));
        if (cell->m_task.buttonList.isEmpty()) return;
        QList<CachedActionModel> rows;
        for (HealthActionModel& a : cell->m_task.buttonList.first().actionList) {
            // The count must exceed the goal: with 6000 steps, goals of 3000 and 6000 finish only
            // the first. Goals already done are skipped, so they are not queued twice.
            if (a.done || a.actionTotalNum >= n) continue;
            a.done = true;
            // Queued like every other report: a report that fails is sent again by the next flush.
            const CachedActionModel row = CachedActionModel::getCachedActionModelFromActionModel(a);
            if (!row.currentUserId.isEmpty()) model::Store::insert(row);   // a row without its user is never sent
            rows.append(row);
        }
        // The new rows go out together in one call, and nothing is sent when no goal was newly
        // reached.
        if (!rows.isEmpty()) CachedActionModel::submitActionList(rows, nullptr, nullptr);
    });
}

// Call this after setTaskModel: it reads the task's displayType, and when it locks the row it
// drops the buttons that setTaskModel built. The unlocked branch only lifts the lock; dropped
// buttons come back with the next setTaskModel.
void HealthTaskCell::canProcessWithServerTime(double serverTimeMs) {
    const QTimeZone tz = platform::Clock::timeZone();
    const QDateTime s = QDateTime::fromMSecsSinceEpoch(qint64(serverTimeMs), tz);
    const QDateTime b = QDateTime::fromString(s.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 19:00:00"),
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The parsed date and time are put into the same time zone as the server time, since the
    // parsed value alone would count as local time and could move the limit.
    const QDateTime seven(b.date(), b.time(), tz);
    // At 18:59:30 there are 30 seconds left and a night task is locked; at 19:00:00 the difference
    // is 0 and it is open.
    if (s.secsTo(seven) > 0 && m_task.displayType == 2) {
        m_canExecute = false;
        showArrow(false);
    } else {
        m_canExecute = true;
    }
}

double HealthTaskCell::getCurrentProgress() const {
    if (m_task.canDisappear()) return 1;
    qint64 done = 0, total = 0;
    // A lone group counts whatever its length: 2 done with an actionSize of 4 gives 0.5.
    if (m_task.buttonList.size() == 1) {
        const HealthButtonModel& g = m_task.buttonList.first();
        for (const HealthActionModel& a : g.actionList) done += a.done ? 1 : 0;
        total = g.actionSize;
    } else {
        for (const HealthButtonModel& g : m_task.buttonList) {
            // Beside other groups, a group of one action does not move the bar.
            if (g.actionList.size() <= 1) continue;
            for (const HealthActionModel& a : g.actionList) done += a.done ? 1 : 0;
            total = g.actionSize;
        }
    }
    // Covers a task without groups or with a size of 0, and keeps the division below valid.
    if (total <= 0) return 0;
    // More done actions than the group's size still only fill the bar.
    return std::min(1.0, double(float(done) / float(total)));
}

void HealthTaskCell::refreshProgress() {
    m_progressValue = getCurrentProgress();
    layoutViews();
    // The exact comparison works because equal counts divide to exactly 1 and larger ones are
    // capped at 1.0.
    if (m_progressValue == 1.0) showTaskDone(true);
}

// Hiding the arrow also takes the buttons away, so a row without an arrow cannot be swiped.
// Showing it again does not rebuild them.
void HealthTaskCell::showArrow(bool show) {
    m_arrowName = QStringLiteral("health_task_arrow");
    m_arrow->setImageNamed(m_arrowName);
    m_arrow->setVisible(show);
    if (!show) removeSwipeButtons();
}

// Only true changes the state: it marks the task done, drops the buttons and fills the bar. False
// just hides the mark.
void HealthTaskCell::showTaskDone(bool show) {
    m_arrowName = QStringLiteral("task_done");
    m_arrow->setImageNamed(m_arrowName);
    m_arrow->setVisible(show);
    if (show) {
        m_taskDone = true;
        removeSwipeButtons();
        m_progressValue = 1;
        // Lays out directly, because refreshProgress calls this method when the bar is full and
        // the two would call each other without end.
        layoutViews();
    }
}

// The order of the checks matters: an open row is closed first, whatever its state, then a done
// task ignores the tap, then a locked one explains itself, and only then do the buttons open.
void HealthTaskCell::cellButtonAction() {
    platform::TableView* table = tableView();
    const auto ip = table ? table->indexPathForCell(this) : std::nullopt;
    if (table && ip && table->indexPathForSwipedRow() == ip) {
        table->hideEditActions();
        return;
    }
    if (m_taskDone) return;
    if (!m_canExecute) {
        KQUtils::showHudInfo(kNightLocked);
        return;
    }
    if (table && ip) table->showEditActions(*ip);
}

void HealthTaskCell::pushScreen(platform::ViewController* screen) { route::push(this, screen); }

void HealthTaskCell::performGroup(int groupIndex) {
    if (!m_canExecute) {
        KQUtils::showHudInfo(kNightLocked);
        return;
    }
    if (groupIndex < 0 || groupIndex >= m_task.buttonList.size()) return;
    HealthButtonModel& group = m_task.buttonList[groupIndex];
    const HealthActionModel* current = group.currentActionModel();
    if (!current) return;   // every action of the group is done: the button has nothing to do
    // A copy, because reporting can change the group or move it on while the link and ids are
    // still needed below.
    const HealthActionModel a = *current;
    QPointer<HealthTaskCell> self(this);
    // For screens that leave the reporting to this cell: it runs on their completion and submits
    // the action that is current at that moment.
    auto reportCurrent = [self, groupIndex] { if (self) self->uploadActionWithHealthButtonModel(groupIndex); };
    switch (a.actionType) {
    case 0:
        uploadActionWithHealthButtonModel(groupIndex, [self, groupIndex](bool ok) {
            if (!self || !ok || self->m_task.taskType != 3) return;
            // The index is checked again because the task may have been replaced before the answer
            // came.
            if (groupIndex < self->m_task.buttonList.size()) self->setExerciseMinutes(self->m_task.buttonList[groupIndex]);
        });
        break;
    case 1:
    case 2:
        uploadActionWithHealthButtonModel(groupIndex);
        break;
    case 3: {
        // The page opens without waiting for the report, so a report refused for being too soon
        // does not keep the user from the link.
        uploadActionWithHealthButtonModel(groupIndex);
        pushScreen(route::make(WebPageRoute{a.actionLinkUrl}));
        break;
    }
    case 7: {
        pushScreen(route::make(AddSymptomRoute{
            .recoveryPlanStreamFormId = a.recoveryPlanStreamFormId, .userActionId = a.actionId, .completion = reportCurrent}));
        break;
    }
    case 8: {
        pushScreen(route::make(AsthmaTriggersRoute{.recoveryPlanStreamFormId = a.recoveryPlanStreamFormId,
                                                .taskId = a.taskId,
                                                .actionId = a.actionId,
                                                .planType = m_planType,
                                                .completion = reportCurrent}));
        break;
    }
    case 9: {
        platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
        // The id is kept so that exactly this action is marked, even if the group has moved on by
        // then. It is only marked, not submitted from here.
        const QString actionId = a.actionId;
        KQInquiryHelper::healthPlanContactDoctor(a.recoveryPlanStreamFormId, a.actionId, QString(), [self, groupIndex, actionId] {
            if (self) self->markDoneByScreen(groupIndex, actionId);
        }, nullptr, nullptr, nav);
        break;
    }
    case 10:
    case 11:
    case 12:
        break;
    case 116: {
        // No callback goes with this route; the row changes when a HealthActionExecuted notice for
        // the action reaches actionDidExecute.
        pushScreen(route::make(ChildrenAsthmaTypeRoute{a, a.recoveryPlanStreamFormId}));
        break;
    }
    case 117: {
        AddPEFRoute pef;
        pef.title = QStringLiteral("添加PEF");
        pef.recoveryPlanStreamFormId = a.recoveryPlanStreamFormId;
        pef.actionModel = a;
        const QString actionId = a.actionId;
        pef.completion = [self, groupIndex, actionId] {
            if (self) self->markDoneByScreen(groupIndex, actionId);
        };
        pushScreen(route::make(pef));
        break;
    }
    // Action types not listed above get the update notice and are not reported.
    default:
        KQUtils::showUpdateAlertView();
        break;
    }
}

void HealthTaskCell::uploadActionWithHealthButtonModel(int groupIndex, std::function<void(bool)> r) {
    if (groupIndex < 0 || groupIndex >= m_task.buttonList.size()) return;
    HealthButtonModel& group = m_task.buttonList[groupIndex];
    const int index = group.currentActionIndex;
    const HealthActionModel* current = group.currentActionModel();
    if (!current) {
        if (r) r(false);
        return;
    }
    // A refused action changes nothing in the row; r hears false before the hint is shown.
    if (!healthaction::canSubmitAction(*current)) {
        if (r) r(false);
        KQUtils::showHudInfo(kTooSoon);
        return;
    }
    // The submission gets its own shared copy, which stays valid if the cell or its task goes away
    // meanwhile.
    auto action = std::make_shared<HealthActionModel>(*current);
    QPointer<HealthTaskCell> self(this);
    // Looks the action up again when the answer arrives, since a pointer taken now would dangle if
    // m_task were replaced. The index is the one from the start of the report, not the group's
    // current one.
    auto find = [self, groupIndex, index]() -> HealthActionModel* {
        if (!self || groupIndex >= self->m_task.buttonList.size()) return nullptr;
        HealthButtonModel& g = self->m_task.buttonList[groupIndex];
        return index < g.actionList.size() ? &g.actionList[index] : nullptr;
    };
    healthaction::submitAction(
        action,
        [self, find, groupIndex, index, r] {
            HealthActionModel* a = find();
            if (!a) return;
            // Safely queued: shown done, pending until the server confirms it. An action that was
            // already done (the only action of its group, reported again) is not counted again.
            const bool wasDone = a->done;
            a->done = true;
            a->pending = true;
            // Copied before the calls below, so the completion block gets the state as reported
            // even if it replaces the task.
            const HealthActionModel shown = *a;
            self->refreshProgress();
            self->moveToNextAction(groupIndex);
            self->updatePendingMark();
            if (!wasDone && self->m_completion) self->m_completion(shown, self.data());
            if (r) r(true);
        },
        [r](const QJsonValue&) { if (r) r(false); });
}

// Skips actions already done, so one that this cell marked itself does not reach the completion
// block a second time.
void HealthTaskCell::actionDidExecute(const HealthActionModel& action) {
    if (action.taskId == m_task.taskId) {
        for (int gi = 0; gi < m_task.buttonList.size(); ++gi) {
            for (HealthActionModel& a : m_task.buttonList[gi].actionList) {
                if (a.actionId != action.actionId || a.done) continue;
                a.done = true;
                const HealthActionModel shown = a;
                moveToNextAction(gi);
                if (m_completion) m_completion(shown, this);
                // Ends the search in this group only; the same action id in another group is
                // marked as well.
                break;
            }
        }
    }
    refreshProgress();
}

void HealthTaskCell::moveToNextAction(int groupIndex) {
    if (groupIndex < 0 || groupIndex >= m_task.buttonList.size()) return;
    HealthButtonModel& g = m_task.buttonList[groupIndex];
    // The first open action after the done ones; when every action is done the last one stays
    // current (it is not counted again).
    const int next = currentIndexOf(g);
    if (next >= 0) g.currentActionIndex = next;
    // The list may be empty, as after removeSwipeButtons. Only the title needs changing, because
    // the handler looks up the current action by group index.
    if (groupIndex < int(m_buttons.size())) {
        const HealthActionModel* current = g.currentActionModel();
        m_buttons[size_t(groupIndex)].title = current ? current->actionContent.trimmed() : QString();
    }
}

void HealthTaskCell::actionAccepted(const QString& actionId) {
    // Without this, an empty id could match a pending action that has no id of its own.
    if (actionId.isEmpty()) return;
    for (HealthButtonModel& g : m_task.buttonList) {
        for (HealthActionModel& a : g.actionList) {
            // Only a pending action can be confirmed, so a repeated notice for the same id does
            // not call the accepted block again.
            if (a.actionId != actionId || !a.pending) continue;
            a.pending = false;
            updatePendingMark();
            if (m_accepted) m_accepted(a, this);
            return;
        }
    }
}

// Recomputed over all groups instead of switched off on each confirmation: with two actions queued
// and one confirmed, the mark must stay.
void HealthTaskCell::updatePendingMark() {
    bool pending = false;
    for (const HealthButtonModel& g : m_task.buttonList)
        for (const HealthActionModel& a : g.actionList) pending = pending || a.pending;
    m_pendingLabel->setVisible(pending);
}

// Nothing is submitted and pending is left alone here, unlike in
// uploadActionWithHealthButtonModel; the action only becomes done in the row. An unknown id
// changes nothing.
void HealthTaskCell::markDoneByScreen(int groupIndex, const QString& actionId) {
    if (groupIndex < 0 || groupIndex >= m_task.buttonList.size()) return;
    for (HealthActionModel& x : m_task.buttonList[groupIndex].actionList) {
        if (x.actionId != actionId) continue;
        if (x.done) return;   // already counted
        x.done = true;
        // The block may replace the task, which would leave a reference to x invalid, so it
        // receives a copy.
        const HealthActionModel shown = x;
        moveToNextAction(groupIndex);
        refreshProgress();
        if (m_completion) m_completion(shown, this);
        return;
    }
}
