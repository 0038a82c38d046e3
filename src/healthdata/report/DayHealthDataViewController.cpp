/*
 * Drives a page that shows one day of health data and steps to the neighbouring day or plan
 * period. Data comes from the local cache at load, and later from the service or the editor; the
 * latter two go through reloadWithParams, which replaces the day, its form id and its rows,
 * updates the cache and redraws header and cells. A step first changes day_ and selectDate_, then
 * request asks the service, carrying the earlier position along so that a failure can put it back.
 * viewDidLoad has to create the table and the refresh control before loadCachedData runs, since
 * that method uses both.
 */
#include "healthdata/report/DayHealthDataViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "healthdata/report/EditHealthDatasViewController.h"
#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "healthdata/HealthdataService.h"
#include "core/route/PlanRoutes.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {

// An invalid date becomes a null string, which request sends as the date when no day is selected.
QString pageDayText(const QDateTime& d) { return d.isValid() ? KQDateHelper::stringWithDate(d, QStringLiteral("yyyy-MM-dd")) : QString(); }
// Reads only the first ten characters, so a day followed by a time of day still parses; shorter
// text gives an invalid date.
QDateTime pageReadDay(const QString& s) {
    return s.size() >= 10 ? KQDateHelper::dateWithString(s.left(10), QStringLiteral("yyyy-MM-dd")) : QDateTime();
}
} // namespace

DayHealthDataViewController::DayHealthDataViewController(QObject* parent) : platform::ViewController(parent) {}

DayHealthDataViewController::~DayHealthDataViewController() {
    // Takes this object off the notification centre before it goes, so that no notification is
    // delivered to a destroyed page.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void DayHealthDataViewController::viewDidLoad() {
    // s scales sizes from a layout 320 units wide: at a screen width of 480 it is 1.5, so a button
    // of 70 * s is 105 wide.
    const double W = kqtheme::screenWidth(), s = W / 320;
    setExtendedLayoutIncludesOpaqueBars(false);
    setEdgesForExtendedLayout(RectEdgeNone);
    navigationItem()->setTitle(QStringLiteral("健康管理数据"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // The callbacks below may run after the page is gone. They hold this guarded pointer, which
    // turns null on destruction, and test it before each use.
    QPointer<DayHealthDataViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    // After a save the selected day is asked for again, without a position to go back to if the
    // request fails.
    notify::observe<DayReportSaved>(this, [self] { if (self) self->refreshHeader(); });


    // The date bar, the strip behind the table and the edit bar exist only if hideSegment_ is
    // false at this moment. Later methods read the flag again and expect these widgets to match
    // it, so it must be settled before the view loads.
    if (!hideSegment_) {
        dateView_ = new QWidget(view());
        dateView_->setObjectName(QStringLiteral("dateView"));
        platform::View::setBackgroundColor(dateView_, Qt::white);
        platform::View::setFrame(dateView_, QRectF(0, 6, W, 30));
        previous_ = new ImageTitleButton(ImageTitleButton::ImageLeftOfTitle, ThemeFont::ThemeFont13(), QStringLiteral("上一日"),
                                         kqtheme::imageNamed(QStringLiteral("healthdata_dateprevious")),
                                         QRectF(0, 0, 70 * s, 30), dateView_);
        previous_->setObjectName(QStringLiteral("previousButton"));
        previous_->setTitleColor(kqtheme::appGreen());
        previous_->setActionBlock([self](QWidget*) { if (self) self->previousAction(); });
        next_ = new ImageTitleButton(ImageTitleButton::TitleLeftOfImage, ThemeFont::ThemeFont13(), QStringLiteral("下一日"),
                                     kqtheme::imageNamed(QStringLiteral("healthdata_datenext")),
                                     QRectF(W - 70 * s, 0, 80 * s, 30), dateView_);
        next_->setObjectName(QStringLiteral("nextButton"));
        next_->setTitleColor(kqtheme::appGreen());
        next_->setActionBlock([self](QWidget*) { if (self) self->nextAction(); });
        dateLabel_ = new platform::Label(dateView_);
        dateLabel_->setObjectName(QStringLiteral("dateLabel"));
        dateLabel_->setFont(ThemeFont::ThemeFont20());
        dateLabel_->setTextColor(kqtheme::appGreen());
        dateLabel_->setTextAlignment(Qt::AlignHCenter);
        dateLabel_->setFrame(QRectF(W / 2 - 60 * s, 0, 120 * s, 30 * s));
        // Created before the table, so it is stacked beneath it and shows through the table's
        // clear background. Its height starts at 0 and is set by scrollViewDidScroll.
        backView_ = new QWidget(view());
        platform::View::setBackgroundColor(backView_, Qt::white);
        platform::View::setFrame(backView_, QRectF(0, 36, W, 0));
    }
    table_ = new platform::TableView(platform::TableViewStyle::Plain, view());
    table_->setObjectName(QStringLiteral("dayReportTable"));
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table_->setBackgroundColor(platform::Color::clear());
    table_->setAlwaysBounceVertical(true);
    table_->setDataSource(this);
    table_->setDelegate(this);
    if (!hideSegment_) {
        tableHeaderView_ = new QWidget;
        platform::View::setBackgroundColor(tableHeaderView_, Qt::white);
        platform::View::setFrame(tableHeaderView_, QRectF(0, 0, W, 0));
        table_->setTableHeaderView(tableHeaderView_);
        bottom_ = new BottomButtonView(QStringLiteral("编辑"), view());
        bottom_->setObjectName(QStringLiteral("editBar"));
        bottom_->setBlock([self](platform::Button*) { if (self) self->editButtonAction(); });
        bottom_->hide();
    }
    refresh_ = new platform::RefreshHeader(table_, [self] { if (self) self->refreshHeader(); });
    // Comes last because it fills the cells, the date bar and the refresh control created above.
    loadCachedData();
}

// The table starts at 36, the end of the date bar (6 + 30), or at 0 without one. The edit bar
// takes space only while editing is allowed: with a view height of 600 and a bar height of 50 the
// table gets 600 - 36 - 50 = 514.
void DayHealthDataViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double barH = BottomButtonView::barHeight();
    const bool bar = canEdit_ && !hideSegment_;
    const double top = hideSegment_ ? 0 : 36;
    table_->setFrame(QRectF(0, top, W, H - top - (bar ? barH : 0)));
    if (bottom_) platform::View::setFrame(bottom_, QRectF(0, H - barH, W, barH));
}

// The rows are looked up by the date of the cached day, so both halves describe the same day. With
// nothing cached the page shows its placeholder row. selectDate_ is left alone here, so the
// refresh that follows asks for the day chosen by the caller, not for the cached one.
void DayHealthDataViewController::loadCachedData() {
    const QString user = KQUtils::currentUserId();
    if (auto cached = RecoryDayDataModel::latestCached(user, formId_)) {
        day_ = *cached;
        models_ = RecoryDataDisplayModel::cachedRows(user, formId_, day_.date);
    }
    setUpCells();
    reloadHealthDataHead();
    refresh_->beginRefreshing();
}

void DayHealthDataViewController::setSelectDate(const QDateTime& date) {
    selectDate_ = date;
    // Before the view loads the day is only stored; the refresh started in loadCachedData then
    // picks it up.
    if (isViewLoaded()) refreshHeader();
}

void DayHealthDataViewController::refreshHeader() { request(std::nullopt); }

// Works out the form and date to ask for: the neighbouring period's, if a step set one of the two
// flags, otherwise selectDate_ on the current form. A value in before marks a step, and is what
// the page returns to when no day can be shown.
void DayHealthDataViewController::request(std::optional<Position> before) {
    platform::ProgressHUD::show(QStringLiteral("加载中"));
    QString formId = formId_;
    QString date;
    if (prePeriod_) {
        // The flag is good for one request. It is cleared before the checks, so an early return
        // cannot make a later refresh cross into the other period.
        prePeriod_ = false;
        if (!day_.hasPreviousPeriod()) {
            platform::ProgressHUD::dismiss();
            // previousAction has already overwritten selectDate_ with the previous period's last
            // day, so the old one is put back although nothing was sent.
            if (before) { day_ = before->day; selectDate_ = before->selectDate; reloadHealthDataHead(); }
            return;
        }
        date = day_.preRecoveryPlanStreamLastDay;
        formId = day_.preRecoveryPlanStreamFormId;
    } else if (nextPeriod_) {
        nextPeriod_ = false;
        if (!day_.hasNextPeriod()) {
            platform::ProgressHUD::dismiss();
            if (before) { day_ = before->day; selectDate_ = before->selectDate; reloadHealthDataHead(); }
            return;
        }
        date = day_.nextRecoveryPlanStreamFirstDay;
        formId = day_.nextRecoveryPlanStreamFormId;
    } else {
        // Without a valid selected day this is empty; the page then takes its day from the reply,
        // through reloadWithParams.
        date = pageDayText(selectDate_);
    }
    // Each request captures its own number: if two quick steps send 4 and 5, the reply to 4 no
    // longer equals generation_ and is not shown.
    const quint64 generation = ++generation_;
    QPointer<DayHealthDataViewController> self(this);
    healthdata::service::queryDay(formId, date,
        [self, generation](const DayReportReply& reply) {
            if (!self) return;
            // Only the day asked for last is shown: an earlier request's late reply is dropped.
            if (generation == self->generation_) self->reloadWithParams(reply);
            platform::ProgressHUD::dismiss();
            self->refresh_->endRefreshing();
        },
        [self, before, generation](const QJsonValue&) {
            if (!self) return;
            self->refresh_->endRefreshing();
            platform::ProgressHUD::dismiss();
            // A step that found no day leaves the page on the day it showed, so the next step
            // starts from there again.
            if (before && generation == self->generation_) {
                // Without this, a failed step from day 5 would leave day_ at 6, and the next tap
                // would aim at 7.
                self->day_ = before->day;
                self->selectDate_ = before->selectDate;
                self->reloadHealthDataHead();
            }
        });
}

// Takes over a complete answer, whether it came from request or from the editor's callback. The
// form id comes from the reply as well, so a step into another period changes the page's form only
// once that period's day has arrived.
void DayHealthDataViewController::reloadWithParams(const DayReportReply& reply) {
    const bool isEdit = reply.isEdit;
    canEdit_ = isEdit;
    if (bottom_) bottom_->setVisible(isEdit);
    // canEdit_ decides whether the table leaves room for the edit bar, so the frames are set again
    // at once.
    if (isViewLoaded()) viewDidLayoutSubviews();
    if (delegate_) delegate_->healthPlanDayDataCanEditable(isEdit);

    day_ = reply.day;
    day_.controlLevel = 0;
    day_.hasControlLevel = true;
    // Later steps count from the day the server returned, which need not be the one asked for.
    selectDate_ = pageReadDay(day_.date);
    formId_ = reply.recoveryPlanStreamFormId;
    // The day and its rows are cached under the same form id, the one loadCachedData searches by.
    day_.recoveryPlanStreamFormId = formId_;
    models_ = reply.rows(day_.date, formId_);
    // A reply without a day is shown but not cached: the cached days stay as they were.
    if (!day_.date.isEmpty()) {
        const QString user = KQUtils::currentUserId();
        RecoryDayDataModel::replaceCached(user, day_);
        RecoryDataDisplayModel::replaceCachedRows(user, formId_, day_.date, models_);
    }
    reloadHealthDataHead();
    setUpCells();
}

// Sets the date text and the two step buttons from day_. On day 5 of 28 both buttons step by a
// day; on day 28 the next button offers the following period, or is dimmed and disabled if there
// is none.
void DayHealthDataViewController::reloadHealthDataHead() {
    if (hideSegment_) return;
    const double W = kqtheme::screenWidth();
    if (tableHeaderView_) {
        tableHeaderView_->setVisible(day_.hasControlLevel);
        platform::View::setFrame(tableHeaderView_, day_.hasControlLevel ? QRectF(0, 0, W, 0) : QRectF());
    }
    dateLabel_->setText(reportui::monthDay(day_.date));
    const qint64 d = day_.day, n = day_.totalDay;
    auto setButton = [](ImageTitleButton* b, const QString& title, bool enabled) {
        b->setTitle(title);
        b->setEnabled(enabled);
        platform::View::setAlpha(b, enabled ? 1.0 : 0.3);
    };
    // Day 0 meets this test and the one for the next button, so neither button offers a plain day
    // step then.
    if (d == 0 || d == 1) {
        if (day_.hasPreviousPeriod()) setButton(previous_, QStringLiteral("上一周期"), true);
        else setButton(previous_, QStringLiteral("上一日"), false);
    } else {
        setButton(previous_, QStringLiteral("上一日"), true);
    }
    if (d == 0 || d == n) {
        if (day_.hasNextPeriod()) setButton(next_, QStringLiteral("下一周期"), true);
        else setButton(next_, QStringLiteral("下一日"), false);
    } else {
        setButton(next_, QStringLiteral("下一日"), true);
    }
}

// Builds a new cell for each model, in the same order, so that a row number finds its cell
// directly in cells_.
void DayHealthDataViewController::setUpCells() {
    QList<HealthDataDisplayTableViewCell*> cells;
    for (const RecoryDataDisplayModel& m : models_) {
        auto* cell = new HealthDataDisplayTableViewCell;
        cell->hide();
        cell->setRecoryDataDisplayModel(m);
        cells.append(cell);
    }
    reportui::replaceKeptCells(table_, cells_, cells);
}

// The position is copied before anything changes. Within a period, day 5 becomes 4 and the date
// moves back by one; on day 1 the flag is set instead, and request takes the date and form from
// the previous period's fields in day_.
void DayHealthDataViewController::previousAction() {
    Position before{day_, selectDate_, formId_};
    if (day_.day == 1) {
        prePeriod_ = true;
        selectDate_ = pageReadDay(day_.preRecoveryPlanStreamLastDay);
    } else {
        day_.day -= 1;
        selectDate_ = KQDateHelper::dateByAddingDays(selectDate_, -1);
    }
    request(before);
}

// Mirrors previousAction at the other end: the period is crossed when day equals totalDay, for
// example on day 28 of 28.
void DayHealthDataViewController::nextAction() {
    Position before{day_, selectDate_, formId_};
    if (day_.day == day_.totalDay) {
        nextPeriod_ = true;
        selectDate_ = pageReadDay(day_.nextRecoveryPlanStreamFirstDay);
    } else {
        day_.day += 1;
        selectDate_ = KQDateHelper::dateByAddingDays(selectDate_, 1);
    }
    request(before);
}

// Hands the editor the shown day's ids, date and rows. Its answer returns through
// reloadWithParams, so an edit updates the page and the cache just as a server reply does.
void DayHealthDataViewController::editButtonAction() {
    auto* editor = new EditHealthDatasViewController;
    editor->setRecoveryPlanStreamFormId(formId_);
    editor->setAsthmaPlanDailyDataId(day_.asthmaPlanDailyDataId);
    editor->setSelectDate(selectDate_);
    editor->setModels(models_);
    QPointer<DayHealthDataViewController> self(this);
    editor->setParamsBlock([self](const DayReportReply& reply) { if (self) self->reloadWithParams(reply); });
    // The stack that shows the page, or the one of the data screen that holds it.
    platform::NavigationController* nav = navigationController();
    if (!nav && parentViewController()) nav = parentViewController()->navigationController();
    // If no stack is found, the editor was never handed to anyone and is deleted here.
    if (nav) nav->pushViewController(editor, true);
    else delete editor;
}

void DayHealthDataViewController::remainingTimesAction() {
    if (day_.productType != 2) return;
    route::open(this, HealthPlanDetailRoute{});
}

// An empty day still reports one row, which cellForRow fills with the no-data cell and
// heightForRow makes 200 high.
int DayHealthDataViewController::numberOfRowsInSection(platform::TableView&, int) {
    return cells_.isEmpty() ? 1 : int(cells_.size());
}

platform::TableViewCell* DayHealthDataViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (cells_.isEmpty()) {
        platform::TableViewCell* cell = table.dequeueReusableCell(HealthPlanNoDataTableViewCell::identifier());
        // The no-data cell is reused where possible; the data cells are kept in cells_ and do not
        // go through the reuse queue.
        return cell ? cell : new HealthPlanNoDataTableViewCell;
    }
    return cells_.value(ip.row);
}

double DayHealthDataViewController::heightForRow(platform::TableView& table, platform::IndexPath ip) {
    if (cells_.isEmpty()) return 200;
    Q_UNUSED(table);
    // The height is read from the cell's own frame, so a cell must have its size before the table
    // asks. A row outside the list gives 0.
    HealthDataDisplayTableViewCell* cell = cells_.value(ip.row);
    return cell ? platform::View::frame(cell).height() : 0;
}

void DayHealthDataViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
    if (!backView_) return;
    // Pulling the table down makes the offset negative: at -40 the white strip under the date bar
    // becomes 40 high, and at 0 or above it shrinks to nothing.
    const double y = scroll.contentOffset().y();
    platform::View::setFrame(backView_, QRectF(0, 36, kqtheme::screenWidth(), y < 0 ? -y : 0));
}
